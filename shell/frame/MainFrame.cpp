/*
 * Runs the main window: a splitter with one column for each pane that has a window, a status bar
 * below it, and the menu parts that depend on the panes. LoadFrame builds this and then gives the
 * window handle to the link, the tables and the launcher's listener; OnDestroy takes it back.
 * Commands are offered to the window last reported as active, then to the panes, the administrator
 * part and the frame itself. Private messages from other windows change the status line, the
 * progress display, the title and the active window. CloseNow saves placement and column widths
 * while the windows still exist.
 */
#include "shell/frame/MainFrame.h"

#include "shell/frame/ExitDlg.h"
#include "shell/frame/FramePlacement.h"
#include "shell/frame/LocalSelectDlg.h"
#include "shell/frame/LoginDlg.h"
#include "shell/options/OptionsSheet.h"
#include "shell/frame/ProgramIcon.h"
#include "shell/frame/Status.h"

#include "assets/ClearingWarningDlg.h"
#include "ipo/IPODlg.h"
#include "ipo/IPOParticipDlg.h"
#include "toolkit/AppHelp.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/FrameSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/Transactions.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/AssetsHistory.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/ExchangeClock.h"
#include "tables/FEDataObject.h"
#include "tables/SettlPair.h"
#include "tables/TableServices.h"

#include <QMainWindow>
#include <QSocketNotifier>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kStrTitle = 5001;
constexpr UINT kStrTestOk = 302;
constexpr UINT kStrTestFailed = 303;
constexpr UINT kStrTestCaption = 304;
constexpr UINT kEmptyCustomerCombo = 5539;
constexpr int kStatusTextLimit = 127;
constexpr std::uint16_t kTestConnectionType = 26;
// The three pop-ups the frame works with, by their place in menu 5255.
constexpr int kViewPopup = 2;
constexpr int kWindowPopup = 3;
constexpr int kHelpPopup = 4;

const QString kDefaultClassName = QStringLiteral("Karvel Client-Server Workstation2");

MainMenuChooser g_menuChooser = nullptr;

// The base-currency table's reset: the frame sets every window that shows an invalid rate to USD.
void OnBaseCurrencyReset(void* context)
{
    // The context is the window handle given to AddListener in LoadFrame. The command is posted,
    // so the table's reset does not wait for the windows to change their rates.
    PostMessage(Hwnd::FromParam(reinterpret_cast<LPARAM>(context)), WM_COMMAND, ID_SETVIEWRATE_USD, 0);
}
void Ignore(void*, int) {}
void Ignore(void*, int, int) {}
// Only the reset matters to the frame; the two Ignore overloads fill the other four places, whose
// parameter lists differ.
const ListenerRoutines kBaseCurrencyListener = {&OnBaseCurrencyReset, &Ignore, &Ignore, &Ignore, &Ignore};

// "Test failed" and, when the exchange answered, its own words why (its second text when it says more).
QString FailedTestText(const MsgTransactionReply* reply)
{
    QString text = MakeLocalizedString(kStrTestFailed);
    if (!reply)
        return text;
    // A field may use all 256 bytes without a terminating zero, so the length is bounded by the
    // field's size.
    const auto wire = [](const char (&field)[256]) {
        const std::string_view bytes(field, strnlen(field, sizeof field));
        return QString::fromStdU16String(CodePageToUtf16(bytes)).trimmed();
    };
    // Blank and repeated texts are dropped: "Denied" in both fields gives ": Denied" after the
    // first text, while "Denied" and "Limit" give ": Denied; Limit".
    QStringList reasons;
    for (const QString& reason : {wire(reply->text1), wire(reply->text2)})
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons << reason;
    return reasons.isEmpty() ? text : text + QStringLiteral(": ") + reasons.join(QStringLiteral("; "));
}

// Compares dates and ignores the time of day. The larger unit decides first: 31 January comes
// before 1 February although 31 is more than 1.
bool SameOrEarlierDay(const Moment& a, const Moment& b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.day <= b.day;
}

}  // namespace

void SetMainMenuChooser(MainMenuChooser chooser) { g_menuChooser = chooser; }

// The chooser is asked when LoadFrame runs, so it has to be set before that; without one the
// administrator module names the menu.
UINT ChooseMainMenu() { return g_menuChooser ? g_menuChooser() : AdminMainMenuId(); }

