#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

// Every modal thing the window layer shows (message boxes, modal dialogs, popup menus tracked
// with a result, common dialogs) asks the modal hook first. With no hook installed a person
// answers; tests install one so that nothing waits for a person. UI thread only.
enum class ModalKind {
    MessageBox,    // text, caption, type = MB_* flags; answer = IDOK, IDCANCEL, IDYES, ...
    Dialog,        // widget = the shown dialog, id = template id; answer = the EndDialog code
    PopupMenu,     // id = the menu's first command, widget = the QMenu; answer = chosen command, 0 none
    CommonDialog,  // name = "FileOpen", "FileSave", "Font", "Color", "Print", ...; reply carries data
};

struct ModalRequest {
    ModalRequest() = default;
    explicit ModalRequest(ModalKind k) : kind(k) {}

    ModalKind kind = ModalKind::MessageBox;
    QString caption;
    QString text;
    QString name;
    unsigned type = 0;
    int id = 0;
    QWidget* widget = nullptr;  // shown and ready; a hook may drive its controls before answering
    QVariant reply;             // filled by the hook for common dialogs (file name, colour, font, ...)
};

// nullopt: the hook does not answer this one; the layer shows it (or asks the next hook out).
// For a Dialog the hook is called once the dialog is up inside its modal loop: it may press
// buttons itself (then answer nullopt and let the dialog end on its own) or answer a code,
// which ends the dialog with that code.
using ModalAnswer = std::optional<int>;
using ModalHookFunction = std::function<ModalAnswer(ModalRequest&)>;

// Installs a hook for its own lifetime; hooks nest, the innermost is asked first.
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHookFunction hook);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    int m_token;
};

// Asks the installed hooks, innermost first; nullopt when none answers (or none is installed).
ModalAnswer AskModalHook(ModalRequest& request);
bool IsModalHookInstalled();
