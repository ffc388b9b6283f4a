/*
 * Answers the program's dialogs with no user present: a question gets a declining button where one
 * is offered, any other message box becomes a CliError that ends the command, and the pickers
 * return nullopt.
 */
#include "cli/CliUiServices.h"

#include "cli/Cli.h"

namespace qvx::cli {

MsgButton TCliUiServices::messageBox(const MessageRequest& request)
{
    if (request.icon == MsgIcon::Question) {
        // The safe answer: never save, never overwrite, never delete.
        for (MsgButton b : {mbCancel, mbNo, mbAbort})
            if (request.buttons & b)
                return b;
        // Reached only when the question offers none of the three; a box with both No and Cancel
        // has already answered Cancel.
        return DefaultAnswer(request);
    }
    throw CliError(request.text);
}

int TCliUiServices::showModal(QWidget*)
{
    return 0;
}
std::optional<QString> TCliUiServices::openFileName(const FileDialogRequest&)
{
    return std::nullopt;
}
std::optional<QString> TCliUiServices::saveFileName(const FileDialogRequest&)
{
    return std::nullopt;
}
std::optional<QColor> TCliUiServices::chooseColor(const QColor&)
{
    return std::nullopt;
}
std::optional<QFont> TCliUiServices::chooseFont(const QFont&)
{
    return std::nullopt;
}

}  // namespace qvx::cli
