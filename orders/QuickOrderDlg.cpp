/*
 * Turns one quote record into an order that the trader can adjust, check and send. The dialog
 * edits the caller's record in place, while the chosen tab and the record's side together decide
 * between buy and sell and which quantity is used. OnSend reads the controls, sets the pay
 * condition and checks the limits; SendOrder then starts the transaction, for which
 * ComposeQuickOrder fills one of two message kinds. SendPrice is the common source of the price
 * for the label, the check, the message and a failed order handed over, so these agree.
 */
#include "orders/QuickOrderDlg.h"

#include "orders/CheckPriceDlg.h"
#include "orders/NamedBox.h"
#include "orders/OrderCheck.h"
#include "orders/OrderHelpers.h"
#include "orders/OrderPictures.h"
#include "orders/OrderRoute.h"
#include "orders/StockOrderCompose.h"
#include "orders/resources/QuickOrderSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/CurAmountExchange.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "link/Bcd.h"
#include "link/Transactions.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/DefaultCustomer.h"
#include "tables/Firm.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteItem.h"
#include "tables/ReferenceLists.h"
#include "tables/RoundBcdToScale.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr UINT kQuickOrderIssueNotFound = 229;
constexpr UINT kQuickOrderSendingCanceled = 308;
constexpr UINT kQuickOrderInvalidData = 313;
constexpr UINT kQuickOrderBuyText = 314;
constexpr UINT kQuickOrderSellText = 315;
constexpr UINT kQuickOrderSendText = 372;
constexpr UINT kQuickOrderSendAsNewText = 373;
constexpr UINT kQuickOrderErrorText = 238;
constexpr UINT kQuickOrderTabTexts = 57656;

constexpr std::uint32_t kQuickOrderAllOrNone = 0x10;
constexpr std::uint32_t kQuickOrderAssetChoice = 0x200;
// A record of this order type gets no digit limits in the price edit, no issue-based price text
// and no all-or-none box, and SendPrice does not round its price to the issue's price digits.
constexpr int kQuickOrderCsType = 2;
constexpr std::int32_t kQuickOrderReplySeverity = 128;

std::string QuickOrderNarrow(const QString& text) { return Utf16ToCodePage(text.toStdU16String()); }

// The colour of the price in the instrument's own currency.
COLORREF QuickOrderCurrencyColour(const QString& currency, COLORREF fallback)
{
    if (currency == QLatin1String("USD"))
        return RGB(0, 102, 0);
    if (currency == QLatin1String("RUR"))
        return RGB(144, 64, 0);
    if (currency == QLatin1String("EUR"))
        return RGB(66, 66, 66);
    // Other currencies keep the colour passed in, which for the price label is the one the device
    // context already has.
    return fallback;
}

void QuickOrderEnable(Window* dialog, int id, bool enable)
{
    if (Window* control = dialog->GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

}  // namespace

// The record is borrowed and written to, so it has to outlive the dialog. The summed quantity is
// copied when given, so the caller's buffer is not needed afterwards.
CQuickOrderDlg::CQuickOrderDlg(CQuoteItem* record, const std::uint8_t* summedQty, Window* parent, bool handOver,
                               StreamRegistry& registry)
    : CFECurDlg(FE_VIEWRATE, IDD_QUICK_ORDER, parent),
      m_pRecord(record),
      m_bHandOver(handOver),
      m_pairs(registry),
      m_assets(registry),
      m_customerCombo(&m_pairs, 0),
      m_assetCombo(&m_assets)
{
    if (summedQty)
        CopyBcd(m_summedQty, summedQty, kBcdQuantity);
    CIssuesWideItem issue;
    if (LookupInstrument(issue)) {
        // A row of another firm carries that firm's settlement pair: never the user's customer.
        QString currency;
        // The pair is replaced by the default customer when it is empty or when no own currency is
        // found for it; a pair that passes both tests is kept.
        if (m_pRecord->settl_pair.isEmpty() || !OwnSettlPairCurrency(issue, m_pRecord->settl_pair, currency))
            m_pRecord->settl_pair = GetDefaultCustomer(issue.depo_accounts, issue.name);
        m_priceRate = CurRate(issue.price_currency);
        m_priceRate.Lookup();
    }
    // The amount and its rate belong together, as later conversions start from this rate. It is
    // therefore copied only after the lookup above has filled it.
    m_price.rate = m_priceRate;
    CopyBcd(m_price.amount, m_pRecord->price, kBcdPrice);
    m_sideBox.m_nBuyText = kQuickOrderBuyText;
    m_sideBox.m_nSellText = kQuickOrderSellText;
    MapQuickOrderMessages();
}

// The window goes while the edits, combos and tabs attached to it still exist; as members they are
// destroyed only after this body.
CQuickOrderDlg::~CQuickOrderDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CQuickOrderDlg::MapQuickOrderMessages()
{
    MapControl(CBN_EDITCHANGE, IDC_QO_CUSTOMER, [this] { OnCustomerEdit(); });
    MapCommand(IDC_QO_SEND, [this] { OnSend(); });
    MapControl(EN_CHANGE, IDC_QO_PRICE, [this] { OnPriceChanged(); });
    MapNotify(FTN_TABCHANGED, IDC_QO_TABS, [this](NMHDR* header, LRESULT*) {
        OnTabChanged(reinterpret_cast<NMFOLDERTAB*>(header)->iItem);
    });
    MapMessage(WM_FE_SETVIEWRATE, &CQuickOrderDlg::OnQuickSetViewRate);
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9, [this](UINT id) { OnFavouriteCustomer(id); });
    MapCommand(ID_FAVORITES_CUST, [this] { ChooseFavouriteCustomer(); });
    MapMessage(WM_FE_DEFCUSTCHANGED, &CQuickOrderDlg::OnDefaultCustomerChanged);
}

