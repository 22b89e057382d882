/*
 * Changes firms' rights to bid and to offer in one IPO instrument. Choosing an instrument clears
 * the pending lists and the remembered focus, then reopens three views of its rights: two are
 * shown, the third serves OnProcess to find a firm's existing record. The add commands copy firms
 * into the pending lists, which OnProcess merges by firm and sends; the delete commands change
 * shown records directly. Both paths fill m_change before calling DoTransaction, because
 * ComposeRequest builds the message from it. m_strReply carries the outcome to the screen and into
 * failed entries.
 */
#include "ipo/IPOParticipDlg.h"

#include "ipo/resources/IPOParticipSymbols.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <map>
#include <set>
#include <vector>

namespace {

constexpr UINT kIssueNotFoundText = 229;

// The transaction server of the rights: [ROOT] BackServ of the library's settings, read for each message.
std::string RightsServerAddress()
{
    // A missing key gives the literal text ROOT.BackServ as the address. A value longer than 255
    // characters is cut to leave room for the terminator.
    char address[256] = {};
    const char* ini = LarnixGetIniPath();
    GetPrivateProfileStringA("ROOT", "BackServ", "ROOT.BackServ", address, sizeof address, ini ? ini : "");
    return address;
}

// A firm's rights as the pending lists ask for them, in one processing run.
struct FirmRights {
    std::int32_t firmID = 0;
    // The two letters also tell which list a firm came from. Written as sale/purchase, N/N is the
    // buy list only, Y/Y the sell list only and Y/N both; OnProcess depends on this coding.
    char r_sale = 'N';
    char r_purchase = 'N';
    // Id of the pending entry, kept so that OnProcess can rebuild the entry when it deletes or
    // marks it.
    int entryId = 0;
};
// By firm name, code unit by code unit.
using FirmRightsMap = std::map<QString, FirmRights>;

}  // namespace

// The list windows and the combo hold pointers to the tables, so the class must declare the tables
// before them: they are then built first and destroyed last.
CIPOParticipDlg::CIPOParticipDlg(StreamRegistry& registry, Window* parent)
    : CFECurDlg(0, IDD_IPO_PARTICIP, parent), m_issues(registry), m_lookupView(registry), m_sellView(registry),
      m_buyView(registry), m_sellList(registry), m_buyList(registry), m_firms(true, registry),
      m_sellViewWnd(0, &m_sellView), m_buyViewWnd(0, &m_buyView), m_firmsWnd(0, &m_firms),
      m_sellListWnd(0, &m_sellList), m_buyListWnd(0, &m_buyList), m_issueCombo(&m_issues, 0, 1)
{
    // The pending lists are filled by the user's commands and not by a stream, so they are
    // declared complete here.
    m_sellList.MarkSynchronized();
    m_buyList.MarkSynchronized();

    MapControl(CBN_SELCHANGE, IDC_ISSUE_COMBO, &CIPOParticipDlg::OnIssueChanged);
    MapCommand(IDC_ADD_BUY, &CIPOParticipDlg::OnAddBuy);
    MapCommand(IDC_REMOVE_BUY, &CIPOParticipDlg::OnRemoveBuy);
    MapCommand(IDC_ADD_BUY_ALL, &CIPOParticipDlg::OnAddBuyAll);
    MapCommand(IDC_REMOVE_BUY_ALL, &CIPOParticipDlg::OnRemoveBuyAll);
    MapCommand(IDC_ADD_SELL, &CIPOParticipDlg::OnAddSell);
    MapCommand(IDC_REMOVE_SELL, &CIPOParticipDlg::OnRemoveSell);
    MapCommand(IDC_ADD_SELL_ALL, &CIPOParticipDlg::OnAddSellAll);
    MapCommand(IDC_REMOVE_SELL_ALL, &CIPOParticipDlg::OnRemoveSellAll);
    MapCommand(IDC_DELETE_BUY, &CIPOParticipDlg::OnDeleteBuy);
    MapCommand(IDC_DELETE_BUY_ALL, &CIPOParticipDlg::OnDeleteBuyAll);
    MapCommand(IDC_DELETE_SELL, &CIPOParticipDlg::OnDeleteSell);
    MapCommand(IDC_DELETE_SELL_ALL, &CIPOParticipDlg::OnDeleteSellAll);
    MapCommand(ID_PROCESS, &CIPOParticipDlg::OnProcess);
    MapMessage(WM_FE_SELCHANGED, &CIPOParticipDlg::OnSelChanged);
}