CMainFrame::CMainFrame()
    : m_strTitle(QStringLiteral("QVL ") + MakeLocalizedString(kStrTitle)),
      m_admin(this),
      m_panes(BuildMainFramePanes()),
      m_status(std::make_unique<CStatus>())
{
    // The status object is available from here on, but its window is made only in OnCreate, which
    // is why its users test GetSafeHwnd first.
    g_pStatus = m_status.get();
    TransparencyMode = ReadProfileInt(QStringLiteral("Quotes"), QStringLiteral("Transparency"), 0) == 1;

    MapMessage(WM_FE_NOTIFY, &CMainFrame::OnFeNotify);
    MapMessage(WM_MAIN_PROGRESS, &CMainFrame::OnMainProgress);
    MapMessage(WM_FE_CONTROLCMD, &CMainFrame::OnControlCmd);
    MapMessage(WM_FE_ACTIVEWINDOW, &CMainFrame::OnActiveWindow);
    MapMessage(WM_MAIN_ASSETWARNING, [](WPARAM w, LPARAM l) -> LRESULT {
        OnAssetWarningMessage(w, l);
        return 0;
    });
    // Passed on to the middle pane, whose answer becomes the result; 0 when that pane has no
    // window.
    MapMessage(WM_MAIN_FORWARD, [this](WPARAM w, LPARAM l) -> LRESULT {
        CFECurWnd* middle = GetPane(1);
        return middle && middle->GetSafeHwnd() ? middle->SendMessage(WM_MAIN_FORWARD, w, l) : 0;
    });
    // Closes without the exit question that WM_CLOSE leads to.
    MapMessage(WM_MAIN_CLOSENOW, [this](WPARAM, LPARAM) -> LRESULT {
        CloseNow();
        return 0;
    });
    MapMessage(WM_ENTERMENULOOP, [this](WPARAM w, LPARAM) { return OnMenuLoop(WM_ENTERMENULOOP, w); });
    MapMessage(WM_EXITMENULOOP, [this](WPARAM w, LPARAM) { return OnMenuLoop(WM_EXITMENULOOP, w); });
    MapMessage(WM_ENTERSIZEMOVE, [this](WPARAM, LPARAM) -> LRESULT {
        InSizeMove = true;
        return 1;
    });
    MapMessage(WM_EXITSIZEMOVE, [this](WPARAM, LPARAM) -> LRESULT {
        InSizeMove = false;
        return 1;
    });
    MapMessage(WM_SETTINGCHANGE, [this](WPARAM w, LPARAM l) -> LRESULT {
        SendMessageToDescendants(WM_SETTINGCHANGE, w, l, FALSE);
        return 0;
    });

    MapCommand(ID_WINDOW_ARRANGE, [this] { Arrange(); });
    MapCommand(ID_SETVIEWRATE_USD, [this] {
        // The receivers get the address of this local string. That works because the message is
        // sent and handled before the string goes; it must not be posted.
        const QString usd = QStringLiteral("USD");
        SendMessageToDescendants(WM_FE_SETVIEWRATEIFSET, reinterpret_cast<WPARAM>(&usd), 0, TRUE);
    });
    MapCommand(ID_VIEW_IPO, [this] {
        CIPODlg dialog(TheStreamRegistry(), this);
        dialog.DoModal();
    });
    MapCommand(ID_VIEW_IPO_PARTICIP, [this] {
        CIPOParticipDlg dialog(TheStreamRegistry(), this);
        dialog.DoModal();
    });
    MapCommand(ID_OPTIONS, [this] {
        COptionsSheet sheet(m_status.get());
        sheet.DoModal();
    });
    MapCommand(ID_LANGUAGE, [this] {
        CLocalSelectDlg dialog(this);
        dialog.DoModal();
    });
    MapUpdateCommand(ID_LANGUAGE, [](CmdUI* ui) { ui->Enable(IsLanguageChoiceOffered()); });
    MapCommand(ID_TEST_CONNECTION, [this] { TestConnection(); });
    // File > Exit closes as the window's close box does (with the exit question).
    MapCommand(ID_APP_EXIT, [this] { SendMessage(WM_CLOSE, 0, 0); });
    MapCommand(ID_HELP, [this] { OnContextHelp(); });
    MapCommand(IDC_USERCURR, [this] { OpenUserCurrencyDialog(this); });
    MapUpdateCommandRange(CStatus::kConnectionPane, CStatus::kLastItemPane, [this](CmdUI* ui) { UpdateStatusPane(ui); });
}

