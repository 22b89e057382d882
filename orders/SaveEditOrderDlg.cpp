/*
 * Edits a restored order in a modal dialog that is bound straight to the caller's row.
 * EditSavedOrder proves the instrument exists, the constructor copies the row's price, flags and
 * duration into members, and DoDataExchange moves values between these, the row and the controls.
 * Customer, price, quantity and memo reach the row at each saving exchange, so a cancelled dialog
 * can leave them changed; flags, duration, issue code and pay condition follow only in OnOK.
 * m_bBound and m_bExchanging keep notifications raised by an exchange from starting another one.
 */
#include "orders/SaveEditOrderDlg.h"

#include "orders/OrderHelpers.h"
#include "orders/OrderPictures.h"
#include "orders/OrderRoute.h"
#include "orders/resources/SaveRestoreSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/dialogs/CurAmountExchange.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "link/XHandle.h"
#include "platform/os/CodePage.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssueCode.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr UINT kSaveEditIssueNotFound = 229;  // "Error: Issue not found"
constexpr UINT kSaveEditBuyText = 314;        // "BUY"
constexpr UINT kSaveEditSellText = 315;       // "SELL"

}  // namespace

CSaveEditOrderDlg::CSaveEditOrderDlg(const QString& title, CRestoredItem* row, Window* parent,
                                     StreamRegistry& registry)
    : CFECurDlg(FE_VIEWRATE, IDD_SAVEEDITORDER, parent),
      m_pRow(row),
      m_strTitle(title),
      m_pairs(registry),
      m_assets(registry),
      m_customerCombo(&m_pairs, 0),
      m_assetCombo(&m_assets)
{
    m_issue.name = m_pRow->issue_name;
    LookupIssue(m_issue);
    if (m_pRow->settl_pair.isEmpty())
        m_pRow->settl_pair = GetDefaultCustomer(m_issue.depo_accounts, m_issue.name);
    // Taken after the default was filled in, so that ApplyPayCondition does not see the default
    // itself as a change of customer.
    m_strInitialCustomer = m_pRow->settl_pair;
    m_issueRate = CurRate(m_issue.price_currency);
    m_issueRate.Lookup();
    // The amount starts in the instrument's own currency; m_price.rate says which currency
    // m_price.amount is in, and the way back to the row converts from it.
    m_price.rate = m_issueRate;
    CopyBcd(m_price.amount, m_pRow->price, kBcdPrice);
    // The duration opens on the row's: "Day" until an edit chose another.
    m_nDuration = m_pRow->duration;
    m_nEvening = m_pRow->evening;
    m_nAllOrNone = m_pRow->all_non;
    m_nNamed = m_pRow->named;
    m_sideBox.m_bBuy = !m_pRow->IsAsk();
    m_sideBox.m_nBuyText = kSaveEditBuyText;
    m_sideBox.m_nSellText = kSaveEditSellText;
    MapControl(CBN_EDITCHANGE, IDC_SE_CUSTOMER, [this] { OnCustomerEdit(); });
    MapCommand(ID_FAVORITES_CUST, [this] { ChooseFavouriteCustomer(); });
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9,
                    [this](UINT id) { TakeCustomer(GetShellServices().GetFavouriteCustomer(id)); });
    MapMessage(WM_FE_SETVIEWRATE, &CSaveEditOrderDlg::OnEditSetViewRate);
}

// The window goes while the member controls still exist and OnDestroy still dispatches to this
// class; from the base destructor it no longer would.
CSaveEditOrderDlg::~CSaveEditOrderDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Binds the issue combo to the instrument and the row's present customer, so it has to run again
// whenever settl_pair was edited. The wait is left out when this thread already holds the table
// lock.
void CSaveEditOrderDlg::BindAssets()
{
    m_assets.BindInstrumentCombo(m_assetCombo, m_issue.name, m_pRow->settl_pair,
                                 GetSettlPairGroup(m_issue.depo_accounts));
    try {
        if (!TableLock::HeldByThisThread())
            m_assets.WaitSynchronized(kSaveEditListWait);
    } catch (const XHandle&) {
        // Filled as its rows come.
    }
}

