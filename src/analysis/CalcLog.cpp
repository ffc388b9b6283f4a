/*
 * Lists the nodes a round trip can be computed between, checks the chosen pair and logs each
 * formula that evaluates. Refill takes a snapshot of figure pointers and picks two indices;
 * CheckPair later looks those pointers up in the drawing again before judging the pair. Calc works
 * on the texts it is given and does not consult the pair, so a caller that wants the check runs it
 * first.
 */
#include "analysis/CalcLog.h"

#include "analysis/Infix.h"
#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "platform/NumberFormat.h"

#include <QCoreApplication>

namespace qvx {

void TCalcLog::Refill(const TDrawingDesktop& desktop)
{
    nodes_.clear();
    indexA_ = -1;
    indexB_ = -1;
    // The first two selected nodes take A and B in component order; further selected ones are
    // ignored.
    for (TFlowchart* f : desktop.Figures()) {
        if (!IsComputerOrHub(NodeKindOf(f)))
            continue;
        nodes_.push_back({f->Caption(), f});
        const int added = int(nodes_.size()) - 1;
        if (f->Selected()) {
            if (indexA_ < 0)
                indexA_ = added;
            else if (indexB_ < 0)
                indexB_ = added;
        }
    }
    if (indexA_ < 0 && !nodes_.empty())
        indexA_ = 0;
    // With four nodes and only the third selected, A is 2 and B is 3; if only the last is
    // selected, or there is a single node, A and B are the same item.
    if (indexB_ < 0 && !nodes_.empty())
        indexB_ = int(nodes_.size()) - 1;
}

// The stored pointer is only compared with the figures present, never followed, since its figure
// may have been deleted after Refill.
const TFlowchart* TCalcLog::Live(const TDrawingDesktop& desktop, int i) const
{
    if (!Valid(i))
        return nullptr;
    // The lists are filled only on show: the figure may be gone since.
    const TFlowchart* f = nodes_[std::size_t(i)].Figure;
    for (TFlowchart* present : desktop.Figures())
        if (present == f)
            return f;
    return nullptr;
}

int TCalcLog::CheckPair(const TDrawingDesktop& desktop) const
{
    if (nodes_.empty())
        return 1;
    // A missing figure or an index of -1 reaches CheckNodePair as a null pointer.
    return CheckNodePair(desktop, Live(desktop, indexA_), Live(desktop, indexB_));
}

std::optional<MessageRequest> TCalcLog::PairMessage(int result)
{
    QString text;
    switch (result) {
        case 0:
            return std::nullopt;
        case 2:
            text = QStringLiteral("Выбранные узлы находятся в разных доменах!");
            break;
        case 3:
            text = QStringLiteral("Вы выбрали один и тот же узел!");
            break;
        // Takes 1 and every code without a case of its own.
        default:
            text = QStringLiteral(
                "Для вычисления двойного оборота надо выбрать 2 компьютера либо повторитель и компьютер!");
            break;
    }
    return MessageRequest{QCoreApplication::applicationName(), text, MsgIcon::Warning, mbOK};
}

QString TCalcLog::LogLine(const QString& nodeA, const QString& nodeB, const QString& formula,
                          long double value)
{
    return QStringLiteral("[") + nodeA + QStringLiteral("-") + nodeB + QStringLiteral("] = ") + formula +
           QStringLiteral(" = ") + FormatGrouped2(value);
}

std::optional<MessageRequest> TCalcLog::Calc(const QString& nodeA, const QString& nodeB,
                                             const QString& formula)
{
    TInfix infix;
    // Only the evaluation sees the trimmed formula; the log line keeps the text as passed in.
    const TEvalResult r = infix.Evaluate(TrimFormula(formula));
    if (r.Failed)
        return MessageRequest{QCoreApplication::applicationName(),
                              QStringLiteral("Ошибка в формуле. Позиция %1.").arg(infix.ErrorPosition()),
                              MsgIcon::Error, mbOK};
    // The line is appended before OnChanged runs, so a listener reading Lines() finds it there.
    lines_.append(LogLine(nodeA, nodeB, formula, r.Value));
    if (OnChanged)
        OnChanged();
    return std::nullopt;
}

}  // namespace qvx
