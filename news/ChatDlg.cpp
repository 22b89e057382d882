/*
 * Runs the communications page: it turns clicks, timers, drops and link messages into calls on a
 * CChatCalls controller and, as that controller's IChatView, puts what it reports into the
 * dialog's controls. The handlers are mapped in the constructor, but the transport and the
 * controller exist from OnInitDialog on, so many handlers test for them first. Choosing a firm
 * leads, through a short timer, to a request for its users; choosing a user permits a call.
 * Changes of the firm table arrive on other threads and leave just a flag and a repaint request,
 * and the combo is refilled on the page's own thread.
 */
#include "news/ChatDlg.h"

#include "news/ChatLinkTransport.h"
#include "news/NewsEdit.h"
#include "news/resources/ChatSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/output/PrintSettings.h"

#include "link/ChatAddress.h"
#include "link/Link.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Print.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/Telephony.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/post/Post.h"
#include "tables/DataDriver.h"
#include "tables/ExchangeClock.h"
#include "tables/Firm.h"
#include "tables/RecordTransfer.h"
#include "tables/WholeTable.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kStrChatNewWindow = 122;
constexpr int kStrChatDocument = 234;
constexpr int kChatHelpContext = 17;
constexpr int kChatInputLimit = 250;
constexpr UINT kChatAskPeriod = 1000;
constexpr UINT kChatRefreshPeriod = 60000;
constexpr UINT kChatAnswerPeriod = 3000;
// The unknown caller's box, shown once the text's copy is released (so the chat server hears of it at once).
constexpr UINT WM_CHAT_UNKNOWNCALLER = 0x8000 + 0x0C52;
constexpr COLORREF kChatStatusColour = RGB(255, 0, 0);

// Reads the profile afresh at each call, so a changed setting counts from its next use. Without a
// profile path the default is returned and no file is opened.
int ChatProfileInt(const char* section, const char* key, int defaultValue)
{
    const QString profile = GetProfileWriter().Path();
    if (profile.isEmpty())
        return defaultValue;
    return GetPrivateProfileInt(std::string_view(section), std::string_view(key), defaultValue, profile.toStdString());
}

// A record set as a drop carries it, for the drop's own acceptance test.
class ChatDroppedRecords final : public RecordDataObject {
public:
    // The records are serialized once, here; GetRecordBlock hands out copies of that block, so the
    // test does not depend on the driver afterwards.
    explicit ChatDroppedRecords(const CDataDriver& records) : block_(records.Serialize()) {}
    std::optional<DataBlock> GetRecordBlock() const override { return block_; }

private:
    DataBlock block_;
};

// The telephone as the page shows it: a blank after its first ")", or in front when it has none.
QString ChatPhoneText(QString phone)
{
    // "(212)5550100" has its bracket at 4, so the blank goes in at 5 and gives "(212) 5550100";
    // "5550100" becomes " 5550100". An empty phone becomes a single blank, which OnDial strips
    // again before it decides whether there is a number.
    const qsizetype bracket = phone.indexOf(QLatin1Char(')'));
    phone.insert(bracket < 0 ? 0 : bracket + 1, QLatin1Char(' '));
    return phone;
}

// Leading blanks stay; a text of blanks alone comes back empty.
QString ChatTrimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

}  // namespace

// The order of the entries decides which notice reaches which routine. Two of them share FirmRow,
// and all but the last end in FirmsChanged.
const ListenerRoutines CChatDlg::kFirmListener = {
    &CChatDlg::FirmsChanged, &CChatDlg::FirmRowsMoved, &CChatDlg::FirmRow, &CChatDlg::FirmRow,
    &CChatDlg::FirmRowChanged,
};

// A table handed in is borrowed and must outlive the page; with null the page makes and owns one.
// The ring mode is just stored here, since no control or transport exists yet; OnInitDialog
// applies it.
CChatDlg::CChatDlg(CCallsDataObject* calls) : CFECurDlg(0, IDD_CHAT), m_pCallsTable(calls)
{
    if (!m_pCallsTable) {
        m_pOwnCalls = std::make_unique<WholeTable<CCallsDataObject>>();
        m_pCallsTable = m_pOwnCalls.get();
    }
    m_nHelpContext = kChatHelpContext;
    m_nRingMode = ChatProfileInt("Chat", "InterCntType", 2);
    MapPageMessages();
}

