#pragma once
// A window of the analysis that stays above its owner, the main window, and tells it
// when the user closes it and when it is shown or hidden, so that the main
// window's check item follows.

#include <QWidget>
#include <functional>

namespace qvx {

class TToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit TToolWindow(QWidget* parent = nullptr);

    // Called when the window is closed with its close button, and on every
    // show and hide.
    std::function<void()> OnClosed;
    std::function<void(bool visible)> OnVisibilityChanged;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace qvx
