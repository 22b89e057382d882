/*
 * Runs two modeless pop-ups that show what a customer has to trade with, as amounts read from the
 * legal-limit and asset tables. The shared base places the window above an anchor, answers watcher
 * notices and puts off its own destruction through posted messages. RefreshTexts of each dialog
 * resets the amounts, looks the instrument up, fills the strings and points a watcher at the rows
 * it shows. The strings reach the controls only with the next UpdateData(FALSE), so each refresh
 * has to be followed by one.
 */
#include "orders/PortfolioDlg.h"

#include "orders/resources/PortfolioSymbols.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"

#include "link/Link.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/LegalLimit.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kPortfolioGuaranteeTitle = 390;
// The pop-up's own: its window goes.
constexpr UINT kDestroyPopupMessage = WM_APP + 0x1A5;
// The bit of an issue's type that sends both pop-ups to the legal limits. Without it the quote
// pop-up stays at its zeros and the stock pop-up turns to the asset table.
constexpr std::uint32_t kPortfolioCcpFlag = 0x800;
const QString kPortfolioZero = QStringLiteral("0");
// Twelve blanks key the cash row and the instrument's row without an asset code. The stock dialog
// also puts them in place of an empty asset code, so its lookup key keeps its full width.
const QString kPortfolioNoAssetCode = QString(12, QLatin1Char(' '));

QString PortfolioAmount(const std::uint8_t* amount, int decimals)
{
    // The buffer starts zeroed because fromLatin1 reads up to the first null.
    char text[BcdTextCapacity(kBcdMoney) + 2] = {};
    BcdToTextA(text, amount, kBcdMoney, decimals);
    return QString::fromLatin1(text);
}

QString PortfolioSum(const std::uint8_t* a, const std::uint8_t* b, int decimals)
{
    // The sum gets a buffer of its own, so the table items passed in as a and b stay unchanged.
    std::uint8_t sum[13];
    SetBcdZero(sum, kBcdMoney);
    AddBcd(sum, kBcdMoney, a, kBcdMoney, b, kBcdMoney);
    return PortfolioAmount(sum, decimals);
}

template <std::size_t N>
QString PortfolioField(const char (&field)[N])
{
    // A fixed-width field may fill its array with no terminator, so the length is bounded by N:
    // twelve characters in a char[12] give twelve, and a null earlier on ends the text there.
    return QString::fromLocal8Bit(field, static_cast<qsizetype>(strnlen(field, N)));
}

template <std::size_t N, std::size_t M>
void PortfolioCopy(char (&to)[N], const char (&from)[M])
{
    // A source longer than its target fails to compile instead of being cut. With N = 13 and M =
    // 12 the thirteenth byte stays 0, so no old bytes are left in the key.
    static_assert(N >= M);
    std::memset(to, 0, N);
    std::memcpy(to, from, M);
}

// The own firm's legal limit for the customer, when there is a legal-limit table and a row.
bool PortfolioLegalLimit(const QString& customer, CLegalLimitItem& limit)
{
    return g_pLegalLimitDataObject &&
           g_pLegalLimitDataObject->FindByFirmAndPair(g_strLoginName1.Get(), customer, limit);
}

// The money of a currency: the value of the pay condition named by the first letter of the first
// pay condition whose value is the currency. False when none is.
bool PortfolioMoneyName(const QString& currency, QString& money)
{
    // Works in two steps. If a row named "AX" has the value "EUR", the letter is "A", and the
    // value of the row named "A" is the money returned. A false return leaves money as the caller
    // passed it.
    CPayConditionDataObject* conditions = g_pPayConditionDataObject;
    if (!conditions || currency.isEmpty())
        return false;
    QString letter;
    {
        // The lock covers the scan alone. The letter is copied out of the current row, so the
        // lookup further down depends neither on the lock nor on the row still being selected.
        const TableLock lock = conditions->LockRows();
        for (int row = 0; conditions->SelectItem(row); ++row) {
            if (conditions->Current().item_value == currency) {
                letter = conditions->Current().item_name.left(1);
                break;
            }
        }
    }
    if (letter.isEmpty())
        return false;
    CPayConditionItem condition(letter);
    if (!conditions->Find(condition))
        return false;
    money = condition.item_value;
    return true;
}

}  // namespace