bool CQuickOrderDlg::LookupInstrument(CIssuesWideItem& issue) const
{
    issue.name = m_pRecord->issue_name;
    return !issue.name.isEmpty() && LookupIssue(issue);
}

// A precision below 2 counts as not set by the issue: 4 stays 4, while 1 or 0 gives way to the
// general price precision.
int CQuickOrderDlg::PriceDigits(const CIssuesWideItem& issue) const
{
    return issue.prec < 2 ? GetPricePrecision() : issue.prec;
}

// True makes the order a buy. An IsAsk of 0 on the first tab and of 1 on the second match; the two
// mixed cases do not, nor does another IsAsk value. The price rounding, the asset field and the
// message side all follow from this answer.
bool CQuickOrderDlg::RecordMatchesSide() const
{
    const int ask = m_pRecord->IsAsk();
    return (ask == 0 && m_nSide == 0) || (ask == 1 && m_nSide == 1);
}

// The pointer leads into live storage, and the data exchange writes the typed quantity through it.
// On the second tab that is the record's own quantity, on the first the dialog's copy of the sum.
const std::uint8_t* CQuickOrderDlg::SendQuantity() const { return m_nSide == 1 ? m_pRecord->qty : m_summedQty; }

BOOL CQuickOrderDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_QUICK_ORDER, this);
    // The price is shown in the instrument's own currency from the first exchange on.
    CIssuesWideItem issue;
    const bool known = LookupInstrument(issue);
    if (known) {
        const QString code = issue.price_currency;
        // The message carries the address of a local string. SendMessage returns only when the
        // handler is done, so the string lives long enough; a posted message would not allow this.
        SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code), 0);
    }
    UpdateData(FALSE);
    // The memo is emptied after the first exchange, so the exchange at the end of this method is
    // what shows it empty.
    if (m_pRecord->type_wks == 1)
        m_pRecord->memo.clear();
    m_assetCombo.SubclassDlgItem(IDC_QO_ASSET, this);
    m_sideBox.SubclassDlgItem(IDC_QO_SIDE, this);
    if (known)
        BindAssets(issue);
    // Sets the side, captions and visible fields for the first tab. As m_bExchange is still false,
    // it neither reads the controls nor writes them back.
    OnTabChanged(0);
    m_tabs.CreateFromPlaceholder(this, IDC_QO_TABS);
    m_tabs.LoadTabs(kQuickOrderTabTexts);
    QuickOrderEnable(this, IDC_QO_AON,
                     known && (issue.type & kQuickOrderAllOrNone) && m_pRecord->order_type != kQuickOrderCsType);
    QuickOrderEnable(this, IDC_QO_ASSET, known && (issue.type & kIssueFlagHvn) && (issue.type & kQuickOrderAssetChoice));
    if (known) {
        // An instrument with both flags gets an empty currency filter for its settlement pairs;
        // otherwise the list is limited to the settlement currency. The filter is set only when it
        // differs from the present one.
        const bool orderBook = (issue.type & kIssueFlagOrderBook) && (issue.type & kIssueFlagCcp);
        const QString currency = orderBook ? QString() : issue.settl_currency;
        if (m_pairs.CurrencyFilter() != currency)
            m_pairs.SetCurrency(currency);
        m_pairs.SetWatchedIssue(issue.name);
        try {
            // The wait is skipped when this thread already holds a table lock, since the rows
            // waited for might need that lock to come in.
            if (!TableLock::HeldByThisThread())
                m_pairs.WaitSynchronized(kQuickOrderPairsWait);
        } catch (const XHandle&) {
            // A list that cannot be waited for fills the combo as its rows come.
        }
        if (m_pRecord->order_type != kQuickOrderCsType) {
            int integers = PriceDigits(issue);
            // Zero or negative digits are passed as -1, and so is a negative frac: 4 digits with a
            // frac of 2 give the limits 4 and 2.
            if (integers <= 0)
                integers = -1;
            m_priceEdit.SetDigitLimits(integers, issue.frac < 0 ? -1 : issue.frac);
        }
        SetDlgItemText(IDC_QO_INSTRUMENT, QStringLiteral(" ") + issue.name);
    }
    // From here on the change handlers act and a tab change exchanges data. Set any earlier, the
    // set-up above would have been taken for the trader's input.
    m_bExchange = true;
    m_bitmap.LoadFromImage(OrderButtonPicture(kOrderPictureFavourites));
    if (Window* button = GetDlgItem(IDC_QO_FAVOURITE_CUSTOMERS))
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_bitmap));
    // The list gets its instrument and its control before it is built. The default duration is
    // chosen after that and selected by the closing UpdateData(FALSE).
    m_duration.m_strIssueName = m_pRecord->issue_name;
    m_duration.Attach(GetDlgItem(IDC_QO_DURATION));
    m_duration.Rebuild();
    m_nDuration = known && (issue.type & (kIssueFlagHvn | kIssueFlagLoa)) ? kDurationDay : kDurationGtc;
    m_nEvening = 0;
    m_nAllOrNone = 0;
    m_nNamed = ApplyHiddenOrderKind(GetDlgItem(IDC_QO_NAMED), HiddenOrderKind(m_pRecord->issue_name));
    // A disabled box means the instrument decides, so its value is pinned and OnTabChanged keeps
    // it. Otherwise m_nForcedNamed is left as it is, and a negative value there lets the tab
    // decide.
    if (Window* named = GetDlgItem(IDC_QO_NAMED); named && !named->IsWindowEnabled())
        m_nForcedNamed = m_nNamed;
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_QO_MEMO, this);
    m_memoCombo.LimitText(31);
    m_customerCombo.SubclassDlgItem(IDC_QO_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    SetMenuFlags(2);
    UpdateData(FALSE);
    m_customerCombo.SetFocus();
    // FALSE tells the dialog manager that the focus has been set already; TRUE would move it to
    // the first control in tab order.
    return FALSE;
}