CIPOParticipDlg::~CIPOParticipDlg()
{
    // The window must go while the members it uses still exist. Without a handle there is nothing
    // to destroy.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CIPOParticipDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_DataKeyCombo(dx, IDC_ISSUE_COMBO, m_strIssueName);
    DDX_Text(dx, IDC_ISSUENAME, m_strIssueFullName);
    DDX_Text(dx, IDC_IPO_REPLY, m_strReply);
}

BOOL CIPOParticipDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_IPO_PARTICIP, this);
    UpdateData(FALSE);
    // The combo has to be attached to its control before Refill can put the instruments into it.
    m_issueCombo.SubclassDlgItem(IDC_ISSUE_COMBO, this);
    m_issueCombo.SetAnyItem(false);
    m_issueCombo.Refill();
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    CFEHeaderBaseWnd* lists[] = {&m_sellViewWnd, &m_buyViewWnd, &m_firmsWnd, &m_sellListWnd, &m_buyListWnd};
    for (CFEHeaderBaseWnd* list : lists)
        if (!list->Create(style, RECT{0, 0, 0, 0}, this, 0))
            return FALSE;
    // The lists were created with an empty rectangle and get their real size only here.
    PlaceLists();
    return TRUE;
}

void CIPOParticipDlg::OnSize(UINT type, int cx, int cy)
{
    CFECurDlg::OnSize(type, cx, cy);
    PlaceLists();
}

// Each list lies on its disabled placeholder, 2 pixels in at the top left and 3 at the bottom right.
void CIPOParticipDlg::PlaceLists()
{
    const std::pair<Window*, UINT> places[] = {{&m_buyListWnd, IDC_LIST_BUY},
                                               {&m_sellListWnd, IDC_LIST_SELL},
                                               {&m_firmsWnd, IDC_LIST_FIRM},
                                               {&m_sellViewWnd, IDC_FIRM_SELL},
                                               {&m_buyViewWnd, IDC_FIRM_BUY}};
    for (const auto& [list, id] : places) {
        Window* placeholder = GetDlgItem(id);
        // A size message can arrive before OnInitDialog has created the lists, so a list without a
        // window is skipped and placed by a later call.
        if (!placeholder || !list->GetSafeHwnd())
            continue;
        RECT r;
        placeholder->GetWindowRect(&r);
        ScreenToClient(&r);
        // A placeholder from x = 10 to x = 110 gives a list that starts at 12 and is 110 - 10 - 5
        // = 95 wide, so it ends at 107.
        list->MoveWindow(r.left + 2, r.top + 2, r.right - r.left - 5, r.bottom - r.top - 5, TRUE);
    }
}

void CIPOParticipDlg::ShowReply()
{
    // Writes this one control directly, so the other fields are not exchanged as UpdateData would
    // do.
    if (Window* reply = GetDlgItem(IDC_IPO_REPLY))
        reply->SetWindowText(m_strReply);
}

bool CIPOParticipDlg::WaitForRights(int milliseconds)
{
    // The view is tested before the deadline, so rights that are already loaded succeed even with
    // a wait of 0. Events are processed inside the loop, so other handlers may run before this
    // method returns.
    const QDeadlineTimer deadline(milliseconds);
    while (!m_lookupView.IsSynchronized()) {
        if (deadline.hasExpired())
            return false;
        // Posts keep flowing; the user's input waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        m_lookupView.WaitSynchronized(10);
    }
    return true;
}

// --- the instrument

void CIPOParticipDlg::OnIssueChanged()
{
    // The exchange also reads the full name and the reply back from their controls, so it must
    // come before those members are cleared or set.
    UpdateData(TRUE);
    // An empty or unknown name leaves the id at 0, which makes OnProcess return without sending.
    m_nIssueId = 0;
    m_strIssueFullName.clear();
    CIssuesWideItem issue(m_strIssueName);
    if (!m_strIssueName.isEmpty() && m_issues.Find(issue)) {
        m_nIssueId = static_cast<std::uint32_t>(issue.id);
        m_strIssueFullName = issue.full_name;
    }
    // Pending entries carry the id and name of the instrument they were gathered for, so they
    // cannot outlive a new choice.
    EmptyList(m_buyList);
    EmptyList(m_sellList);
    // Rows focused before belong to another instrument's lists.
    std::fill(std::begin(m_focused), std::end(m_focused), -1);
    // Id and flag are set before Reopen, so that the view loads with the new values.
    m_sellView.issueID = m_nIssueId;
    m_sellView.flag = 'Y';
    m_sellView.Reopen();
    m_buyView.issueID = m_nIssueId;
    m_buyView.flag = 'N';
    m_buyView.Reopen();
    m_strReply.clear();
    m_lookupView.issueID = m_nIssueId;
    m_lookupView.flag = 0;
    m_lookupView.Reopen();
    // The result is not needed here: OnProcess waits again and sends nothing while the rights are
    // still missing.
    WaitForRights(kRightsWait);
    UpdateData(FALSE);
}