// --- CPortfolioPopup

CPortfolioPopup::CPortfolioPopup(UINT templateId, POINT anchor) : CLocalizedDialog(templateId), m_anchor(anchor)
{
    // DestroyWindow ends in PostNcDestroy, which deletes this object, so nothing after it here may
    // touch a member.
    MapMessage(kDestroyPopupMessage, [this](WPARAM, LPARAM) -> LRESULT {
        DestroyWindow();
        return 0;
    });
    MapMessage(WM_ACTIVATE, &CPortfolioPopup::OnActivateMessage);
    MapMessage(WM_FE_WATCHCHANGED, &CPortfolioPopup::OnWatchChanged);
}

BOOL CPortfolioPopup::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(m_nIDTemplate, this);
    // This first exchange attaches the amount edits through DDX_Control. RefreshTexts changes only
    // the strings, so a second exchange at the end of the method has to show them.
    UpdateData(FALSE);
    RefreshTexts();
    RECT r;
    GetWindowRect(&r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The anchor is the middle of the bottom edge: with an anchor of (500, 400) and a window of
    // 200 by 120, the left edge is at 400 and the top at 280.
    MoveWindow(m_anchor.x - width / 2, m_anchor.y - height, width, height, FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CPortfolioPopup::Refresh()
{
    RefreshTexts();
    UpdateData(FALSE);
}

// Escape and the close box arrive as the window's own messages: the window goes (and with it the object)
// from the queue, once they have run, never under them.
void CPortfolioPopup::OnCancel() { PostMessage(kDestroyPopupMessage); }

// The object owns itself and must come from new; a pointer kept elsewhere is dead once the window
// is gone. The base has to run first, as no member may be used after the delete.
void CPortfolioPopup::PostNcDestroy()
{
    CLocalizedDialog::PostNcDestroy();
    delete this;
}

// Losing activation closes the pop-up in two posted steps: WM_CLOSE here, then the destroy message
// from OnCancel. The object therefore outlives this handler and the activation change that called
// it.
LRESULT CPortfolioPopup::OnActivateMessage(WPARAM state, LPARAM)
{
    Default();
    if (state == WA_INACTIVE)
        PostMessage(WM_CLOSE);
    return 0;
}

// The notice carries the watcher's address, and one that is not this dialog's own is ignored. An
// accepted notice only triggers the work: Refresh looks the rows up afresh, so the amounts come
// from the tables and not from the message.
LRESULT CPortfolioPopup::OnWatchChanged(WPARAM watcher, LPARAM)
{
    if (!IsOwnWatcher(watcher))
        return 0;
    UpdateData(TRUE);
    SettleRows();
    Refresh();
    return 0;
}

// --- CQUPortfolioDlg

CQUPortfolioDlg::CQUPortfolioDlg(POINT anchor, const QString& bidCustomer, const QString& askCustomer,
                                 const QString& instrument, StreamRegistry& registry)
    : CPortfolioPopup(IDD_QU_PORTFOLIO, anchor), m_bidWatcher(registry), m_askWatcher(registry),
      m_strBidCustomer(bidCustomer), m_strAskCustomer(askCustomer), m_strInstrument(instrument),
      m_edits{CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney),
              CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney)}
{
}

void CQUPortfolioDlg::DoDataExchange(DataExchange* dx)
{
    CPortfolioPopup::DoDataExchange(dx);
    // The position in this table picks the edit, fields[i] going with m_edits[i], so a row added
    // here needs a larger m_edits too. DDX_Control comes first because the text exchange works
    // through the attached edit.
    const struct {
        int id;
        QString* text;
    } fields[] = {
        {IDC_PF_BID_AVAILABLE, &m_strBidAvailable}, {IDC_PF_BID_TOTAL, &m_strBidTotal},
        {IDC_PF_BID_INITIAL, &m_strBidInitial},     {IDC_PF_ASK_AVAILABLE, &m_strAskAvailable},
        {IDC_PF_ASK_TOTAL, &m_strAskTotal},         {IDC_PF_ASK_INITIAL, &m_strAskInitial},
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        DDX_Control(dx, fields[i].id, m_edits[i]);
        DDX_ConvertString(m_edits[i], dx, *fields[i].text);
    }
}