// Ties the asset list to the instrument and to the customer now in the record, so a changed
// customer needs another call, and the record must hold the new customer before it.
void CQuickOrderDlg::BindAssets(const CIssuesWideItem& issue)
{
    const QString pair = GetSettlPairGroup(issue.depo_accounts);
    m_assets.BindInstrumentCombo(m_assetCombo, issue.name, m_pRecord->settl_pair, pair);
    try {
        if (!TableLock::HeldByThisThread())
            m_assets.WaitSynchronized(kQuickOrderAssetsWait);
    } catch (const XHandle&) {
        // Filled as its rows come.
    }
}

// Exchanges can nest, and only the outermost one clears the flag. If an inner one did, the rest of
// the outer one's writes would reach OnPriceChanged and OnCustomerEdit as typing.
void CQuickOrderDlg::DoDataExchange(DataExchange* dx)
{
    // The edits' change notices of the dialog's own writes are not the trader's.
    const bool outer = !m_bExchanging;
    m_bExchanging = true;
    ExchangeControls(dx);
    if (outer)
        m_bExchanging = false;
}

void CQuickOrderDlg::ExchangeControls(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_QO_PRICE, m_priceEdit);
    DDX_Control(dx, IDC_QO_QUANTITY, m_qtyEdit);
    DDX_CBString(dx, IDC_QO_CUSTOMER, m_pRecord->settl_pair);
    DDX_CBString(dx, IDC_QO_MEMO, m_pRecord->memo);
    // The first exchange of OnInitDialog runs before the asset combo is attached, so the asset
    // code is left out of it.
    if (m_assetCombo.GetSafeHwnd())
        DDX_DataKeyCombo(dx, IDC_QO_ASSET, m_strAssetCode);
    DDX_Check(dx, IDC_QO_AON, m_nAllOrNone);
    DDX_Check(dx, IDC_QO_NAMED, m_nNamed);
    const QString issueName = m_pRecord->issue_name;
    // The converter keeps its own copy of the issue name, and the direction tells it whether text
    // is made from the value or read into it.
    const BcdTextConverter issuePrice = [issueName](QString& text, std::uint8_t* value, BcdFormat format, int direction) {
        ExchangeIssuePrice(text, value, format, issueName, direction == kBcdTextLoad);
    };
    DDX_CurAmount(dx, m_priceEdit, m_price, m_rate, m_pRecord->order_type == kQuickOrderCsType ? nullptr : &issuePrice);
    // The cast is needed because SendQuantity returns a const pointer, while saving stores the
    // typed quantity through it.
    DDX_BcdText(nullptr, const_cast<std::uint8_t*>(SendQuantity()), dx, m_qtyEdit, kBcdQuantity);
    // Until the duration list has its combo, the exchange ends here, so anything that does not
    // depend on that combo belongs above this line.
    if (!m_duration.Combo().GetSafeHwnd())
        return;
    if (dx->m_bSaveAndValidate) {
        // With no entry selected, the earlier duration and evening values stay. Loading goes the
        // other way and finds the entry by both values together.
        if (const DropListEntry* entry = m_duration.GetSelectedEntry()) {
            m_nDuration = entry->value;
            m_nEvening = entry->evening;
        }
    } else {
        m_duration.Combo().SetCurSel(m_duration.Find(m_nDuration, m_nEvening));
    }
}

