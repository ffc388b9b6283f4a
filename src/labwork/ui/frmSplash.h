#pragma once
// The opening screen and about box: a borderless window on top of the others,
// centred on the screen, filled by the program's picture. Shown modally as the
// about box it closes on Enter, Escape, Space or a click, and offers the
// contact address as a mail link.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QSvgRenderer;

namespace qvx {

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 402;
    static constexpr int kClientHeight = 249;
    static constexpr int kEmailPointSize = 11;
    static constexpr int kEmailHoverPointSize = 12;

    using TUrlOpener = std::function<bool(const QUrl&)>;

    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    // Puts the window in the middle of the screen it is on.
    void CenterOnScreen();

    // The contact address of the e-mail label: the setting "ContactEmail", or
    // a neutral address when it is missing or not a plain address.
    static QString ContactAddress();
    static constexpr const char* kDefaultContactAddress = "quorvex@example.org";
    QUrl MailLink() const;

    // How a mail link is handed to the desktop (QDesktopServices unless set).
    void SetUrlOpener(TUrlOpener opener) { FUrlOpener = std::move(opener); }

    // Where the catalogue and the documents were found, shown in the about box
    // (a lab runs one installed program over a shared catalogue).
    void SetDataFolderText(const QString& text);

    // Shows the window modally as the about box, with its e-mail label.
    int ShowModal();
    bool ShownModal() const { return FShownModal; }

    QLabel* lblEMail = nullptr;
    QLabel* lblDataFolders = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEmailPointSize(int points);
    void lblEMailClick();

    QSvgRenderer* FPicture;
    TUrlOpener FUrlOpener;
    bool FShownModal = false;
};

// The about command of the main window and the logical design window.
int ShowAboutBox(TfrmSplash& frmSplash);

}  // namespace qvx
