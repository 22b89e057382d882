/*
 * Runs the page on which a trade report is entered, sent, followed and answered. Field values live
 * in m_model: handlers pull the controls into it, let it recompute, and push the result back,
 * while m_nUpdate keeps the page's own writes from being taken for user input. Refresh ties the
 * model to the tables by narrowing the currency and issue lists, working out limits and pointing
 * the watchers at the rows used. Submitting validates the model, composes the message and sends
 * it. Later changes of the watched report arrive as WM_FE_WATCHCHANGED and refill the page.
 */
#include "trades/TradeDlg.h"

#include "trades/ReportPrint.h"
#include "trades/TradeDecimal.h"
#include "trades/TradePageHelpers.h"
#include "trades/TradeReportCompose.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/output/PrintSettings.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/MomentText.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/Firm.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssueCode.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kTradeQuantityId = 5180;  // IDC_QUANTITY
constexpr int kTradeMomentId = 5143;    // IDC_MOMENT
constexpr COLORREF kTradeBusyText = 0x00007F;  // RGB(127, 0, 0)

}  // namespace

// --- the counterparty combo

void CTradeContraCombo::Refill(int reason)
{
    CIssueDataKeyCombo::Refill(reason);
    // "CS" is added by hand and is no row of the data object, so it is checked again after each
    // refill.
    SyncClearingCounterparty();
}

void CTradeContraCombo::SetWithClearingCounterparty(bool with)
{
    // The wish is kept even without a window; the next Refill applies it.
    m_bWithCS = with;
    SyncClearingCounterparty();
}

void CTradeContraCombo::SyncClearingCounterparty()
{
    if (!GetSafeHwnd())
        return;
    const QString cs = QStringLiteral("CS");
    // The exact search makes repeated calls harmless: "CS" is added when missing and wanted,
    // deleted when present and unwanted, and otherwise left alone.
    const int at = FindStringExact(-1, cs);
    if (m_bWithCS && at < 0)
        AddString(cs);
    else if (!m_bWithCS && at >= 0)
        DeleteString(at);
}

// --- the price currencies

bool CTradeDlg::CPrCurrDO::SetPercentPrices(bool percent)
{
    // The exchange returns the old value, so the list is reopened only on a real change. The
    // result tells the caller whether there is a reopened list to wait for.
    if (m_bPercent.exchange(percent) == percent)
        return false;
    Reopen();
    return true;
}

bool CTradeDlg::CPrCurrDO::AcceptCurrency(const CCurrencyItem& item) const
{
    // With percent prices on, "PCT" alone passes; with them off, everything except "PCT" does.
    return (item.item_name == QLatin1String("PCT")) == m_bPercent.load();
}

// Runs on the stream's thread with the registry lock held.
void CTradeDlg::CPrCurrDO::UpdateItem(const CCurrencyItem& item)
{
    // The test asks whether the filter contains the item's name, not the reverse: a filter "USD"
    // passes USD and drops EUR, and an empty filter passes every name.
    const QString filter = Filter();
    if (!filter.isEmpty() && !filter.contains(item.item_name, Qt::CaseSensitive))
        return;
    CCurrencyBaseDataObject<CCurrencyItem>::UpdateItem(item);
}

// --- the page

CTradeDlg::CTradeDlg(StreamRegistry& registry)
    : CTradeEntryPage(IDD_TRADE, IDC_REPLY),
      m_payCurrencies(registry),
      m_priceCurrencies(registry),
      m_pairs(registry),
      m_assets(registry),
      m_schemes(registry),
      m_report(registry),
      m_firstAsset(registry),
      m_secondAsset(registry),
      m_myLimit(registry),
      m_contraLimit(registry),
      m_issueCombo(g_pNonIPOIssuesDataObject, 0, 1),
      m_contraCombo(g_pParticipantsDataObject, 0, 2),
      m_assetCombo(&m_assets),
      m_customerCombo(&m_pairs, 0),
      m_priceCurrencyCombo(&m_priceCurrencies, 0, 1),
      m_payCurrencyCombo(&m_payCurrencies, 0, 1),
      m_schemeCombo(&m_schemes, 0, 1)
{
    RegisterTradeAssetAlertResources();
    MapPageMessages();
}

