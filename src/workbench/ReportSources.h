#pragma once
// Which sources the final report gets: the student's names as registered,
// the logical model, the calculator's lines, the drawing and the used cables;
// the catalogue's equipment only while a work is under way.

#include "report/ReportContent.h"

#include <QStringList>
#include <optional>

namespace qvx {

class TCableList;
class TDrawingDesktop;
class TLabSession;
class TLogicalModel;
class TdmComponents;

struct TReportInputs {
    const TLabSession* Session = nullptr;
    const TDrawingDesktop* Desktop = nullptr;
    const TLogicalModel* Logical = nullptr;  // none: its sections stay empty
    const TCableList* Cables = nullptr;
    TdmComponents* Catalogue = nullptr;
    QStringList CalcLines;
};

// `equipment` keeps what Equipment points to while the report is made.
TReportSources ReportSources(const TReportInputs& inputs, std::optional<TEquipmentCatalogue>& equipment);

}  // namespace qvx
