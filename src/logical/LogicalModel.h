#pragma once
// The logical design as data: the model parameters seeded from a task
// variant, the tree of network, domains and computers, the task grid, the
// naming rule of new nodes, marking and moving, and the logical check.

#include "logical/NetTree.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace qvx {

class TDataSet;

// sgTask: 6 columns x 2 rows, row 0 the captions.
class TTaskGrid {
public:
    static constexpr int kColCount = 6;
    static constexpr int kRowCount = 2;
    TTaskGrid();
    const QString& Cell(int col, int row) const { return cells_.at(std::size_t(row)).at(std::size_t(col)); }
    void SetCell(int col, int row, const QString& text);
    std::function<void()> OnChange;

private:
    std::array<std::array<QString, kColCount>, kRowCount> cells_;
};

// The speed item of a bit rate in the combo boxes "10 МБит/с", "100 МБит/с", "1 ГБит/с".
int SpeedItemIndex(std::int32_t bitRate);
// The bit rate of a combo item: 100 Mbit/s for 1, 1 Gbit/s for 2, else 10 Mbit/s.
std::int32_t SpeedOfItem(int index);

class TLogicalModel {
public:
    static constexpr std::int32_t kSpeed10 = 10000000;
    static constexpr std::int32_t kSpeed100 = 100000000;
    static constexpr std::int32_t kSpeed1000 = 1000000000;
    // Traffic of a computer is shown and typed as k = Traffic / kTrafficUnit.
    static constexpr long double kTrafficUnit = 10000000.0L;

    TLogicalModel();
    TLogicalModel(const TLogicalModel&) = delete;
    TLogicalModel& operator=(const TLogicalModel&) = delete;

    // ----- model parameters (values at creation) -----
    std::int32_t NetworkSpeed = kSpeed10;  // never reset after creation
    long double DefSegmentLength = 500.0L;
    std::int32_t DefComputerTraffic = 10;
    long double DefComputerLength = 2.5L;
    std::int32_t GroupCount = 0;
    std::int32_t CompCount = 0;
    long double LoadLimit = 0.35L;

    TNetTree tvNet;
    TTaskGrid sgTask;
    // The task table (tblTask); without one LoadTaskVariant changes nothing.
    TDataSet* TaskTable = nullptr;

    // Refresh hooks of the window (steps "refresh the frame on show"); unset: skipped.
    std::function<void()> AfterAddDomain;
    std::function<void(TNetNode& domain)> AfterAddComputer;

    // ----- operations -----
    // Positions the task table on the variant (negative: keep the current record; a
    // variant the table does not hold also keeps it) and reads the parameters and
    // row 1 of the grid from the current record. The tree is not touched.
    void LoadTaskVariant(std::int32_t variant);
    // The start tree of a laboratory work: the root named after the student and
    // one domain holding all M x N computers.
    void BuildInitialTree(const QString& studentFamily);
    TNetNode* Root() const { return tvNet.GetFirstNode(); }
    TNetNode* AddDomain(TNetNode* parent, std::int32_t n);
    TNetNode* AddComputer(TNetNode* domain);
    bool IsNameFree(const QString& text) const;
    // The first free name "prefix" + 0, 1, 2, ...
    QString FreeName(const QString& prefix) const;
    TNetNode* CurrentDomainNode() const;
    std::int32_t DomainTraffic(const TNetNode* domain) const;
    std::int32_t DomainSpeed(const TNetNode* domain) const;
    // Ctrl+click: toggles the mark of a computer node; other nodes are left alone.
    void ToggleMark(TNetNode* node);
    // Moves the selected computer and all marked computers to the end of target
    // (a new empty domain when target is none).
    void MoveComputers(TNetNode* target);
    // The two delete commands: only a node of the right kind is deleted.
    void DeleteDomain(TNetNode* node);
    void DeleteComputer(TNetNode* node);
    // The domains (children of the root carrying a TtvSegment), in tree order.
    std::vector<TNetNode*> Domains() const;

    // The lines of the logical check, each beginning with the bullet.
    QStringList LogicalCheck() const;
    // Whether a load ratio exceeds LoadLimit (a ratio equal to the limit passes).
    bool Overloaded(long double ratio) const { return ratio > LoadLimit; }

    // Raised before the tree is rebuilt or loaded, so the window can free its frame.
    std::function<void()> BeforeTreeReplace;

    // The frame of a rebuild: lock painting, disable the tree, drop the
    // selection and clear; then unlock and enable again (a change of the model).
    void StartTreeReplace();
    void EndTreeReplace();

    // ----- the logical design as part of the project -----
    // Every operation that changes what a project file holds of the model (the
    // tree, a node's text, a payload value, the worksheet, a read model) ends in
    // Changed(), once per operation: it sets Modified and tells OnChanged (the
    // hook of whatever keeps the history of the design). Marks and selection
    // are no change; the project clears Modified when it is saved or opened.
    void Changed();
    bool Modified() const { return FModified; }
    void SetModified(bool on) { FModified = on; }
    std::function<void()> OnChanged;

private:
    // The operations without their change notice, for operations made of several.
    TNetNode* AddDomainNode(TNetNode* parent, std::int32_t n);
    TNetNode* AddComputerNode(TNetNode* domain);

    bool FModified = false;
};

// Texts of numbers as the logical window shows them: rounded to 7 significant
// digits, then the given decimals, digit groups with the user's separator.
QString FormatGroupedDecimals(long double value, int decimals);

}  // namespace qvx