CMainFrame::~CMainFrame()
{
    // OnDestroy works on the members, so the window is destroyed while they still exist. g_pStatus
    // is cleared before the object it points to is deleted.
    if (GetSafeHwnd())
        DestroyWindow();
    if (g_pStatus == m_status.get())
        g_pStatus = nullptr;
    m_status.reset();
}

QString CMainFrame::ReadWindowClassName()
{
    // The name is written back even when it is the default, so the profile then holds it
    // explicitly. ListenForLauncher listens under the same name.
    const QString name = ReadProfileString(QStringLiteral("Names"), QStringLiteral("MainFrame"), kDefaultClassName);
    GetProfileWriter().WriteProfileString(QStringLiteral("Names"), QStringLiteral("MainFrame"), name);
    return name;
}

CFECurWnd* CMainFrame::GetPane(int index) const
{
    // Null stands both for an index out of range and for a pane without a window, so callers have
    // one test to make.
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return nullptr;
    return m_panes[static_cast<std::size_t>(index)].window.get();
}

// --- creation

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style, Window* parent)
{
    m_strClassName = ReadWindowClassName();
    // The chooser replaces only the standard menu. The accelerators below are loaded from
    // resourceId itself, whichever menu was chosen.
    const UINT menuId = resourceId == IDR_MAINFRAME ? ChooseMainMenu() : resourceId;
    if (!FrameWnd::LoadFrame(menuId, style, parent, m_strClassName))
        return FALSE;
    if (GetAccelerators().IsNull()) {
        AccelTable keys;
        keys.LoadAccelerators(resourceId);
        SetAccelerators(keys);
    }
    if (QWidget* widget = GetWidget())
        widget->setWindowIcon(LoadProgramIcon());

    // What needs the menu: the administrator option's mark, the web item's name, the panes' windows.
    Menu menu = GetMenu();
    if (g_bEmptyCustomerCombo.load() == 1)
        menu.CheckMenuItem(kEmptyCustomerCombo, MF_BYCOMMAND | MF_CHECKED);
    Popup(kHelpPopup).SetMenuItemText(ID_HELP_USING, MF_BYCOMMAND, QStringLiteral("QVL Vantor on the Web"));
    RebuildWindowMenu();
    DrawMenuBar();

    SetWindowText(m_strTitle);
    RecalcPaneLayout();
    FramePlacement placement;
    // Only the maximised state is restored as such: a frame saved while minimised opens at its
    // normal size, so it is not started out of sight. With no stored placement it opens maximised.
    if (ReadFramePlacement(&placement)) {
        const RECT& r = placement.normalPosition;
        GetWidget()->setGeometry(r.left, r.top, r.Width(), r.Height());
        ShowWindow(placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    } else {
        ShowWindow(SW_SHOWMAXIMIZED);
    }
    // Posted, so the panes are shown and arranged after the set-up below has finished.
    PostMessage(WM_COMMAND, ID_WINDOW_ARRANGE, 0);

    // Others can reach the frame from here on, so the handle is given out only after the menu and
    // layout are ready.
    SetLinkMainWindow(m_hWnd);
    SetTableErrorWindow(m_hWnd);
    if (g_pAssetsHistoryWarning)
        g_pAssetsHistoryWarning->SetWarningWindow(m_hWnd);
    InstallClearingWarningDialog();
    // The handle value serves as the listener's context and also as its key: OnDestroy must pass
    // the same value to remove it.
    if (g_pBaseCurrencyDataObject)
        g_pBaseCurrencyDataObject->AddListener(&kBaseCurrencyListener, reinterpret_cast<void*>(m_hWnd.ToParam()));
    ListenForLauncher();
    return TRUE;
}

int CMainFrame::OnCreate(CREATESTRUCT* cs)
{
    g_bEmptyCustomerCombo.store(ReadProfileInt(QStringLiteral("Admin Options"), QStringLiteral("EmptyCustomerCombo"), 0) != 0);
    m_status->LoadItems();
    // Returning -1 makes the window's creation fail, so the frame does not come up without its
    // status bar or its panes.
    if (!m_status->Create(this, WS_CHILD | WS_VISIBLE, IDC_STATUSBAR))
        return -1;
    m_status->m_crNormal = RGB(0, 0, 0);
    m_status->m_crRise = RGB(0, 128, 0);
    m_status->m_crFall = RGB(255, 0, 0);
    m_status->SetTimer(CStatus::kTimerId, CStatus::kTimerElapse);
    m_status->ApplyIndicators();
    if (FrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!CreateClient())
        return -1;
    // Checked at once as well, because the timer first fires after a whole interval.
    CheckUserCurrencyReminder();
    SetTimer(kReminderTimer, kReminderElapse);
    return 0;
}

bool CMainFrame::CreateClient()
{
    // The splitter needs its column count in advance. Panes without a window take no column, so a
    // column number can differ from the pane's index: with windows only at indices 0 and 2, pane 2
    // sits in column 1.
    int columns = 0;
    for (const MainFramePane& pane : m_panes)
        columns += pane.window != nullptr;
    if (columns == 0 || !m_wndSplitter.CreateStatic(this, 1, columns, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return false;
    int column = 0;
    for (MainFramePane& pane : m_panes) {
        if (!pane.window)
            continue;
        if (!pane.window->Create(QString(), QString(), WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 100, 512}, &m_wndSplitter,
                                 static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, column))))
            return false;
        // The handler rebuilds the whole Window pop-up, not just the calling pane's share. It
        // holds a bare this, so the pane must not call it once the frame is gone.
        if (pane.setWindowMenuHandler)
            pane.setWindowMenuHandler([this] {
                RebuildWindowMenu();
                DrawMenuBar();
            });
        ++column;
    }
    return true;
}

