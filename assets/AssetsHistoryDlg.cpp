/*
 * Lists the asset movements of a table shared by the application, narrows them by one name and
 * requests the return of the focused movement. A combo choice, the All button and a dropped record
 * lead to ApplyFilter, which forgets the focus, disables the return button and reopens the table
 * under the new name. Selecting a row stores its movement's id and enables the button if the
 * movement is delivered. Pressing the button runs a transaction: ComposeRequest finds the movement
 * again by that id and fills the message, then OnReply judges the answer. Both leave the reason
 * for a refusal in m_strStatus, which OnReturn shows.
 */
#include "assets/AssetsHistoryDlg.h"

#include "assets/AssetOutRequest.h"
#include "assets/resources/AssetWithDrawSymbols.h"

#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/VoiceNotice.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataDriver.h"
#include "tables/Firm.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/RecordFields.h"

#include <cstring>

namespace {

constexpr UINT kAhReturnSubmittedText = 224;  // "Request for assets return from Dravo was submitted to Clearing Center."
constexpr UINT kAhReturnTakesTimeText = 225;  // "It may take some time to perform this operation"
constexpr UINT kAhFirmNotFoundText = 226;     // "Error: Firm not found"
constexpr std::uint8_t kAhDeliveredStatus = 14;  // "DF"

}  // namespace

CAssetsHistoryDlg::CAssetsHistoryDlg(Window* parent)
    : CFECurDlg(FE_DROPTARGET, IDD_ASSETS_HISTORY, parent), m_listWnd(0, g_pAssetsHistoryDataObject)
{
    RegisterAssetWithDrawResources();
    MapControl(CBN_SELCHANGE, IDC_AH_INSTRUMENT, [this] { OnInstrumentSelected(); });
    MapCommand(IDC_AH_ALL, [this] { OnAll(); });
    MapCommand(IDC_AH_RETURN, [this] { OnReturn(); });
    MapMessage(WM_FE_SELCHANGED, &CAssetsHistoryDlg::OnSelChanged);
}

CAssetsHistoryDlg::~CAssetsHistoryDlg()
{
    // The window goes while the list and the combo members still exist; in the base destructor
    // they would already be destroyed.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAssetsHistoryDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_ASSETS_HISTORY, this);
    UpdateData(FALSE);
    // Created with an empty rectangle; PlaceList gives it its real place right after and again on
    // each resize.
    if (!m_listWnd.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, 1000))
        return FALSE;
    PlaceList();
    m_combo.SubclassDlgItem(IDC_AH_INSTRUMENT, this);
    // The currencies the firm may hold (never the percent "currency" of bond prices), then the instruments.
    if (g_pCurrencyDataObject)
        for (const CCurrencyItem& currency : g_pCurrencyDataObject->Rows())
            if (!currency.item_name.isEmpty() && currency.item_name != QLatin1String("PCT"))
                m_combo.AddString(currency.item_name);
    if (g_pHVNStockDataObject)
        for (const CIssuesTinyItem& issue : g_pHVNStockDataObject->Rows())
            if (!issue.name.isEmpty())
                m_combo.AddString(issue.name);
    // Run modally, the dialog registers its drop target itself; a drop counts only on the combo.
    m_dropTarget.Revoke();
    m_dropTarget.Register(GetClientWidget());
    // The first load. The table outlives the dialog and may still hold the name filter of an
    // earlier one, so it is reopened with an empty filter.
    OnAll();
    return TRUE;
}

void CAssetsHistoryDlg::OnSize(UINT type, int cx, int cy)
{
    CFECurDlg::OnSize(type, cx, cy);
    PlaceList();
}

// The list lies on its disabled placeholder, 2 pixels in at the top left and 3 at the bottom right.
void CAssetsHistoryDlg::PlaceList()
{
    // A size message can come before the placeholder or the list has a window; there is nothing to
    // place then.
    Window* placeholder = GetSafeHwnd() ? GetDlgItem(IDC_AH_LIST) : nullptr;
    if (!placeholder || !m_listWnd.GetSafeHwnd())
        return;
    RECT r;
    placeholder->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while a child window is moved in those of its
    // parent.
    ScreenToClient(&r);
    // The 5 is the 2 pixels at the start plus the 3 at the end: a placeholder from 0 to 200 gives
    // a list from 2, 195 wide, ending at 197.
    m_listWnd.MoveWindow(r.left + 2, r.top + 2, r.right - r.left - 5, r.bottom - r.top - 5, TRUE);
}

// The single way to change the filter. The focus is dropped first, because it belongs to the rows
// about to be replaced, and the button stays disabled until a row of the new list is selected.
void CAssetsHistoryDlg::ApplyFilter(const QString& filter)
{
    m_strFilter = filter;
    m_nFocusedId = 0;
    if (Window* button = GetSafeHwnd() ? GetDlgItem(IDC_AH_RETURN) : nullptr)
        button->EnableWindow(FALSE);
    if (!g_pAssetsHistoryDataObject)
        return;
    {
        // Rows of the stream being replaced may still be judged by the filter.
        TableLock lock(g_pAssetsHistoryDataObject->Lock());
        g_pAssetsHistoryDataObject->m_strNameFilter = filter;
    }
    // Reopened after the new name is stored, so the incoming rows are judged by it, and after the
    // lock's scope has ended.
    g_pAssetsHistoryDataObject->Open(1);
}