// --- focus

LRESULT CIPOParticipDlg::OnSelChanged(WPARAM row, LPARAM list)
{
    // The sender is identified by the handle of the inner list window, hence the comparisons with
    // GetListWindow and not with the outer header windows.
    const Hwnd from = Hwnd::FromParam(static_cast<std::uint64_t>(list));
    const int index = static_cast<int>(row);
    if (from == m_sellViewWnd.GetListWindow().GetSafeHwnd()) {
        m_focused[kSellView] = index;
        m_sellView.SelectItem(index);
    } else if (from == m_buyViewWnd.GetListWindow().GetSafeHwnd()) {
        m_focused[kBuyView] = index;
        m_buyView.SelectItem(index);
    } else if (from == m_firmsWnd.GetListWindow().GetSafeHwnd()) {
        m_focused[kFirms] = index;
        m_firms.SelectItem(index);
    } else if (from == m_sellListWnd.GetListWindow().GetSafeHwnd() ||
               from == m_buyListWnd.GetListWindow().GetSafeHwnd()) {
        const bool sell = from == m_sellListWnd.GetListWindow().GetSafeHwnd();
        CIPOParticipHelpDataObject& pending = sell ? m_sellList : m_buyList;
        m_focused[sell ? kSellList : kBuyList] = index;
        // Focusing a failed entry shows why it failed.
        if (pending.SelectItem(index)) {
            m_strReply = pending.Current().note;
            UpdateData(FALSE);
        }
    }
    return 0;
}

template <class Table, class Item>
bool CIPOParticipDlg::FocusedRow(Table& table, ListIndex list, Item& item)
{
    const int index = m_focused[list];
    if (index < 0)
        return false;
    // The lock covers both selecting and copying, because Current depends on the row selected just
    // before. The caller can go on using its copy after the lock is released.
    auto lock = table.LockRows();
    if (!table.SelectItem(index))
        return false;
    item = table.Current();
    return true;
}

// --- the pending lists

CIPOParticipHelpItem CIPOParticipDlg::EntryOf(const CParticipantItem& firm) const
{
    // The entry's own id is the firm's record id, so a firm has the same entry id in both pending
    // lists.
    CIPOParticipHelpItem entry(firm.id);
    entry.firmID = firm.id;
    entry.firm_name = firm.name;
    entry.issueID = static_cast<std::int32_t>(m_nIssueId);
    entry.issue_name = m_strIssueName;
    return entry;
}

void CIPOParticipDlg::AddFocusedFirm(CIPOParticipHelpDataObject& list)
{
    // The firms' rows change on the stream's thread: the firm is read and added under their lock.
    auto lock = m_firms.LockRows();
    CParticipantItem firm;
    // FocusedRow locks the same rows again on this thread, so the row lock must allow nested
    // locking.
    if (!FocusedRow(m_firms, kFirms, firm))
        return;
    const CIPOParticipHelpItem entry = EntryOf(firm);
    // Find can fill the item it is given from the row it finds, so a copy is searched and the new
    // entry stays intact. A firm already in the list keeps its entry, including the status and
    // note of an earlier failure.
    CIPOParticipHelpItem held = entry;
    if (!list.Find(held))
        list.InsertItem(entry);
}

void CIPOParticipDlg::AddAllFirms(CIPOParticipHelpDataObject& list)
{
    // Emptying first lets the firms be inserted without a search for duplicates. It also drops the
    // failure marks of earlier entries.
    EmptyList(list);
    auto lock = m_firms.LockRows();
    for (const CParticipantItem& firm : m_firms.Rows())
        list.InsertItem(EntryOf(firm));
}

void CIPOParticipDlg::RemoveFocusedEntry(CIPOParticipHelpDataObject& list, ListIndex index)
{
    CIPOParticipHelpItem entry;
    if (!FocusedRow(list, index, entry))
        return;
    auto lock = list.LockRows();
    list.DeleteItem(entry);
}