CTradeDlg::~CTradeDlg()
{
    // The timer and the watchers stop first, and the window goes while the member controls and
    // data objects still exist, as members are destroyed only after this body.
    StopInstrumentTimer();
    StopWatching(Hwnd{});
    if (GetSafeHwnd())
        DestroyWindow();
}

// Lets go of the report, both assets and both limits; an empty text or id 0 means nothing is
// watched.
void CTradeDlg::StopWatching(Hwnd window)
{
    m_report.SetObjectIdText(QString(), window);
    for (CAssetSnoopy* asset : {&static_cast<CAssetSnoopy&>(m_firstAsset), &static_cast<CAssetSnoopy&>(m_secondAsset)})
        asset->SetObjectId(0, window);
    for (CLimitSnoopy* limit : {&static_cast<CLimitSnoopy&>(m_myLimit), &static_cast<CLimitSnoopy&>(m_contraLimit)})
        limit->SetObjectId(0, window);
}

void CTradeDlg::MapPageMessages()
{
    MapCommand(IDC_EDIT, [this] { OnEditReport(); });
    MapEntryCommands();
    MapCommand(IDC_QTY_CHNG_BTN, [this] { OnQuantitySuggestions(); });
    // The offset of a command within this range is the position of its suggestion in m_quantities.
    MapCommandRange(kTradeQuantityCommand, kTradeQuantityCommand + kTradeQuantityCommandCount - 1,
                    [this](UINT id) { OnQuantityChosen(id); });
    MapCommand(IDC_BUYSEL, [this] { OnToggleDirection(); });

    MapControl(CBN_SELCHANGE, IDC_ISSUE, [this] { OnInstrumentSelected(); });
    MapControl(CBN_SELCHANGE, IDC_ISIN, [this] { RecalcAll(); });
    MapControl(CBN_SELCHANGE, IDC_CONTRA, [this] { RecalcAll(); });
    MapControl(CBN_SELCHANGE, IDC_PAYCURR, [this] { OnSettlCurrencyChanged(); });
    MapControl(CBN_SELCHANGE, IDC_PRCURR, [this] { OnPriceCurrencyChanged(); });
    MapControl(CBN_SELCHANGE, IDC_SCHEME, [this] { OnSchemeChanged(); });
    MapControl(EN_CHANGE, IDC_DAYS, [this] { RecalcAll(); });
    // Entering or leaving the price or quantity recalculates the whole page. Each keystroke takes
    // the lighter OnAmountInputChanged, which rewrites the amount alone.
    for (const UINT id : {static_cast<UINT>(IDC_PRICE), static_cast<UINT>(kTradeQuantityId)}) {
        MapControl(EN_SETFOCUS, id, [this] { RecalcAll(); });
        MapControl(EN_KILLFOCUS, id, [this] { RecalcAll(); });
        MapControl(EN_CHANGE, id, [this] { OnAmountInputChanged(); });
    }
    MapControl(CBN_SELCHANGE, IDC_CUSTOMER, [this] { RecalcAll(); });
    // Typed text is no list selection, so it has a handler of its own that reads the edit text.
    MapControl(CBN_EDITCHANGE, IDC_CUSTOMER, [this] { OnCustomerTyped(); });

    MapMessage(WM_FE_WATCHCHANGED, &CTradeDlg::OnWatchChanged);
}

UINT CTradeDlg::GetNewWindowCommand() { return ID_WINDOW_TRADE; }

QString CTradeDlg::GetNewWindowText() { return TradeString(IDS_MNUITEMTRDREPF5); }

const AcceptedDrop* CTradeDlg::GetAcceptedDrops() { return kTradeReportDrops; }

QString CTradeDlg::QuerySettingsKey() { return QStringLiteral("CTradeDlg"); }

