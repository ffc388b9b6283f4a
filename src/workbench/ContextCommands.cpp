/*
 * Carries out the context menu commands on the drawing. Each handler looks up the item the menu
 * was opened for, leaves early when the command does not fit it, and otherwise edits through the
 * desktop, the figure or the controller. The editing handlers open a named step first and hold it
 * in a local variable until they return, so that the change and any dialog before it fall inside
 * that step.
 */
#include "workbench/ContextCommands.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/Colors.h"
#include "platform/UiServices.h"
#include "workbench/WorkbenchController.h"

#include <cmath>

namespace qvx {

namespace {

// Figures keep their font height in pixels; a size the dialog gives in
// points is taken at the classic 96 pixels per inch.
constexpr double kPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

}  // namespace

TContextMenuKind ContextMenuFor(const TDrawingDesktop& desktop, TDrawingItem item, bool isMulti)
{
    // In multi-selection the clicked item plays no part: a single selected link is enough for the
    // link menu.
    if (isMulti)
        return desktop.SelectedLinkCount() > 0 ? TContextMenuKind::MultiLink : TContextMenuKind::MultiFigure;
    return item.IsLink() ? TContextMenuKind::Link : TContextMenuKind::Figure;
}

TFont FontFromQFont(const QFont& chosen, const TFont& base)
{
    TFont f = base;
    f.Name = chosen.family();
    int px = chosen.pixelSize();
    // QFont answers a pixel size of -1 when its size was set in points. Then 12 pt becomes 12 * 96
    // / 72 = 16 pixels, stored as a height of -16. With neither size usable the base's height
    // stays.
    if (px <= 0 && chosen.pointSizeF() > 0)
        px = int(std::lround(chosen.pointSizeF() * kPixelsPerInch / kPointsPerInch));
    if (px > 0)
        f.Height = -px;
    // Cleared first, so that a style the base had and the choice lacks does not survive.
    f.Style = 0;
    if (chosen.bold())
        f.Style |= fsBold;
    if (chosen.italic())
        f.Style |= fsItalic;
    if (chosen.underline())
        f.Style |= fsUnderline;
    if (chosen.strikeOut())
        f.Style |= fsStrikeOut;
    // Only a fixed pitch is taken back when the new font is not fixed; another pitch in the base
    // is kept.
    if (chosen.fixedPitch())
        f.Pitch = TFontPitch::fpFixed;
    else if (f.Pitch == TFontPitch::fpFixed)
        f.Pitch = TFontPitch::fpDefault;
    return f;
}

TContextCommands::TContextCommands(TWorkbenchController& controller) : FController(controller) {}

TDrawingDesktop& TContextCommands::Desktop() const
{
    return FController.Desktop();
}

TFlowchart* TContextCommands::ContextFigure() const
{
    return FController.ContextItem().Figure;
}

void TContextCommands::mnuPenWidthClick(int Tag)
{
    const auto edit = FController.BeginStep(step::Width());
    // A tag outside the range leaves the widths alone.
    if (Tag >= 1 && Tag <= 5)
        Desktop().SetPenWidth(Tag);
}

void TContextCommands::mnuAddArrowsClick(int Tag, bool& Mark)
{
    if (!FController.ContextItem().IsLink())
        return;
    const auto edit = FController.BeginStep(step::Arrows());
    // The mark is the caller's variable, flipped in place, and it is reached only for a link, so a
    // click for a figure leaves it as it was. Any tag but kArrowA means the other end.
    Mark = !Mark;
    if (Tag == kArrowA)
        Desktop().SetArrowA(Mark);
    else
        Desktop().SetArrowB(Mark);
}

void TContextCommands::mnuChangeColorClick()
{
    const TDrawingItem item = FController.ContextItem();
    // The item gives only the colour the dialog starts with. Without an item the method leaves
    // before a step is opened.
    TColor start;
    if (item.Figure)
        start = item.Figure->Border().Color;
    else if (item.Link)
        start = item.Link->LColor();
    else
        return;
    const auto edit = FController.BeginStep(step::Color());
    // A cancelled dialog gives no colour and the drawing stays untouched.
    if (const std::optional<QColor> chosen = UiServices().chooseColor(ColorToQColor(start)))
        Desktop().SetLineColor(ColorFromQColor(*chosen));
}

void TContextCommands::ChangeGroundColor1Click()
{
    TFlowchart* figure = ContextFigure();
    if (!figure)
        return;
    const auto edit = FController.BeginStep(step::Color());
    if (const std::optional<QColor> chosen = UiServices().chooseColor(ColorToQColor(figure->Color())))
        Desktop().SetFillColor(ColorFromQColor(*chosen));
}

void TContextCommands::ChangeFont1Click()
{
    TFlowchart* figure = ContextFigure();
    if (!figure)
        return;
    const auto edit = FController.BeginStep(step::Font());
    // A copy, used twice: as the dialog's starting font and as the base for what a QFont does not
    // carry over.
    const TFont before = figure->Font();
    const std::optional<QFont> chosen = UiServices().chooseFont(before.ToQFont());
    if (!chosen)
        return;
    figure->SetFont(FontFromQFont(*chosen, before));
    // The font went straight to the figure, not through the desktop, so the desktop has to be told
    // of the change here.
    Desktop().SetModified(true);
}

void TContextCommands::mnuChangeZOrderClick(int Tag)
{
    TFlowchart* figure = ContextFigure();
    if (!figure)
        return;
    const auto edit = FController.BeginStep(step::ZOrder());
    // The figure's own z-order operations send the desktop back after it.
    if (Tag == kToFront)
        figure->BringToFront();
    else if (Tag == kToBack)
        figure->SendToBack();
}

void TContextCommands::mnuRemoveNetItemsClick()
{
    FController.DeleteSelected();
}

bool TContextCommands::CanShowProperties() const
{
    return bool(FController.ShowProperties());
}

void TContextCommands::Text1Click()
{
    const TDrawingItem item = FController.ContextItem();
    if (item.IsNone() || !CanShowProperties())
        return;
    // The first call fetches the plugged-in handler, the second runs it with the item; that is why
    // its presence is checked beforehand.
    FController.ShowProperties()(item);
}

bool TContextCommands::CanShowSignal() const
{
    return bool(FController.ShowSignal());
}

void TContextCommands::miShowSignalClick()
{
    TFlowchart* figure = ContextFigure();
    // Only a computer (a group too) or a hub has a signal to show.
    if (!figure || !CanShowSignal())
        return;
    // Other kinds of figure are passed over without a message.
    if (dynamic_cast<TComputer*>(figure) || dynamic_cast<THub*>(figure))
        FController.ShowSignal()(*figure);
}

}  // namespace qvx