BOOL CSaveEditOrderDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_SAVEEDITORDER, this);
    m_assetCombo.SubclassDlgItem(IDC_SE_ISSUE, this);
    BindAssets();
    // Only a sell order lets the issue be chosen. It is edited as the short code in
    // m_strIssueCode, which OnOK turns back into i_code; for a buy the combo is disabled and left
    // out of the exchange.
    if (m_pRow->IsAsk())
        m_strIssueCode = GetIssueCodeS(m_pRow->issue_name, m_pRow->i_code);
    else if (Window* issue = GetDlgItem(IDC_SE_ISSUE))
        issue->EnableWindow(FALSE);
    m_bitmap.LoadFromImage(OrderButtonPicture(kOrderPictureFavourites));
    if (Window* button = GetDlgItem(ID_FAVORITES_CUST))
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_bitmap));
    m_duration.m_strIssueName = m_pRow->issue_name;
    m_duration.Attach(GetDlgItem(IDC_SE_DURATION));
    m_duration.Rebuild();
    m_sideBox.SubclassDlgItem(IDC_SE_SIDE, this);
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_SE_MEMO, this);
    m_memoCombo.LimitText(31);

    // The customers of the instrument, in its settlement currency (any for an order-book instrument).
    const bool orderBook = (m_issue.type & kIssueFlagOrderBook) && (m_issue.type & kIssueFlagCcp);
    const QString currency = orderBook ? QString() : m_issue.settl_currency;
    if (m_pairs.CurrencyFilter() != currency)
        m_pairs.SetCurrency(currency);
    m_pairs.SetWatchedIssue(m_issue.name);
    try {
        if (!TableLock::HeldByThisThread())
            m_pairs.WaitSynchronized(kSaveEditListWait);
    } catch (const XHandle&) {
        // A list that cannot be waited for fills the combo as its rows come.
    }
    m_priceEdit.SetDigitLimits(-1, m_issue.frac < 0 ? -1 : m_issue.frac);
    // Runs after the lists were bound and the duration list was built, so that the row's values
    // meet filled controls.
    UpdateData(FALSE);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    if (!m_strTitle.isEmpty())
        SetWindowText(m_strTitle);
    return TRUE;
}

void CSaveEditOrderDlg::DoDataExchange(DataExchange* dx)
{
    // An exchange can be entered again from within; only the outermost call clears the flag, so
    // that handlers stay quiet until all controls are done.
    const bool outer = !m_bExchanging;
    m_bExchanging = true;
    CFECurDlg::DoDataExchange(dx);
    // First exchange only. m_bExchanging is already set, so the message below changes the view
    // rate without OnEditSetViewRate calling UpdateData from inside this exchange. SendMessage
    // returns after the handling, which keeps the pointer to the local string valid.
    if (!m_bBound) {
        m_customerCombo.SubclassDlgItem(IDC_SE_CUSTOMER, this);
        m_bBound = true;
        // The price is shown in the instrument's own currency from the first exchange on.
        const QString code = m_issueRate.currency;
        SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code), 0);
    }
    DDX_CBString(dx, IDC_SE_CUSTOMER, m_pRow->settl_pair);
    if (!dx->m_bSaveAndValidate)
        SetDlgItemText(IDC_SE_INSTRUMENT, QStringLiteral(" ") + m_pRow->issue_name);
    DDX_Control(dx, IDC_SE_PRICE, m_priceEdit);
    DDX_Control(dx, IDC_SE_QUANTITY, m_qtyEdit);
    if (m_assetCombo.GetSafeHwnd() && m_pRow->IsAsk())
        DDX_DataKeyCombo(dx, IDC_SE_ISSUE, m_strIssueCode);
    const QString issueName = m_pRow->issue_name;
    const BcdTextConverter issuePrice = [issueName](QString& text, std::uint8_t* value, BcdFormat format, int direction) {
        ExchangeIssuePrice(text, value, format, issueName, direction == kBcdTextLoad);
    };
    DDX_CurAmount(dx, m_priceEdit, m_price, m_rate, &issuePrice);
    if (dx->m_bSaveAndValidate) {
        // Back into the instrument's currency; a price that cannot be converted leaves the row's.
        std::uint8_t price[8];
        // The target rate comes first, the source rate second. With the view in USD and an
        // instrument priced in EUR, the typed dollars become euros in the local buffer, and the
        // row's price is replaced only once that succeeded.
        try {
            if (ConvertCurrencyAmount(m_issueRate, kBcdPrice, m_price.rate, m_price.amount, price) == kResultOk)
                CopyBcd(m_pRow->price, price, kBcdPrice);
        } catch (const XHandle&) {
        }
    }
    DDX_BcdText(nullptr, m_pRow->qty, dx, m_qtyEdit, kBcdQuantity);
    DDX_CBString(dx, IDC_SE_MEMO, m_pRow->memo);
    // The combo has no window until OnInitDialog attaches it; until then, and when nothing is
    // selected, the members keep their values. An entry is found by duration and evening flag
    // together.
    if (m_duration.Combo().GetSafeHwnd()) {
        if (dx->m_bSaveAndValidate) {
            if (const DropListEntry* entry = m_duration.GetSelectedEntry()) {
                m_nDuration = entry->value;
                m_nEvening = entry->evening;
            }
        } else {
            m_duration.Combo().SetCurSel(m_duration.Find(m_nDuration, m_nEvening));
        }
    }
    DDX_Check(dx, IDC_SE_AON, m_nAllOrNone);
    DDX_Check(dx, IDC_SE_NAMED, m_nNamed);
    if (outer)
        m_bExchanging = false;
}

