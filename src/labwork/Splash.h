#pragma once
// The opening screen: a borderless window on top of the others, centred on
// the screen, filled by the program's picture.

#include <QWidget>

class QSvgRenderer;

namespace qvx {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 402;
    static constexpr int kClientHeight = 249;

    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    // Puts the window in the middle of the screen it is on.
    void CenterOnScreen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* FPicture;
};

}  // namespace qvx