void CQUPortfolioDlg::RefreshTexts()
{
    // The zeros go in first because each early way out below leaves them on show: an unknown
    // instrument, one without the flag, or a customer without a limit row.
    for (QString* text : {&m_strBidAvailable, &m_strBidTotal, &m_strBidInitial, &m_strAskAvailable, &m_strAskTotal,
                          &m_strAskInitial})
        *text = kPortfolioZero;
    CIssuesWideItem issue(m_strInstrument);
    if (!LookupIssue(issue) || !(issue.type & kPortfolioCcpFlag))
        return;
    const struct {
        const QString& customer;
        QString* texts[3];
        CObjectSnoopy<CLegalLimitItem>& watcher;
    } sides[] = {
        {m_strBidCustomer, {&m_strBidAvailable, &m_strBidTotal, &m_strBidInitial}, m_bidWatcher},
        {m_strAskCustomer, {&m_strAskAvailable, &m_strAskTotal, &m_strAskInitial}, m_askWatcher},
    };
    for (const auto& side : sides) {
        CLegalLimitItem limit;
        // A missing row skips this side alone: its amounts stay zero, its watcher is not pointed
        // anywhere new, and the other side is still filled.
        if (!PortfolioLegalLimit(side.customer, limit))
            continue;
        *side.texts[0] = PortfolioAmount(limit.free, 2);
        *side.texts[1] = PortfolioAmount(limit.totalCC, 2);
        *side.texts[2] = PortfolioAmount(limit.freeCC, 2);
        side.watcher.SetObjectId(limit.id, GetSafeHwnd());
    }
}

// The watchers are cast to CFEDataObject before their addresses are compared, since a base part
// can lie at another address than the whole object. Without the cast a watcher's own notice could
// go unrecognised.
bool CQUPortfolioDlg::IsOwnWatcher(WPARAM watcher) const
{
    return watcher == reinterpret_cast<WPARAM>(static_cast<const CFEDataObject*>(&m_bidWatcher)) ||
           watcher == reinterpret_cast<WPARAM>(static_cast<const CFEDataObject*>(&m_askWatcher));
}

// --- CStockOrderPortfolioDlg

CStockOrderPortfolioDlg::CStockOrderPortfolioDlg(POINT anchor, const QString& customer,
                                                 CQuoteSingle<CMyQuoteDataObject>* model,
                                                 CSettlPairDataObjectByCurr* pairs, const QString& instrument,
                                                 const QString& assetCode, StreamRegistry& registry)
    : CPortfolioPopup(IDD_STOCK_PORTFOLIO, anchor), m_limitWatcher(registry), m_moneyWatcher(registry),
      m_assetWatcher(registry), m_strAssetCode(assetCode.isEmpty() ? kPortfolioNoAssetCode : assetCode),
      m_strCustomer(customer), m_strInstrument(instrument), m_pPairs(pairs), m_pModel(model),
      m_edits{CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney),
              CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney), CBcdEdit(kBcdMoney)}
{
}

BOOL CStockOrderPortfolioDlg::OnInitDialog()
{
    CPortfolioPopup::OnInitDialog();
    CTinySettlPairItem pair(m_strCustomer);
    // With no pair table, or no pair for the customer, the currency label stays as it was and no
    // brush is made; OnCtlColor then keeps the base's brush.
    if (m_pPairs && m_pPairs->Find(pair)) {
        m_strCurrency = pair.curr_code;
        m_labelBrush.CreateSolidBrush(pair.curr_code.isEmpty() ? GetSysColor(COLOR_BTNFACE)
                                                               : GetAppColor(10, FindColorIdByName(pair.curr_code)));
        UpdateData(FALSE);
    }
    return TRUE;
}

void CStockOrderPortfolioDlg::OnDestroy()
{
    m_labelBrush.DeleteObject();
    CPortfolioPopup::OnDestroy();
}