BOOL CQuickOrderDlg::PreTranslateMessage(MSG* msg)
{
    // The dialog's own shortcuts are tried before the base class, which could otherwise use up the
    // key for dialog navigation. Messages outside the keyboard range go straight to the base.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CFECurDlg::PreTranslateMessage(msg);
}

void CQuickOrderDlg::OnTabChanged(int tab)
{
    // The controls are read while m_nSide still names the old tab, because the side picks where
    // the quantity is stored. A 500 typed on the first tab goes to the summed quantity, and the
    // second tab then shows the record's own.
    if (m_bExchange)
        UpdateData(TRUE);
    if (Window* customer = GetDlgItem(IDC_QO_CUSTOMER))
        customer->SetFocus();
    m_nSide = tab == 1 ? 1 : 0;
    // Where the instrument decides whether an order is named, the tab does not change it.
    if (m_nForcedNamed >= 0)
        m_nNamed = m_nForcedNamed;
    else
        m_nNamed = m_nSide == 1 && m_pRecord->visible == 1 ? 1 : 0;
    SetDlgItemText(IDC_QO_SEND, MakeLocalizedString(m_nSide == 0 ? kQuickOrderSendText : kQuickOrderSendAsNewText));
    // A buy shows the placeholder in place of the asset combo, since an asset code goes out with
    // sells only.
    const bool buy = RecordMatchesSide();
    if (Window* asset = GetDlgItem(IDC_QO_ASSET))
        asset->ShowWindow(buy ? SW_HIDE : SW_SHOW);
    if (Window* none = GetDlgItem(IDC_QO_NO_ASSET))
        none->ShowWindow(buy ? SW_SHOW : SW_HIDE);
    m_sideBox.m_bBuy = buy;
    if (m_sideBox.GetSafeHwnd())
        m_sideBox.Invalidate();
    // The label comes after the side is set, as a converted price is rounded one way for a buy and
    // the other way for a sell.
    UpdatePriceLabel();
    if (m_bExchange)
        UpdateData(FALSE);
}