CChatDlg::~CChatDlg()
{
    // Destroyed here, while this class's members and overrides are still alive: OnDestroy needs
    // the timers, the window handle and the ring mode.
    DestroyWindow();
}

BOOL CChatDlg::Create(Window* parent, const QString&)
{
    return CFECurDlg::Create(IDD_CHAT, parent);
}

UINT CChatDlg::GetNewWindowCommand()
{
    return kCmdCommunicationsPage;
}

QString CChatDlg::GetNewWindowText()
{
    return MakeLocalizedString(kStrChatNewWindow);
}

const AcceptedDrop* CChatDlg::GetAcceptedDrops()
{
    return kChatDrops;
}

QString CChatDlg::QuerySettingsKey()
{
    return QStringLiteral("CChatDlg");
}

void CChatDlg::MapPageMessages()
{
    MapControl(CBN_SELCHANGE, IDC_CHAT_FIRM, [this] { OnFirmChanged(); });
    MapControl(LBN_SELCHANGE, IDC_CHAT_USERS, [this] { OnUserChanged(); });
    MapControl(LBN_DBLCLK, IDC_CHAT_USERS, [this] { OnCall(); });
    MapCommand(IDC_CHAT_CALL, [this] { OnCall(); });
    MapCommand(IDC_CHAT_SEND, [this] { OnSend(); });
    MapCommand(IDC_CHAT_HOLD, [this] {
        if (m_pCalls)
            m_pCalls->Hold();
    });
    MapCommand(IDC_CHAT_HANGUP, [this] {
        if (m_pCalls)
            m_pCalls->HangUpCurrentCall();
    });
    MapCommand(IDC_CHAT_DIAL, [this] { OnDial(); });
    MapCommand(IDC_CHAT_VOICE, [this] { SetRingMode(1); });
    MapCommand(IDC_CHAT_RINGER, [this] { SetRingMode(2); });
    MapCommand(IDC_CHAT_OFF, [this] { SetRingMode(3); });
    MapCommand(IDC_CHAT_MUTE, [this] { PostMuteState(); });
    MapCommand(ID_FILE_PRINT, [this] { OnPrint(); });
    MapUpdateCommand(ID_FILE_PRINT, [this](CmdUI* ui) { ui->Enable(m_pCalls && m_pCalls->HasCurrentCall()); });

    // The link's copies: parsed here, freed by the window layer after the handler.
    const auto copy = [](LPARAM l) { return reinterpret_cast<LarnixMsg*>(l); };
    MapMessage(WM_LINK_USERINFO, [this, copy](WPARAM, LPARAM l) -> LRESULT {
        if (m_pCalls)
            m_pCalls->OnUserInfo(copy(l));
        return 0;
    });
    MapMessage(WM_LINK_CHATTEXT, [this, copy](WPARAM, LPARAM l) -> LRESULT {
        if (m_pCalls)
            m_pCalls->OnChatText(copy(l));
        return 0;
    });
    MapMessage(WM_LINK_CHATCALL, [this, copy](WPARAM, LPARAM l) -> LRESULT {
        if (!m_pCalls)
            return 0;
        const bool autoAnswer = ChatProfileInt("Chat", "AutoAnsw", 0) != 0;
        // OnChatCall returns nothing, so the row count before and after tells whether it added a
        // call: 2 then 3 starts the timer, 2 then 2 does not. Starting a running timer again
        // restarts it, so calls at 0 s and 2 s lead to one answer at 5 s.
        const int calls = m_pCallsTable->GetCount();
        m_pCalls->OnChatCall(copy(l), autoAnswer);
        // Only a call that was added is answered: the latest one, 3 s after it came.
        if (autoAnswer && m_pCallsTable->GetCount() > calls && m_pCalls->HasPendingAutoAnswer())
            StartTimer(kChatAnswerTimer, kChatAnswerPeriod);
        return 0;
    });
    MapMessage(WM_LINK_CHATHOLD, [this, copy](WPARAM, LPARAM l) -> LRESULT {
        if (m_pCalls)
            m_pCalls->OnChatHold(copy(l));
        return 0;
    });
    MapMessage(WM_LINK_CHATHANGUP, [this, copy](WPARAM, LPARAM l) -> LRESULT {
        // A null message is passed on deliberately: to the controller it means that the chat
        // server's address went away.
        if (m_pCalls)
            m_pCalls->OnChatHangup(copy(l));
        return 0;
    });
    MapMessage(WM_CHAT_TEXTSENT, [this](WPARAM, LPARAM l) -> LRESULT {
        if (m_pCalls && l)
            m_pCalls->OnTextSent(*reinterpret_cast<const ChatTextResult*>(l));
        return 0;
    });
    // Repeats the stored mode to the voice service and the radio buttons without changing it.
    MapMessage(WM_CHAT_RINGMODE, [this](WPARAM, LPARAM) -> LRESULT {
        ApplyRingMode();
        return 0;
    });
    MapMessage(WM_CHAT_SELECTFIRM, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* firm = reinterpret_cast<const QString*>(l);
        if (!firm || !m_pCalls)
            return 0;
        // The combo is otherwise refilled at a paint, which may not have come yet; without this a
        // firm just added to the table would not be found.
        if (m_bFirmsStale.load())
            RefillFirmCombo();
        if (SelectComboKey(*firm, m_firmCombo) < 0)
            return 0;
        // Selecting in code raises no CBN_SELCHANGE, so the handler is called directly.
        // AskForUsers then replaces the one-second wait that OnFirmChanged has just started.
        OnFirmChanged();
        AskForUsers();
        return 0;
    });
    MapMessage(WM_CHAT_UNKNOWNCALLER, [this](WPARAM, LPARAM) -> LRESULT {
        MessageBox(QStringLiteral("invoke from unknown caller id!"), QString(), MB_OK);
        // Cleared after the box is closed. Messages are still handled while it is open, and the
        // flag keeps further unknown texts from stacking up boxes.
        m_bUnknownCallerShown = false;
        return 0;
    });
}

