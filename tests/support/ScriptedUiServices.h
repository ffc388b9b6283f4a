#pragma once
// UI services for tests: every request is recorded, every answer comes from a
// queue the test filled beforehand. A request with no queued answer fails the
// test and takes the default answer, so a forgotten dialog never blocks.

#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace qvx::test {

class TScriptedUiServices : public TUiServices {
public:
    using ModalScript = std::function<int(QWidget*)>;

    // What was asked, in order.
    std::vector<MessageRequest> messages;
    std::vector<FileDialogRequest> fileRequests;
    int modalCount = 0;
    // Where the colour and font dialogs started.
    std::vector<QColor> colorRequests;
    std::vector<QFont> fontRequests;
    // Runs as each message box is asked, before it is answered: a test looks
    // at what the screen shows at that moment.
    std::function<void(const MessageRequest&)> onMessage;

    void answerMessage(MsgButton b) { messageAnswers_.push_back(b); }
    void answerModal(ModalScript script) { modalAnswers_.push_back(std::move(script)); }
    void answerFile(std::optional<QString> name) { fileAnswers_.push_back(std::move(name)); }
    void answerColor(std::optional<QColor> c) { colorAnswers_.push_back(c); }
    void answerFont(std::optional<QFont> f) { fontAnswers_.push_back(std::move(f)); }

    // Texts of the message boxes asked so far.
    QStringList messageTexts() const;
    bool allAnswersUsed() const;

    MsgButton messageBox(const MessageRequest& request) override;
    int showModal(QWidget* window) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    // Answered from the file answers too.
    std::optional<QString> chooseFolder(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;

private:
    // The next queued file or folder answer, the request recorded.
    std::optional<QString> nextFileAnswer(const FileDialogRequest& request, const char* dialog);

    std::deque<MsgButton> messageAnswers_;
    std::deque<ModalScript> modalAnswers_;
    std::deque<std::optional<QString>> fileAnswers_;
    std::deque<std::optional<QColor>> colorAnswers_;
    std::deque<std::optional<QFont>> fontAnswers_;
};

// Installs scripted services for the lifetime of the object.
class ScopedScriptedUi {
public:
    ScopedScriptedUi();
    ~ScopedScriptedUi();
    ScopedScriptedUi(const ScopedScriptedUi&) = delete;
    ScopedScriptedUi& operator=(const ScopedScriptedUi&) = delete;
    TScriptedUiServices& operator*() { return *ui_; }
    TScriptedUiServices* operator->() { return ui_.get(); }

private:
    std::shared_ptr<TScriptedUiServices> ui_;
    std::shared_ptr<TUiServices> previous_;
};

}  // namespace qvx::test