// Gives the currency label alone its own background. The text mode is transparent so that the
// brush shows behind the letters, and the brush is a member because the caller uses it after this
// method returns.
const Brush* CStockOrderPortfolioDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const Brush* brush = CPortfolioPopup::OnCtlColor(dc, control, ctlColor);
    if (!control || control->GetDlgCtrlID() != IDC_PF_CURRENCY || !m_labelBrush.IsValid())
        return brush;
    dc->SetBkMode(TRANSPARENT);
    return &m_labelBrush;
}

void CStockOrderPortfolioDlg::DoDataExchange(DataExchange* dx)
{
    CPortfolioPopup::DoDataExchange(dx);
    DDX_Text(dx, IDC_PF_BANK_GROUP, m_strBankGroup);
    DDX_Text(dx, IDC_PF_CURRENCY, m_strCurrency);
    DDX_Text(dx, IDC_PF_BANK_ACCOUNT, m_strBankAccount);
    DDX_Text(dx, IDC_PF_DEPO_GROUP, m_strDepoGroup);
    DDX_Text(dx, IDC_PF_INSTRUMENT, m_strInstrumentLabel);
    DDX_Text(dx, IDC_PF_DEPO_ACCOUNT, m_strDepoAccount);
    const struct {
        int id;
        QString* text;
    } amounts[] = {
        {IDC_PF_MONEY_AVAILABLE, &m_strMoneyAvailable}, {IDC_PF_MONEY_BLOCKED, &m_strMoneyBlocked},
        {IDC_PF_MONEY_TOTAL, &m_strMoneyTotal},         {IDC_PF_MONEY_INITIAL, &m_strMoneyInitial},
        {IDC_PF_ASSET_AVAILABLE, &m_strAssetAvailable}, {IDC_PF_ASSET_BLOCKED, &m_strAssetBlocked},
        {IDC_PF_ASSET_TOTAL, &m_strAssetTotal},         {IDC_PF_ASSET_INITIAL, &m_strAssetInitial},
    };
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        DDX_Control(dx, amounts[i].id, m_edits[i]);
        DDX_ConvertString(m_edits[i], dx, *amounts[i].text);
    }
}

void CStockOrderPortfolioDlg::RefreshTexts()
{
    m_strBankGroup.clear();
    m_strDepoGroup.clear();
    for (QString* text : {&m_strMoneyAvailable, &m_strMoneyBlocked, &m_strMoneyTotal, &m_strMoneyInitial,
                          &m_strAssetAvailable, &m_strAssetBlocked, &m_strAssetTotal, &m_strAssetInitial})
        *text = kPortfolioZero;
    CIssuesWideItem issue(m_strInstrument);
    if (!LookupIssue(issue))
        return;
    CSettlPairItem pair(issue.depo_accounts, m_strCustomer);
    if (LookupSettlPair(pair)) {
        m_strDepoGroup = PortfolioField(pair.depo_accounts);
        m_strBankGroup = PortfolioField(pair.bank_accounts);
    } else {
        // After a failed lookup the pair is built again from its key, so nothing the lookup may
        // have written into it reaches RefreshHoldings.
        pair = CSettlPairItem(issue.depo_accounts, m_strCustomer);
    }
    // With the flag set the limit takes the place of the holdings: the money fields come from the
    // limit row, blocked is a fixed zero and the asset fields keep the zeros set above.
    if (issue.type & kPortfolioCcpFlag) {
        SetWindowText(MakeLocalizedString(kPortfolioGuaranteeTitle));
        CLegalLimitItem limit;
        if (!PortfolioLegalLimit(m_strCustomer, limit))
            return;
        m_strMoneyAvailable = PortfolioAmount(limit.free, 2);
        m_strMoneyBlocked = kPortfolioZero;
        m_strMoneyTotal = PortfolioAmount(limit.totalCC, 2);
        m_strMoneyInitial = PortfolioAmount(limit.freeCC, 2);
        m_limitWatcher.SetObjectId(limit.id, GetSafeHwnd());
        return;
    }
    if (m_pModel)
        RefreshHoldings(pair);
}