// Shows the outgoing price only while the dialog is viewed in another currency than the
// instrument's. In the same currency, or with an unknown instrument, the label is emptied.
void CQuickOrderDlg::UpdatePriceLabel()
{
    QString text;
    CIssuesWideItem issue;
    if (LookupInstrument(issue) && m_rate.currency != issue.price_currency) {
        // The price as it will go out.
        std::uint8_t price[8] = {};
        SendPrice(issue, price);
        FormatIssuePriceText(kBcdPrice, price, text, issue);
    }
    SetDlgItemText(IDC_QO_PRICE_LABEL, text);
}

void CQuickOrderDlg::OnPriceChanged()
{
    // Notices that arrive during set-up or from the dialog's own writes are dropped. Reading the
    // controls in the middle of an exchange could take over half-written values.
    if (!m_bExchange || m_bExchanging)
        return;
    UpdateData(TRUE);
    UpdatePriceLabel();
}

const Brush* CQuickOrderDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const Brush* brush = CFECurDlg::OnCtlColor(dc, control, ctlColor);
    if (control && control->GetDlgCtrlID() == IDC_QO_PRICE_LABEL) {
        CIssuesWideItem issue;
        if (LookupInstrument(issue))
            dc->SetTextColor(QuickOrderCurrencyColour(issue.price_currency, dc->GetTextColor()));
    }
    return brush;
}

// Binds the asset list again to the customer typed so far. The closing exchange rewrites the
// combo's text, so the cursor position is saved first and put back, which lets the trader go on
// typing in the middle of a name.
void CQuickOrderDlg::OnCustomerEdit()
{
    if (!m_bExchange || m_bExchanging)
        return;
    auto* combo = qobject_cast<QComboBox*>(m_customerCombo.GetWidget());
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    const int cursor = edit ? edit->cursorPosition() : -1;
    UpdateData(TRUE);
    CIssuesWideItem issue;
    if (LookupInstrument(issue))
        BindAssets(issue);
    UpdateData(FALSE);
    if (edit && cursor >= 0)
        edit->setCursorPosition(cursor);
}

void CQuickOrderDlg::TakeCustomer(const QString& customer)
{
    // Reading the controls first keeps what is typed in the other fields; the exchange after the
    // change would otherwise overwrite it with older values.
    UpdateData(TRUE);
    m_pRecord->settl_pair = customer;
    UpdateData(FALSE);
}

void CQuickOrderDlg::OnFavouriteCustomer(UINT id) { TakeCustomer(GetShellServices().GetFavouriteCustomer(id)); }

void CQuickOrderDlg::ChooseFavouriteCustomer()
{
    QString selection;
    if (GetShellServices().RunFavorites(0, this, &selection))
        TakeCustomer(selection);
}

LRESULT CQuickOrderDlg::OnQuickSetViewRate(WPARAM wParam, LPARAM lParam)
{
    const QString code = ViewRateText(wParam);
    const bool exchanged = m_bExchange && !code.isEmpty() && code != m_rate.currency;
    // The typed price is read while m_rate still holds the old currency, then shown again in the
    // new one. During set-up, or when the currency does not change, both exchanges are left out.
    if (exchanged)
        UpdateData(TRUE);
    const LRESULT result = OnSetViewRate(wParam, lParam);
    if (m_tabs.GetSafeHwnd())
        m_tabs.SetTarget(m_backColor);
    UpdatePriceLabel();
    if (exchanged)
        UpdateData(FALSE);
    return result;
}

LRESULT CQuickOrderDlg::OnDefaultCustomerChanged(WPARAM, LPARAM)
{
    m_pairs.Reopen();
    return 0;
}

void CQuickOrderDlg::OnDestroy()
{
    CFECurDlg::OnDestroy();
    SetActiveToolkitWindow(nullptr);
}

void CQuickOrderDlg::OnOK()
{
    // Enter sends the order only while the setting is 0, which is also the default; with another
    // value the key does nothing here and the dialog stays open.
    if (GetTableServices().GetProfileInt("UseEnterForSend", "Value", 0) == 0)
        OnSend();
}

void CQuickOrderDlg::OnCancel() { Finish(IDCANCEL); }

void CQuickOrderDlg::Finish(int result)
{
    m_nEndResult = result;
    EndDialog(result);
}

