#pragma once

#include "shell/admin/AdminCommands.h"
#include "shell/panes/MainFramePanes.h"
#include "shell/panes/SplitterEx.h"

#include "toolkit/dialogs/UserDefCurrReminder.h"

#include "link/Moment.h"
#include "platform/os/LocalSocket.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/DragDrop.h"

#include <QString>

#include <memory>

class CStatus;
class QSocketNotifier;
class RecordDataObject;

// The workstation's one top-level window: the three panes side by side in a splitter, the status bar,
// the main menu and its keys. It comes back where the trader left it ([Placement], the pane widths per
// screen width), offers every command first to the toolkit window he works in and then to the panes,
// and handles the messages through which the session, the tables and the windows reach the main
// window. It is the session's main window, the live tables' error window and the clearing warnings'
// window while it exists.
// Not done: refusing a suspend (Linux desktops ask no window); the menu-loop and size-move notices
// arrive only where the window layer sends them.
class CMainFrame : public FrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with the menu and keys of resourceId (for 5255 the chosen menu), shows it where
    // it was left (maximised when that is not known) and arranges the panes.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, Window* parent = nullptr);

    // Placement in [Placement] "MainFrame"; false when none could be read (the frame starts maximised).
    bool LoadPlacement();
    void SavePlacement();
    // The pane widths in [Res<screen width>-NEW].
    void SavePaneSizes();
    void RecalcPaneLayout();
    // The "&View" pop-up of the main menu (one place further on in the administrators' menu).
    Menu GetViewMenu() const;
    void RecalcLayout() override;
    // Runs the user-defined currency reminder when it is due.
    void CheckUserCurrencyReminder();
    // A record drop on the frame goes to the middle pane.
    BOOL DropRecords(const RecordDataObject* data, DROPEFFECT effect, int x, int y);

    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;

    // The window class the launcher finds the running workstation by: [Names] "MainFrame".
    static QString ReadWindowClassName();

    // Read by the chart window and the order-book header.
    bool InSizeMove = false;
    bool TransparencyMode = false;

    const QString& GetTitleText() const { return m_strTitle; }
    Hwnd GetActiveToolkitWindow() const { return m_hActiveWnd; }
    CSplitterEx& GetSplitter() { return m_wndSplitter; }
    CFECurWnd* GetPane(int index) const;
    CUserDefCurrReminder& GetReminder() { return m_reminder; }
    const QString& GetWindowClassName() const { return m_strClassName; }

    static constexpr UINT_PTR kStatusTextTimer = 103;
    static constexpr UINT kStatusTextElapse = 5000;
    static constexpr UINT_PTR kReminderTimer = 104;
    static constexpr UINT kReminderElapse = 600000;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

private:
    bool CreateClient();
    void RebuildWindowMenu();
    Menu Popup(int indexIn5255) const;
    void Arrange();
    void TestConnection();
    void OnContextHelp();
    void CloseNow();
    void ListenForLauncher();
    void OnLocalMessage();
    void UpdateStatusPane(CmdUI* ui);

    LRESULT OnFeNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnMainProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnControlCmd(WPARAM wParam, LPARAM lParam);
    LRESULT OnActiveWindow(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuLoop(UINT message, WPARAM wParam);

    QString m_strTitle;
    QString m_strClassName;
    CUserDefCurrReminder m_reminder;
    CAdminCommands m_admin;
    MainFramePanes m_panes;
    CSplitterEx m_wndSplitter;
    std::unique_ptr<CStatus> m_status;
    Hwnd m_hActiveWnd;
    // The View menu's own "User Defined Currency..." while the active window's currency items carry theirs.
    QString m_hiddenUserCurrencyText;
    bool m_statusTimerRunning = false;
    bool m_routing = false;
    bool m_reminderShown = false;
    Moment m_lastReminder{};
    LocalSocketListener m_listener;
    QSocketNotifier* m_notifier = nullptr;
};

// Which menu the frame loads: the administrators' (5254) where [Admin] Menu says so, else 5255; or what an
// installed chooser answers.
using MainMenuChooser = UINT (*)();
void SetMainMenuChooser(MainMenuChooser chooser);
UINT ChooseMainMenu();

// The frame's hooks into the rest of the program (the clearing warning dialog, the session's and the
// tables' windows) are installed by the frame itself.
