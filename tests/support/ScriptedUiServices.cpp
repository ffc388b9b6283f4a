/*
 * Plays back queued answers to the dialogs the program asks for. Each request is recorded or
 * counted first and then takes the front of its queue; an empty queue adds a test failure and
 * gives a fallback, so the caller runs on. Open, save and folder dialogs share one queue, so their
 * answers must be queued in the order the program asks, whichever dialog it is. ScopedScriptedUi
 * puts such services in place and restores the previous ones.
 */
#include "ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace qvx::test {

QStringList TScriptedUiServices::messageTexts() const
{
    QStringList texts;
    for (const auto& m : messages)
        texts << m.text;
    return texts;
}

bool TScriptedUiServices::allAnswersUsed() const
{
    return messageAnswers_.empty() && modalAnswers_.empty() && fileAnswers_.empty() &&
           colorAnswers_.empty() && fontAnswers_.empty();
}

MsgButton TScriptedUiServices::messageBox(const MessageRequest& request)
{
    messages.push_back(request);
    // The queue is looked at only after this hook, so the hook can still queue the answer to this
    // very box.
    if (onMessage)
        onMessage(request);
    if (messageAnswers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return DefaultAnswer(request);
    }
    const MsgButton b = messageAnswers_.front();
    messageAnswers_.pop_front();
    return b;
}

int TScriptedUiServices::showModal(QWidget* window)
{
    ++modalCount;
    if (modalAnswers_.empty()) {
        ADD_FAILURE() << "unexpected modal window";
        return 0;
    }
    // Taken off the queue before it runs, so a modal window opened from inside the script gets the
    // next script.
    auto script = std::move(modalAnswers_.front());
    modalAnswers_.pop_front();
    return script(window);
}

std::optional<QString> TScriptedUiServices::nextFileAnswer(const FileDialogRequest& request,
                                                           const char* dialog)
{
    fileRequests.push_back(request);
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "unexpected " << dialog << " dialog";
        return std::nullopt;
    }
    // A queued nullopt comes back without a failure, unlike an empty queue.
    auto a = fileAnswers_.front();
    fileAnswers_.pop_front();
    return a;
}

std::optional<QString> TScriptedUiServices::openFileName(const FileDialogRequest& request)
{
    return nextFileAnswer(request, "open");
}

std::optional<QString> TScriptedUiServices::saveFileName(const FileDialogRequest& request)
{
    return nextFileAnswer(request, "save");
}

std::optional<QString> TScriptedUiServices::chooseFolder(const FileDialogRequest& request)
{
    return nextFileAnswer(request, "folder");
}

std::optional<QColor> TScriptedUiServices::chooseColor(const QColor& initial)
{
    colorRequests.push_back(initial);
    if (colorAnswers_.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    auto a = colorAnswers_.front();
    colorAnswers_.pop_front();
    return a;
}

std::optional<QFont> TScriptedUiServices::chooseFont(const QFont& initial)
{
    fontRequests.push_back(initial);
    if (fontAnswers_.empty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return std::nullopt;
    }
    auto a = fontAnswers_.front();
    fontAnswers_.pop_front();
    return a;
}

ScopedScriptedUi::ScopedScriptedUi() : ui_(std::make_shared<TScriptedUiServices>())
{
    previous_ = SetUiServices(ui_);
}

ScopedScriptedUi::~ScopedScriptedUi()
{
    SetUiServices(previous_);
}

}  // namespace qvx::test
