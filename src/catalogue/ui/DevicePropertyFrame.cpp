/*
 * Lets the user choose a device model by moving through a shared table, and tells a deliberate
 * choice from mere positioning. Load places the table on the figure's model with the watch
 * disarmed, then arms it; from then on a move, a change or a press on the grid counts as a choice.
 * ChosenDeviceID combines that with whether the model was found: it gives the current row's code
 * or falls back on the loaded one.
 */
#include "catalogue/ui/DevicePropertyFrame.h"

#include "platform/dataset/DataSource.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"

#include <QVBoxLayout>

namespace qvx {

// Hears every move of the model table after the frame was loaded.
class TDevicePropertyFrame::TPickWatch : public TDataLink {
public:
    explicit TPickWatch(bool& picked) : picked_(picked) {}
    bool armed = false;

protected:
    void DataSetScrolled() override
    {
        if (armed)
            picked_ = true;
    }
    void DataSetChanged() override
    {
        if (armed)
            picked_ = true;
    }

private:
    bool& picked_;
};

// The watch only binds a reference to picked_, so it can be built before that member is
// initialised.
TDevicePropertyFrame::TDevicePropertyFrame(TDataSource& source, QString keyField,
                                           std::vector<TColumn> columns, QWidget* parent)
    : QFrame(parent),
      source_(source),
      keyField_(std::move(keyField)),
      watch_(std::make_unique<TPickWatch>(picked_))
{
    setFixedSize(kSize);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgRowSelect | dgAlwaysShowSelection);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&source);
    DBGrid1->SetColumns(std::move(columns));
    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons(kMoveNavButtons);
    DBNavigator1->SetDataSource(&source);
    watch_->SetDataSource(&source);
    // A click on the row that is already current is a choice too.
    connect(DBGrid1, &QAbstractItemView::pressed, this, [this] { picked_ = true; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);
}

TDevicePropertyFrame::~TDevicePropertyFrame()
{
    // Detaches the watch first, so that no table event reaches it while the frame's members go
    // away.
    watch_->SetDataSource(nullptr);
}

bool TDevicePropertyFrame::Load(int deviceId)
{
    // Locate itself moves the table; were the watch still armed, that move could count as the
    // user's choice.
    watch_->armed = false;
    loadedId_ = deviceId;
    picked_ = false;
    TDataSet* table = source_.DataSet();
    located_ = table && table->Active() && table->Locate(keyField_, QVariant(deviceId));
    if (!located_)
        DBGrid1->clearSelection();
    watch_->armed = true;
    return located_;
}

std::optional<int> TDevicePropertyFrame::ChosenDeviceID() const
{
    TDataSet* table = source_.DataSet();
    const bool haveRow = table && table->Active() && !table->IsEmpty();
    // After Load(7) with no model 7 the table may stand on another row, so 7 is returned until a
    // row is picked. An empty table gives 7 even then.
    if (!haveRow || (!located_ && !picked_))
        return loadedId_;
    TField* key = table->FindField(keyField_);
    if (!key)
        return loadedId_;
    return key->AsInteger();
}

void TDevicePropertyFrame::SetColumnWidths(const std::vector<int>& widths)
{
    std::vector<TColumn> columns = DBGrid1->Columns();
    // Surplus widths are ignored, and columns beyond the end of the list keep theirs.
    for (std::size_t i = 0; i < columns.size() && i < widths.size(); ++i)
        columns[i].Width = widths[i];
    DBGrid1->SetColumns(std::move(columns));
}

}  // namespace qvx