BOOL CSaveEditOrderDlg::PreTranslateMessage(MSG* msg)
{
    // Accelerators come before the base class, whose dialog handling could otherwise use up the
    // key.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CFECurDlg::PreTranslateMessage(msg);
}

// Each edit of the customer stores the typed text in the row, rebinds the issue combo to it and
// shows the row again. Writing the text back moves the cursor, hence its position is kept and
// restored; -1 means there is no line edit.
void CSaveEditOrderDlg::OnCustomerEdit()
{
    if (!m_bBound || m_bExchanging)
        return;
    auto* combo = qobject_cast<QComboBox*>(m_customerCombo.GetWidget());
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    const int cursor = edit ? edit->cursorPosition() : -1;
    UpdateData(TRUE);
    BindAssets();
    UpdateData(FALSE);
    if (edit && cursor >= 0)
        edit->setCursorPosition(cursor);
}

void CSaveEditOrderDlg::TakeCustomer(const QString& customer)
{
    // Saves what was typed in the other controls first; the load below would otherwise put the
    // row's older values over it.
    UpdateData(TRUE);
    m_pRow->settl_pair = customer;
    UpdateData(FALSE);
}

void CSaveEditOrderDlg::ChooseFavouriteCustomer()
{
    QString selection;
    if (GetShellServices().RunFavorites(0, this, &selection))
        TakeCustomer(selection);
}

LRESULT CSaveEditOrderDlg::OnEditSetViewRate(WPARAM wParam, LPARAM lParam)
{
    const QString code = ViewRateText(wParam);
    // The amount has to be read while m_rate is still the currency it was typed in, and shown
    // again after the switch. Read afterwards, a typed 100 USD would count as 100 of the new
    // currency. An empty code or the present currency needs no exchange.
    const bool exchanged = m_bBound && !m_bExchanging && !code.isEmpty() && code != m_rate.currency;
    if (exchanged)
        UpdateData(TRUE);
    const LRESULT result = OnSetViewRate(wParam, lParam);
    if (exchanged)
        UpdateData(FALSE);
    return result;
}

// Works on the customer just stored by UpdateData. The row's pay condition stays when the new
// customer has no own currency, when that currency equals the first customer's, or when it has no
// letter.
void CSaveEditOrderDlg::ApplyPayCondition()
{
    QString current;
    if (!OwnSettlPairCurrency(m_issue, m_pRow->settl_pair, current))
        return;
    QString initial;
    if (OwnSettlPairCurrency(m_issue, m_strInitialCustomer, initial) && initial == current)
        return;
    QString letter;
    if (PayConditionLetterOfCurrency(current, letter) && !letter.isEmpty()) {
        const std::string narrow = Utf16ToCodePage(letter.left(1).toStdU16String());
        if (!narrow.empty())
            m_pRow->paycond = narrow[0];
    }
}

void CSaveEditOrderDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_pRow->all_non = static_cast<std::uint8_t>(m_nAllOrNone);
    m_pRow->named = m_nNamed;
    m_pRow->duration = m_nDuration;
    m_pRow->evening = m_nEvening;
    // An empty result leaves the row's issue code as it was.
    const QString code = GetICodeByShortCode(m_pRow->issue_name, m_strIssueCode);
    if (!code.isEmpty())
        m_pRow->i_code = code;
    // Without a customer the dialog stays open with the focus on that field.
    if (m_pRow->settl_pair.trimmed().isEmpty()) {
        m_customerCombo.SetFocus();
        return;
    }
    ApplyPayCondition();
    EndDialog(IDOK);
}

void CSaveEditOrderDlg::OnDestroy()
{
    CFECurDlg::OnDestroy();
    // The toolkit must not keep this dialog as its active window once it is destroyed.
    SetActiveToolkitWindow(nullptr);
}

int EditSavedOrder(const QString& title, CRestoredItem& row, Window* parent, StreamRegistry& registry)
{
    // The constructor ignores the result of its own lookup, so the instrument has to be tested
    // before the dialog is built.
    CIssuesWideItem issue(row.issue_name);
    if (!LookupIssue(issue)) {
        row.system_message = MakeLocalizedString(kSaveEditIssueNotFound);
        return -1;
    }
    CSaveEditOrderDlg dialog(title, &row, parent, registry);
    return dialog.DoModal() == IDOK ? 1 : 0;
}