BOOL CChatDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_CHAT, this);
    // Kept as a plain handle for the firm listener, which runs on other threads, so it must be set
    // before AddListener.
    m_hPage = GetSafeHwnd();
    m_firmCombo.SubclassDlgItem(IDC_CHAT_FIRM, this);
    m_users.SubclassDlgItem(IDC_CHAT_USERS, this);
    m_view.SubclassDlgItem(IDC_CHAT_VIEW, this);
    m_input.SubclassDlgItem(IDC_CHAT_INPUT, this);
    if (g_pParticipantsDataObject) {
        g_pParticipantsDataObject->AddListener(&kFirmListener, this);
        m_bListening = true;
    }
    AddChatWindow(m_hPage);
    // Shared with the controller. It has to exist before PostMuteState and ApplyRingMode below,
    // which post nothing without it and would leave the voice service without the page's starting
    // state.
    m_pTransport = std::make_shared<CChatLinkTransport>(m_hPage);
    IChatView& view = *this;
    m_pCalls = std::make_unique<CChatCalls>(m_pTransport, *m_pCallsTable, view);
    PostMuteState();
    ApplyRingMode();
    m_input.LimitText(kChatInputLimit);
    m_view.SetBackgroundColor(FALSE, GetSysColor(COLOR_BTNFACE));
    m_view.HideCaret();
    return TRUE;
}

void CChatDlg::OnDestroy()
{
    // The window leaves the chat windows' list and the firm listener first, while its handle is
    // still valid, and the rest is taken down after that.
    RemoveChatWindow(m_hPage);
    if (m_bListening && g_pParticipantsDataObject)
        g_pParticipantsDataObject->RemoveListener(this);
    m_bListening = false;
    // Walks a copy, because StopTimer erases from m_timers and would invalidate the iterator of
    // the loop.
    for (UINT id : std::set<UINT>(m_timers))
        StopTimer(id);
    // The constructor of the next page reads this value back, so the ring mode outlasts the page.
    GetProfileWriter().WriteProfileString(QStringLiteral("Chat"), QStringLiteral("InterCntType"),
                                          QString::number(m_nRingMode));
    CFECurDlg::OnDestroy();
}

BOOL CChatDlg::PaintWindow()
{
    const BOOL painted = CFECurDlg::PaintWindow();
    if (m_bFirmsStale.load())
        RefillFirmCombo();
    return painted;
}