BOOL CTradeDlg::OnInitDialog()
{
    // The page's own writes run no change handler until the page is set up.
    m_nUpdate = 0;
    m_indicator.SubclassDlgItem(IDC_BSINDIC, this);
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_TRADE, this);
    PushControls();
    m_amountEdit.AllowNegative();
    // Bold, 10/8 of the page's own vertical base unit high: ten dialog units of its Tahoma 8, the face
    // the field is laid out in (the program-wide font's unit gives a face too wide for the field).
    RECT tenUnits{0, 0, 0, 10};
    MapDialogRect(&tenUnits);
    // Passed as a negative height, which asks for the height of the characters without their
    // internal leading. With a base unit 13 pixels high, ten units give 10 * 13 / 8, about 16
    // pixels.
    const int height = tenUnits.bottom;
    if (m_priceFont.CreateFont(-height, 0, 0, 0, 700, false, false, false, 0, 0, 0, 0, 0, QStringLiteral("Tahoma")))
        m_priceEdit.SetFont(m_priceFont.ToQFont(DeviceDpiY(nullptr)));
    m_customerCombo.SubclassDlgItem(IDC_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_MEMO, this);
    LoadBitmaps();
    m_payCurrencyCombo.SubclassDlgItem(IDC_PAYCURR, this);
    m_payCurrencyCombo.Refill();
    m_priceCurrencyCombo.SubclassDlgItem(IDC_PRCURR, this);
    m_priceCurrencyCombo.Refill();
    m_issueCombo.SetDataObject(g_pNonIPOIssuesDataObject);
    m_issueCombo.SubclassDlgItem(IDC_ISSUE, this);
    m_issueCombo.Refill();
    m_contraCombo.SetDataObject(g_pParticipantsDataObject);
    m_contraCombo.SubclassDlgItem(IDC_CONTRA, this);
    // Comes after the subclassing, since SyncClearingCounterparty does nothing without a window.
    m_contraCombo.Refill();
    m_schemeCombo.SubclassDlgItem(IDC_SCHEME, this);
    m_schemeCombo.Refill();
    m_assetCombo.SubclassDlgItem(IDC_ISIN, this);
    SetUpEntryPage();
    m_spin.SubclassDlgItem(IDC_SPIN, this);
    m_spin.SetBuddy(GetDlgItem(IDC_DAYS));
    // A starting range; later pushes replace it with the model's spinLow and spinHigh.
    m_spin.SetRange(0, 30);
    if (Window* days = GetDlgItem(IDC_DAYS))
        days->SendMessage(EM_LIMITTEXT, 2);
    m_memoCombo.LimitText(31);
    if (Window* grow = GetDlgItem(IDC_QTY_CHNG_BTN))
        grow->EnableWindow(FALSE);
    // Change handlers count from here on, and the page starts out through the same reset that
    // Cancel uses.
    m_nUpdate = 1;
    OnReset();
    return TRUE;
}

