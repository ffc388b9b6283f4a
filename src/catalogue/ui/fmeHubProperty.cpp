/*
 * Supplies the hub table, its HID key and a column list to the shared device frame, which does the
 * positioning and choosing.
 */
#include "catalogue/ui/fmeHubProperty.h"

#include "catalogue/DmComponents.h"
#include "platform/dataset/DataSetTableModel.h"

namespace qvx {

namespace {

std::vector<TColumn> HubColumns()
{
    struct TColumnWidth {
        const char* field;
        int width;
        bool bold;
    };
    // The order matters: SetColumnWidths replaces widths by position, so a moved entry would
    // receive another column's width. Port counts have bold titles, the other columns plain ones.
    static constexpr TColumnWidth kColumns[] = {
        {"MODEL", 85, false},    {"UTPCOUNT", 31, true}, {"UTPDELAY", 45, false}, {"BNCCOUNT", 30, true},
        {"BNCDELAY", 44, false}, {"OPTCOUNT", 28, true}, {"OPTDELAY", 37, false},
    };
    std::vector<TColumn> columns;
    for (const TColumnWidth& s : kColumns) {
        TColumn c(QString::fromLatin1(s.field), s.width);
        c.TitleBold = s.bold;
        columns.push_back(c);
    }
    return columns;
}

}  // namespace

TfmeHubProperty::TfmeHubProperty(TdmComponents& dm, QWidget* parent)
    : TDevicePropertyFrame(dm.dsHub, QStringLiteral("HID"), HubColumns(), parent)
{
    setObjectName(QStringLiteral("fmeHubProperty"));
}

}  // namespace qvx
