/*
 * Sets up the shared device frame for switches, with SWID as the key that Load seeks and
 * ChosenDeviceID reads.
 */
#include "catalogue/ui/fmeSwitchProperty.h"

#include "catalogue/DmComponents.h"
#include "platform/dataset/DataSetTableModel.h"

namespace qvx {

namespace {

std::vector<TColumn> SwitchColumns()
{
    // Only the model column is given a width here; the three port counts keep TColumn's default.
    std::vector<TColumn> columns{TColumn(QStringLiteral("MODEL"), 178)};
    for (const char* field : {"UTPCOUNT", "BNCCOUNT", "OPTCOUNT"}) {
        TColumn c{QString::fromLatin1(field)};
        c.TitleBold = true;
        columns.push_back(c);
    }
    return columns;
}

}  // namespace

TfmeSwitchProperty::TfmeSwitchProperty(TdmComponents& dm, QWidget* parent)
    : TDevicePropertyFrame(dm.dsSwitch, QStringLiteral("SWID"), SwitchColumns(), parent)
{
    setObjectName(QStringLiteral("fmeSwitchProperty"));
}

}  // namespace qvx
