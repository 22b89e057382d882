/*
 * Runs the modal dialog that deactivates a firm's live orders or restores its saved ones, one
 * transaction for each ticked row. One template serves both lists, and kRestore picks the titles,
 * the Edit button, the request kind and the order id. Opening the dialog gives the row table its
 * filter and firm and then reads the snapshot; closing it takes those pointers back. On OK the
 * ticked rows pass one by one through m_work, which the limit check, the request composer and the
 * reply handler all share, so only one row can be under way at a time. The outcome is then written
 * back to the list row with the same id.
 */
#include "orders/SaveRestoreDlg.h"

#include "orders/CheckPriceDlg.h"
#include "orders/OrderCheck.h"
#include "orders/OrderRoute.h"
#include "orders/SaveEditOrderDlg.h"
#include "orders/resources/SaveRestoreSymbols.h"

#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "platform/os/CodePage.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"

#include <cstring>
#include <string>

namespace {

constexpr UINT kSaveRestListId = 1000;
constexpr UINT kSaveRestSavedCaptions = 465;
constexpr UINT kSaveRestRestoredCaptions = 466;
constexpr UINT kSaveRestDeactivateTitle = 467;  // "Deactivate Orders"
constexpr UINT kSaveRestDeactivateButton = 468;  // "Deactivate"
constexpr UINT kSaveRestRestoreTitle = 469;      // "Restore Orders"
constexpr UINT kSaveRestRestoreButton = 470;     // "Restore"
constexpr UINT kSaveRestEditTitle = 471;         // "Edit Saved Order"

constexpr ColumnFormat kSaveRestLeft = DT_NOCLIP;
constexpr ColumnFormat kSaveRestCentre = DT_CENTER;
constexpr ColumnFormat kSaveRestRight = DT_NOCLIP | DT_RIGHT;
constexpr ColumnFormat kSaveRestMessage = DT_LEFT;

constexpr char16_t kSaveRestMessageSample[] = u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";

// "Sel" has to stay first, because the row table draws the check box and handles the tick click
// for column 0 only. This list has no "Moment", so column 1 is "Instr" here but "Moment" in the
// restore list; a change of order must be matched in SaveRestColumnField.
constexpr ColumnDefinition kSaveRestSavedColumns[] = {
    {u"XXX", 100, kSaveRestCentre, u"Sel"},
    {u"WWWWWWW", 100, kSaveRestLeft, u"Instr"},
    {u"RF0000000000", 100, kSaveRestLeft, u"Issue"},
    {u"XXX", 100, kSaveRestCentre, u"Act"},
    {u"XXXXXXXXX", 100, kSaveRestLeft, u"Customer"},
    {u"XXXX", 100, kSaveRestLeft, u"Depo"},
    {u"00000.00000", 100, kSaveRestRight, u"Price"},
    {u"00000000.00000", 100, kSaveRestRight, u"Quantity"},
    {u"00000000.00000", 100, kSaveRestLeft, u"Rsrv Qty"},
    {u"WWWWWWWW", 100, kSaveRestLeft, u"Wks"},
    {kSaveRestMessageSample, 100, kSaveRestMessage, u"System message"},
};

constexpr ColumnDefinition kSaveRestRestoredColumns[] = {
    {u"XXX", 100, kSaveRestCentre, u"Sel"},
    {u"X00/00/0000 00:00X", 100, kSaveRestLeft, u"Moment"},
    {u"WWWWWWW", 100, kSaveRestLeft, u"Instr"},
    {u"RF0000000000", 100, kSaveRestLeft, u"Issue"},
    {u"XXX", 100, kSaveRestCentre, u"Act"},
    {u"XXXXXXXXX", 100, kSaveRestLeft, u"Customer"},
    {u"XXXX", 100, kSaveRestLeft, u"Depo"},
    {u"00000.00000", 100, kSaveRestRight, u"Price"},
    {u"00000000.00000", 100, kSaveRestRight, u"Quantity"},
    {u"00000000.00000", 100, kSaveRestRight, u"Rsrv Qty"},
    {u"WWWWWWWW", 100, kSaveRestLeft, u"Wks"},
    {kSaveRestMessageSample, 100, kSaveRestMessage, u"System message"},
};

// The text is converted to the code page before it is cut to the field, since size counts bytes of
// the message field and not UTF-16 units. Callers pass the sizeof of the target array.
void SaveRestPutText(char* field, const QString& text, std::uint32_t size)
{
    const std::string narrow = Utf16ToCodePage(text.toStdU16String());
    CopyFixedText(field, narrow.c_str(), size);
}

}  // namespace