void CAssetsHistoryDlg::OnAll()
{
    if (m_combo.GetSafeHwnd())
        m_combo.SetCurSel(-1);
    ApplyFilter(QString());
}

void CAssetsHistoryDlg::OnInstrumentSelected()
{
    // Without a selection the index is negative and the filter becomes empty, the same as pressing
    // All.
    const int at = m_combo.GetCurSel();
    ApplyFilter(at >= 0 ? m_combo.GetLBText(at) : QString());
}

LRESULT CAssetsHistoryDlg::OnSelChanged(WPARAM row, LPARAM)
{
    bool delivered = false;
    // Cleared before the row is looked up: if the row cannot be selected, no movement is focused
    // and the button is disabled.
    m_nFocusedId = 0;
    if (g_pAssetsHistoryDataObject && g_pAssetsHistoryDataObject->SelectItem(static_cast<int>(row))) {
        const CAssetsHistoryItem& item = g_pAssetsHistoryDataObject->Current();
        // The id is kept rather than the row number, since new movements come in at the top and
        // shift the rows.
        m_nFocusedId = item.id;
        delivered = item.status == kAhDeliveredStatus;
    }
    if (Window* button = GetDlgItem(IDC_AH_RETURN))
        button->EnableWindow(delivered ? TRUE : FALSE);
    return 0;
}

bool CAssetsHistoryDlg::FocusedMovement(CAssetsHistoryItem& item)
{
    if (!g_pAssetsHistoryDataObject || m_nFocusedId == 0)
        return false;
    return g_pAssetsHistoryDataObject->CopyItemById(m_nFocusedId, item);
}

// The base class decides first whether the record is of an accepted kind; then the point must lie
// on the combo. The right and bottom edges are outside: a combo from x = 10 to 110 takes 10 to
// 109.
BOOL CAssetsHistoryDlg::CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    if (!CFECurDlg::CanAcceptData(data, keyState, x, y) || !m_combo.GetSafeHwnd())
        return FALSE;
    RECT r;
    m_combo.GetWindowRect(&r);
    ScreenToClient(&r);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? TRUE : FALSE;
}

int CAssetsHistoryDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records || records->GetRowCount() < 1)
        return 0;
    const QString filter = RecordText(*records, "issue_name");
    // The dropped name filters the list even when the combo does not offer it; the combo then
    // shows no selection.
    ApplyFilter(filter);
    if (m_combo.GetSafeHwnd()) {
        const int at = m_combo.FindStringExact(-1, filter);
        // The text is compared again because an exact find in a combo ignores case: a dropped
        // "abc" may find "ABC", which is not the name being filtered.
        m_combo.SetCurSel(at >= 0 && m_combo.GetLBText(at) == filter ? at : -1);
    }
    return 1;
}

void CAssetsHistoryDlg::OnReturn()
{
    // The reason of an earlier refusal must not be shown for this attempt.
    m_strStatus.clear();
    if (DoTransaction('r')) {
        AfxMessageBox(MakeLocalizedString(kAhReturnSubmittedText) + QStringLiteral("\r\n") +
                          MakeLocalizedString(kAhReturnTakesTimeText),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!m_strStatus.isEmpty())
        AfxMessageBox(m_strStatus, MB_OK | MB_ICONEXCLAMATION);
}

// Builds the return from the table's present row, not from a copy made when the row was selected.
// A firm that is not found sets a reason and beeps; a movement that is gone returns FALSE with no
// text, so OnReturn has nothing to show.
BOOL CAssetsHistoryDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    CParticipantItem firm;
    if (!FindOwnFirm(firm)) {
        m_strStatus = MakeLocalizedString(kAhFirmNotFoundText);
        PostVoiceBeep();
        return FALSE;
    }
    CAssetsHistoryItem movement;
    if (!FocusedMovement(movement))
        return FALSE;
    AssetOutRequest out;
    // The transaction kind doubles as the action code: the 'r' that OnReturn passes ends up here.
    out.action = static_cast<char>(kind);
    out.firm = movement.firm_name;
    out.settlPair = movement.settl_pair;
    out.depoAccounts = movement.depo_accounts;
    out.name = movement.name;
    out.iCode = movement.i_code;
    out.activeType = movement.active_type;
    // The amount is copied as raw bytes, without a conversion, so the request carries exactly the
    // listed value.
    std::memcpy(out.free, movement.free, sizeof out.free);
    MsgAssetOut body;
    // The record is written only if the body could be filled; whichever step fails puts its reason
    // in m_strStatus.
    if (!FillMsgAssetOut(out, body, m_strStatus) || !PutAssetOutRequest(body, *record, request, m_strStatus))
        return FALSE;
    *sync = TRUE;
    return TRUE;
}

BOOL CAssetsHistoryDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    return JudgeTransactionReply(record, reply, sent, m_strStatus);
}