// Does two separate lookups, the holding through the pair's depo fields and the cash through its
// bank fields. A missing holding does not stop the cash from being shown, but an unresolved
// currency ends both.
void CStockOrderPortfolioDlg::RefreshHoldings(const CSettlPairItem& pair)
{
    QString money;
    if (!PortfolioMoneyName(PortfolioField(pair.curr_code), money) || !g_pAssetMyFirmDataObject)
        return;
    CAssetMyFirmItem key;
    key.SetFirmName(g_strLoginName1.Get());
    key.SetICode(kPortfolioNoAssetCode);
    // For an 'L' pair the holding is itself a money row, so money "EUR" is labelled "EUR-CL". For
    // other pairs the instrument's own name and type 'I' make the key.
    if (pair.settl_type == 'L') {
        key.SetName(money);
        key.active_type = 'M';
        m_strInstrumentLabel = money + QStringLiteral("-CL");
    } else {
        key.SetName(m_strInstrument);
        key.active_type = 'I';
        m_strInstrumentLabel = m_strInstrument;
    }
    PortfolioCopy(key.code, pair.depo_code);
    PortfolioCopy(key.acct_num, pair.depo_num);
    PortfolioCopy(key.accounts, pair.depo_accounts);
    if (CAssetMyFirmItem whole = key; g_pAssetMyFirmDataObject->Find(whole)) {
        // The holding of the order's asset code, never more than the instrument's whole free amount.
        CAssetMyFirmItem coded = key;
        coded.SetICode(m_strAssetCode);
        if (g_pAssetMyFirmDataObject->Find(coded)) {
            // Available is the smaller free amount: 70 for the whole and 100 for the code show 70.
            // Total comes from the coded row alone, so with 20 blocked it is 120.
            const bool wholeIsLess = CompareBcd(whole.free, kBcdMoney, coded.free, kBcdMoney) < 0;
            m_strAssetAvailable = PortfolioAmount(wholeIsLess ? whole.free : coded.free, 0);
            m_strAssetTotal = PortfolioSum(coded.free, coded.blocked, 0);
            m_strAssetBlocked = PortfolioAmount(coded.blocked, 0);
            m_strAssetInitial = PortfolioAmount(coded.initial, 0);
            m_strDepoAccount = PortfolioField(coded.acct_num);
            m_assetWatcher.SetObjectId(coded.id, GetSafeHwnd());
        }
    }
    CAssetMyFirmItem cash;
    cash.SetFirmName(g_strLoginName1.Get());
    cash.SetName(money);
    cash.active_type = 'M';
    cash.SetICode(kPortfolioNoAssetCode);
    PortfolioCopy(cash.code, pair.bank_code);
    PortfolioCopy(cash.acct_num, pair.bank_num);
    PortfolioCopy(cash.accounts, pair.bank_accounts);
    if (!g_pAssetMyFirmDataObject->Find(cash))
        return;
    m_strMoneyAvailable = PortfolioAmount(cash.free, 2);
    m_strMoneyBlocked = PortfolioAmount(cash.blocked, 2);
    m_strMoneyTotal = PortfolioSum(cash.free, cash.blocked, 2);
    m_strMoneyInitial = PortfolioAmount(cash.initial, 2);
    m_strBankAccount = PortfolioField(cash.acct_num);
    m_moneyWatcher.SetObjectId(cash.id, GetSafeHwnd());
}

bool CStockOrderPortfolioDlg::IsOwnWatcher(WPARAM watcher) const
{
    for (const CFEDataObject* own : {static_cast<const CFEDataObject*>(&m_limitWatcher),
                                     static_cast<const CFEDataObject*>(&m_moneyWatcher),
                                     static_cast<const CFEDataObject*>(&m_assetWatcher)})
        if (watcher == reinterpret_cast<WPARAM>(own))
            return true;
    return false;
}

void CStockOrderPortfolioDlg::SettleRows()
{
    if (!m_pModel)
        return;
    // Taking the lock is all that is done here. It is given back on return, so the refresh that
    // follows does not run under it.
    const TableLock lock = m_pModel->OwnOrders().LockRows();
}
