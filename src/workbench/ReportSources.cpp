/*
 * Collects what the final report reads; the equipment is built inside the caller's optional and
 * only pointed to, so that optional has to outlive the returned sources, and Session must not be
 * null.
 */
#include "workbench/ReportSources.h"

#include "labwork/LabSession.h"

namespace qvx {

TReportSources ReportSources(const TReportInputs& inputs, std::optional<TEquipmentCatalogue>& equipment)
{
    TReportSources sources;
    sources.StudFamily = inputs.Session->StudentFamily();
    sources.StudGroup = inputs.Session->StudentGroup();
    sources.Logical = inputs.Logical;
    sources.CalcLines = inputs.CalcLines;
    sources.Desktop = inputs.Desktop;
    if (inputs.Session->LabWorkActive() && inputs.Catalogue) {
        equipment.emplace(*inputs.Catalogue);
        sources.Equipment = &*equipment;
    }
    sources.Cables = inputs.Cables;
    return sources;
}

}  // namespace qvx