Menu CMainFrame::Popup(int indexIn5255) const
{
    const Menu menu = GetMenu();
    // The administrator's menu has its "Admin" pop-up in third place.
    const int shift = menu.GetMenuItemCount() > 5 && indexIn5255 >= 2 ? 1 : 0;
    // Asking for place 3 gives 3 in a menu of five items and 4 in one of six. Places 0 and 1 come
    // before the extra pop-up and are never shifted.
    return menu.GetSubMenu(indexIn5255 + shift);
}

Menu CMainFrame::GetViewMenu() const
{
    return Popup(kViewPopup);
}

void CMainFrame::RebuildWindowMenu()
{
    Menu window = Popup(kWindowPopup);
    if (window.IsNull())
        return;
    // The first item is fixed and stays. The others are deleted from the end, since a deletion
    // from the front would move the items still to be visited.
    for (int i = window.GetMenuItemCount() - 1; i >= 1; --i)
        window.DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    // Only the first two panes add items, in pane order; the loop relies on m_panes having at
    // least two entries, with or without windows.
    for (std::size_t i = 0; i < 2; ++i)
        if (m_panes[i].window && m_panes[i].appendWindowMenu)
            m_panes[i].appendWindowMenu(window);
}

void CMainFrame::OnDestroy()
{
    KillTimer(kReminderTimer);
    KillTimer(kStatusTextTimer);
    if (g_pBaseCurrencyDataObject)
        g_pBaseCurrencyDataObject->RemoveListener(reinterpret_cast<void*>(m_hWnd.ToParam()));
    // Another window may have taken over the warnings meanwhile, and its registration must stay.
    if (g_pAssetsHistoryWarning && g_pAssetsHistoryWarning->WarningWindow() == m_hWnd)
        g_pAssetsHistoryWarning->SetWarningWindow({});
    SetLinkMainWindow({});
    SetTableErrorWindow({});
    // The notifier watches the listener's descriptor, so it has to go before the descriptor is
    // closed.
    delete m_notifier;
    m_notifier = nullptr;
    m_listener.Close();
    if (m_reminder.GetSafeHwnd())
        m_reminder.DestroyWindow();
    // Asked before the base class handles the destruction, which may end the frame's role as main
    // window. Only the main window's end stops the message loop.
    const bool mainWindow = AfxGetMainWnd() == this;
    FrameWnd::OnDestroy();
    if (mainWindow)
        PostQuitMessage(0);
}

// --- the launcher finds the running workstation

void CMainFrame::ListenForLauncher()
{
    // A failure here is not fatal: the workstation runs on, but does not receive the launcher's
    // messages.
    if (!m_listener.Listen(m_strClassName.toStdString()))
        return;
    m_notifier = new QSocketNotifier(m_listener.Descriptor(), QSocketNotifier::Read);
    // The notifier is also the connection's context object, so deleting it in OnDestroy ends the
    // connection too. It has no parent that would delete it.
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { OnLocalMessage(); });
}