// Takes the currency from the issue for an order-book instrument and from the customer's own pair
// otherwise. When no currency or letter is found, the record keeps the pay condition it had.
void CQuickOrderDlg::ApplyPayCondition(const CIssuesWideItem& issue)
{
    QString currency;
    const bool orderBook = (issue.type & kIssueFlagOrderBook) && (issue.type & kIssueFlagCcp);
    if (orderBook)
        currency = issue.settl_currency;
    else if (!OwnSettlPairCurrency(issue, m_pRecord->settl_pair, currency))
        return;
    QString letter;
    if (PayConditionLetterOfCurrency(currency, letter) && !letter.isEmpty())
        m_pRecord->paycond = QuickOrderNarrow(letter.left(1)).c_str()[0];
}

// Each step can end the attempt with the dialog still open: a failed exchange, an empty customer,
// an unknown instrument, a rejected check or a declined warning. Only SendOrder closes it, whether
// the sending succeeds or not.
void CQuickOrderDlg::OnSend()
{
    if (!UpdateData(TRUE))
        return;
    if (m_pRecord->settl_pair.isEmpty()) {
        if (Window* customer = GetDlgItem(IDC_QO_CUSTOMER))
            customer->SetFocus();
        return;
    }
    CIssuesWideItem issue;
    if (!LookupInstrument(issue)) {
        m_strStatus = MakeLocalizedString(kQuickOrderIssueNotFound);
        ShowWarningBox(m_strStatus, this);
        return;
    }
    ApplyPayCondition(issue);
    CheckOrder(m_strStatus);
    switch (m_nCheckResult) {
    case kOrderCheckPassed:
        SendOrder();
        break;
    case kOrderCheckRejected:
        ShowWarningBox(m_strStatus, this);
        break;
    case kOrderCheckWarning:
        if (CCheckPriceDlg(m_strStatus, this).DoModal() == IDOK) {
            // The trader's consent turns the warning into a pass, and the order goes out without a
            // second check.
            m_nCheckResult = kOrderCheckPassed;
            SendOrder();
        } else {
            m_strStatus = MakeLocalizedString(kQuickOrderSendingCanceled);
            ShowWarningBox(m_strStatus, this);
        }
        break;
    default:
        // The instrument went from the table between the two looks: nothing is sent, the trader decides.
        m_strStatus = MakeLocalizedString(kQuickOrderIssueNotFound);
        ShowWarningBox(m_strStatus, this);
        break;
    }
}

bool CQuickOrderDlg::CheckOrder(QString& text)
{
    CIssuesWideItem issue;
    if (!LookupInstrument(issue))
        return false;
    // The price checked is the one that goes out, in the currency it is in.
    std::uint8_t price[8] = {};
    SendPrice(issue, price);
    // Price, quantity and side come from the same helpers that fill the message, so the limits are
    // tested on the values to be sent.
    m_nCheckResult =
        CheckOrderLimits(issue.price_currency, price, m_pRecord->issue_name, SendQuantity(), RecordMatchesSide(), text);
    return m_nCheckResult == kOrderCheckPassed;
}

void CQuickOrderDlg::SendOrder()
{
    if (DoTransaction('N')) {
        Finish(IDOK);
        return;
    }
    HandOverFailedOrder();
    Finish(IDCANCEL);
}

// Builds a table of one row holding the instrument, the reply text and a fixed severity. The
// ErrCode column is added but given no value.
CDataDriver CQuickOrderDlg::MakeReplyRecords(const QString& issueName, const QString& text)
{
    CDataDriver reply;
    reply.SetTableName(QStringLiteral("Reply"));
    const int issueColumn = reply.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    const int replyColumn = reply.AddColumn(QStringLiteral("Reply"), kColTextA, 0, 0);
    const int severityColumn = reply.AddColumn(QStringLiteral("Severity"), kColUint, 0, 0);
    reply.AddColumn(QStringLiteral("ErrCode"), kColUint, 0, 0);
    const int row = reply.AddRows(1);
    reply.SetString(row, issueColumn, issueName);
    reply.SetString(row, replyColumn, text);
    reply.SetInt(row, severityColumn, kQuickOrderReplySeverity);
    return reply;
}