void CChatDlg::RefillFirmCombo()
{
    m_firmCombo.ResetContent();
    CParticipantsDataObject* firms = g_pParticipantsDataObject;
    if (!firms) {
        m_bFirmsStale = false;
        return;
    }
    const TableLock lock = firms->LockRows();
    // Cleared before the rows are read: a change reported during or after the loop sets the flag
    // again and brings another refill. Clearing it after the loop could lose such a change.
    m_bFirmsStale = false;
    for (int i = 0, count = firms->GetCount(); i < count; ++i) {
        if (!firms->SelectItem(i))
            continue;
        QString name;
        firms->GetCellText(0, name);
        m_firmCombo.AddString(name);
    }
    m_firmCombo.SetCurSel(-1);
    // The choice is restored by name, since a row's index may have moved. OnFirmChanged is not
    // called, so the users list and the timers stay as they are.
    if (m_pCalls)
        SelectComboKey(m_pCalls->SelectedFirm(), m_firmCombo);
}

// The item serves as search key and result: Find fills in the remaining fields. When false is
// returned both output texts are untouched, so callers must test the result before using them.
bool CChatDlg::LookUpFirm(const QString& firm, QString& fullName, QString& phone)
{
    CParticipantsDataObject* firms = g_pParticipantsDataObject;
    CParticipantItem key(firm);
    if (!firms || firm.isEmpty() || !firms->Find(key))
        return false;
    fullName = ChatTrimRight(key.full_name);
    phone = ChatTrimRight(key.phone);
    return true;
}

// Both timers start anew with each choice, so moving through three firms within a second sends one
// request, for the last of them. The users and the chosen user are dropped at once and Call is
// disabled, so that nobody of the previous firm can be called under the new one.
void CChatDlg::OnFirmChanged()
{
    StopTimer(kChatAskTimer);
    StopTimer(kChatRefreshTimer);
    ClearUsers();
    m_pCalls->ChooseUser(QString());
    StartTimer(kChatAskTimer, kChatAskPeriod);
    StartTimer(kChatRefreshTimer, kChatRefreshPeriod);
    if (Window* call = GetDlgItem(IDC_CHAT_CALL))
        call->EnableWindow(FALSE);
    const int selected = m_firmCombo.GetCurSel();
    if (selected < 0)
        return;
    QString firm;
    m_firmCombo.GetLBText(selected, firm);
    m_pCalls->ChooseFirm(firm);
    SetDlgItemText(IDC_CHAT_PHONE, QString());
    QString fullName;
    QString phone;
    if (LookUpFirm(firm, fullName, phone)) {
        SetDlgItemText(IDC_CHAT_FULLNAME, fullName);
        SetDlgItemText(IDC_CHAT_PHONE, ChatPhoneText(phone));
    }
}

void CChatDlg::OnUserChanged()
{
    const int selected = m_users.GetCurSel();
    if (selected < 0)
        return;
    m_pCalls->ChooseUser(m_users.GetText(selected));
    if (Window* call = GetDlgItem(IDC_CHAT_CALL))
        call->EnableWindow(TRUE);
}

void CChatDlg::OnCall()
{
    if (!m_pCalls || m_pCalls->SelectedUser().isEmpty())
        return;
    const WaitCursor wait;
    const QString pending = GetDlgItemText(IDC_CHAT_INPUT);
    // Call does not say what it did, so the row count does: from 3 to 4 a call was placed and the
    // input is emptied; still 3 means a switch to a lasting call or no call, and the typed text
    // stays.
    const int calls = m_pCallsTable->GetCount();
    m_pCalls->Call(pending);
    // A placed call took the typed text with it.
    if (m_pCallsTable->GetCount() > calls && !pending.isEmpty())
        SetDlgItemText(IDC_CHAT_INPUT, QString());
}

void CChatDlg::OnSend()
{
    const QString text = GetDlgItemText(IDC_CHAT_INPUT);
    if (text.isEmpty() || !m_pCalls)
        return;
    // The text was copied above, so the box can be emptied before sending. The outcome comes
    // later, as WM_CHAT_TEXTSENT.
    SetDlgItemText(IDC_CHAT_INPUT, QString());
    m_pCalls->Send(text);
}

void CChatDlg::OnDial()
{
    QString number = GetDlgItemText(IDC_CHAT_PHONE);
    // Removes the blank that ChatPhoneText puts in front of a number without brackets; blanks
    // inside the number stay.
    while (!number.isEmpty() && number.front().isSpace())
        number.remove(0, 1);
    if (number.isEmpty())
        return;
    const bool placed = RequestMakeCall(number);
    LarnixPrint("Dial '%s': %s\n", number.toLocal8Bit().constData(), placed ? "handed to the desktop" : "not placed");
}

