/*
 * Answers the program's UI requests with Qt dialogs. Each request is turned into a dialog over the
 * active window, run until the user closes it, and its result is turned back into the program's
 * own terms, with an empty optional for a cancelled choice. The open and save dialogs also get a
 * proxy model that rewrites the size column.
 */
#include "platform/ui/QtUiServices.h"

#include "platform/NumberFormat.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <utility>

namespace qvx {

namespace {

// Read in both directions: from the request's flags to Qt buttons, and from Qt's answer back to a
// MsgButton.
constexpr std::array<std::pair<MsgButton, QMessageBox::StandardButton>, 7> kButtons{{
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
}};

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Builds the box without running it, so it can be inspected on its own; the caller owns it.
std::unique_ptr<QMessageBox> TQtUiServices::BuildMessageBox(const MessageRequest& request)
{
    auto box = std::make_unique<QMessageBox>(ToQtIcon(request.icon), request.caption, request.text,
                                             QMessageBox::NoButton, QApplication::activeWindow());
    // The buttons are bit flags: mbYes | mbNo adds exactly two.
    for (const auto& [ours, qt] : kButtons)
        if (request.buttons & ours)
            box->addButton(qt);
    // Set after the buttons are added, because QMessageBox ignores a default button it does not
    // contain.
    const MsgButton def = DefaultAnswer(request);
    for (const auto& [ours, qt] : kButtons)
        if (ours == def)
            box->setDefaultButton(qt);
    return box;
}

MsgButton TQtUiServices::messageBox(const MessageRequest& request)
{
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
    const MsgButton def = DefaultAnswer(request);
    const int answer = box->exec();
    // For standard buttons exec returns the StandardButton value itself, so the table can be
    // searched for it.
    for (const auto& [ours, qt] : kButtons)
        if (answer == qt)
            return ours;
    // Closed by the window's close box: the answer a Cancel would give, else the default.
    return (request.buttons & mbCancel) ? mbCancel : def;
}

// A QDialog blocks here in its own event loop and gives its result code. Any other widget is only
// shown, and the call returns 0 at once while the window is still open.
int TQtUiServices::showModal(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return dialog->exec();
    // Must come before show: a change of modality does not take effect on a window that is already
    // visible.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return 0;
}

TRussianFileSizes::TRussianFileSizes(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant TRussianFileSizes::data(const QModelIndex& index, int role) const
{
    // The size column is formatted in the system's locale by Qt, "KiB" and
    // "bytes" on an English system: the program speaks Russian.
    if (role == Qt::DisplayRole && index.column() == 1)
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            // The file-system model understands only its own indexes, so the proxy's index is
            // mapped back first.
            const QModelIndex source = mapToSource(index);
            // Folders get an empty size text.
            return files->isDir(source) ? QString() : FormatFileSize(files->size(source));
        }
    return QIdentityProxyModel::data(index, role);
}

void TQtUiServices::PrepareFileDialog(QFileDialog& dialog)
{
    // The dialog is the proxy's parent and deletes it. It also sets its own file-system model as
    // the source, which is what data() looks for.
    dialog.setProxyModel(new TRussianFileSizes(&dialog));
}

std::optional<QString> TQtUiServices::openFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory, request.filter);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // The emptiness check also protects constFirst below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtUiServices::saveFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory, request.filter);
    PrepareFileDialog(dialog);
    // The file mode stays at Qt's default, AnyFile, so a name that does not exist yet can be
    // entered; ExistingFile would refuse it.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtUiServices::chooseFolder(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // Takes effect only together with the Directory mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> TQtUiServices::chooseColor(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    // A cancelled colour dialog returns an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> TQtUiServices::chooseFont(const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    // On cancel getFont still returns a usable font, the initial one, so only ok tells a cancel
    // from a choice.
    if (!ok)
        return std::nullopt;
    return f;
}

}  // namespace qvx
