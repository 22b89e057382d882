/*
 * Runs the page on which a repo is entered, sent and followed. A change in a control is read into
 * the model, the model works out prices, amounts and mode, and the results are written back to the
 * controls. The order matters: controls are pulled before the model is changed, and pushed after
 * it, or typed text would be lost. Buttons ask the model for an action and pass it on as a
 * transaction, while the report and two asset rows are watched so that table changes refresh the
 * page. The instrument list behind the first combo is filtered on the stream's thread, so its
 * filter is shared under the registry lock.
 */
#include "trades/RepoReportDlg.h"

#include "trades/RepoReportCompose.h"
#include "trades/TradeReportCompose.h"
#include "trades/ReportPrint.h"
#include "trades/TradePageHelpers.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ShellServices.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/MomentText.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurRate.h"
#include "tables/DefaultCustomer.h"
#include "tables/Firm.h"
#include "tables/TableServices.h"
#include "tables/TokenLists.h"
#include "tables/ValueText.h"

#include <memory>

namespace {

constexpr int kRepoQuantityId = 5180;    // IDC_QUANTITY
constexpr int kRepoMomentId = 5143;      // IDC_MOMENT
constexpr int kRepoRegLabelId = 1759;    // the "Reg:" label
// A COLORREF keeps red in its low byte, the reverse of the usual RRGGBB order.
constexpr COLORREF kRepoErrorText = 0x00007F;  // RGB(127, 0, 0)
constexpr int kRepoDirectionIds[] = {IDC_LEND_MONEY, IDC_BORROW_MONEY, IDC_LEND_SECUR, IDC_BORROW_SECUR};
constexpr int kRepoLabelIds[] = {IDC_PRICE_LABEL, IDC_PICE2_LABEL, IDC_AMT_LABEL, IDC_AMT2_LABEL, IDC_MOMENT_LABEL};

}  // namespace

// --- the instrument filter

CListInstrFilter::CListInstrFilter(const QString& names)
{
    // Empty parts are skipped before trimming, so "A, B,,C" gives A, B and C. A part of blanks
    // alone stays as an empty name, which matches nothing because Keeps drops unnamed instruments
    // first.
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts))
        m_names.push_back(name.trimmed());
    // Keeps calls Accept only when this is not zero. With it set, a filter without names lets no
    // instrument through.
    m_nUseFilter = 1;
}

// The pointer carries no type, so the caller must pass a CIssuesWideItem; null is refused. Names
// are compared whole and with regard to case.
bool CListInstrFilter::Accept(const void* record)
{
    const auto* item = static_cast<const CIssuesWideItem*>(record);
    return item && m_names.contains(item->name);
}

// --- the instruments

CRepoReportDlg::CIssuesDataObject::CIssuesDataObject(StreamRegistry& registry) : Base(registry) { Open(1); }

// Static, with the filter passed in, so it takes no lock itself; InsertItem and UpdateItem hand it
// the member while the registry lock is held.
bool CRepoReportDlg::CIssuesDataObject::Keeps(const CIssuesWideItem& item, ItfDataFilter* filter)
{
    if (item.name.isEmpty())
        return false;
    // A filter that is held but switched off (m_nUseFilter 0) narrows nothing.
    if (filter && filter->m_nUseFilter != 0 && !filter->Accept(&item))
        return false;
    return !IsTokenInList(item.properties, QStringLiteral("NOREPO")) && (item.type & kTradeFlagHvn) != 0 &&
           !item.IsAuctionIssue() && item.IsLive();
}

// Runs on the stream's thread with the registry lock held.
void CRepoReportDlg::CIssuesDataObject::InsertItem(const CIssuesWideItem& item)
{
    if (Keeps(item, m_pFilter.get()))
        Base::InsertItem(item);
}

// A row can stop passing while it is listed, for instance when NOREPO is added to its properties,
// so a refused update deletes it. DeleteItem is therefore also called for rows that InsertItem
// never let in.
void CRepoReportDlg::CIssuesDataObject::UpdateItem(const CIssuesWideItem& item)
{
    if (Keeps(item, m_pFilter.get()))
        Base::UpdateItem(item);
    else
        DeleteItem(item);
}

