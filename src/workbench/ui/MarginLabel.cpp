/*
 * Makes a label that calls a given function when the left button is released on it, and sets its
 * text and colour.
 */
#include "workbench/ui/MarginLabel.h"

#include <QLabel>
#include <QMouseEvent>

namespace qvx {

namespace {

constexpr auto kOverColor = "#c00000";

// A status-bar text that answers a click.
class TMarginLabel final : public QLabel {
public:
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Calling an empty std::function would throw, so a label without a handler ignores the
        // click.
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick();
        // Runs after the handler, so the handler must not delete the label.
        QLabel::mouseReleaseEvent(event);
    }
};

}  // namespace

QLabel* MakeMarginLabel(std::function<void()> onClick)
{
    // Created without a parent; the caller has to place or own it.
    auto* label = new TMarginLabel;
    label->setObjectName(QStringLiteral("lblMargin"));
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QStringLiteral("Щелчок выделяет эту пару на схеме"));
    label->OnClick = std::move(onClick);
    return label;
}

void ShowMargin(QLabel& label, const QString& text, bool over)
{
    label.setText(text);
    // The empty style sheet takes off the red left by an earlier call.
    label.setStyleSheet(over ? QStringLiteral("color: %1;").arg(QLatin1String(kOverColor)) : QString());
}

}  // namespace qvx