CSavedSizeInfo::CSavedSizeInfo()
{
    InitColumnsFromTable(kSaveRestSavedColumns);
    LoadCaptions(kSaveRestSavedCaptions);
}

CRestoredSizeInfo::CRestoredSizeInfo()
{
    InitColumnsFromTable(kSaveRestRestoredColumns);
    LoadCaptions(kSaveRestRestoredCaptions);
}

template <class DataObject, class SizeInfo>
void CSRHeader<DataObject, SizeInfo>::Sort(int columnId, int direction)
{
    if (this->m_pData)
        this->m_pData->SortBy(columnId, direction);
    // The notice is posted rather than sent, so the parent handles it after this call has returned
    // and the rows stand in their new order.
    if (Window* parent = this->GetParent())
        parent->PostMessage(WM_FE_SELCHANGED, 0, 0);
}

template <class Item, class SizeInfo>
CSaveRestoreDlg<Item, SizeInfo>::CSaveRestoreDlg(Window* parent, StreamRegistry& registry)
    : CFECurDlg(0, IDD_SAVERESTORE, parent), m_registry(registry), m_header(registry)
{
    // Both lists load and save their filter under the same section, so settings left by one are
    // found by the other the next time it opens.
    m_filter.LoadSettings(kOrdersFilterSection);
    m_filter.m_pDialogParent = this;
    m_filter.m_pDialogRegistry = &registry;
    MapCommand(IDC_SR_EDIT, [this] { OnEdit(); });
}

template <class Item, class SizeInfo>
CSaveRestoreDlg<Item, SizeInfo>::~CSaveRestoreDlg()
{
    m_filter.SaveSettings(kOrdersFilterSection);
    {
        TableLock lock(m_registry.Lock());
        // The table consults m_pFilter whenever it admits a row, and the filter is a member of
        // this dialog. The pointer has to be cleared under the lock before the members are
        // destroyed.
        Rows().m_pFilter = nullptr;
        Rows().m_pDialog = nullptr;
    }
    m_panel.SetFiltered(nullptr, nullptr);
    // The window is destroyed here, while the members and overrides of this class still exist,
    // rather than later from a base destructor.
    if (GetSafeHwnd())
        DestroyWindow();
}

template <class Item, class SizeInfo>
BOOL CSaveRestoreDlg<Item, SizeInfo>::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_SAVERESTORE, this);
    UpdateData(FALSE);
    if (!m_panel.Create(IDD_FILTERPANEL, this))
        return FALSE;
    DataObject& rows = Rows();
    {
        TableLock lock(m_registry.Lock());
        rows.m_pFilter = &m_filter;
        // The login's firm gives both ends of the key range, so it must be set before Refilter
        // opens the snapshot. Until then the table holds "-" as its firm.
        rows.m_strIssue = g_strLoginName1.Get();
        rows.m_pDialog = this;
    }
    rows.Refilter();
    m_panel.SetFiltered(&rows, &m_filter);
    m_panel.SyncUseFilter();
    m_panel.ShowWindow(SW_SHOW);

    RECT area{};
    if (Window* marker = GetDlgItem(IDC_SR_LIST_AREA)) {
        marker->GetWindowRect(&area);
        // GetWindowRect gives screen coordinates, while child windows are created and moved in the
        // parent's client coordinates.
        ScreenToClient(&area);
    }
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area, this, kSaveRestListId))
        return FALSE;

    SetWindowText(MakeLocalizedString(kRestore ? kSaveRestRestoreTitle : kSaveRestDeactivateTitle));
    if (Window* ok = GetDlgItem(IDOK))
        ok->SetWindowText(MakeLocalizedString(kRestore ? kSaveRestRestoreButton : kSaveRestDeactivateButton));
    if (!kRestore)
        if (Window* edit = GetDlgItem(IDC_SR_EDIT))
            edit->ShowWindow(SW_HIDE);

    RECT panel{};
    m_panel.GetWindowRect(&panel);
    const int panelHeight = panel.bottom - panel.top;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    m_panel.MoveWindow(0, 0, width, panelHeight);
    // The filter panel takes its height from the top of the list's space. With an area 300 high
    // starting at 0 and a panel of 40, the panel covers 0 to 40 and the list 40 to 300.
    m_header.MoveWindow(area.left, panelHeight, width, height - panelHeight);
    return TRUE;
}

