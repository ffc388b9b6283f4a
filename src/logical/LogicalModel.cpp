/*
 * Keeps the logical design: takes parameters and the worksheet from a task record, edits the tree
 * with fresh names and default payloads, and checks the loads against the limit. LoadTaskVariant
 * comes before BuildInitialTree, which uses the counts and defaults it left. The public edits rest
 * on AddDomainNode and AddComputerNode, which report nothing, so an operation of many steps still
 * ends in a single Changed(). A replacement of the whole tree runs between StartTreeReplace and
 * EndTreeReplace.
 */
#include "logical/LogicalModel.h"

#include "platform/NumberFormat.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvx {

namespace {

const QString kDomainPrefix = QStringLiteral("Group ");
const QString kComputerPrefix = QStringLiteral("Comp ");
const QChar kBullet(0x2022);

}  // namespace

TTaskGrid::TTaskGrid()
{
    const char16_t* captions[kColCount] = {u"Вариант", u"M", u"N", u"S", u"L", u"K"};
    for (int c = 0; c < kColCount; ++c)
        cells_[0][std::size_t(c)] = QString::fromUtf16(captions[c]);
}

void TTaskGrid::SetCell(int col, int row, const QString& text)
{
    // at() throws std::out_of_range for a column or row outside the grid. An equal text returns
    // before OnChange, so a handler that writes the same text back does not start a loop.
    QString& cell = cells_.at(std::size_t(row)).at(std::size_t(col));
    if (cell == text)
        return;
    cell = text;
    if (OnChange)
        OnChange();
}

// A rate between two items falls to the lower one: 99999999 gives 0, 100000000 gives 1. Zero and
// negative rates give 0 as well.
int SpeedItemIndex(std::int32_t bitRate)
{
    if (bitRate >= TLogicalModel::kSpeed1000)
        return 2;
    if (bitRate >= TLogicalModel::kSpeed100)
        return 1;
    return 0;
}

std::int32_t SpeedOfItem(int index)
{
    switch (index) {
        case 1:
            return TLogicalModel::kSpeed100;
        case 2:
            return TLogicalModel::kSpeed1000;
        // Also takes -1, the index of a combo box with nothing chosen.
        default:
            return TLogicalModel::kSpeed10;
    }
}

QString FormatGroupedDecimals(long double value, int decimals)
{
    // Infinity and NaN have no digits to group, so they skip the rounding and the separators.
    if (!std::isfinite(value))
        return QString::number(double(value));
    // Going through text with 7 significant digits drops the digits beyond them before the
    // decimals are laid out: 1234567.89 becomes 1234568, then 1234568.000 with three decimals, and
    // only then gets its separators.
    const double rounded = QString::number(double(value), 'g', 7).toDouble();
    return InsertDigitGroups(QString::number(rounded, 'f', decimals), UserGroupSeparator());
}

TLogicalModel::TLogicalModel()
{
    // A rename typed in the view reaches the tree, not the model's operations.
    QObject::connect(&tvNet, &TNetTree::textEdited, &tvNet, [this] { Changed(); });
}

void TLogicalModel::Changed()
{
    // Set before the call, so a listener that asks Modified() already sees the change.
    FModified = true;
    if (OnChanged)
        OnChanged();
}

