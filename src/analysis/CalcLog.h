#pragma once
// The round-trip calculator as data: the node lists of its two combo boxes
// with the selection rule used when the window opens, the pair check with its
// warnings, the evaluation of the typed formula and the log of results. The
// log lives for the run: nothing clears it, the final report copies it.

#include "platform/UiServices.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;

struct TCalcNode {
    QString Caption;
    const TFlowchart* Figure = nullptr;
};

class TCalcLog {
public:
    // The two combo boxes list the same nodes.
    const std::vector<TCalcNode>& Nodes() const { return nodes_; }
    // Selected items, -1 for none.
    int IndexA() const { return indexA_; }
    int IndexB() const { return indexB_; }
    void SetIndexA(int i) { indexA_ = Valid(i) ? i : -1; }
    void SetIndexB(int i) { indexB_ = Valid(i) ? i : -1; }

    // FormShow: the computers (groups too) and hubs of the drawing in
    // component order; the first two selected figures become A and B, then A
    // falls back to the first item and B to the last.
    void Refill(const TDrawingDesktop& desktop);

    // 0 two nodes of one domain, 1 not an allowed pair (also: no items),
    // 2 different domains, 3 the same node. A figure deleted since the lists
    // were filled counts as missing.
    int CheckPair(const TDrawingDesktop& desktop) const;
    // The warning for a result; none for 0.
    static std::optional<MessageRequest> PairMessage(int result);

    // btnCalcClick: evaluates the trimmed formula. On success the line
    // "[A-B] = formula = value" is logged and nothing is answered; on failure
    // the log stays as it was and the error box is answered.
    std::optional<MessageRequest> Calc(const QString& nodeA, const QString& nodeB, const QString& formula);
    static QString LogLine(const QString& nodeA, const QString& nodeB, const QString& formula,
                           long double value);

    const QStringList& Lines() const { return lines_; }
    // Called after a line was added.
    std::function<void()> OnChanged;

private:
    bool Valid(int i) const { return i >= 0 && i < int(nodes_.size()); }
    const TFlowchart* Live(const TDrawingDesktop& desktop, int i) const;

    std::vector<TCalcNode> nodes_;
    int indexA_ = -1;
    int indexB_ = -1;
    QStringList lines_;
};

}  // namespace qvx