// TickedRows hands out copies in list order, so the loop does not depend on the table staying
// unchanged while a transaction runs. The base OnOK is not called here, which leaves the dialog
// open to show each outcome.
template <class Item, class SizeInfo>
void CSaveRestoreDlg<Item, SizeInfo>::OnOK()
{
    DataObject& rows = Rows();
    // Each row goes with the lock free; only its list row is written under the lock.
    for (const Item& row : rows.TickedRows()) {
        m_work = row;
        if (CheckEditedRow() && DoTransaction(kRestore ? 'R' : 'S')) {
            // Only a successful row is marked processed and loses its tick, and the table then
            // refuses to tick it again. A failed row keeps its tick and goes out again at the next
            // OK.
            m_work.processed = 1;
            m_work.selected = 0;
        }
        // PutRow skips the filter test, so the outcome is stored even if the row would no longer
        // be admitted.
        rows.PutRow(m_work);
    }
}

template <class Item, class SizeInfo>
bool CSaveRestoreDlg<Item, SizeInfo>::CheckEditedRow()
{
    // What the trader typed is checked; an order as it stood on the market goes as it was.
    if (!kRestore || !m_work.edited || m_work.order_type == 0)
        return true;
    // The item starts with just the name as its key; price_currency may be used only once
    // LookupIssue has succeeded.
    CIssuesWideItem issue(m_work.issue_name);
    if (!LookupIssue(issue))
        return true;  // the composer refuses it
    QString text;
    const int result = CheckOrderLimits(issue.price_currency, m_work.price, m_work.issue_name, m_work.qty,
                                        !m_work.IsAsk(), text);
    // A rejection, or a warning the user declines, leaves its text in the row and stops the
    // sending. Any other result lets the order go and drops the text.
    if (result == kOrderCheckRejected) {
        m_work.system_message = text;
        return false;
    }
    if (result == kOrderCheckWarning) {
        CCheckPriceDlg confirm(text, this);
        if (confirm.DoModal() != IDOK) {
            m_work.system_message = text;
            return false;
        }
    }
    return true;
}