// Opens the entry page twice, first with the order and then with the reply text for the same kind
// of page. If handing over is off, or the page does not take the order, the text appears in a
// message box instead.
void CQuickOrderDlg::HandOverFailedOrder()
{
    if (m_bHandOver) {
        // The page shows the order that failed: the price and quantity sent, in the instrument's currency.
        CIssuesWideItem issue;
        // The record's price is overwritten in the instrument's currency, which matches the rate
        // given to ExportRecord below. SendPrice reads m_price and not the record, so the price is
        // not converted twice.
        if (LookupInstrument(issue))
            SendPrice(issue, m_pRecord->price);
        CopyBcd(m_pRecord->qty, SendQuantity(), kBcdQuantity);
        m_pRecord->id = 0;
        CDataDriver order;
        m_pRecord->ExportRecord(order, &m_priceRate);
        const int kind = RecordMatchesSide() ? kEntryBuyOrder : kEntrySellOrder;
        if (GetShellServices().OpenEntryPage(&order, kind)) {
            CDataDriver reply = MakeReplyRecords(m_pRecord->issue_name, m_strStatus);
            GetShellServices().OpenEntryPage(&reply, kind);
            return;
        }
    }
    AfxMessageBox(m_strStatus, MB_ICONERROR);
}

void CQuickOrderDlg::SendPrice(const CIssuesWideItem& issue, std::uint8_t (&price)[8])
{
    const bool converted = m_rate.currency != issue.price_currency;
    // There are two ways to round. A price already in the instrument's currency is rounded here to
    // its price digits, and a converted one is taken unrounded, because rounding it here would
    // spoil the rounding by side below.
    if (m_pRecord->order_type == kQuickOrderCsType || converted)
        CopyBcd(price, m_price.ToCurrency(issue.price_currency), kBcdPrice);
    else
        CopyBcd(price, m_price.ToCurrencyRounded(issue.price_currency, PriceDigits(issue)), kBcdPrice);
    if (!converted)
        return;
    // A converted price is brought to the instrument's digits by side, never rounded to the nearest: a
    // buy never goes out above, a sell never below, what the trader typed.
    CIssuesWideItem scale = issue;
    int decimals = 0;
    if (m_pRecord->order_type != kQuickOrderCsType && GetDisplayDecimals(price, kBcdPrice, PriceDigits(issue), issue.frac, decimals))
        scale.frac = decimals;
    // If two decimals are the only limit, a converted 10.237 goes out as 10.23 for a buy and 10.24
    // for a sell. The scale is a copy, so the caller's issue keeps its own frac.
    RoundBcdToScale(scale, price, RecordMatchesSide());
}

bool CQuickOrderDlg::FillQuickMsgOrder(const CIssuesWideItem& issue, MsgOrder& order)
{
    // The page's own composer with the values of this dialog: the price already in the instrument's
    // currency, so that it is taken as it is.
    StockOrderForm form;
    form.side = RecordMatchesSide() ? 0 : 1;
    form.issueName = issue.name;
    SendPrice(issue, form.price);
    CopyBcd(form.qty, SendQuantity(), kBcdQuantity);
    form.payCondition = FindSettlPairForFirm(issue.depo_accounts, m_pRecord->settl_pair);
    form.memo = m_pRecord->memo;
    form.allOrNone = m_nAllOrNone != 0;
    form.orderType = 1;
    form.cs = m_pRecord->order_type == kQuickOrderCsType;
    form.catalyst = 1;
    form.duration = static_cast<std::uint16_t>(m_nDuration);
    form.evening = m_nEvening;
    form.visible = m_nNamed == 1 ? 1 : 0;
    form.settlPair = m_pRecord->settl_pair;
    // Only a sell names an asset. A short code with no match in the list is sent as twelve blanks,
    // not as an empty text.
    if (!form.IsBuy()) {
        const QString code = m_assets.GetICodeByShortCode(m_strAssetCode);
        form.assetIssueCode = code.isEmpty() ? QString(12, QLatin1Char(' ')) : code;
    }
    form.viewCurrency = issue.price_currency;
    if (!FillStockMsgOrder(form, 'N', order, m_strStatus))
        return false;
    // The quick order blocks no money of its own: the exchange takes the amount from the order.
    SetBcdZero(order.max_asset, kBcdMoney);
    return true;
}

