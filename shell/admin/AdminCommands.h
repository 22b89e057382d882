#pragma once

#include "platform/ui/CmdTarget.h"

#include <QString>
#include <QStringList>

#include <optional>

class Menu;
class Window;

// [Admin] Menu of the messaging library's VAZUZO.ini (default 0): non-zero makes this an administrator's
// workstation, whose frame loads the administrators' main menu and runs the Admin commands.
bool IsAdminMenuEnabled();
// The menu the frame loads: the administrators' menu (5254, the frame's menu with the Admin pop-up in
// third place, registered from it by this call) when the setting is on, else the frame's own.
UINT AdminFrameMenuId(UINT frameMenuId);
// The same for the main frame's menu (5255): the frame's main-menu chooser.
UINT AdminMainMenuId();
// Puts the Admin pop-up into the menu as its third pop-up; false when the menu has fewer than two.
bool InsertAdminPopup(Menu& menu);

// Whether a value may go into a core command line as one argument: no blank, no control character
// (either would change the arguments the core reads). An empty value passes.
bool IsCommandArgument(const QString& value);

// The generic command's sender: "core " and the command to the core's master under the wait cursor.
// Success: the reply text. Failure: the reply's date and time (the exchange clock's when none came),
// " (severity: <n>): " and the reply's or the error's text.
bool RunCoreCommand(QString& reply, const QString& command);

// The Admin pop-up's commands, for the main frame: it forwards every command and command update
// (OnCmdMsg) before its own handlers. Each command sends its text, after its parameter dialog ended
// with OK and after the confirmation, to the exchange core's master and shows the reply; "Core Exit..."
// asks three times instead; 5539 toggles the "Empty Customer Combo" option. Values taken from fields
// that would split into more than one argument are refused before anything is sent. Without [Admin]
// Menu nothing here is handled: the commands stay disabled and send nothing. The core decides who
// may run them; this class only keeps the ordinary workstation from offering them.
class CAdminCommands : public CmdTarget {
public:
    explicit CAdminCommands(Window* frame);

    static bool IsAdminCommand(UINT id);
    bool IsEnabled() const { return m_bEnabled; }

    // Asks "Confirm command execution with text: <command>"; on OK sends "core <command>". True when sent.
    bool ConfirmAdminCommand(const QString& command);
    // Sends the full text and shows the answer: the error text, or the reply's date and time, severity
    // and text, with the error icon unless the severity is 0. Returns the answer (-1: no reply).
    int SendAdminCommand(const QString& text);

    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;

private:
    // The command's text after "core " as its dialog gives it; nullopt when cancelled or refused.
    std::optional<QString> CommandText(UINT id);
    // Word and arguments as one line; nullopt (after saying so) when an argument would split.
    std::optional<QString> CommandLine(const char* word, const QStringList& arguments);
    void OnAdminCommand(UINT id);
    void OnCoreExit();
    void OnGenericCommand();
    void OnEmptyCustomerCombo();

    Window* m_pFrame;
    bool m_bEnabled;
};