// Builds the request from m_work and returns FALSE when the instrument is unknown or the request
// cannot be put together. Only the second case writes a new message to the row.
template <class Item, class SizeInfo>
BOOL CSaveRestoreDlg<Item, SizeInfo>::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    CIssuesWideItem issue(m_work.issue_name);
    if (!record || !request || !LookupIssue(issue))
        return FALSE;
    MsgOrder order;
    // Clearing the whole structure first means that fields and padding not set below go out as
    // zeros instead of stack contents.
    std::memset(&order, 0, sizeof order);
    order.msg_action = static_cast<char>(kind);
    // A saved order is named by the "quoteID" it carries in second_id, a live one by its own row
    // id.
    order.id = kRestore ? m_work.second_id : static_cast<std::uint32_t>(m_work.id);
    order.type = m_work.type;
    order.issueID = m_work.issueID;
    SaveRestPutText(order.issue_name, m_work.issue_name, sizeof order.issue_name);
    SaveRestPutText(order.i_code, m_work.i_code, sizeof order.i_code);
    order.firmID = m_work.firmID;
    SaveRestPutText(order.firm_name, m_work.firm_name, sizeof order.firm_name);
    order.type_wks = 0;
    CopyBcd(order.price, m_work.price, kBcdPrice);
    CopyBcd(order.qty, m_work.qty, kBcdQuantity);
    CopyBcd(order.res_qty, m_work.res_qty, kBcdQuantity);
    order.paycond = m_work.paycond;
    SaveRestPutText(order.memo, m_work.memo, sizeof order.memo);
    order.ext_id = m_work.ext_id;
    SaveRestPutText(order.settl_pair, m_work.settl_pair, sizeof order.settl_pair);
    order.quote_order = static_cast<std::uint8_t>(m_work.quote_order);
    order.order_type = static_cast<std::uint8_t>(m_work.order_type);
    order.catalyst = 1;
    order.all_non = m_work.all_non;
    SetBcdZero(order.max_asset, kBcdMoney);
    order.mm = 0;
    // An edited order keeps the duration the trader chose; the others go back for the day.
    order.leave = static_cast<std::uint16_t>(m_work.edited ? m_work.duration : 1);
    order.visible = m_work.named == 1 ? 1 : 0;
    order.e_s = m_work.edited ? m_work.evening : 0;
    // Signed where the instrument asks for it, else to the transaction server.
    const std::uint16_t type = (issue.type & (kIssueFlagHvn | kIssueFlagLoa)) != 0 ? 2070 : 22;
    QString error;
    if (!PutOrderRequest(order, type, *record, request, error)) {
        m_work.system_message = error;
        return FALSE;
    }
    if (sync)
        *sync = TRUE;
    return TRUE;
}

// The text goes straight into m_work, so it reaches the list when OnOK puts the row back.
template <class Item, class SizeInfo>
BOOL CSaveRestoreDlg<Item, SizeInfo>::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    return JudgeTransactionReply(record, reply, sent, m_work.system_message, kReplyBeepOnError);
}

template <class Item, class SizeInfo>
void CSaveRestoreDlg<Item, SizeInfo>::OnEdit()
{
    if constexpr (kRestore) {
        DataObject& rows = Rows();
        Item row;
        // CopyRow fails when no valid row has the focus, and a processed row is not open to
        // editing. The editor works on this copy, so the table lock is not held while it is open.
        if (!rows.CopyRow(List().GetFocusRow(), row) || row.processed)
            return;
        // The tick is set on the copy only. An accepted edit therefore comes back ticked for
        // sending, while a cancelled one leaves the tick in the list as it was.
        row.selected = 1;
        const int edited = EditSavedOrder(MakeLocalizedString(kSaveRestEditTitle), row, this, m_registry);
        // A cancelled edit leaves the row; an instrument gone from the table is said in the row.
        if (edited == 0)
            return;
        // The flag makes CheckEditedRow test the limits and lets ComposeRequest send the chosen
        // duration and evening flag. A negative result stores the row with its message but does
        // not set the flag.
        if (edited > 0)
            row.edited = 1;
        rows.PutRow(row);
    }
}

// The member templates are defined in this source file, so other units can link only to the
// instantiations listed here. A further row type needs its own pair of lines.
template class CSRHeader<TSaveRestDO<CSavedItem>, CSavedSizeInfo>;
template class CSRHeader<TSaveRestDO<CRestoredItem>, CRestoredSizeInfo>;
template class CSaveRestoreDlg<CSavedItem, CSavedSizeInfo>;
template class CSaveRestoreDlg<CRestoredItem, CRestoredSizeInfo>;

// The two dialogs are separate types, so the choice is made once here at run time and everything
// after it is settled by the template argument. The dialog lives on the stack and is gone, with
// its filter saved, when the DoModal result reaches the caller.
intptr_t RunSaveRestoreDialog(bool restore, Window* parent, StreamRegistry& registry)
{
    if (restore) {
        CRestoreDlg dialog(parent, registry);
        return dialog.DoModal();
    }
    CSaveDlg dialog(parent, registry);
    return dialog.DoModal();
}