void CMainFrame::OnLocalMessage()
{
    // One signal can stand for several waiting messages, so they are read until none is left; an
    // unknown message is skipped without ending the loop.
    while (const auto message = m_listener.Receive(0)) {
        if (*message != kLocalMessageShow)
            continue;
        ShowWindow(SW_SHOWMAXIMIZED);
        if (QWidget* widget = GetWidget()) {
            widget->raise();
            widget->activateWindow();
        }
    }
}

// --- layout

void CMainFrame::RecalcLayout()
{
    // The status bar takes its height from the bottom and the splitter gets the rest. In a client
    // area 700 high, a bar with a hint of 18 and no minimum is given 20, leaving 680. A hidden bar
    // takes no room.
    const RECT client = GetClientRect();
    int bottom = client.bottom;
    if (m_status->GetSafeHwnd() && !m_status->GetWidget()->isHidden()) {
        const int h = std::max({m_status->GetWidget()->sizeHint().height(), m_status->GetWidget()->minimumHeight(), 20});
        m_status->MoveWindow(0, client.bottom - h, client.Width(), h);
        bottom -= h;
    }
    if (m_wndSplitter.GetSafeHwnd())
        m_wndSplitter.MoveWindow(0, 0, client.Width(), std::max(0, bottom));
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    FrameWnd::OnSize(type, cx, cy);
    if (m_status->GetSafeHwnd())
        m_status->RepositionProgress();
}

void CMainFrame::RecalcPaneLayout()
{
    if (!m_wndSplitter.GetSafeHwnd())
        return;
    // Both lists get entries only for panes with a window, in the order CreateClient used, so
    // their index is the splitter's column.
    std::vector<int> minimums;
    std::vector<int> firstRun;
    // Widths add up because the panes stand side by side: minimums of 200 and 400 make the frame
    // at least 64 + 200 + 400 = 664 wide.
    SIZE track{64, 0};
    for (const MainFramePane& pane : m_panes) {
        if (!pane.window)
            continue;
        SIZE size{};
        pane.window->GetMinSize(&size);
        minimums.push_back(size.cx);
        firstRun.push_back(pane.firstRunWidth ? pane.firstRunWidth() : 0);
        track.cx += size.cx;
        track.cy += size.cy;
    }
    // No more widths may come back than there are minimums, since the loop indexes both lists. A
    // first-run width of 0 means the pane names none.
    const std::vector<int> widths = ReadPaneWidths(minimums, GetSystemMetrics(SM_CXSCREEN), firstRun);
    for (std::size_t i = 0; i < widths.size(); ++i)
        m_wndSplitter.SetColumnInfo(static_cast<int>(i), widths[i], minimums[i]);
    m_wndSplitter.RecalcLayout();
    if (QWidget* widget = GetWidget())
        widget->setMinimumSize(track.cx, track.cy);
}

void CMainFrame::SavePaneSizes()
{
    if (!m_wndSplitter.GetSafeHwnd())
        return;
    std::vector<int> widths;
    for (int i = 0; i < m_wndSplitter.GetColumnCount(); ++i) {
        int current = 0, minimum = 0;
        m_wndSplitter.GetColumnInfo(i, current, minimum);
        widths.push_back(current);
    }
    // The screen width goes with the pane widths here just as it does when RecalcPaneLayout reads
    // them.
    WritePaneWidths(widths, GetSystemMetrics(SM_CXSCREEN));
}

// Unlike LoadFrame, this shows the window only when it was saved maximised; otherwise it sets the
// geometry alone. False means that nothing was applied.
bool CMainFrame::LoadPlacement()
{
    FramePlacement placement;
    if (!ReadFramePlacement(&placement) || !GetWidget())
        return false;
    const RECT& r = placement.normalPosition;
    GetWidget()->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        ShowWindow(SW_SHOWMAXIMIZED);
    return true;
}

