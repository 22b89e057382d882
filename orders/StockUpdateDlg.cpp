/*
 * Narrows the two-sided quote dialog to instruments found in a list the page owns. The public
 * constructor makes that list first and passes it both to the base dialog and to the member, and
 * the destructor deletes it once the window is gone. Incoming records meet the name test twice,
 * when the dialog is asked whether it can accept them and again on the drop, before the base fills
 * anything in.
 */
#include "orders/StockUpdateDlg.h"

#include "orders/resources/QuoteUpdateSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "tables/DataDriver.h"
#include "tables/RecordFields.h"

namespace {

constexpr UINT kStockUpdateWindowText = 138;
constexpr UINT kStockUpdateNotListedText = 229;

}  // namespace

WholeTable<CNonGrntNonIPONonLOAIssuesDataObject>* CStockUpdateDlg::MakeList(StreamRegistry& registry)
{
    auto* list = new WholeTable<CNonGrntNonIPONonLOAIssuesDataObject>(registry);
    // A table that comes up closed is reopened here, before the dialog part is built on it.
    if (list->State() == kDsClosed)
        list->Reopen();
    return list;
}

CStockUpdateDlg::CStockUpdateDlg(StreamRegistry& registry)
    : CStockUpdateDlg(MakeList(registry), registry)
{
}

CStockUpdateDlg::CStockUpdateDlg(WholeTable<CNonGrntNonIPONonLOAIssuesDataObject>* list, StreamRegistry& registry)
    : CQuoteDlg(list, IDD_STOCK_UPDATE, registry), m_pList(list)
{
}

CStockUpdateDlg::~CStockUpdateDlg()
{
    // The window (and the combo that lists the instruments) goes before the list.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pList;
}

UINT CStockUpdateDlg::GetNewWindowCommand() { return ID_WINDOW_STOCK_UPDATE; }

QString CStockUpdateDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(kStockUpdateWindowText);
    return text;
}

bool CStockUpdateDlg::IsListed(const QString& name) const
{
    return !name.isEmpty() && m_pList->FindByName(name, 0) >= 0;
}

BOOL CStockUpdateDlg::CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    if (!CQuoteDlg::CanAcceptData(data, keyState, x, y))
        return FALSE;
    // Read once; a clipboard held by another program gives no block and refuses.
    return TakeRecordSet(data, [this](CDataDriver* records) {
               // Acceptance without "issue_name" is provisional: OnDataDropped then looks up the
               // record's "name" and can still refuse it.
               if (!RecordHas(*records, "issue_name"))
                   return m_pList->GetCount() > 0 ? 1 : 0;
               return IsListed(RecordText(*records, "issue_name")) ? 1 : 0;
           }) != 0;
}

int CStockUpdateDlg::OnDataDropped(CDataDriver* records, int x, int y)
{
    if (!records)
        return 0;
    // The fallback depends on the field being absent, not blank: a record with an empty
    // "issue_name" is refused even when its "name" is listed.
    const QString name =
        RecordHas(*records, "issue_name") ? RecordText(*records, "issue_name") : RecordText(*records, "name");
    if (!IsListed(name)) {
        const QString text = MakeLocalizedString(kStockUpdateNotListedText);
        // The text goes into both sides' state first, so it is kept even when no window exists to
        // show it.
        GetSide(true).status = text;
        GetSide(false).status = text;
        if (GetSafeHwnd()) {
            SetDlgItemText(IDC_QU_BID_STATUS, text);
            SetDlgItemText(IDC_QU_ASK_STATUS, text);
        }
        return 0;
    }
    return CQuoteDlg::OnDataDropped(records, x, y);
}
