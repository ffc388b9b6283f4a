/*
 * Keeps the process-wide object that answers dialogs, together with a silent implementation that
 * shows nothing. Callers reach it through UiServices(), which dereferences a shared pointer held
 * in a function-local static; SetUiServices swaps that pointer. A reference from UiServices()
 * lasts only as long as some shared pointer still owns the object.
 */
#include "platform/UiServices.h"

#include <array>

namespace qvx {

namespace {
std::shared_ptr<TUiServices>& Current()
{
    static std::shared_ptr<TUiServices> services = std::make_shared<TSilentUiServices>();
    return services;
}
}  // namespace

TUiServices& UiServices()
{
    return *Current();
}

std::shared_ptr<TUiServices> SetUiServices(std::shared_ptr<TUiServices> services)
{
    // A null argument installs the silent services, which keeps the dereference in UiServices()
    // valid.
    if (!services)
        services = std::make_shared<TSilentUiServices>();
    auto previous = Current();
    Current() = std::move(services);
    return previous;
}

MsgButton DefaultAnswer(const MessageRequest& request)
{
    // A default that is not among the buttons is ignored: Yes and No with default Cancel answer
    // Yes.
    if (request.defaultButton != mbNone && (request.buttons & request.defaultButton))
        return request.defaultButton;
    static constexpr std::array order{mbOK, mbYes, mbNo, mbAbort, mbRetry, mbIgnore, mbCancel};
    for (MsgButton b : order)
        if (request.buttons & b)
            return b;
    return mbNone;
}

MsgButton TSilentUiServices::messageBox(const MessageRequest& request)
{
    return DefaultAnswer(request);
}
int TSilentUiServices::showModal(QWidget*)
{
    // Zero is QDialog::Rejected, as if the window had been dismissed.
    return 0;
}
std::optional<QString> TSilentUiServices::openFileName(const FileDialogRequest&)
{
    return std::nullopt;
}
std::optional<QString> TSilentUiServices::saveFileName(const FileDialogRequest&)
{
    return std::nullopt;
}
std::optional<QColor> TSilentUiServices::chooseColor(const QColor&)
{
    return std::nullopt;
}
std::optional<QFont> TSilentUiServices::chooseFont(const QFont&)
{
    return std::nullopt;
}

MsgButton ShowMessage(const QString& caption, const QString& text, MsgIcon icon, MsgButtons buttons,
                      MsgButton defaultButton)
{
    return UiServices().messageBox({caption, text, icon, buttons, defaultButton});
}

}  // namespace qvx