void CMainFrame::SavePlacement()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    FramePlacement placement;
    placement.showCmd = widget->isMinimized() ? SW_SHOWMINIMIZED : widget->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // While the frame is maximised its current geometry is that of the maximised window, so the
    // normal one is saved, if Qt knows it, for the size to return to.
    const QRect normal = widget->normalGeometry().isValid() ? widget->normalGeometry() : widget->geometry();
    // QRect::right() is one less than left plus width, so the edges are computed: left 100 and
    // width 800 give right 900, and reading it back gives a width of 800 again.
    placement.normalPosition = RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    WriteFramePlacement(placement);
}

void CMainFrame::Arrange()
{
    // The columns get their widths first, so each pane arranges its content in its final size.
    RecalcPaneLayout();
    for (MainFramePane& pane : m_panes) {
        if (!pane.window || !pane.window->GetSafeHwnd())
            continue;
        pane.window->ShowWindow(SW_SHOW);
        if (pane.arrange)
            pane.arrange();
    }
}

BOOL CMainFrame::DropRecords(const RecordDataObject* data, DROPEFFECT effect, int x, int y)
{
    CFECurWnd* middle = GetPane(1);
    return middle ? middle->Drop(data, effect, x, y) : FALSE;
}

// --- commands

BOOL CMainFrame::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    // A window that is offered a command may pass it back up to the frame. The nested call then
    // goes only to the frame's own handlers, which keeps the routing from going round in circles.
    if (m_routing)
        return FrameWnd::OnCmdMsg(id, code, ui);
    m_routing = true;
    // Clears the flag on each way out, including the early returns; left set, it would keep later
    // commands from reaching the panes.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_routing};

    // The active window comes first, so its own meaning of a shared command wins over a pane's.
    if (Window* active = FromHandle(m_hActiveWnd); active && active->OnCmdMsg(id, code, ui))
        return TRUE;
    for (MainFramePane& pane : m_panes)
        if (pane.window && pane.window->GetSafeHwnd() && pane.window->OnCmdMsg(id, code, ui))
            return TRUE;
    if (m_admin.OnCmdMsg(id, code, ui))
        return TRUE;
    return FrameWnd::OnCmdMsg(id, code, ui);
}

void CMainFrame::UpdateStatusPane(CmdUI* ui)
{
    const UINT id = ui->m_nID;
    ui->Enable(TRUE);
    if (id == CStatus::kConnectionPane) {
        const QString text = UpdateConnectionPaneText();
        m_status->SetConnectionText(text);
        ui->SetText(text);
        return;
    }
    if (id == CStatus::kTimePane || id == CStatus::kDatePane) {
        // 5 March 2024 is shown as "  05/03/2024". The time stays empty while the link is down,
        // but the date is still shown.
        QString text;
        const Moment now = ExchangeClockNow();
        if (id == CStatus::kDatePane)
            text = QString::asprintf("  %02u/%02u/%04u", unsigned{now.day}, unsigned{now.month}, unsigned{now.year});
        else if (g_bLinkConnected.load())
            text = QString::asprintf("  %02u:%02u:%02u", unsigned{now.hour}, unsigned{now.minute}, unsigned{now.second});
        m_status->SetItemWidth(text, id, true);
        ui->SetText(text);
        return;
    }
    if (id >= CStatus::kFirstItemPane && id <= CStatus::kLastItemPane) {
        const QString text = m_status->GetItemText(id);
        m_status->SetItemWidth(text, id, false);
        ui->SetText(text);
    }
}