void CRepoReportDlg::CIssuesDataObject::SetFilter(std::unique_ptr<ItfDataFilter> filter)
{
    {
        // The stream's thread reads the filter through InsertItem and UpdateItem. The old filter
        // is freed by the assignment below, still under the lock, so no row is being tested with
        // it at that moment.
        TableLock lock(Lock());
        m_pFilter = std::move(filter);
    }
    // Called after the lock's scope has ended. Rows that the old filter kept out were never
    // stored, so the list has to be reopened to get them.
    Refilter();
}

bool CRepoReportDlg::CIssuesDataObject::HasFilter() const
{
    // The lock is needed for the pointer alone. A filter that is held but switched off still
    // counts as one.
    TableLock lock(Lock());
    return m_pFilter != nullptr;
}

// --- the page

CRepoReportDlg::CRepoReportDlg(StreamRegistry& registry)
    : CTradeEntryPage(IDD_REPO_REPORT, IDCANCEL),
      m_registry(registry),
      m_issues(registry),
      m_listings(registry),
      m_schemes(registry),
      m_pairs(registry),
      m_assets(registry),
      m_report(registry),
      m_moneyAsset(registry),
      m_securitiesAsset(registry),
      m_issueCombo(&m_issues, 0, 1),
      m_contraCombo(g_pParticipantsDataObject, 0, 3),
      m_assetCombo(&m_assets),
      m_customerCombo(&m_pairs, 0),
      m_schemeCombo(&m_schemes, 0, 1)
{
    RegisterTradeAssetAlertResources();
    // PageLookups::RepoBondOption searches this list for the listing's option, so it is opened
    // with the page.
    m_listings.Open(1);
    m_model.f.reg = QStringLiteral("HVN");
    m_model.f.currency = GetBaseCurrencyCode();
    MapPageMessages();
}