void CTradeDlg::LoadBitmaps()
{
    // The buttons are handed the addresses of these member bitmaps, so the bitmaps must live as
    // long as the buttons show them.
    m_growBitmap.LoadFromImage(TradePicture(1));
    m_buySellBitmap.LoadFromImage(TradePicture(2));
    for (const auto& [id, bitmap] : {std::pair{IDC_QTY_CHNG_BTN, &m_growBitmap}, std::pair{IDC_BUYSEL, &m_buySellBitmap}})
        if (Window* button = GetDlgItem(id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

// --- data exchange

void CTradeDlg::DoDataExchange(DataExchange* dx)
{
    TradeReportFields& f = m_model.f;
    const bool save = dx->m_bSaveAndValidate;
    DDX_DataKeyCombo(dx, IDC_ISSUE, f.instrument);
    DDX_Text(dx, IDC_ISSUE_DESCR, f.instrumentName);
    DDX_DataKeyCombo(dx, IDC_CONTRA, f.contra);
    DDX_Text(dx, IDC_CONTRA_DESCR, f.contraName);
    DDX_CBString(dx, IDC_ISIN, f.issue);
    // The indicator works as a control here: saving reads the direction from it (1 for buy, 0
    // otherwise), and loading repaints it only when its side differs from the model's.
    if (save)
        m_model.direction = m_indicator.m_bBuy ? 1 : 0;
    else if (m_indicator.GetSafeHwnd() && m_indicator.m_bBuy != (m_model.direction == 1)) {
        m_indicator.m_bBuy = m_model.direction == 1;
        m_indicator.Invalidate();
    }
    DDX_CustomerCombo(dx, m_model.Customer());
    // The three edits are attached on the first exchange, so these lines must stay ahead of the
    // DDX_BcdEdit calls that use them.
    DDX_Control(dx, IDC_PRICE, m_priceEdit);
    DDX_Control(dx, kTradeQuantityId, m_quantityEdit);
    DDX_Control(dx, IDC_AMOUNT, m_amountEdit);
    DDX_BcdEdit(dx, m_priceEdit, f.price);
    DDX_BcdEdit(dx, m_quantityEdit, f.quantity);
    DDX_BcdEdit(dx, m_amountEdit, f.amount);
    DDX_DataKeyCombo(dx, IDC_PRCURR, f.priceCurrency);
    DDX_DataKeyCombo(dx, IDC_PAYCURR, f.settlCurrency);
    DDX_DataKeyCombo(dx, IDC_SCHEME, f.reg);
    DDX_Text(dx, IDC_MYLIM, f.myLimit);
    DDX_Text(dx, IDC_CTRPRLIM, f.counterpartyLimit);
    DDX_Text(dx, IDC_STATE, f.stateText);
    DDX_Text(dx, IDC_NUMBER, f.transaction);
    DDX_Text(dx, kTradeMomentId, f.tradeMoment);
    DDX_Text(dx, IDC_DAYS, f.settleDays);
    DDX_Text(dx, IDC_SETTLE, f.settleDateShown);
    DDX_CBString(dx, IDC_MEMO, m_model.Memo());
    DDX_Text(dx, IDC_EXT_ID, m_model.ExtId());
    DDX_Text(dx, IDC_REPLY, f.statusLine);
    // The range goes from the model to the control only; nothing is read back when saving.
    if (!save && m_spin.GetSafeHwnd())
        m_spin.SetRange(m_model.spinLow, m_model.spinHigh);
}

// --- modes and control states

void CTradeDlg::SetMode(int mode)
{
    // The model settles the mode and its colour first; the brush and the control states are then
    // derived from it. Calling this with the current mode is a way to work them out again.
    m_model.SetMode(mode);
    m_stateBrush = Brush(m_model.stateColour);
    ApplyControlStates();
}

void CTradeDlg::ApplyControlStates()
{
    if (!GetSafeHwnd())
        return;
    for (const TradeControlRule& rule : m_model.ControlStates())
        if (Window* control = GetDlgItem(rule.id))
            ApplyControlState(*control, rule.state);
    if (Window* submit = GetDlgItem(IDOK))
        submit->SetWindowText(TradeString(m_model.SubmitCaptionId()));
    UpdateLimitLabels();
}

void CTradeDlg::UpdateLimitLabels()
{
    CIssuesWideItem issue;
    // Without a known instrument the labels keep their last texts.
    if (!m_model.FindInstrument(issue))
        return;
    for (const int id : {IDC_STATIC_INFO1, IDC_STATIC_INFO2})
        if (Window* label = GetDlgItem(id))
            label->SetWindowText(TradeString(TradeLimitLabelString(id, issue.type)));
}

// --- refresh

void CTradeDlg::Refresh()
{
    // The watcher follows the transaction text first, so it always matches the report on the page.
    // Lists that depend on the instrument are narrowed only when it is found, but availability,
    // colour and control states are renewed either way.
    m_report.SetObjectIdText(m_model.f.transaction, GetSafeHwnd());
    m_model.RefreshFields();
    CIssuesWideItem issue;
    const bool found = m_model.FindInstrument(issue);
    if (found) {
        // In the error and quote accept modes the currency filters stay as they are. Otherwise the
        // scheme "CCP" limits both lists to the instrument's price currency, and any other scheme
        // lifts the limit.
        if (m_model.mode != kTradeError && m_model.mode != kTradeQuoteAccept) {
            const QString filter = m_model.f.reg == QLatin1String("CCP") ? issue.price_currency : QString();
            m_payCurrencies.SetFilter(filter);
            m_priceCurrencies.SetFilter(filter);
        }
        RefreshIssueList(issue, found);
        // "CS" is offered only for instruments without the kTradeFlagHvn flag.
        m_contraCombo.SetWithClearingCounterparty((issue.type & kTradeFlagHvn) == 0);
    }
    RefreshAvailability();
    m_stateBrush = Brush(m_model.stateColour);
    ApplyControlStates();
}

void CTradeDlg::RefreshAvailability()
{
    // One computation yields both the texts to show and the ids of the rows behind them, so the
    // watchers below follow just what the page displays.
    const TradeAvailability shown = ComputeTradeAvailability(m_model, m_lookups);
    m_model.f.myLimit = shown.first;
    m_model.f.counterpartyLimit = shown.second;
    const Hwnd self = GetSafeHwnd();
    // Id 0 leaves a watcher on its former row; StopWatching is what clears them.
    const auto watch = [self](auto& watcher, int id) {
        if (id != 0)
            watcher.SetObjectId(id, self);
    };
    watch(m_firstAsset, shown.firstAssetId);
    watch(m_secondAsset, shown.secondAssetId);
    watch(m_myLimit, shown.myLimitId);
    watch(m_contraLimit, shown.contraLimitId);
}

bool CTradeDlg::PageLookups::FindOwnAsset(CAssetMyFirmItem& asset) const
{
    // The table decides whether the asset exists; the amounts held by the two watchers are then
    // laid over the row found.
    if (!TradeReportLookups::FindOwnAsset(asset))
        return false;
    TakeWatchedAmounts(asset, m_page.m_firstAsset);
    TakeWatchedAmounts(asset, m_page.m_secondAsset);
    return true;
}

bool CTradeDlg::PageLookups::FindLimit(CLimitItem& limit) const
{
    if (!TradeReportLookups::FindLimit(limit))
        return false;
    for (const CLimitSnoopy* watcher : {&static_cast<const CLimitSnoopy&>(m_page.m_myLimit),
                                        &static_cast<const CLimitSnoopy&>(m_page.m_contraLimit)}) {
        CLimitItem watched;
        // A watched limit counts only when its id and both firms match. The assignment below
        // copies the CLimitData part alone, and the row's other fields stay as the table gave
        // them.
        if (watcher->GetObjectId() == static_cast<int>(limit.id) && watcher->GetObject(watched) &&
            watched.my_firm == limit.my_firm && watched.contra_firm == limit.contra_firm)
            static_cast<CLimitData&>(limit) = watched;
    }
    return true;
}

void CTradeDlg::RefreshIssueList(const CIssuesWideItem& issue, bool found)
{
    if (!found)
        return;
    // A buyer names no issue, so the field and its list are emptied. For a sale the list is bound
    // to the instrument, the customer and the accounts resolved for that customer.
    if (m_model.direction == 1) {
        m_model.f.issue.clear();
        m_assets.BindInstrumentCombo(m_assetCombo, QString(), QString(), QString());
        return;
    }
    const QString customer = m_model.Customer();
    const QString accounts = ResolveSettlPair(issue.depo_accounts, customer);
    m_assets.BindInstrumentCombo(m_assetCombo, issue.name, customer, accounts);
    TakeFirstIssueCode(m_assetCombo, issue, !accounts.isEmpty() && !customer.isEmpty(), m_model.f.issue);
}

void CTradeDlg::RecalcAll()
{
    if (BeginChange())
        RefreshAndPush();
}

void CTradeDlg::OnInstrumentChanged()
{
    // Kept before PullControls overwrites it, so that a real change can be told from choosing the
    // same instrument again.
    const QString before = m_model.f.instrument;
    PullControls();
    TradeReportFields& f = m_model.f;
    CIssuesWideItem issue;
    m_model.FindInstrument(issue);
    if (f.instrument != before) {
        m_schemeCombo.SetCurSel(-1);
        m_pairs.SetWatchedIssue(f.instrument);
    }
    const bool orderBook = issue.HasFlags800And10000000();
    // An instrument with both order book flags puts no currency limit on the pairs and starts with
    // the scheme from the profile, "PVD" by default; others start with no scheme.
    m_pairs.SetCurrency(orderBook ? QString() : issue.settl_currency);
    f.reg = orderBook ? m_lookups.ProfileString("TradeReport", "ReplaceSchemeWith", QStringLiteral("PVD")) : QString();
    m_schemes.SetFilter(std::make_unique<CTradeRegFilter>(issue.type, u'\0'));
    // The combo is refilled only after the newly filtered list has arrived, or it could show
    // schemes of the former instrument.
    WaitForList(m_schemes);
    // The "any" item is offered only when none of these three flags is set.
    m_schemeCombo.SetAnyItem((issue.type & (kTradeFlagHvn | kTradeFlagTPlusN | kTradeFlagLoa)) == 0);
    m_schemeCombo.Refill();
    m_model.Customer() = GetDefaultCustomer(f.instrument, QString());
    if (!IssueHasFlags4And200(issue))
        f.issue = GetIssueCodeS(f.instrument, QString());
    f.priceCurrency.clear();
    f.settlCurrency.clear();
    // Issue types 1 and 4 and instruments with the kTradeFlagLoa flag are priced in percent, which
    // leaves "PCT" as the only price currency. The wait is needed only when that setting changed
    // and reopened the list.
    const bool percent = issue.issue_type == 1 || issue.issue_type == 4 || (issue.type & kTradeFlagLoa) != 0;
    if (m_priceCurrencies.SetPercentPrices(percent))
        WaitForList(m_priceCurrencies);
    Refresh();
    // The amount comes last, once the scheme's days, the settlement currency and the rates are in
    // place.
    m_model.ApplySchemeDays();
    m_model.ApplyDefaultSettleCurrency();
    m_model.LookupRates();
    m_model.ComputeAmount();
    PushControls();
    SetMode(m_model.mode);
}

void CTradeDlg::OnSchemeChanged()
{
    if (!BeginChange())
        return;
    m_model.ApplySchemeDays();
    // The mode stays the same; the call renews the colour and control states for the new scheme.
    SetMode(m_model.mode);
    RefreshAndPush();
}

void CTradeDlg::OnPriceCurrencyChanged()
{
    ApplyChange([this] { m_model.OnPriceCurrencyChanged(); });
}

void CTradeDlg::OnSettlCurrencyChanged()
{
    ApplyChange([this] {
        m_model.OnSettlCurrencyChanged();
        // The limits shown and the rows watched are worked out again for the new settlement
        // currency.
        RefreshAvailability();
    });
}

void CTradeDlg::OnAmountInputChanged()
{
    if (!BeginChange())
        return;
    m_model.OnAmountInputChanged();
    // Only the amount is written, with the guard down so that the write isn't taken for input. A
    // full push would also rewrite the price or quantity the user is still typing.
    GuardDown guard(*this);
    m_amountEdit.SetValue(m_model.f.amount);
}

void CTradeDlg::OnCustomerTyped()
{
    if (!m_nUpdate)
        return;
    m_model.Customer() = m_customerCombo.GetWindowText();
    Refresh();
    PushControls();
}

void CTradeDlg::OnToggleDirection()
{
    if (!m_nUpdate)
        return;
    // A loaded "T+N" report between two desks of the user's firm: both sides' data are the user's, and
    // the indicator moves the page to the other side's customer, memo and ext id (what was typed for
    // this side is kept for it first).
    if (m_model.ownership == 3 && m_model.f.reg == QLatin1String("T+N") && !m_model.f.transaction.isEmpty()) {
        m_model.Customer() = m_customerCombo.GetWindowText();
        m_model.Memo() = GetDlgItemText(IDC_MEMO);
        m_model.ExtId() = GetDlgItemText(IDC_EXT_ID);
        m_model.initiatorSide = !m_model.initiatorSide;
        // Must come before the indicator is flipped: a push sets the indicator from
        // m_model.direction, which still holds the old side, and would undo the flip.
        PushControls();
    }
    m_indicator.m_bBuy = !m_indicator.m_bBuy;
    m_indicator.Invalidate();
    // This pull carries the flipped indicator into m_model.direction.
    PullControls();
    // The chosen issue survives the flip in these three modes only; in others it is dropped along
    // with its list.
    if (m_model.mode != kTradeNEO && m_model.mode != kTradeEOM && m_model.mode != kTradeEOA) {
        m_model.f.issue.clear();
        m_assets.BindInstrumentCombo(m_assetCombo, QString(), QString(), QString());
    }
    SetMode(m_model.mode);
    RecalcAll();
}

// --- commands

void CTradeDlg::ClearFields()
{
    m_model.ClearFields();
    m_schemeCombo.SetAnyItem(true);
    // The search keeps repeated resets from adding a second blank entry.
    if (m_schemeCombo.GetSafeHwnd() && m_schemeCombo.FindStringExact(-1, QStringLiteral(" ")) < 0)
        m_schemeCombo.InsertString(0, QStringLiteral(" "));
    m_assets.BindInstrumentCombo(m_assetCombo, QString(), QString(), QString());
}

BOOL CTradeDlg::DoTransaction(int action)
{
    // The result is the string id of the complaint, or 0 when the report can be sent. A complaint
    // goes to the status line and nothing is sent.
    const int missing = m_model.Validate();
    if (missing != 0) {
        m_model.f.statusLine = TradeString(missing);
        return FALSE;
    }
    return SendReport(action);
}

BOOL CTradeDlg::SendReport(int action)
{
    WaitCursor wait;
    if (m_memoCombo.GetSafeHwnd())
        m_memoCombo.SaveToHistory();
    // Cleared only at the end, after a successful send. Each failing return below leaves it set,
    // and OnCtlColor then keeps the text dark red.
    m_model.busy = true;
    TradeReportFields& f = m_model.f;
    f.price = f.price.trimmed();
    f.quantity = f.quantity.trimmed();

    MsgTrade trade;
    const TradeReportTableValues values = LookUpTradeReportValues(m_model, m_lookups.OwnFirm());
    if (!FillMsgTrade(m_model, static_cast<char>(action), values, trade, f.statusLine))
        return FALSE;
    CTransactionBuffers buffers;
    bool signingFailed = false;
    if (!PutTradeReportRequest(trade, values.issueFlags, buffers.record, &buffers.request, f.statusLine,
                               signingFailed)) {
        // The page is refreshed here without losing the reason in the status line.
        if (signingFailed)
            RefreshKeepingStatus();
        return FALSE;
    }
    if (!SendTradeRequest(buffers, f.statusLine, f.transaction, f.tradeMoment))
        return FALSE;
    m_model.busy = false;
    return TRUE;
}

void CTradeDlg::OnOK() { OnSubmit(); }

void CTradeDlg::OnSubmit()
{
    // The enabled state set by ApplyControlStates decides whether a submit is allowed, even when
    // the command doesn't come from a click on the button.
    if (Window* submit = GetDlgItem(IDOK); !submit || !submit->IsWindowEnabled())
        return;
    // Brings the model up to date with the controls before it is asked for the next step. A step
    // with action 0 sends nothing.
    RecalcAll();
    const TradeStep step = m_model.SubmitStep();
    if (step.action)
        RunTransaction(step.action, step.nextMode);
    RefreshAndPush();
}

void CTradeDlg::OnEditReport()
{
    PullControls();
    // After an error, editing goes back to the mode held before it. From quote accept the page
    // turns into a plain entry, blank when there is no instrument, and an order book instrument
    // trades "CCP" for the profile's scheme.
    if (m_model.mode == kTradeError) {
        m_model.mode = m_model.previousMode;
        SetMode(m_model.mode);
    } else if (m_model.mode == kTradeQuoteAccept) {
        CIssuesWideItem issue;
        m_model.FindInstrument(issue);
        SetMode(m_model.f.instrument.isEmpty() ? kTradeBlank : kTradeEntry);
        if (issue.HasFlags800And10000000() && m_model.f.reg == QLatin1String("CCP"))
            m_model.f.reg = m_lookups.ProfileString("TradeReport", "ReplaceSchemeWith", QStringLiteral("PVD"));
    }
    // A failure stays dark red until a send goes through or the page is reset.
    RefreshAndPush();
}

// Cancel empties the page instead of closing it, as the base class handler isn't called.
void CTradeDlg::OnCancel() { OnReset(); }

void CTradeDlg::OnReset()
{
    // Watching ends before the fields are cleared, so the old report's updates don't refill the
    // emptied page.
    StopWatching(GetSafeHwnd());
    ClearFields();
    SetMode(kTradeBlank);
    RefreshAndPush();
    m_model.initiatorSide = true;
}

// --- quantity suggestions

void CTradeDlg::OnQuantitySuggestions()
{
    PullControls();
    m_quantities.clear();
    CIssuesWideItem issue;
    if (!m_model.FindInstrument(issue))
        return;
    // Goes through the packed decimal, so an empty or unreadable text counts as 0.
    const auto number = [](const QString& text, BcdFormat format) {
        double value = 0;
        BcdToDouble(value, TradeBcd(text, format).data(), format);
        return value;
    };
    double lot = 0;
    BcdToDouble(lot, issue.lot_DBQ, kBcdQuantity);
    const bool quoteAccept = m_model.mode == kTradeQuoteAccept;
    // The limit quantity is passed as a function, so its lookups run only if the suggestions ask
    // for it.
    m_quantities = TradeQuantitySuggestions(lot, number(m_model.f.quoteQuantity, kBcdQuantity), quoteAccept,
                                            [this] { return TradeLimitQuantity(m_model, m_lookups); });
    if (m_quantities.empty())
        return;
    Menu menu;
    menu.CreatePopupMenu();
    // The menu runs from the last suggestion to the first, but the ids stay tied to positions in
    // m_quantities. Three suggestions get the offsets 2, 1 and 0 from top to bottom.
    UINT id = kTradeQuantityCommand + static_cast<UINT>(m_quantities.size()) - 1;
    for (auto it = m_quantities.rbegin(); it != m_quantities.rend(); ++it, --id)
        menu.AppendMenu(MF_STRING, id, it->second + u'\t' + QString::number(it->first, 'f', 0));
    Window* button = GetDlgItem(IDC_QTY_CHNG_BTN);
    RECT r{};
    if (button)
        button->GetWindowRect(&r);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, (r.left + r.right) / 2, (r.top + r.bottom) / 2, this);
}

void CTradeDlg::OnQuantityChosen(UINT id)
{
    // The subtraction is unsigned: an id below the range wraps to a huge number and fails the same
    // test as one beyond the end.
    const UINT k = id - kTradeQuantityCommand;
    if (k >= m_quantities.size())
        return;
    const double quantity = std::next(m_quantities.begin(), k)->first;
    // Changing the text raises EN_CHANGE as typing does, so the amount follows through
    // OnAmountInputChanged.
    SetDlgItemText(kTradeQuantityId, QString::number(quantity, 'f', 0));
}

// --- printing

QStringList CTradeDlg::ReportPrintLines() const
{
    const TradeReportFields& f = m_model.f;
    // The ext id and memo printed are those of the side the page currently stands for.
    const QString extId = m_model.initiatorSide ? f.initExtId : f.confExtId;
    const QString memo = m_model.initiatorSide ? f.initMemo : f.confMemo;
    const auto line = [](int format, const QStringList& values) { return FillReportFormat(TradeString(format), values); };
    // One entry for each printed line, in printing order; an empty ext id prints as "0".
    return {
        line(443, {TradeString(m_model.direction == 1 ? 445 : 315), f.instrument, f.contra}),
        line(444, {m_model.Customer(), f.settlCurrency}),
        line(437, {f.price, f.quantity, f.amount}),
        line(438, {f.reg}),
        line(439, {f.tradeMoment, f.settleDateShown}),
        line(440, {f.stateText, f.transaction}),
        line(441, {memo}),
        line(605, {extId.isEmpty() ? QStringLiteral("0") : extId}),
        line(442, {f.statusLine}),
    };
}

// --- favourites

void CTradeDlg::TakeFavouriteCustomer(const QString& customer)
{
    if (customer.isEmpty())
        return;
    // Saves what was typed in the other fields, which the push below would otherwise overwrite
    // with older values.
    PullControls();
    m_model.Customer() = customer;
    PushControls();
    RecalcAll();
}

// --- messages

const Brush* CTradeDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    const COLORREF text = m_model.busy ? kTradeBusyText : 0;
    return EntryLineColours(dc, control, ctlColor, m_model.stateColour, text, text);
}

LRESULT CTradeDlg::OnWatchChanged(WPARAM wParam, LPARAM lParam)
{
    // A message still under way when the page was reset ends here, as there is no report id or
    // watched report any more.
    if (CReportSnoopy::ParseIdText(m_model.f.transaction) == 0 || m_report.GetObjectId() == 0)
        return 0;
    PullControls();
    // Kept across the refill, so the last answer stays visible unless the report's state change
    // brings a text of its own.
    const QString status = m_model.f.statusLine;
    const int before = m_model.mode;
    const auto* watcher = reinterpret_cast<const CFEDataObject*>(wParam);
    // wParam carries the address of the data object that changed. Only the report's own watcher
    // refills the fields; a change of an asset or limit just leads to the refresh below.
    if (watcher == static_cast<const CFEDataObject*>(&m_report) && (lParam == 0 || lParam == 1))
        RefillFromReport(m_report);
    m_model.f.statusLine = status;
    // If the refill left the mode unchanged, the model's previousMode serves as the starting
    // point; otherwise it is the mode from before the refill. A result of 0 means there is nothing
    // to announce.
    if (const int text = m_model.StateChangeTextId(before == m_model.mode ? m_model.previousMode : before))
        m_model.f.statusLine = TradeString(text);
    RefreshAndPush();
    return 0;
}
