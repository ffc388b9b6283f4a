#pragma once
// What the hints of the drawing add where the catalogue lacks a record: a
// link whose cable type or mark, or a hub whose model, is not in the
// catalogue adds nothing to any delay, and the student should see why. The
// note goes into the hint shown, never into the figure's stored hint.

#include <QString>

namespace qvx {

class TControl;
class TDelayCatalogue;
class TDrawingDesktop;
class TFlowchart;
class TFlowline;

extern const QString kNotInCatalogueText;  // "нет в базе компонентов"

// "Кабель (тип 0, марка 99): нет в базе компонентов"; empty when the mark is known.
QString LinkCatalogueNote(const TDelayCatalogue& catalogue, const TFlowline& link);
// "Модель 9999: нет в базе компонентов" for a hub whose model is unknown; empty otherwise.
QString HubCatalogueNote(const TDelayCatalogue& catalogue, const TFlowchart& figure);

// The hint shown at a point of the sheet: over a figure its own hint with
// the hub's note below it; elsewhere, over a link whose mark is unknown, the
// link's note; otherwise the hint as it was.
QString HintWithCatalogueNotes(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                               const TControl* control, int x, int y, const QString& hint);

}  // namespace qvx