CRepoReportDlg::~CRepoReportDlg()
{
    // The watchers are emptied and given no window before the window goes, so that they stop
    // following rows on behalf of a page being destroyed.
    StopInstrumentTimer();
    m_report.SetObjectIdText(QString(), Hwnd{});
    m_moneyAsset.SetObjectId(0, Hwnd{});
    m_securitiesAsset.SetObjectId(0, Hwnd{});
    // Destroyed here because the members go only after this body: the combos and edits attached to
    // the window's controls still exist while it closes.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CRepoReportDlg::MapPageMessages()
{
    MapCommand(IDC_EDIT, [this] { OnEditTerms(); });
    MapEntryCommands();
    // The four buttons share one handler, which is not told which was clicked; the choice reaches
    // the model as an index through DDX_Radio.
    for (const int id : kRepoDirectionIds)
        MapCommand(static_cast<UINT>(id), [this] { OnDirectionChanged(); });

    // EN_CHANGE also comes when the program sets an edit's text, so these handlers need the update
    // guard to tell the user's typing from the page's own writes.
    for (const int id : {static_cast<int>(IDC_PRICE), kRepoQuantityId, static_cast<int>(IDC_DAYS),
                         static_cast<int>(IDC_RATE)})
        MapControl(EN_CHANGE, static_cast<UINT>(id), [this] { OnTermsChanged(); });
    MapControl(CBN_SELCHANGE, IDC_CONTRA, [this] { OnTermsChanged(); });
    MapControl(EN_CHANGE, IDC_NEWDAYS, [this] { OnNewDaysChanged(); });
    MapControl(EN_CHANGE, IDC_PRICE2, [this] { OnRepoPriceChanged(); });
    MapControl(CBN_SELCHANGE, IDC_ISSUE, [this] { OnInstrumentSelected(); });
    MapControl(CBN_SELCHANGE, IDC_ISIN, [this] { OnIssueCodeChanged(); });
    MapControl(CBN_SELCHANGE, IDC_CUSTOMER, [this] { OnCustomerChanged(); });
    MapControl(CBN_EDITCHANGE, IDC_CUSTOMER, [this] { OnCustomerTyped(); });

    MapMessage(WM_FE_WATCHCHANGED, &CRepoReportDlg::OnWatchChanged);
}

UINT CRepoReportDlg::GetNewWindowCommand() { return ID_WINDOW_REPO; }

QString CRepoReportDlg::GetNewWindowText() { return TradeString(140); }

const AcceptedDrop* CRepoReportDlg::GetAcceptedDrops() { return kRepoReportDrops; }

QString CRepoReportDlg::QuerySettingsKey() { return QStringLiteral("CRepoReportDlg"); }

BOOL CRepoReportDlg::OnInitDialog()
{
    // Holds the change handlers back while the controls are being attached and filled; it is set
    // to 1 further down, when they are ready.
    m_nUpdate = 0;
    m_model.secondPart = false;
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_REPO_REPORT, this);
    m_customerCombo.SubclassDlgItem(IDC_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    m_memoCombo.SetHistory(&GetMemoHistory());
    m_memoCombo.SubclassDlgItem(IDC_MEMO, this);
    m_memoCombo.LimitText(31);
    m_issueCombo.SubclassDlgItem(IDC_ISSUE, this);
    m_issueCombo.Refill();
    m_contraCombo.SetDataObject(g_pParticipantsDataObject);
    m_contraCombo.SubclassDlgItem(IDC_CONTRA, this);
    m_contraCombo.Refill();
    m_schemeCombo.SubclassDlgItem(IDC_SCHEME, this);
    m_assetCombo.SubclassDlgItem(IDC_ISIN, this);
    SetUpEntryPage();
    m_spin.SubclassDlgItem(IDC_SPIN, this);
    m_spin.SetBuddy(GetDlgItem(IDC_DAYS));
    // The top of the range, 9999, agrees with the four characters the two day edits accept below.
    m_spin.SetRange(0, 9999);
    m_newSpin.SubclassDlgItem(IDC_NEWSPIN, this);
    m_newSpin.SetBuddy(GetDlgItem(IDC_NEWDAYS));
    m_newSpin.SetRange(0, 9999);
    for (const int id : {IDC_DAYS, IDC_NEWDAYS})
        if (Window* days = GetDlgItem(id))
            days->SendMessage(EM_LIMITTEXT, 4);
    m_nUpdate = 1;
    PushControls();
    // Does not close the page: OnCancel clears the fields and watchers, drops the instrument
    // filter and sets the blank mode, which is the state a new page starts in.
    OnCancel();
    // Rates are percents below 1000 with at most four decimals.
    m_rateEdit.SetMaxDigits(7, 4);
    // Three digits before the point and four after make up the seven allowed above, so 999.9999 is
    // the highest rate.
    m_rateEdit.SetDigitLimits(3, 4);
    for (CBcdEdit* edit : {&m_rateEdit, &m_priceEdit, &m_quantityEdit, &m_extIdEdit})
        if (CConverter* converter = edit->GetConverter())
            converter->SetGrouping(0);
    // The box is hidden but DoDataExchange still reads it into m_includingYield. It is checked
    // here so that the next pull does not turn that value to 0.
    if (Window* yield = GetDlgItem(IDC_CHKYIELD)) {
        yield->ShowWindow(SW_HIDE);
        CheckDlgButton(IDC_CHKYIELD, BST_CHECKED);
    }
    return TRUE;
}

// --- data exchange

void CRepoReportDlg::DoDataExchange(DataExchange* dx)
{
    RepoReportFields& f = m_model.f;
    DDX_DataKeyCombo(dx, IDC_ISSUE, f.instrument);
    DDX_Text(dx, IDC_ISSUE_DESCR, f.instrumentName);
    DDX_DataKeyCombo(dx, IDC_CONTRA, f.contra);
    DDX_Text(dx, IDC_CONTRA_DESCR, f.contraName);
    DDX_CBString(dx, IDC_ISIN, f.issueCode);
    DDX_Text(dx, IDC_CONTRA_MEMO, f.contraMemo);
    DDX_Radio(dx, IDC_LEND_MONEY, m_model.direction);
    // DDX_Radio gives -1 when no button of the group is checked. The model is given a valid
    // direction at once, since captions and control states are derived from it.
    if (m_model.direction < 0)
        m_model.direction = kRepoDirLendMoney;
    DDX_CustomerCombo(dx, f.customer);
    DDX_Text(dx, IDC_STATIC_CURR_MARKER, f.currency);
    // The edits must be attached to their controls before the DDX_BcdEdit calls below move values
    // through them, so keep these lines first.
    DDX_Control(dx, IDC_PRICE, m_priceEdit);
    DDX_Control(dx, kRepoQuantityId, m_quantityEdit);
    DDX_Control(dx, IDC_RATE, m_rateEdit);
    DDX_Control(dx, IDC_FREE, m_freeEdit);
    DDX_Control(dx, IDC_PRICE2, m_repoPriceEdit);
    DDX_Control(dx, IDC_AMOUNT, m_amountEdit);
    DDX_Control(dx, IDC_AMOUNT2, m_repoAmountEdit);
    DDX_Control(dx, IDC_EXT_ID, m_extIdEdit);
    DDX_BcdEdit(dx, m_priceEdit, f.price);
    DDX_BcdEdit(dx, m_quantityEdit, f.quantity);
    DDX_BcdEdit(dx, m_rateEdit, f.rate);
    DDX_BcdEdit(dx, m_freeEdit, f.available);
    DDX_BcdEdit(dx, m_repoPriceEdit, f.repurchasePrice);
    DDX_BcdEdit(dx, m_amountEdit, f.amount);
    DDX_BcdEdit(dx, m_repoAmountEdit, f.repurchaseAmount);
    DDX_BcdEdit(dx, m_extIdEdit, f.extId);
    DDX_Check(dx, IDC_CHKYIELD, m_includingYield);
    DDX_DataKeyCombo(dx, IDC_SCHEME, f.reg);
    DDX_Text(dx, IDC_STATE, f.stateText);
    DDX_Text(dx, IDC_NUMBER, f.transaction);
    DDX_Text(dx, IDC_DAYS, f.days);
    DDX_Text(dx, IDC_SETTLE, f.repurchaseDateShown);
    DDX_Text(dx, kRepoMomentId, f.moment);
    DDX_Text(dx, IDC_NEWDAYS, f.newDays);
    DDX_Text(dx, IDC_NEWSETTLE, f.newDateShown);
    DDX_CBString(dx, IDC_MEMO, f.memo);
    DDX_Text(dx, IDC_REPLY, f.statusLine);
}

// --- modes and control states

void CRepoReportDlg::SetMode(int mode)
{
    // The model goes first because ApplyControlStates derives states, captions and colours from
    // the mode it holds.
    m_model.SetMode(mode);
    ApplyControlStates();
}

void CRepoReportDlg::ApplyControlStates()
{
    // Set before the window check, so the brush follows the model's colour even while the page has
    // no window.
    m_stateBrush = Brush(m_model.stateColour);
    if (!GetSafeHwnd())
        return;
    const bool initiator = m_model.IsInitiatorView();
    for (Window* control : GetChildren()) {
        const int id = control->GetDlgCtrlID();
        RepoControlState state = id == kRepoRegLabelId ? RepoControlState::Hidden
                                                       : m_model.GetControlState(m_model.mode, id, initiator);
        // The mode leaves the issue code to the side and the instrument.
        if (id == IDC_ISIN && state == RepoControlState::Enabled && !IssueCodeChoosable())
            state = RepoControlState::Disabled;
        // The state applied here is the mode's rule with two exceptions made above: the Reg label
        // is hidden in every mode, and the issue code is disabled when the trader has no choice of
        // it.
        ApplyControlState(*control, state);
    }
    for (const int id : kRepoDirectionIds)
        SetDlgItemText(id, TradeString(m_model.LabelTextId(id)));
    for (const int id : kRepoLabelIds)
        SetDlgItemText(id, TradeString(m_model.LabelTextId(id)) + u':');
    SetDlgItemText(IDOK, TradeString(m_model.SubmitCaptionId()));
    SetDlgItemText(IDC_EDIT, TradeString(m_model.EditCaptionId()));
    // SetMode and others call this without pushing the controls, so the state text is written here
    // directly; otherwise the old text would stand beside the new buttons.
    if (Window* state = GetDlgItem(IDC_STATE))
        state->SetWindowText(m_model.f.stateText);
}

// --- refresh

void CRepoReportDlg::Refresh()
{
    // Follows the transaction now in the model, so that a later change of that report comes back
    // through OnWatchChanged.
    m_report.SetObjectIdText(m_model.f.transaction, GetSafeHwnd());
    const int before = m_model.mode;
    m_model.RefreshFields();
    if (m_model.mode != before)
        ApplyControlStates();
    UpdateIssueCodeCombo();
    FollowAssets();
    // Needed even when the mode has not changed: whether the issue code can be chosen also depends
    // on the side and the instrument.
    ApplyControlStates();
}

void CRepoReportDlg::FollowAssets()
{
    const RepoAvailability shown = m_model.ComputeAvailable();
    const Hwnd self = GetSafeHwnd();
    // An id of 0 leaves the watcher on the row it already follows; OnCancel is where both are
    // emptied.
    if (shown.moneyAssetId != 0)
        m_moneyAsset.SetObjectId(shown.moneyAssetId, self);
    if (shown.securitiesAssetId != 0)
        m_securitiesAsset.SetObjectId(shown.securitiesAssetId, self);
}

bool CRepoReportDlg::PageLookups::RepoBondOption(const QString& listing) const
{
    if (listing.trimmed().isEmpty())
        return false;
    // The key is the listing with a prefix: " ABC " is looked up as "list-ABC". The value is read
    // only after a hit, so a missing entry and a value other than "1" both give false.
    CRegListItem entry(QStringLiteral("list-") + listing.trimmed(), QStringLiteral("repo_bond_option"));
    return m_page.m_listings.Find(entry) && entry.item_value.trimmed() == QLatin1String("1");
}

bool CRepoReportDlg::PageLookups::FindOwnAsset(CAssetMyFirmItem& asset) const
{
    if (!RepoReportLookups::FindOwnAsset(asset))
        return false;
    // Both watchers are consulted because the asset asked for may be the money or the securities
    // row. This runs only after the table lookup has succeeded, so a watcher alone never makes an
    // asset found.
    TakeWatchedAmounts(asset, m_page.m_moneyAsset);
    TakeWatchedAmounts(asset, m_page.m_securitiesAsset);
    return true;
}

bool CRepoReportDlg::SetRegFilter()
{
    CIssuesWideItem issue;
    if (!m_model.FindInstrument(issue)) {
        m_model.f.reg.clear();
        m_schemes.SetFilter(nullptr);
        m_schemeCombo.ResetContent();
        return false;
    }
    m_schemes.SetFilter(std::make_unique<CRepoRegFilter>(issue.type));
    // The wait comes before the refill, and the search for HVN below looks at the rows that refill
    // puts into the combo.
    WaitForList(m_schemes);
    m_schemeCombo.Refill();
    // For an instrument outside HVN the combo keeps the filtered schemes, the Reg already in the
    // model is left alone, and false tells OnInstrumentChanged not to enter the entry mode.
    if (!(issue.type & kTradeFlagHvn))
        return false;
    const QString hvn = QStringLiteral("HVN");
    // A negative result means the text was not found. HVN is then added by hand, so that the
    // selection below has a row to find.
    if (m_schemeCombo.FindStringExact(-1, hvn) < 0)
        m_schemeCombo.AddString(hvn);
    m_model.f.reg = hvn;
    m_schemeCombo.SelectString(-1, hvn);
    return true;
}

void CRepoReportDlg::UpdateIssueCodeCombo()
{
    RepoReportFields& f = m_model.f;
    if (!m_assetCombo.GetSafeHwnd())
        return;
    CIssuesWideItem issue;
    const bool found = m_model.FindInstrument(issue);
    const RepoControlState st = m_model.GetControlState(m_model.mode, IDC_ISIN, m_model.IsInitiatorView());
    const bool enabled = st == RepoControlState::Enabled;
    // Narrower than the mode's rule above. When the mode enables the combo but the instrument
    // lacks the needed flags, the codes are still bound below, yet the combo stays disabled and
    // out of the tab order.
    const bool choice = IssueCodeChoosable();
    m_assetCombo.EnableWindow(choice ? TRUE : FALSE);
    m_assetCombo.ModifyStyle(choice ? 0 : WS_TABSTOP, choice ? WS_TABSTOP : 0);
    // The mode fixes the code, so the combo shows just the one the model holds, and nothing is
    // taken from the asset list.
    if (!enabled) {
        m_assetCombo.ResetContent();
        if (!f.issueCode.isEmpty())
            m_assetCombo.AddString(f.issueCode);
        return;
    }
    // On side 1, or without a known instrument, there is no code to pick: the model's code is
    // cleared and the combo bound to empty keys, so that no earlier choice is sent with the
    // report.
    if (m_model.side == 1 || !found) {
        f.issueCode.clear();
        m_assets.BindInstrumentCombo(m_assetCombo, QString(), QString(), QString());
        return;
    }
    const QString accounts = ResolveSettlPair(issue.depo_accounts, f.customer);
    const bool bound = m_assets.BindInstrumentCombo(m_assetCombo, issue.name, f.customer, accounts);
    TakeFirstIssueCode(m_assetCombo, issue, bound, f.issueCode);
}

bool CRepoReportDlg::IssueCodeChoosable() const
{
    CIssuesWideItem issue;
    return m_model.side == 0 && m_model.FindInstrument(issue) && IssueHasFlags4And200(issue) &&
           m_model.GetControlState(m_model.mode, IDC_ISIN, m_model.IsInitiatorView()) == RepoControlState::Enabled;
}

// --- change handlers

void CRepoReportDlg::OnInstrumentChanged()
{
    if (!BeginChange())
        return;
    RepoReportFields& f = m_model.f;
    CIssuesWideItem issue;
    m_model.FindInstrument(issue);
    m_pairs.SetCurrency(issue.HasFlags800And10000000() ? QString() : issue.settl_currency);
    m_pairs.SetWatchedIssue(f.instrument);
    // Only an HVN instrument moves the page to entry; for others the mode stays as it was.
    if (SetRegFilter())
        SetMode(kRepoEntry);
    // The member and the box are set together, since the next pull copies the box over the member.
    if (m_lookups.RepoBondOption(issue.lstg)) {
        m_includingYield = 1;
        CheckDlgButton(IDC_CHKYIELD, BST_CHECKED);
    }
    // With a source order, price and quantity come from the quote. They must be in place, and the
    // page refreshed, before the sums below use them.
    if (m_model.sourceOrder) {
        f.price = m_model.ComputeQuotePrice();
        f.quantity = m_model.ComputeQuoteQuantity();
        Refresh();
    }
    // The repurchase price comes before the repurchase amount, which is worked out from it.
    m_model.ComputeRepoPrice();
    m_model.ComputeAmount();
    m_model.ComputeRepoAmount();
    // The customer is chosen before the currency, which is read from the customer's pair. The
    // issue code belonged to the previous instrument and is cleared.
    f.customer = GetDefaultCustomer(issue.depo_accounts, f.instrument);
    f.issueCode.clear();
    f.currency = m_model.GetCustomerPairCurrency();
    RefreshAndPush();
}

void CRepoReportDlg::OnTermsChanged()
{
    // Without the guard, the page's own writes to the edits would start this handler again.
    // Without an instrument there is nothing to work the sums out for.
    if (!m_nUpdate || m_model.f.instrument.isEmpty())
        return;
    PullControls();
    m_model.ComputeRepoPrice();
    m_model.ComputeAmount();
    RefreshAndPush();
    // Worked out after the refresh, on the fields as it left them, so a second push is needed to
    // show the result.
    m_model.ComputeRepoAmount();
    PushControls();
}

void CRepoReportDlg::OnNewDaysChanged()
{
    if (!BeginChange())
        return;
    // Disabled or read-only: the user is not typing it.
    const auto fixed = [this](int id) {
        const RepoControlState state = m_model.GetControlState(m_model.mode, id, m_model.IsInitiatorView());
        return state == RepoControlState::Disabled || state == RepoControlState::ReadOnly;
    };
    // A repurchase price the user can type is kept as typed; it is recomputed only where the mode
    // locks the field. The amount below follows the same rule by its own control, so one can be
    // recomputed while the other is kept.
    if (fixed(IDC_PRICE2))
        m_model.ComputeRepoPrice();
    RefreshAndPush();
    if (fixed(IDC_AMOUNT2)) {
        m_model.ComputeRepoAmount();
        PushControls();
    }
}

void CRepoReportDlg::OnRepoPriceChanged()
{
    // Only the amount is recomputed. Working out the price here as well would overwrite what the
    // user is typing.
    ApplyChange([this] { m_model.ComputeRepoAmount(); });
}

void CRepoReportDlg::OnIssueCodeChanged()
{
    if (BeginChange())
        RefreshAndPush();
}

void CRepoReportDlg::OnCustomerChanged()
{
    if (!BeginChange())
        return;
    RefreshAndPush();
    // This changes the currency and amounts in the model without pushing them, hence the second
    // RefreshAndPush.
    TakeCustomerCurrency();
    RefreshAndPush();
}

void CRepoReportDlg::OnCustomerTyped()
{
    if (!m_nUpdate)
        return;
    const QString typed = m_customerCombo.GetWindowText();
    // Compared before PullControls, which would copy the typed text into the model and make the
    // two equal each time. Equal text means there is nothing to redo.
    if (typed == m_model.f.customer)
        return;
    PullControls();
    // The issue codes are bound by customer, so one chosen for the previous customer may not be
    // kept.
    m_model.f.issueCode.clear();
    TakeCustomerCurrency();
    RefreshAndPush();
}

void CRepoReportDlg::TakeCustomerCurrency()
{
    m_model.f.currency = m_model.GetCustomerPairCurrency();
    // The rates follow the new currency before the amounts are worked out from them, whichever field the
    // trader filled in last.
    Refresh();
    // In this mode the amounts stay as they are, although the currency has been taken anew.
    if (m_model.mode != kRepoStep15) {
        m_model.ComputeAmount();
        m_model.ComputeRepoAmount();
    }
}

void CRepoReportDlg::OnDirectionChanged()
{
    if (!BeginChange())
        return;
    m_model.ChangeDirection();
    ApplyControlStates();
    RefreshAndPush();
}

// --- buttons

void CRepoReportDlg::OnOK()
{
    m_model.editingTerms = false;
    PullControls();
    CIssuesWideItem issue;
    const bool found = m_model.FindInstrument(issue);
    const TradeStep step = m_model.SubmitStep(issue, found);
    // The model picks both the action and the mode to go to. An action of 0 sends nothing, and the
    // page is still refreshed.
    if (step.action)
        RunTransaction(step.action, step.nextMode);
    RefreshAndPush();
}

void CRepoReportDlg::OnCancel()
{
    m_model.editingTerms = false;
    // The watchers are emptied before the fields, so that the old report is no longer followed
    // once the page is blank.
    m_report.SetObjectIdText(QString(), GetSafeHwnd());
    m_moneyAsset.SetObjectId(0, GetSafeHwnd());
    m_securitiesAsset.SetObjectId(0, GetSafeHwnd());
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    SetMode(kRepoBlank);
    // Brings back the full list of instruments after a fill or a caller had narrowed it.
    SetInstrumentFilter(nullptr);
    RefreshAndPush();
}

void CRepoReportDlg::OnEditTerms()
{
    PullControls();
    // One button serves three cases. After an error it returns to the mode before it, and the
    // party that is not the initiator also goes back to editing the terms.
    if (m_model.mode == kRepoError) {
        if (!m_model.IsInitiatorViewIn(kRepoError))
            m_model.editingTerms = true;
        SetMode(m_model.previousMode);
    } else if (m_model.mode == kRepoBAC && m_model.IsInitiatorView()) {
        // The initiator's press sends 'R' at once and names the same mode as the next one. In the
        // branch below, the other party's press only opens the terms for editing and sends
        // nothing.
        RunTransaction('R', kRepoBAC);
    } else if (m_model.mode == kRepoBAC) {
        m_model.BeginEditingTerms();
        ApplyControlStates();
    }
    RefreshAndPush();
}

BOOL CRepoReportDlg::DoTransaction(int kind)
{
    RepoReportFields& f = m_model.f;
    // The result is the number of the string to show, with 0 meaning that nothing is missing.
    if (const int missing = ValidateRepoReport(f)) {
        f.statusLine = TradeString(missing);
        return FALSE;
    }
    WaitCursor wait;
    // Saved before the report is composed, so the memo stays in the history even when a later step
    // fails.
    if (m_memoCombo.GetSafeHwnd())
        m_memoCombo.SaveToHistory();
    f.price = f.price.trimmed();
    f.quantity = f.quantity.trimmed();
    // Comes after the trim, so a price of blanks also becomes "0.00" and is sent as zero rather
    // than as an empty text.
    if (f.price.isEmpty())
        f.price = QStringLiteral("0.00");
    const char action = static_cast<char>(kind);
    MsgTrade trade;
    const RepoReportTableValues values = LookUpRepoReportValues(m_model, m_lookups.OwnFirm());
    if (!FillRepoMsgTrade(m_model, action, values, trade, f.statusLine))
        return FALSE;
    // Checked before the request is composed and signed, so a refused date leaves nothing signed.
    if (m_model.NewDateRefused(action)) {
        f.statusLine = TradeString(432);
        return FALSE;
    }
    CTransactionBuffers buffers;
    bool signingFailed = false;
    if (!PutRepoReportRequest(trade, buffers.record, &buffers.request, f.statusLine, signingFailed)) {
        // Only the signer's refusal refreshes the page, and does so with the reason kept in the
        // status line; when composing fails, the reason is left there without a refresh.
        if (signingFailed)
            RefreshKeepingStatus();
        return FALSE;
    }
    if (!SendTradeRequest(buffers, f.statusLine, f.transaction, f.moment))
        return FALSE;
    // Reached only on success. The earlier returns leave the flag alone, so an error already shown
    // keeps its text colour.
    m_model.errorShown = false;
    return TRUE;
}

// --- printing

QStringList CRepoReportDlg::ReportPrintLines() const
{
    const RepoReportFields& f = m_model.f;
    const auto line = [](int format, const QStringList& values) { return FillReportFormat(TradeString(format), values); };
    // Each list of values belongs to the format string numbered beside it, so the two must be
    // changed together. The first value is itself a string picked by side, 445 for side 1 and 315
    // otherwise.
    return {
        line(443, {TradeString(m_model.side == 1 ? 445 : 315), f.instrument, f.contra}),
        line(444, {f.customer, f.currency}),
        line(437, {f.price, f.quantity, f.amount}),
        line(438, {f.reg}),
        line(439, {f.moment, f.repurchaseDateShown}),
        line(440, {f.stateText, f.transaction}),
        line(441, {f.memo}),
        line(604, {f.contraMemo}),
        line(605, {f.extId.isEmpty() ? QStringLiteral("0") : f.extId}),
        line(442, {f.statusLine}),
    };
}

void CRepoReportDlg::SetInstrumentFilter(std::unique_ptr<ItfDataFilter> filter)
{
    m_issues.SetFilter(std::move(filter));
}

// --- favourites

void CRepoReportDlg::TakeFavouriteCustomer(const QString& customer)
{
    if (customer.isEmpty())
        return;
    // Pulled first so that other typed values survive the push; the customer is set afterwards, or
    // the pull would replace it with the combo's text.
    PullControls();
    m_model.f.customer = customer;
    RefreshAndPush();
}

// --- messages

const Brush* CRepoReportDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    COLORREF stateText = 0;
    // A proposed repurchase date gives the state its own colour, 41 for the initiator and 40 for
    // the other party. In other cases 0 is passed on.
    if (m_model.mode == kRepoBAC && !m_model.f.newRepurchaseDate.isEmpty())
        stateText = GetAppColor('1', m_model.IsInitiatorView() ? 41 : 40);
    return EntryLineColours(dc, control, ctlColor, m_model.stateColour, stateText,
                            m_model.errorShown ? kRepoErrorText : 0);
}

LRESULT CRepoReportDlg::OnWatchChanged(WPARAM wParam, LPARAM lParam)
{
    if (!GetSafeHwnd())
        return 0;
    const auto* watcher = reinterpret_cast<const CFEDataObject*>(wParam);
    // The address in the message is compared and not read through. The report is cast to the same
    // base first, because a base part may lie at another address than the whole object.
    const bool fromReport = watcher == static_cast<const CFEDataObject*>(&m_report);
    // A message about a report that has since been emptied, as OnCancel does, must not fill the
    // page again.
    if (fromReport && m_report.GetObjectId() == 0)
        return 0;
    // Only a report's change is remembered during a fill; a change of an asset row is covered by
    // the refresh that ends it.
    if (m_filling) {
        // The fill under way ends with a refresh; the report's change is read again after it.
        m_watchPending = m_watchPending || fromReport;
        return 0;
    }
    PullControls();
    // The status text is set aside and put back, so that a refill caused by a table change does
    // not wipe the message the user is reading. The pull above likewise keeps what was typed.
    const QString status = m_model.f.statusLine;
    if (fromReport && (lParam == 0 || lParam == 1))
        RefillFromReport(m_report);
    m_model.f.statusLine = status;
    RefreshAndPush();
    return 0;
}