void CChatDlg::SetRingMode(int mode)
{
    // Stored first, because ApplyRingMode takes the mode from the member.
    m_nRingMode = mode;
    ApplyRingMode();
}

void CChatDlg::ApplyRingMode()
{
    // The stored mode and the number sent to the voice service run in opposite order: 1 sends 2, 2
    // sends 1, 3 sends 0. A mode outside 1 to 3, which a profile may hold, changes no button and
    // posts nothing.
    static constexpr struct {
        int mode;
        UINT radio;
        int control;
    } kModes[] = {{1, IDC_CHAT_VOICE, 2}, {2, IDC_CHAT_RINGER, 1}, {3, IDC_CHAT_OFF, 0}};
    const auto chosen = std::find_if(std::begin(kModes), std::end(kModes),
                                     [this](const auto& m) { return m.mode == m_nRingMode; });
    if (chosen == std::end(kModes))
        return;
    for (const auto& m : kModes)
        CheckDlgButton(static_cast<int>(m.radio), m.mode == chosen->mode ? BST_CHECKED : BST_UNCHECKED);
    if (m_pTransport)
        m_pTransport->PostVoiceControl(chosen->control);
}

void CChatDlg::PostMuteState()
{
    if (m_pTransport)
        m_pTransport->PostVoiceMode(IsDlgButtonChecked(IDC_CHAT_MUTE) == BST_CHECKED ? 1 : 0);
}

void CChatDlg::AskForUsers()
{
    // Makes the ask timer fire once, and cancels a pending one when the users are asked for
    // directly. The refresh timer runs on.
    StopTimer(kChatAskTimer);
    if (m_pCalls)
        m_pCalls->AskForUsers();
}

void CChatDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kChatAskTimer:
        AskForUsers();
        break;
    case kChatRefreshTimer: {
        Window* focus = Window::GetFocus();
        // The minute's refresh is sent just while the user is at the firm combo; IsChild covers
        // the focus being in a window inside it.
        if (focus && (focus == &m_firmCombo || m_firmCombo.IsChild(focus)))
            AskForUsers();
        break;
    }
    case kChatAnswerTimer:
        // A timer repeats until it is killed, so without this the call would be answered again
        // every 3 s.
        StopTimer(kChatAnswerTimer);
        if (m_pCalls)
            m_pCalls->AutoAnswer();
        break;
    default:
        CFECurDlg::OnTimer(id);
        break;
    }
}

void CChatDlg::StartTimer(UINT id, UINT period)
{
    // Recorded only when it really started; OnDestroy stops what the set holds.
    if (SetTimer(id, period))
        m_timers.insert(id);
}

void CChatDlg::StopTimer(UINT id)
{
    KillTimer(id);
    m_timers.erase(id);
}

void CChatDlg::OnSetFocus(Window* oldWindow)
{
    CFECurDlg::OnSetFocus(oldWindow);
    SetActiveToolkitWindow(this);
    // Focus given to the page itself moves on to the firm combo, so a click on the background or a
    // drop ends there, and the refresh timer then finds the focus it looks for.
    m_firmCombo.SetFocus();
}

void CChatDlg::OnLButtonDown(UINT flags, POINT point)
{
    SetFocus();
    CFECurDlg::OnLButtonDown(flags, point);
}

const Brush* CChatDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const Brush* brush = CFECurDlg::OnCtlColor(dc, control, ctlColor);
    if (control && control->GetDlgCtrlID() == static_cast<int>(IDC_CHAT_STATUS))
        dc->SetTextColor(kChatStatusColour);
    return brush;
}