bool CQuickOrderDlg::FillQuickQuoteOrder(const CIssuesWideItem& issue, MsgQuoteOrder& order)
{
    CParticipantItem firm(QString{});
    // Returning here sets no text of its own, so the general one that ComposeQuickOrder put in
    // m_strStatus beforehand stays.
    if (!FindOwnFirm(firm))
        return false;
    order = MsgQuoteOrder{};
    order.msg_action = 'N';
    order.reply_flag = 0xFFFFFFFFu;
    order.type = RecordMatchesSide() ? 'B' : 'A';
    order.issueID = static_cast<std::uint32_t>(issue.id);
    order.firmID = static_cast<std::uint32_t>(firm.id);
    SendPrice(issue, order.price);
    CopyBcd(order.qty, SendQuantity(), kBcdQuantity);
    const std::string paycond = QuickOrderNarrow(FindSettlPairForFirm(issue.depo_accounts, m_pRecord->settl_pair));
    // The message takes one character: the first letter of the pay condition, or a blank when none
    // is found.
    order.paycond = paycond.empty() ? ' ' : paycond[0];
    // A text the message field does not accept raises an exception; its wording becomes the status
    // and the order is not composed.
    try {
        SetTransactionText(order, &MsgQuoteOrder::issue_name, QuickOrderNarrow(issue.name));
        SetTransactionText(order, &MsgQuoteOrder::memo, QuickOrderNarrow(m_pRecord->memo));
        SetTransactionText(order, &MsgQuoteOrder::settl_pair, QuickOrderNarrow(m_pRecord->settl_pair));
    } catch (const TransactionTextError& error) {
        m_strStatus = QString::fromLatin1(error.what());
        return false;
    }
    order.leave = static_cast<std::uint16_t>(m_nDuration);
    order.visible = m_nNamed == 1 ? 1 : 0;
    order.e_s = m_nEvening;
    return true;
}

BOOL CQuickOrderDlg::ComposeQuickOrder(int, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    *sync = TRUE;
    CIssuesWideItem issue;
    CParticipantItem firm(QString{});
    if (!LookupInstrument(issue) || !FindOwnFirm(firm)) {
        // The empty status lets OnQuickOrderFailed put in its general error text, instead of
        // showing one left from an earlier step.
        m_strStatus.clear();
        return FALSE;
    }
    // This general text is set before the message is filled, so that a more specific one from the
    // steps below can replace it.
    m_strStatus = MakeLocalizedString(kQuickOrderInvalidData);
    UpdateData(TRUE);
    const std::uint16_t type = ChooseOrderMessageType(issue.type);
    bool composed = false;
    if (type == kMsgTypeQuoteOrder) {
        MsgQuoteOrder order;
        composed = FillQuickQuoteOrder(issue, order) && PutQuoteOrderRequest(order, *record, request, m_strStatus);
    } else {
        MsgOrder order;
        composed = FillQuickMsgOrder(issue, order) && PutOrderRequest(order, type, *record, request, m_strStatus);
        if (composed) {
            LarnixPrint("%s\n", StockOrderTraceLine(order).c_str());
            // The guard is asked last, once the order has been composed and traced, and only on
            // this branch. A refusal counts as a failed composition.
            composed = m_sendGuard.Pass(m_strStatus);
        }
    }
    if (!composed)
        UpdateData(FALSE);
    return composed ? TRUE : FALSE;
}

BOOL CQuickOrderDlg::OnQuickOrderReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    // The memo is saved before the reply is judged, so the memo of a refused order can be picked
    // again too.
    m_memoCombo.SaveToHistory();
    return JudgeTransactionReply(record, reply, sent, m_strStatus, kReplyBeepOnError | kReplyRefuse201);
}

void CQuickOrderDlg::OnQuickOrderFailed()
{
    // A reason found earlier is kept; the general text only fills an empty status.
    if (m_strStatus.isEmpty())
        m_strStatus = MakeLocalizedString(kQuickOrderErrorText);
    ShowWarningBox(m_strStatus, this);
}

// Returns 0 without opening a dialog when the record names no known instrument, otherwise the
// dialog's result. The record is edited in place, so changes made in the dialog can remain in it
// even after a cancel.
int RunQuickOrder(CQuoteItem& record, const std::uint8_t* summedQty, Window* parent, bool handOver,
                  StreamRegistry& registry)
{
    CIssuesWideItem issue(record.issue_name);
    if (record.issue_name.isEmpty() || !LookupIssue(issue))
        return 0;
    CQuickOrderDlg dialog(&record, summedQty, parent, handOver, registry);
    return static_cast<int>(dialog.DoModal());
}