void CIPOParticipDlg::EmptyList(CIPOParticipHelpDataObject& list)
{
    auto lock = list.LockRows();
    // The stream-start handler is called directly to drop the rows; no stream follows.
    list.OnStreamBegin();
}

// --- the direct changes

bool CIPOParticipDlg::SendDirect(const CIPOParticipItemSale& record, bool buySide)
{
    // m_change is shared with OnProcess, so every field is set anew and nothing is left over from
    // the previous change.
    m_change.id = record.id;
    m_change.firmID = record.firmID;
    m_change.firm_name = record.firm_name;
    m_change.issueID = m_nIssueId;
    m_change.issue_name = m_strIssueName;
    // Under the buy view bids are allowed again; under the sell view offers are forbidden.
    m_change.r_sale = buySide ? record.r_sale : 'N';
    // Only one right changes, the other is copied from the record. As sale/purchase, a Y/N record
    // under the buy view is sent as Y/Y, and a Y/Y record under the sell view as N/Y.
    m_change.r_purchase = buySide ? 'Y' : record.r_purchase;
    const bool sent = DoTransaction('U') != FALSE;
    UpdateData(FALSE);
    return sent;
}

void CIPOParticipDlg::OnDeleteBuy()
{
    CIPOParticipItemSale record;
    if (FocusedRow(m_buyView, kBuyView, record))
        SendDirect(record, true);
}

void CIPOParticipDlg::OnDeleteSell()
{
    CIPOParticipItemSale record;
    if (FocusedRow(m_sellView, kSellView, record))
        SendDirect(record, false);
}

void CIPOParticipDlg::OnDeleteBuyAll() { DeleteAll(true); }
void CIPOParticipDlg::OnDeleteSellAll() { DeleteAll(false); }

// Every firm of the view as it stands now, each once; the view may lag behind the changes sent, so it
// is never read again during the run. Stops at the first failure.
void CIPOParticipDlg::DeleteAll(bool buySide)
{
    WaitCursor wait;
    // The two views have different row types, so their rows are copied into the common base type
    // and one loop serves both. The buy view's type adds no fields, so the copy loses nothing.
    std::vector<CIPOParticipItemSale> records;
    if (buySide) {
        for (const CIPOParticipItemNoPurchase& row : m_buyView.Rows())
            records.push_back(row);
    } else {
        records = m_sellView.Rows();
    }
    std::set<QString> sent;
    for (const CIPOParticipItemSale& record : records) {
        // The insertion reports false for a name already in the set, which skips a firm's further
        // records.
        if (!sent.insert(record.firm_name).second)
            continue;
        if (!SendDirect(record, buySide))
            return;
    }
}

// --- processing