// Sends a signed test transaction and waits for its answer. Each step that fails replaces the
// success text with its own reason, and all paths meet at the release of the messages and the one
// message box.
void CMainFrame::TestConnection()
{
    WaitCursor wait;
    QString result = MakeLocalizedString(kStrTestOk);
    MsgRecord record;
    ClearMsgRecord(record);
    record.type = kTestConnectionType;
    record.flags = kTransactionFlags;
    const char blank = ' ';
    LarnixMsg request, reply;
    // Both messages are constructed before the first step that can fail, because the destruct
    // calls at the end run on every path.
    LarnixConstructMsg(&request);
    LarnixConstructMsg(&reply);
    QString signError;
    const bool composed = ComposeMsgRecord(record, "1", static_cast<int>(blank)) == kResultOk &&
                          CopyRecordToMessage(&request, record) == kResultOk;
    if (!composed) {
        result = MakeLocalizedString(kStrTestFailed);
    } else if (!SignTransaction(&request, &blank, signError, kTestConnectionType)) {
        result = signError;
    } else {
        request.type = kMsgTypeSignedEnvelopeTest;
        // Three failures are told apart: a send without success, a reply carrying an error, and a
        // transaction reply whose first text is not exactly "OK".
        if (!LarnixSendMsg(&request, &reply)) {
            result = QString::fromLocal8Bit(LarnixGetLastError());
        } else if (const char* error = LarnixGetReplyError(&reply)) {
            result = QString::fromLocal8Bit(error);
        } else {
            MsgRecord answer;
            ClearMsgRecord(answer);
            MsgTransactionReply parsed{};
            const bool read = CopyMessageToRecord(answer, &reply) == kResultOk &&
                              ParseMsgTransactionReply(parsed, answer) == kResultOk;
            // The parsed reply keeps its texts in arrays of its own, so the record can be freed
            // before they are compared.
            FreeMsgRecord(answer);
            if (!read || std::strcmp(parsed.text1, "OK") != 0)
                result = FailedTestText(read ? &parsed : nullptr);
        }
    }
    // The result holds copies of the error texts, so the messages can be released before the box
    // opens.
    LarnixDestructMsg(&request);
    LarnixDestructMsg(&reply);
    FreeMsgRecord(record);
    MessageBox(result, MakeLocalizedString(kStrTestCaption), MB_OK);
}

// F1: the help of the window that has the focus, by its help context (WM_HELP goes up from it to the first
// window that knows one); the contents when none takes it.
void CMainFrame::OnContextHelp()
{
    Window* focus = GetFocus();
    // With the focus outside the frame and its children, the contents are opened directly.
    if (focus && (focus == this || IsChild(focus))) {
        HELPINFO info;
        info.iCtrlId = focus->GetDlgCtrlID();
        info.hItemHandle = focus->m_hWnd;
        if (focus->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)))
            return;
    }
    AppWinHelp(0, HELP_FINDER);
}

void CMainFrame::CheckUserCurrencyReminder()
{
    // A reminder still on screen is left alone, not replaced by a new one.
    if (m_reminder.GetSafeHwnd() && m_reminder.IsWindowVisible())
        return;
    const Moment today = ExchangeClockNow();
    if (!IsUserCurrencyReminderDue(today))
        return;
    // After a reminder on the 10th, nothing more comes on the 10th, nor on the 9th should the
    // exchange clock step back; the 11th can bring the next.
    if (m_reminderShown && SameOrEarlierDay(today, m_lastReminder))
        return;
    // A reminder the user has closed may still have a hidden window, which must go before a new
    // one is created.
    if (m_reminder.GetSafeHwnd())
        m_reminder.DestroyWindow();
    if (!m_reminder.CreateReminder(this))
        return;
    // Noted only after the window was created, so a failed attempt is tried again at the next
    // timer tick.
    m_reminderShown = true;
    m_lastReminder = today;
}

// --- messages

LRESULT CMainFrame::OnFeNotify(WPARAM wParam, LPARAM lParam)
{
    const auto* text = reinterpret_cast<const QString*>(lParam);
    if (wParam == 0x8700) {
        MessageBox(text ? *text : QString(), QString(), MB_OK | MB_ICONERROR);
        return 0;
    }
    if (wParam != 0x8701)
        return 0;
    const QString shown = text ? text->left(kStatusTextLimit) : QString();
    // Restarting the timer gives a new text its full time, even when it replaces one that was
    // about to be cleared. A null text simply empties the pane.
    KillTimer(kStatusTextTimer);
    SetTimer(kStatusTextTimer, kStatusTextElapse);
    m_statusTimerRunning = true;
    if (m_status->GetSafeHwnd())
        m_status->SetPaneText(0, shown);
    return 0;
}

LRESULT CMainFrame::OnMainProgress(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0 && m_status->GetSafeHwnd())
        m_status->ShowProgress(static_cast<int>(wParam));
    // Tested whatever lParam is: a value of 101 or more also switches the view rates to USD, while
    // 100 does not. Being posted, the switch does not hold up the sender.
    if (wParam > 100)
        PostMessage(WM_COMMAND, ID_SETVIEWRATE_USD, 0);
    return 0;
}