// Returns 0 for a refused drop and 1 for one that was taken. Only row 0 is read, whatever the
// number of rows. Records of the table "Chart" are treated as calls, those of other tables as
// firms.
int CChatDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records || !m_pCalls)
        return 0;
    const ChatDroppedRecords data(*records);
    if (!AcceptsRecordSet(GetAcceptedDrops(), AcceptsMultiRows(), &data))
        return 0;
    if (records->TableName() == QLatin1String("Chart")) {
        const int addressColumn = records->FindColumn(QStringLiteral("addr"));
        const int keyColumn = records->FindColumn(QStringLiteral("callid"));
        const std::int32_t type = keyColumn >= 0 ? records->GetColumnProperty(1, keyColumn) : 0;
        std::uint8_t bytes[8] = {};
        // The key is read only from a column of one of the two expected types; a missing column
        // leaves type 0.
        if ((type == kColRaw8 || type == kColCallId) && records->GetRawValue(0, keyColumn, bytes, type)) {
            CallKey key;
            // Each half is built from four bytes, lowest first, whatever the machine's byte order:
            // 01 02 00 00 05 00 00 00 gives callid 513 and endSerial 5. With no current call the
            // comparison below counts as different, so any call found in the table can become
            // current.
            for (int i = 0; i < 4; ++i) {
                key.callid |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
                key.endSerial |= static_cast<std::uint32_t>(bytes[4 + i]) << (8 * i);
            }
            // A record of a call the table no longer holds is not made current.
            if (key != m_pCalls->CurrentCall() && m_pCallsTable->FindCall(key.callid, key.endSerial) >= 0)
                m_pCalls->MakeCurrent(key, addressColumn >= 0 ? records->GetCellText(0, addressColumn) : QString());
        }
    } else {
        const int firmColumn = records->FindColumn(QStringLiteral("firm_name"));
        if (firmColumn >= 0)
            SelectComboKey(records->GetCellText(0, firmColumn).trimmed(), m_firmCombo);
    }
    OnFirmChanged();
    AskForUsers();
    SetFocus();
    return 1;
}

// --- what the controller shows

void CChatDlg::ShowConversation(const QString& text)
{
    SetDlgItemText(IDC_CHAT_VIEW, text);
    ViewToEnd();
}

void CChatDlg::AppendToView(const QString& text)
{
    const long end = m_view.GetTextLength();
    // An empty selection at the end makes ReplaceSel insert there; with text still selected, that
    // text would be overwritten.
    m_view.SetSel(end, end);
    m_view.ReplaceSel(text);
    ViewToEnd();
}

void CChatDlg::ViewToEnd()
{
    const long end = m_view.GetTextLength();
    m_view.SetSel(end, end);
    m_view.ScrollToEnd();
}

void CChatDlg::ShowStatus(const QString& status)
{
    SetDlgItemText(IDC_CHAT_STATUS, status);
}

void CChatDlg::ShowCallUser(const QString& user)
{
    SetDlgItemText(IDC_CHAT_USER, user);
}

// The two groups are switched in opposite directions. Call is enabled here whether or not a user
// is chosen, which is why OnCall tests for one itself.
void CChatDlg::EnableCallControls(bool active)
{
    for (UINT id : {IDC_CHAT_HOLD, IDC_CHAT_HANGUP, IDC_CHAT_SEND})
        if (Window* w = GetDlgItem(id))
            w->EnableWindow(active ? TRUE : FALSE);
    for (UINT id : {IDC_CHAT_FIRM, IDC_CHAT_USERS, IDC_CHAT_CALL})
        if (Window* w = GetDlgItem(id))
            w->EnableWindow(active ? FALSE : TRUE);
}

void CChatDlg::EnableSend(bool enable)
{
    if (Window* send = GetDlgItem(IDC_CHAT_SEND))
        send->EnableWindow(enable ? TRUE : FALSE);
}

void CChatDlg::ShowCallFirm(const QString& firm, bool active)
{
    SelectComboKey(firm, m_firmCombo);
    QString fullName;
    QString phone;
    // The condition runs first, so LookUpFirm has filled fullName before it is read. With no
    // active call, or a firm not in the table, the field is emptied.
    SetDlgItemText(IDC_CHAT_FULLNAME, active && LookUpFirm(firm, fullName, phone) ? fullName : QString());
}

void CChatDlg::ClearUsers()
{
    m_users.ResetContent();
}

void CChatDlg::AddUser(const QString& user)
{
    // Searches the whole list for the full text, ignoring case: "ANN" is not added beside "Ann",
    // but "Anna" is.
    if (m_users.FindStringExact(-1, user) < 0)
        m_users.AddString(user);
}

void CChatDlg::ShowUnknownCaller()
{
    // One box at a time; it comes after the handler, once the text's copy is released.
    if (m_bUnknownCallerShown) {
        LarnixPrint("OnText: a text from an unknown caller while the box is open\n");
        return;
    }
    // If posting fails the flag stays false, so the next unknown text tries again.
    m_bUnknownCallerShown = PostMessage(WM_CHAT_UNKNOWNCALLER) != FALSE;
}

