#pragma once
// The "Communications" page of the lower tab strip: the trader picks a contra firm, sees which of its
// users are on line, calls one, chats, holds, switches between calls and hangs up, dials the firm's
// telephone, chooses how calls ring, mutes the voice service and prints the conversation. The call
// rules live in CChatCalls; the page binds them to its controls and hands it what the link posts.
#include "news/ChatCalls.h"

#include "toolkit/controls/KeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QString>

#include <atomic>
#include <memory>
#include <set>

class PrinterDc;
template <class T>
class WholeTable;

// Posted by the trade report pages with the contra firm's name as an owned QString: select the firm and
// ask for its users. The same number is WM_FE_CONTENTCHANGED for other receivers.
inline constexpr UINT WM_CHAT_SELECTFIRM = WM_FE_CONTENTCHANGED;
// Re-applies the saved ring mode.
inline constexpr UINT WM_CHAT_RINGMODE = 1238;

// The page's timers.
inline constexpr UINT kChatAskTimer = 1000;      // 1 s after a firm is chosen: ask for its users
inline constexpr UINT kChatAnswerTimer = 1001;   // 3 s after an incoming call with auto-answer
inline constexpr UINT kChatRefreshTimer = 1002;  // every 60 s while the firm combo has the focus

class CChatDlg : public CFECurDlg, private IChatView {
public:
    // calls: the process's calls table; null: a table of the page's own.
    explicit CChatDlg(CCallsDataObject* calls = g_pCallsDataObject);
    ~CChatDlg() override;

    // A child page of the strip, from IDD_CHAT (the caption is the tab's).
    BOOL Create(Window* parent, const QString& caption = {});

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    // Runs the drop's own acceptance test first: a record set a drop would refuse changes nothing.
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override;

    CChatCalls& Calls() { return *m_pCalls; }
    CCallsDataObject& CallsTable() { return *m_pCallsTable; }
    int RingMode() const { return m_nRingMode; }
    bool IsTimerRunning(UINT id) const { return m_timers.count(id) != 0; }

    // "Print"/"File": every line of the view appended to the print file; false when it cannot be written.
    bool PrintToFile();
    // The conversation on the device under its header line; the number of pages (0 on a failure).
    int PrintConversation(PrinterDc& dc);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy() override;
    BOOL PaintWindow() override;
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

private:
    // IChatView
    void ShowConversation(const QString& text) override;
    void AppendToView(const QString& text) override;
    void ShowStatus(const QString& status) override;
    void ShowCallUser(const QString& user) override;
    void EnableCallControls(bool active) override;
    void EnableSend(bool enable) override;
    void ShowCallFirm(const QString& firm, bool active) override;
    void ClearUsers() override;
    void AddUser(const QString& user) override;
    void ShowUnknownCaller() override;
    void FocusInput() override;
    bool HasFocus() const override;

    void MapPageMessages();
    void RefillFirmCombo();
    void OnFirmChanged();
    void OnUserChanged();
    void OnCall();
    void OnSend();
    void OnDial();
    void OnPrint();
    void SetRingMode(int mode);
    void ApplyRingMode();
    void PostMuteState();
    void AskForUsers();
    void StartTimer(UINT id, UINT period);
    void StopTimer(UINT id);
    void ViewToEnd();
    // The full name and telephone of the firm (both with trailing blanks removed); false when not held.
    static bool LookUpFirm(const QString& firm, QString& fullName, QString& phone);

    static void FirmsChanged(void* context);
    static void FirmRowsMoved(void* context, int, int);
    static void FirmRow(void* context, int);
    static void FirmRowChanged(void* context, int);
    static const ListenerRoutines kFirmListener;

    std::unique_ptr<WholeTable<CCallsDataObject>> m_pOwnCalls;
    CCallsDataObject* m_pCallsTable = nullptr;
    std::shared_ptr<IChatTransport> m_pTransport;
    std::unique_ptr<CChatCalls> m_pCalls;
    CKeyCombo m_firmCombo;
    ListBox m_users;
    RichEditCtrl m_view;
    Edit m_input;
    int m_nRingMode = 2;
    std::atomic<bool> m_bFirmsStale{true};
    bool m_bListening = false;
    bool m_bUnknownCallerShown = false;
    Hwnd m_hPage;
    std::set<UINT> m_timers;
};