LRESULT CMainFrame::OnControlCmd(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 23 && lParam == 1) {
        for (CCollectionItem* item : CollectionItemSnapshot())
            item->OnCommonSettingsChanged();
        return 0;
    }
    // The login dialog sends 31 once its request is out. Names ANNA and 01 make the title end in "
    // - [ANNA 01]"; the windows below are then told as well.
    if (wParam == 31) {
        SetWindowText(m_strTitle + QStringLiteral(" - [") + g_strLoginName1.Get() + QLatin1Char(' ') +
                      g_strLoginName3.Get() + QLatin1Char(']'));
        SendMessageToDescendants(WM_FE_CONTROLCMD, 31, 0, TRUE);
    }
    return 0;
}

// Works both ways: wParam 0 records the handle in lParam as the active window, any other value
// writes the recorded one to the Hwnd that lParam points to. The window may have been destroyed
// since, in which case the asker gets an empty handle.
LRESULT CMainFrame::OnActiveWindow(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0) {
        m_hActiveWnd = Hwnd::FromParam(lParam);
        return 0;
    }
    if (auto* out = reinterpret_cast<Hwnd*>(lParam))
        *out = IsWindow(m_hActiveWnd) ? m_hActiveWnd : Hwnd{};
    return 0;
}

LRESULT CMainFrame::OnMenuLoop(UINT message, WPARAM isPopup)
{
    // A nonzero wParam marks the loop of a shortcut menu, which does not touch the View pop-up.
    if (isPopup)
        return 0;
    Window* active = FromHandle(m_hActiveWnd);
    if (!active)
        return 0;
    Menu view = GetViewMenu();
    // The active window adds its items on entering (1) and is told of the leaving (2). It gets the
    // address of a local Menu, which is good only during this call.
    active->SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&view), message == WM_ENTERMENULOOP ? 1 : 2);
    if (view.IsNull())
        return 0;
    // The active window's currency items bring their own "User Defined Currency...": the menu shows it once.
    constexpr UINT kAbsent = 0xFFFFFFFF;
    if (message == WM_ENTERMENULOOP && view.GetMenuState(IDC_USERDEFCURR, MF_BYCOMMAND) != kAbsent &&
        view.GetMenuState(IDC_USERCURR, MF_BYCOMMAND) != kAbsent) {
        m_hiddenUserCurrencyText = view.GetMenuString(IDC_USERCURR, MF_BYCOMMAND);
        view.DeleteMenu(IDC_USERCURR, MF_BYCOMMAND);
    } else if (message == WM_EXITMENULOOP && !m_hiddenUserCurrencyText.isEmpty()) {
        // The saved text doubles as the sign that the item was taken out, so leaving the menu
        // without an earlier removal adds nothing.
        view.AppendMenu(MF_STRING, IDC_USERCURR, m_hiddenUserCurrencyText);
        m_hiddenUserCurrencyText.clear();
    }
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kStatusTextTimer) {
        // Stopped at its first tick: the text is cleared once, and the next notification starts
        // the timer again.
        KillTimer(kStatusTextTimer);
        m_statusTimerRunning = false;
        if (m_status->GetSafeHwnd())
            m_status->SetPaneText(0, QString());
        return;
    }
    if (id == kReminderTimer) {
        CheckUserCurrencyReminder();
        return;
    }
    FrameWnd::OnTimer(id);
}

// --- closing

void CMainFrame::CloseNow()
{
    // The program's main window closes the program: its settings and the windows' ones written as the
    // children go are held until the application's exit writes them all at once.
    if (AfxGetMainWnd() == this && AfxGetApp())
        GetProfileWriter().BeginExitSave();
    // Both read the live windows, so they have to run before FrameWnd::OnClose. They follow
    // BeginExitSave so that their writes are held with the rest.
    SavePlacement();
    SavePaneSizes();
    FrameWnd::OnClose();
}

void CMainFrame::OnClose()
{
    // Without an entry in the profile the question is asked.
    if (ReadProfileInt(QStringLiteral("OnExit"), QStringLiteral("ShowDialog"), 1) != 0) {
        CExitDlg dialog(this);
        const intptr_t answer = dialog.DoModal();
        // Stored whatever the answer, so ticking the box and then cancelling keeps the program
        // open but drops the question from the next exit.
        if (dialog.m_bDoNotShowAgain)
            GetProfileWriter().WriteProfileString(QStringLiteral("OnExit"), QStringLiteral("ShowDialog"), QStringLiteral("0"));
        if (answer != IDOK)
            return;
    }
    CloseNow();
}