void TLogicalModel::LoadTaskVariant(std::int32_t variant)
{
    // Without an open table the parameters and the grid keep their earlier values.
    if (!TaskTable || !TaskTable->Active())
        return;
    TDataSet& table = *TaskTable;
    if (variant >= 0) {
        // A failed locate leaves the cursor on the last record; the current one must stay.
        const TBookmark before = table.GetBookmark();
        if (!table.Locate(QStringLiteral("TaskID"), QVariant(variant)) && before)
            table.GotoBookmark(before);
    }
    if (table.IsEmpty())
        return;
    GroupCount = table.FieldByName(QStringLiteral("GCount")).AsInteger();
    CompCount = table.FieldByName(QStringLiteral("CCount")).AsInteger();
    const double speed = table.FieldByName(QStringLiteral("CSpeed")).AsFloat();
    const long double traffic = static_cast<long double>(speed) * kTrafficUnit;
    // Rounded in 64 bits and only then held to the int32 range: a speed of 0.5 gives 5000000,
    // while 300 would give 3000000000 and is held at 2147483647.
    const std::int64_t rounded = RoundHalfEven(traffic);
    DefComputerTraffic = std::int32_t(std::clamp<std::int64_t>(
        rounded, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    DefComputerLength = table.FieldByName(QStringLiteral("ZLen")).AsFloat();
    DefSegmentLength = table.FieldByName(QStringLiteral("SLen")).AsFloat();

    // The number of the record really in use, not the variant asked for. StoredVariant reads this
    // cell, so a saved block names the record the parameters came from.
    sgTask.SetCell(0, 1, QString::number(table.FieldByName(QStringLiteral("TaskID")).AsInteger()));
    sgTask.SetCell(1, 1, QString::number(GroupCount));
    sgTask.SetCell(2, 1, QString::number(CompCount));
    sgTask.SetCell(3, 1, FormatGrouped2(DefSegmentLength));
    sgTask.SetCell(4, 1, FormatGrouped2(DefComputerLength));
    sgTask.SetCell(5, 1, FormatGroupedDecimals(speed, 3));
}

void TLogicalModel::StartTreeReplace()
{
    tvNet.BeginUpdate();
    tvNet.SetEnabled(false);
    // The selection is dropped and the hook called while the nodes still exist, so whoever holds a
    // node pointer can let go of it before Clear() destroys the node.
    tvNet.SetSelected(nullptr);
    if (BeforeTreeReplace)
        BeforeTreeReplace();
    tvNet.Clear();
}

void TLogicalModel::EndTreeReplace()
{
    tvNet.EndUpdate();
    tvNet.SetEnabled(true);
    // Comes last, so a listener that takes a snapshot sees the finished tree.
    Changed();
}

void TLogicalModel::BuildInitialTree(const QString& studentFamily)
{
    StartTreeReplace();
    TNetNode* root = tvNet.AddChild(nullptr, studentFamily, 0);
    if (GroupCount > 0) {
        // Multiplied in 64 bits, since the product of two int32 counts may not fit in 32. Three
        // groups of 8 give one domain with 24 computers.
        const std::int64_t count = std::int64_t(GroupCount) * CompCount;
        // A damaged variant must not make millions of nodes.
        AddDomainNode(root, std::int32_t(std::clamp<std::int64_t>(count, 0, 10000)));
    }
    tvNet.SetSelected(root);
    tvNet.Expand(root, true);
    EndTreeReplace();
}

TNetNode* TLogicalModel::AddDomain(TNetNode* parent, std::int32_t n)
{
    TNetNode* domain = AddDomainNode(parent, n);
    if (domain)
        Changed();
    return domain;
}

TNetNode* TLogicalModel::AddDomainNode(TNetNode* parent, std::int32_t n)
{
    // Only a node without payload takes a domain, which keeps domains from nesting. A zero or
    // negative n gives an empty domain.
    if (!parent || parent->HasPayload())
        return nullptr;
    auto segment = std::make_unique<TtvSegment>();
    segment->SegmentLength = DefSegmentLength;
    TNetNode* domain = tvNet.AddSegment(parent, FreeName(kDomainPrefix), std::move(segment));
    tvNet.Expand(parent, false);
    for (std::int32_t i = 0; i < n; ++i)
        AddComputerNode(domain);
    if (AfterAddDomain)
        AfterAddDomain();
    return domain;
}

TNetNode* TLogicalModel::AddComputer(TNetNode* domain)
{
    TNetNode* node = AddComputerNode(domain);
    if (node)
        Changed();
    return node;
}

TNetNode* TLogicalModel::AddComputerNode(TNetNode* domain)
{
    // Refuses the root and computers, so a computer made here stands in a domain.
    if (!domain || !domain->Segment())
        return nullptr;
    auto computer = std::make_unique<TtvComputer>();
    computer->FragmentLength = DefComputerLength;
    computer->Traffic = DefComputerTraffic;
    TNetNode* node = tvNet.AddComputer(domain, FreeName(kComputerPrefix), std::move(computer));
    tvNet.Expand(domain, false);
    if (AfterAddComputer)
        AfterAddComputer(*domain);
    return node;
}

bool TLogicalModel::IsNameFree(const QString& text) const
{
    // The root has no parent and is passed over: its text does not block the same name for a
    // domain or computer.
    for (TNetNode* n = tvNet.GetFirstNode(); n; n = tvNet.NextNode(n))
        if (n->Parent() && n->Text == text)
            return false;
    return true;
}

QString TLogicalModel::FreeName(const QString& prefix) const
{
    // Collect the names in use once: a domain of thousands of computers stays fast.
    QSet<QString> used;
    for (TNetNode* n = tvNet.GetFirstNode(); n; n = tvNet.NextNode(n))
        if (n->Parent())
            used.insert(n->Text);
    // Gaps are filled first: with "Group 0" and "Group 2" in use the result is "Group 1". The loop
    // ends because the set of used names is finite.
    for (qint64 i = 0;; ++i) {
        const QString candidate = prefix + QString::number(i);
        if (!used.contains(candidate))
            return candidate;
    }
}

TNetNode* TLogicalModel::CurrentDomainNode() const
{
    TNetNode* n = tvNet.Selected();
    if (!n)
        return nullptr;
    if (n->Segment())
        return n;
    if (n->Computer())
        return n->Parent();
    return nullptr;
}

std::int32_t TLogicalModel::DomainTraffic(const TNetNode* domain) const
{
    if (!domain || !domain->Segment())
        return 0;
    // Summed wide and held at the int32 ceiling: a wrapped sum would let an
    // overloaded domain pass.
    std::int64_t sum = 0;
    for (int i = 0; i < domain->Count(); ++i)
        if (const TtvComputer* c = domain->Item(i)->Computer())
            sum += c->Traffic;
    // Three computers of 1000000000 each sum to 3000000000, which is returned as 2147483647.
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TLogicalModel::DomainSpeed(const TNetNode* domain) const
{
    const TtvSegment* s = domain ? domain->Segment() : nullptr;
    // The result is a divisor in LogicalCheck, so it must not be zero. With no speed set the ratio
    // equals the traffic itself: an idle domain passes, and a traffic of 10 is far above the
    // default limit of 0.35.
    if (!s || s->SegmentSpeed == 0)
        return 1;
    return s->SegmentSpeed;
}

void TLogicalModel::ToggleMark(TNetNode* node)
{
    TtvComputer* c = node ? node->Computer() : nullptr;
    if (!c)
        return;
    // The mark is not written to the block, so no Changed() follows.
    c->Marked = !c->Marked;
    tvNet.SetImage(node, c->Marked ? 3 : 2);
}

void TLogicalModel::MoveComputers(TNetNode* target)
{
    bool changed = false;
    // With no target the new domain is made even when there is no computer to move, and that alone
    // counts as a change.
    if (!target) {
        // The new domain and the moves are one change of the student's.
        target = AddDomainNode(Root(), 0);
        if (!target)
            return;
        changed = true;
    }
    if (!target->Segment())
        return;
    auto move = [&](TNetNode* node) {
        changed = true;
        tvNet.MoveTo(node, target);
        // Clearing the mark is what ends the scan below: each move leaves one marked node fewer,
        // even when MoveTo finds the node already last and does nothing.
        node->Computer()->Marked = false;
        tvNet.SetImage(node, 2);
    };
    // The selected computer goes first and so lands ahead of the marked ones. If it is marked too,
    // the move clears its mark and the scan does not take it again.
    if (TNetNode* selected = tvNet.Selected(); selected && selected->Computer())
        move(selected);
    // Each move changes the order, so the scan starts again from the first node.
    for (TNetNode* n = tvNet.GetFirstNode(); n;) {
        if (n->Computer() && n->Computer()->Marked) {
            move(n);
            n = tvNet.GetFirstNode();
        } else {
            n = tvNet.NextNode(n);
        }
    }
    if (changed)
        Changed();
}

void TLogicalModel::DeleteDomain(TNetNode* node)
{
    if (node && node->Segment()) {
        // The domain's computers are destroyed with it.
        tvNet.Delete(node);
        Changed();
    }
}

void TLogicalModel::DeleteComputer(TNetNode* node)
{
    if (node && node->Computer()) {
        tvNet.Delete(node);
        Changed();
    }
}

std::vector<TNetNode*> TLogicalModel::Domains() const
{
    std::vector<TNetNode*> list;
    if (TNetNode* root = Root())
        for (int i = 0; i < root->Count(); ++i)
            if (root->Item(i)->Segment())
                list.push_back(root->Item(i));
    return list;
}

QStringList TLogicalModel::LogicalCheck() const
{
    QStringList lines;
    long double total = 0;
    bool found = false;
    if (TNetNode* root = Root()) {
        for (int i = 0; i < root->Count(); ++i) {
            const TNetNode* d = root->Item(i);
            // No test of the kind is needed: a child of the root that is no domain gets traffic 0
            // and speed 1, so it adds nothing and its ratio is 0.
            const std::int32_t traffic = DomainTraffic(d);
            total += traffic;
            const long double ratio = static_cast<long double>(traffic) / DomainSpeed(d);
            if (Overloaded(ratio)) {
                lines << kBullet + QStringLiteral(" Домен \"") + d->Text +
                             QStringLiteral("\" перегружен. Требуется реструктуризация сети.");
                found = true;
            }
        }
    }
    // Half of all domain traffic is set against the network speed. A total of 8000000 at 10000000
    // gives 0.4, above the default limit of 0.35; a total of 6000000 gives 0.3 and passes.
    const long double ratio = total * 0.5L / NetworkSpeed;
    if (Overloaded(ratio)) {
        lines << kBullet + QStringLiteral(
                               " Междоменный траффик превышает допустимое значение. Увеличьте пропускную "
                               "способность сети.");
        found = true;
    }
    if (!found)
        lines << kBullet + QStringLiteral(" Логическое проектирование выполнено правильно.");
    return lines;
}

}  // namespace qvx