void CChatDlg::FocusInput()
{
    m_input.SetFocus();
    const int end = m_input.GetWindowTextLength();
    // An empty selection at the end lets typing continue after any text already there instead of
    // replacing it.
    m_input.SetSel(end, end);
}

bool CChatDlg::HasFocus() const
{
    Window* focus = Window::GetFocus();
    return focus && (focus == this || IsChild(focus));
}

// --- the Firm table's listener (on the library's threads): the combo is refilled at the next paint

void CChatDlg::FirmsChanged(void* context)
{
    auto* page = static_cast<CChatDlg*>(context);
    // Set before the repaint is requested, so the paint that follows sees it. Nothing else of the
    // page is touched here, because the controls belong to the page's own thread.
    page->m_bFirmsStale = true;
    ::Invalidate(page->m_hPage);
}

void CChatDlg::FirmRowsMoved(void* context, int, int)
{
    FirmsChanged(context);
}

void CChatDlg::FirmRow(void* context, int)
{
    FirmsChanged(context);
}

// The combo holds names alone, and LookUpFirm reads the full name and phone from the table at each
// use, so this notice needs no refill.
void CChatDlg::FirmRowChanged(void*, int) {}

// --- printing

void CChatDlg::OnPrint()
{
    if (!m_pCalls || !m_pCalls->HasCurrentCall())
        return;
    // File and paper are independent settings and both may apply. The file is written before the
    // dialog opens, so cancelling the dialog does not undo it.
    if (IsPrintToFileSet())
        PrintToFile();
    if (!IsPrintHardcopySet())
        return;
    PrintDialog dialog(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_NOPAGENUMS, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    if (const std::unique_ptr<PrinterDc> dc = dialog.CreatePrinterDC())
        PrintConversation(*dc);
}

bool CChatDlg::PrintToFile()
{
    return PrintViewToFile(m_view);
}

int CChatDlg::PrintConversation(PrinterDc& dc)
{
    // Handed to PrintTextDocument, which supplies the line height; returns the number of pages. An
    // empty conversation still gives one page with its heading.
    const auto printPages = [this](PrinterDc& page, int lineHeight) {
        const int charWidth = std::max(1, static_cast<int>(page.GetTextExtent(QStringLiteral("X")).cx));
        const int pageHeight = page.GetDeviceCaps(VERTRES);
        CheckPrintStep(page.StartPage());
        int pages = 1;
        const Moment now = ExchangeClockNow();
        page.TextOut(0, 0, QString::asprintf("%02u/%02u/%02u %02u:%02u", unsigned{now.day}, unsigned{now.month},
                                             static_cast<unsigned>(now.year % 100), unsigned{now.hour},
                                             unsigned{now.minute}));
        const QString contra = QString::fromStdString(ChatContraName(m_pCalls->ContraAddress().toStdString()));
        const QString header = QStringLiteral("%1@%2 to %3").arg(g_strLoginName1.Get(), g_strLoginName3.Get(), contra);
        // The date and time take 14 characters, so a heading at column 24 stays clear of them; the
        // column is measured by the width of "X".
        page.TextOut(24 * charWidth, 0, header);
        page.MoveTo(0, lineHeight + 1);
        // Measured, not counted: in a face of fractional advances a text is wider than its characters.
        page.LineTo(24 * charWidth + static_cast<int>(page.GetTextExtent(header).cx), lineHeight + 1);
        // Rows 0 and 1 of the first page hold the heading and its rule; later pages have neither
        // and start at row 0.
        int n = 2;
        for (int line = 0, count = m_view.GetLineCount(); line < count; ++line) {
            QString text = m_view.GetLine(line);
            while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            // Breaks when the next row would not fit whole. With a height of 1000 and lines of
            // 100, row 9 still prints and row 10 breaks: 8 lines on the first page, 10 on later
            // ones, so 20 lines take 3 pages.
            if (n * lineHeight > pageHeight - lineHeight) {
                CheckPrintStep(page.EndPage());
                CheckPrintStep(page.StartPage());
                ++pages;
                n = 0;
            }
            page.TextOut(0, n * lineHeight, text);
            ++n;
        }
        CheckPrintStep(page.EndPage());
        return pages;
    };
    return PrintTextDocument(dc, MakeLocalizedString(kStrChatDocument), "Chat printing error\n", printPages);
}