void CIPOParticipDlg::OnProcess()
{
    m_strReply.clear();
    ShowReply();
    if (m_nIssueId == 0)
        return;
    WaitCursor wait;
    // A firm whose record has not loaded yet would be sent 'N' and get a second record: nothing is
    // sent until the instrument's rights are in, and the entries stay for the next "Process".
    if (!WaitForRights(kRightsWait)) {
        PostVoiceBeep();
        m_strReply = QStringLiteral("The rights of %1 have not loaded yet: nothing sent").arg(m_strIssueName);
        ShowReply();
        return;
    }
    FirmRightsMap rights;
    // Buy entries go in first as N/N. A sell entry then either adds its firm as Y/Y or turns the
    // existing N/N into Y/N, so a firm in both lists gets one message.
    for (const CIPOParticipHelpItem& entry : m_buyList.Rows())
        rights.try_emplace(entry.firm_name, FirmRights{entry.firmID, 'N', 'N', entry.id});
    for (const CIPOParticipHelpItem& entry : m_sellList.Rows()) {
        const auto [at, added] = rights.try_emplace(entry.firm_name, FirmRights{entry.firmID, 'Y', 'Y', entry.id});
        if (!added)
            at->second.r_sale = 'Y';
    }
    // Firms are sent in name order, and a failed one does not stop the rest, unlike in DeleteAll.
    for (const auto& [firm, wanted] : rights) {
        m_change.firmID = static_cast<std::uint32_t>(wanted.firmID);
        m_change.firm_name = firm;
        m_change.r_sale = wanted.r_sale;
        m_change.r_purchase = wanted.r_purchase;
        m_change.issueID = m_nIssueId;
        m_change.issue_name = m_strIssueName;
        // Instrument and firm name are the whole search key. Find fills in the record's id and
        // current rights: a hit becomes an update 'U' of that id, a miss goes out as 'N' with id
        // 0.
        CIPOParticipItemSale record(m_strIssueName, firm);
        char action = 'N';
        m_change.id = 0;
        if (m_lookupView.Find(record)) {
            action = 'U';
            m_change.id = record.id;
            // A firm only in one list keeps its right of the other side.
            if (wanted.r_sale == 'N' && wanted.r_purchase == 'N' && record.r_sale == 'Y')
                m_change.r_sale = 'Y';
            // For example, a firm only in the sell list is wanted as Y/Y; if its record is N/N, it
            // is sent as Y/N, so its ban on bids stays.
            if (wanted.r_sale == 'Y' && wanted.r_purchase == 'Y' && record.r_purchase == 'N')
                m_change.r_purchase = 'N';
        }
        const bool sent = DoTransaction(action) != FALSE;
        // The pending lists order entries by firm name, so this rebuilt entry matches the one held
        // there.
        CIPOParticipHelpItem entry(wanted.entryId);
        entry.firmID = wanted.firmID;
        entry.firm_name = firm;
        entry.issueID = static_cast<std::int32_t>(m_nIssueId);
        entry.issue_name = m_strIssueName;
        if (!sent) {
            // The note keeps the reason with the firm after m_strReply moves on to the next one;
            // OnSelChanged shows it when the entry is focused.
            entry.status = 'N';
            entry.note = m_strReply;
        }
        // The firm leaves, or is marked in, exactly the lists it came from.
        for (CIPOParticipHelpDataObject* list : {wanted.r_purchase == 'N' ? &m_buyList : nullptr,
                                                  wanted.r_sale == 'Y' ? &m_sellList : nullptr}) {
            if (!list)
                continue;
            // The lock is taken only after the transaction is done, so the rows are not locked
            // while the reply is awaited.
            auto lock = list->LockRows();
            if (sent)
                list->DeleteItem(entry);
            else
                list->UpdateItem(entry);
        }
    }
}

// --- the transaction

BOOL CIPOParticipDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    // The name is checked in the shared instrument table, not in the dialog's own m_issues. Only
    // its presence matters here, as the ids sent come from m_change.
    CIssuesWideItem issue(m_change.issue_name);
    if (!g_pIssuesWideDataObject || m_change.issue_name.isEmpty() || !g_pIssuesWideDataObject->Find(issue)) {
        m_strReply = MakeLocalizedString(kIssueNotFoundText);
        PostVoiceBeep();
        return FALSE;
    }
    // The braces zero the whole body, so fields not set below go out as zero.
    MsgRightSale body{};
    body.msg_action = static_cast<char>(kind);
    body.id = static_cast<std::uint32_t>(m_change.id);
    body.issueID = m_change.issueID;
    body.firmID = m_change.firmID;
    body.r_sale = m_change.r_sale;
    body.r_purchase = m_change.r_purchase;
    // A name cut to its field could name another firm or instrument: one that does not fit is refused.
    try {
        // The names are converted to the code page first, so the length that must fit the field is
        // counted in converted bytes.
        SetTransactionText(body, &MsgRightSale::issue_name, Utf16ToCodePage(m_change.issue_name.toStdU16String()));
        SetTransactionText(body, &MsgRightSale::firm_name, Utf16ToCodePage(m_change.firm_name.toStdU16String()));
    } catch (const TransactionTextError& error) {
        m_strReply = QString::fromStdString(error.what());
        return FALSE;
    }
    record->type = kMsgTypeRightSale;
    record->flags = kTransactionFlags;
    // The record must be composed and addressed before it is copied into the request; any step
    // that fails ends the attempt with FALSE.
    if (ComposeMsgRightSale(body, *record) != kResultOk)
        return FALSE;
    if (SetMsgRecordAddress(*record, RightsServerAddress().c_str()) != kResultOk)
        return FALSE;
    if (CopyRecordToMessage(request, *record) != kResultOk)
        return FALSE;
    *sync = TRUE;
    return TRUE;
}

// m_strReply is passed along for the reply's text, which SendDirect then shows and OnProcess
// stores as the note of a failed entry.
BOOL CIPOParticipDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    // Success is a status of 0, whatever the reply's code.
    return JudgeTransactionReply(record, reply, sent, m_strReply, kReplyBeepOnError);
}
