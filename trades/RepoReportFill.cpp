// The Repo Report page filled from one record: an instrument, a repo order, a repo report, a quote of
// the book or of the firm, or a fired alert, dropped, pasted, handed over by the shell, or the page's own
// watched report when the exchange changes it. Records may come from any program through the
// clipboard: every cell is read by name, a missing one reads as empty, and a record the page cannot use
// changes nothing.
#include "trades/RepoReportDlg.h"
#include "trades/TradePageHelpers.h"
#include "trades/TradeRecordFields.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/controls/ComboKeys.h"

#include "link/MomentText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssueCode.h"
#include "tables/RecordFields.h"
#include "tables/RecordTransfer.h"
#include "tables/ReferenceLists.h"
#include "tables/TradeStatus.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>

namespace {

// The rate of a repo order: 8.4.
constexpr BcdFormat kRepoOrderRate = MakeBcdFormat(8, 4, false);

bool RepoFillIs(const QString& text, const char* name) { return text == QLatin1String(name); }

// Name and tag must both match. The repo kind and the status are separate tests, which
// AcceptsRecords adds for a report.
bool RepoFillIsReport(const CDataDriver& records)
{
    return RepoFillIs(records.TableName(), "Trade") && RepoFillIs(records.ClassTag(), "class_CReportItem");
}

// An alert that carries a row of the quote table has the same cells as a quote here, so both tags
// lead to FillFromQuote.
bool RepoFillIsBookQuote(const CDataDriver& records)
{
    return RepoFillIs(records.TableName(), "Quote") &&
           (RepoFillIs(records.ClassTag(), "class_CQuoteItem") || RepoFillIs(records.ClassTag(), "Alert"));
}

bool RepoFillIsRepoKind(const CDataDriver& records)
{
    const QString typeExt = RecordText(records, "type_ext");
    return typeExt == QLatin1String("R") || typeExt == QLatin1String("P");
}

// The page mode of a report's status text; -1 when the status has none.
int RepoFillReportMode(const CDataDriver& records)
{
    // The result is -1 in two cases: the text has no entry, or the entry's code belongs to no
    // mode. A status with code 14 gives kRepoUNI.
    const TradeStatusEntry* entry = FindTradeTypeEntry(RecordText(records, "status"));
    return entry ? RepoModeFromStatusCode(entry->code) : -1;
}

// A decimal text without the zeros after its point, and without the point when nothing follows it.
QString RepoFillTrimmed(QString text)
{
    // Without this test a whole number would lose its own zeros, and "100" would become "1".
    if (!text.contains(u'.'))
        return text;
    // The loop stops at the point at the latest: "5.250000" becomes "5.25", and "100.00" becomes
    // "100." before the next step drops the point.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Whole days from one moment's date to another's; 0 when negative or either is null.
int RepoFillDaysBetween(const Moment& from, const Moment& to)
{
    if (IsMomentNull(from) || IsMomentNull(to))
        return 0;
    // Calendar dates are compared and the time of day is dropped, so 23:50 to 00:10 of the next
    // day counts as one day, and 30 January to 2 February as three.
    const QDate a(from.year, from.month, from.day);
    const QDate b(to.year, to.month, to.day);
    const qint64 days = a.isValid() && b.isValid() ? a.daysTo(b) : 0;
    return days > 0 ? static_cast<int>(days) : 0;
}

// An empty text is how the model recognises a missing date: ChangeOnTable and RefreshDates test
// the field for emptiness, so a null moment must not be formatted.
QString RepoFillDate(const Moment& moment) { return IsMomentNull(moment) ? QString() : FormatMomentDate(moment); }

}  // namespace

// The test made before a drop, without touching the page. For a report and a book quote
// OnDataDropped repeats it; the other kinds are checked there by table and class tag alone, and by
// their own fill.
bool CRepoReportDlg::AcceptsRecords(const CDataDriver& records) const
{
    if (records.GetRowCount() < 1)
        return false;
    if (RepoFillIs(records.TableName(), "RepoQuotes")) {
        CIssuesWideItem issue;
        return RecordHas(records, "issue_name") && m_lookups.FindInstrument(RecordText(records, "issue_name"), issue) &&
               !issue.IsAuctionIssue();
    }
    // Both halves are needed: FillFromReport can open the page only in a mode that the status
    // gives, and a report of another kind may carry the same status.
    if (RepoFillIsReport(records))
        return RepoFillIsRepoKind(records) && RepoFillReportMode(records) >= 0;
    if (RepoFillIsBookQuote(records)) {
        // A quote names its instrument after '+' (securities) or '-' (money), and its scheme in "dcc".
        const QString name = RecordText(records, "issue_name");
        CIssuesWideItem issue;
        return !RecordText(records, "dcc").isEmpty() && (name.startsWith(u'+') || name.startsWith(u'-')) &&
               m_lookups.FindInstrument(name.mid(1), issue);
    }
    // Other tables pass here. OnDataDropped still refuses those it has no fill for.
    return true;
}

// Sorts the record by table and class tag, resets what belonged to the previous record, runs the
// one matching fill and then the shared FinishFill. Returns 1 when the page took the record, 0
// when it was refused or the fill failed.
int CRepoReportDlg::OnDataDropped(CDataDriver* records, int, int)
{
    // FinishFill runs the event loop while it waits for the instrument list, so another record can
    // arrive in the middle of a fill. It is refused here, since two fills would write the same
    // model.
    if (!records || records->GetRowCount() < 1 || m_filling)
        return 0;
    const QString table = records->TableName();
    const QString classTag = records->ClassTag();
    // The class tag must be empty: a tagged row of the same table is not taken as an instrument.
    const bool instrument = RepoFillIs(table, "Issue") && classTag.isEmpty();
    const bool repoOrder = RepoFillIs(table, "RepoQuotes");
    const bool report = RepoFillIsReport(*records);
    const bool bookQuote = RepoFillIsBookQuote(*records);
    const bool ownQuote = RepoFillIs(table, "Quote") && RepoFillIs(classTag, "class_COwnQuoteItem");
    // Refused before anything changes: the shell's hand-over and the watcher's refill come without the
    // drop test.
    if (!(instrument || repoOrder || report || bookQuote || ownQuote))
        return 0;
    // The instrument of a repo order is not tested here, because FillFromRepoQuote looks it up
    // itself and tells the user when it is unknown.
    if ((report || bookQuote) && !AcceptsRecords(*records))
        return 0;

    WaitCursor wait;
    m_filling = true;
    PullControls();
    // The value for records that have no such cell. FillFromReport replaces it with the report's
    // "incl_yield".
    m_includingYield = 1;
    // ClearFields leaves editingTerms alone and merely empties an existing source order, so both
    // are reset here. Otherwise terms being edited, or an old order, would carry over to the new
    // record.
    m_model.editingTerms = false;
    m_model.tradeRef = 0;
    m_model.sourceOrder.reset();
    // Only a repo order with a list of issues sets this. For the other records it stays null,
    // which makes FinishFill remove a filter left by an earlier order.
    std::unique_ptr<ItfDataFilter> filter;
    QString issueCodeSource;
    bool taken = true;
    if (instrument) {
        taken = FillFromInstrument(*records);
    } else if (repoOrder) {
        taken = FillFromRepoQuote(*records, filter);
    } else if (report) {
        taken = FillFromReport(*records);
        issueCodeSource = RecordText(*records, "issue_code");
    } else if (bookQuote) {
        taken = FillFromQuote(*records);
    } else {
        FillFromOwnQuote(*records);
    }
    // A fill that returned false has no instrument worth looking for, so the shared part is
    // skipped.
    if (taken)
        taken = FinishFill(std::move(filter), issueCodeSource);
    m_filling = false;
    // A change of the watched report that was put off during the fill is posted, not handled by a
    // direct call, so it runs after this method has returned and m_filling is down. The flag is
    // cleared first, so one delay gives one message.
    if (m_watchPending) {
        m_watchPending = false;
        PostMessage(WM_FE_WATCHCHANGED, reinterpret_cast<WPARAM>(static_cast<CFEDataObject*>(&m_report)), 1);
    }
    return taken ? 1 : 0;
}

// Takes nothing but the name. It succeeds even when the name is not in the combo, because
// FinishFill searches the list and refuses an unknown instrument.
bool CRepoReportDlg::FillFromInstrument(const CDataDriver& records)
{
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    const QString name = RecordText(records, "issue_name").trimmed();
    m_model.f.instrument = name;
    SetMode(kRepoBlank);
    PushControls();
    // With no combo window, or a name the combo lacks, the name stays in the model and the change
    // handler is not run.
    if (!name.isEmpty() && m_issueCombo.GetSafeHwnd() && FindComboKey(name, m_issueCombo) >= 0) {
        SelectComboKey(name, m_issueCombo);
        OnInstrumentChanged();
    }
    return true;
}

// On false the user has been told or the scheme filter has failed, and the page is already blank.
// On true the filter may hold the order's list of issues for FinishFill to install.
bool CRepoReportDlg::FillFromRepoQuote(const CDataDriver& records, std::unique_ptr<ItfDataFilter>& filter)
{
    RepoReportFields& f = m_model.f;
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    f.customer.clear();
    // This comes after ClearFields, which empties an order that is already present and would wipe
    // the loaded values.
    m_model.sourceOrder.emplace();
    m_model.sourceOrder->Load(records);
    f.instrument = RecordText(records, "issue_name").trimmed();
    CIssuesWideItem issue;
    // An order may name no instrument and bring a list of issues instead. It is accepted, and the
    // page then stays blank until one is chosen.
    if (!f.instrument.isEmpty()) {
        if (!m_model.FindInstrument(issue)) {
            AfxMessageBox(TradeString(406), MB_OK | MB_ICONEXCLAMATION);
            RefreshAndPush();
            SetMode(kRepoBlank);
            return false;
        }
        if (!SetRegFilter()) {
            RefreshAndPush();
            SetMode(kRepoBlank);
            return false;
        }
        SetMode(kRepoEntry);
    }
    const QString list = RecordText(records, "list_issues").trimmed();
    if (!list.isEmpty())
        filter = std::make_unique<CListInstrFilter>(list);
    // An unknown code keeps the direction that ClearFields set, lending money. The model's
    // repoAction stays a blank, so the side is later derived from this direction.
    switch (RecordCharCode(records, "repo_action")) {
    case u'5': m_model.direction = kRepoDirLendMoney; break;
    case u'6': m_model.direction = kRepoDirBorrowMoney; break;
    case u'1': m_model.direction = kRepoDirLendSecurities; break;
    case u'2': m_model.direction = kRepoDirBorrowSecurities; break;
    default: break;
    }
    f.contra = RecordText(records, "firm_name");
    f.quantity = TradeFillDecimal(records, "qty", kBcdQuantity, 0);
    f.amount = TradeFillDecimal(records, "volume", kBcdMoney, 2);
    f.currency = RecordText(records, "payment_currency");
    f.memo = RecordText(records, "memo");
    f.rate = TradeFillDecimal(records, "rate", kRepoOrderRate, 2);
    f.days = RecordText(records, "repo_days");
    const QString dcc = RecordText(records, "dcc");
    // A second character below 'A', such as a digit, means the cell holds a term and no scheme:
    // "X14" gives 14 days.
    if (dcc.size() < 2 || dcc.at(1) < u'A') {
        f.reg.clear();
        // Without a scheme the order's own term stays.
        if (!dcc.isEmpty())
            f.days = dcc.mid(1);
    } else {
        f.reg = dcc.left(1);
    }
    if (!f.instrument.isEmpty()) {
        if (f.customer.isEmpty())
            f.customer = GetDefaultCustomer(issue.depo_accounts, f.instrument);
        // Runs after the quantity and amount are in place, because it may replace both and works
        // from sourceOrder and the quantity field.
        m_model.TakeQuotePrice();
    }
    SetMode(f.instrument.isEmpty() ? kRepoBlank : kRepoEntry);
    return true;
}

// The cells are read in an order that matters: the status gives the mode, ownership and action
// give the side shown, and the side decides which half of the report fills the customer, memo and
// counterparty. SetMode comes last because it works from these values.
bool CRepoReportDlg::FillFromReport(const CDataDriver& records)
{
    RepoReportFields& f = m_model.f;
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    const TradeStatusEntry* status = FindTradeTypeEntry(RecordText(records, "status"));
    const int mode = status ? RepoModeFromStatusCode(status->code) : -1;
    if (!status || mode < 0)
        return false;
    const std::int32_t id = RecordInt(records, "id");
    // Nine digits with leading zeros: 1234 becomes "000001234". SetMode reads the text back as a
    // number to tell the second part from the first.
    f.transaction = id > 0 ? QString::asprintf("%09u", static_cast<unsigned>(id)) : QString();
    f.instrument = RecordText(records, "issue_name");
    f.price = TradeFillDecimal(records, "price", kBcdPrice, 5);
    f.repurchasePrice = TradeFillDecimal(records, "new_price", kBcdPrice, 5);
    f.quantity = TradeFillDecimal(records, "qty", kBcdQuantity, 0);
    f.amount = TradeFillDecimal(records, "volume", kBcdMoney, 2);
    f.currency = RecordText(records, "payment_currency");
    f.priceRate = TradeFillDecimal(records, "price_rate", kBcdRate, 6);
    f.paymentRate = TradeFillDecimal(records, "payment_rate", kBcdRate, 6);
    f.reg = RecordText(records, "dcc");
    if (f.reg == QLatin1String(" "))
        f.reg.clear();
    m_model.reportStatus = status->code;
    m_model.ownership = RecordInt(records, "ownership");
    f.rate = RepoFillTrimmed(TradeFillDecimal(records, "rate", kBcdRate, 6));
    m_includingYield = RecordInt(records, "incl_yield");
    m_model.tradeRef = static_cast<std::uint32_t>(RecordInt(records, "trade_ref"));
    f.repurchaseAmount = TradeFillDecimal(records, "repurchase", kBcdMoney, 2);
    // A code outside ASCII, or none, becomes a blank, which SyncSideFromAction takes as "derive
    // the side from the direction".
    const char16_t action = RecordCharCode(records, "repo_action");
    m_model.repoAction = action > 0 && action < 0x80 ? static_cast<char>(action) : ' ';
    if (m_model.ownership == 3 && (mode == kRepoUNI || mode == kRepoUNC)) {
        // Both sides are the user's: the page opens on the counterparty's side of the repo action.
        static constexpr struct {
            char action;
            int direction;
            int side;
        } kOwnSides[] = {{'1', kRepoDirLendSecurities, 0}, {'2', kRepoDirBorrowSecurities, 1},
                         {'5', kRepoDirLendMoney, 1},      {'6', kRepoDirBorrowMoney, 0}};
        // These are the pairs SyncSideFromAction gives for a view that is not the initiator's. The
        // direction must be set before IsInitiatorViewIn is asked below, since with ownership 3
        // that answer depends on it.
        for (const auto& own : kOwnSides)
            if (own.action == m_model.repoAction) {
                m_model.direction = own.direction;
                m_model.side = own.side;
            }
    }
    UpdateIssueCodeCombo();
    f.initMemo = RecordText(records, "init_repowndata_memo");
    f.confMemo = RecordText(records, "conf_repowndata_memo");
    f.initCustomer = RecordText(records, "init_repowndata_customer");
    f.confCustomer = RecordText(records, "conf_repowndata_customer");
    f.initExtId = TradeFillExtId(RecordText(records, "init_repowndata_ext_id"));
    f.confExtId = TradeFillExtId(RecordText(records, "conf_repowndata_ext_id"));
    // The mode is passed in because the model still holds the previous one until SetMode at the
    // end.
    const bool initiator = m_model.IsInitiatorViewIn(mode);
    f.contra = RecordText(records, initiator ? "conf_repowndata_name" : "init_repowndata_name");
    m_model.side = RecordText(records, initiator ? "init_repowndata_action" : "conf_repowndata_action") ==
                           QLatin1String("P")
                       ? 1
                       : 0;
    // The fields shown are copies of one half. Both halves stay in the init and conf fields, so
    // SwapToSide can turn the page to the other side later.
    f.customer = initiator ? f.initCustomer : f.confCustomer;
    f.memo = initiator ? f.initMemo : f.confMemo;
    f.extId = initiator ? f.initExtId : f.confExtId;
    f.contraMemo = initiator ? f.confMemo : f.initMemo;
    m_model.tradeMoment = TradeFillMoment(records, "trade_moment");
    const Moment settles = TradeFillMoment(records, "settlement_date");
    m_model.newSettlementDate = TradeFillMoment(records, "new_settlement_date");
    f.moment = RepoFillDate(m_model.tradeMoment);
    f.repurchaseDate = RepoFillDate(settles);
    f.newRepurchaseDate = RepoFillDate(m_model.newSettlementDate);
    f.newDateShown = IsMomentNull(m_model.newSettlementDate)
                         ? QString()
                         : FormatMomentCustom(m_model.newSettlementDate, QStringLiteral("%d %b %Y"));
    // A report settled on its trade day, or with a missing date, shows 0 days.
    f.days = QString::number(RepoFillDaysBetween(m_model.tradeMoment, settles));
    CIssuesWideItem issue;
    m_model.FindInstrument(issue);
    if (f.customer.isEmpty())
        f.customer = GetDefaultCustomer(issue.depo_accounts, f.instrument);
    SetRegFilter();
    SetMode(mode);
    return true;
}

bool CRepoReportDlg::FillFromQuote(const CDataDriver& records)
{
    RepoReportFields& f = m_model.f;
    const QString name = RecordText(records, "issue_name");
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    f.customer.clear();
    const bool ask = RecordInt(records, "is_Ask") != 0;
    m_model.side = ask ? 1 : 0;
    m_model.initQuoteId = static_cast<std::uint32_t>(RecordInt(records, "id"));
    const bool securities = name.startsWith(u'+');
    // Two for securities and one for an ask: '+' with an ask gives 3, '-' without one gives 0.
    m_model.direction = (securities ? 2 : 0) + (ask ? 1 : 0);
    f.instrument = name.mid(1);
    f.contra = RecordText(records, "firm_name");
    // The "price" of a repo quote is its rate. The price field stays empty, so ComputeRepoPrice
    // finds nothing to start from and clears the repurchase price.
    f.rate = RepoFillTrimmed(TradeFillDecimal(records, "price", kBcdPrice, 5));
    f.quantity = TradeFillDecimal(records, "qty", kBcdQuantity, 0);
    f.memo = RecordText(records, "memo");
    f.extId = TradeFillExtId(RecordText(records, "ext_id"));
    f.currency = TradePayConditionCurrency(RecordText(records, "paycond").left(1));
    const QString dcc = RecordText(records, "dcc");
    // The cell holds a term or a scheme after its first character: "X7" gives 7 days and no
    // scheme, while "XNBU" gives the scheme "NBU" and takes the days from its clearing rule.
    if (dcc.size() >= 2 && dcc.at(1) < u'A') {
        f.reg.clear();
        f.days = dcc.mid(1);
    } else {
        f.reg = dcc.mid(1);
        f.days = QString::asprintf("%d", GetClearingSettleDays(f.reg));
    }
    CIssuesWideItem issue;
    m_model.FindInstrument(issue);
    if (f.customer.isEmpty())
        f.customer = GetDefaultCustomer(issue.depo_accounts, f.instrument);
    // Several currencies: the customer's pair gives the one.
    if (f.currency.contains(u','))
        f.currency.clear();
    SetMode(kRepoEntry);
    return true;
}

// The firm's own quote brings just the instrument and the counterparty. Price, quantity and rate
// are left for the user.
void CRepoReportDlg::FillFromOwnQuote(const CDataDriver& records)
{
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    m_model.f.instrument = RecordText(records, "issue_name");
    m_model.f.contra = RecordText(records, "firm_name");
    SetMode(m_model.f.instrument.isEmpty() ? kRepoBlank : kRepoEntry);
}

// The common end of the fills. The instrument must be found in the loaded list before the issue
// code and currency pairs are set for it, and the refresh must come before the sums, which use the
// rates and dates it brings.
bool CRepoReportDlg::FinishFill(std::unique_ptr<ItfDataFilter> filter, const QString& issueCodeSource)
{
    RepoReportFields& f = m_model.f;
    // Without a filter before or after, the list is not reloaded (a watched report's refill); it may
    // still be loading.
    if (filter || m_issues.HasFilter())
        SetInstrumentFilter(std::move(filter));
    bool listed = WaitForInstruments(kRepoInstrumentWait) && m_issues.GetCount() > 0;
    // The match stays selected when the loop breaks. Running past the last row makes SelectItem
    // fail, which ends the loop with listed false. An empty instrument skips the walk and is
    // accepted.
    for (int i = 0; listed && !f.instrument.isEmpty(); ++i) {
        // The list is ordered for the combo, not by name: it is walked.
        listed = m_issues.SelectItem(i);
        QString name;
        if (listed)
            m_issues.GetCellText(0, name);
        if (name == f.instrument)
            break;
    }
    if (!listed) {
        RefuseInstrument();
        return false;
    }
    // The saved copy lets ChangeDirection clear the code for one direction and bring it back for
    // another.
    f.issueCode = f.savedIssueCode = GetIssueCodeS(f.instrument, issueCodeSource);
    CIssuesWideItem issue;
    m_model.FindInstrument(issue);
    m_pairs.SetCurrency(issue.HasFlags800And10000000() ? QString() : issue.settl_currency);
    m_pairs.SetWatchedIssue(f.instrument);
    Refresh();
    // Values the record brought are kept and just the gaps are computed. Outside the entry mode
    // ComputeRepoPrice and ComputeAmount do nothing, so a report's figures are not replaced here.
    if (f.repurchasePrice.isEmpty())
        m_model.ComputeRepoPrice();
    if (f.amount.isEmpty())
        m_model.ComputeAmount();
    if (!f.newDays.isEmpty())
        m_model.ComputeRepoAmount();
    RefreshAndPush();
    return true;
}

// Leaves a blank page instead of a half-filled one. ClearFields keeps the currency, so that
// survives a refusal.
void CRepoReportDlg::RefuseInstrument()
{
    m_model.ClearFields();
    m_schemeCombo.ResetContent();
    AfxMessageBox(TradeString(406), MB_OK | MB_ICONEXCLAMATION);
    RefreshAndPush();
    SetMode(kRepoBlank);
}

bool CRepoReportDlg::WaitForInstruments(std::uint32_t milliseconds)
{
    // The wait below runs event handlers on this thread, and they must not run while it holds the
    // table lock. The caller gets false at once and treats the instrument as not listed.
    if (TableLock::HeldByThisThread())
        return false;
    // A reopened list is not synchronized until the stream has sent it whole.
    QElapsedTimer clock;
    clock.start();
    // The page repaints meanwhile; what the user types waits, and the change handlers stay quiet.
    GuardDown guard(*this);
    while (!m_issues.IsSynchronized() && clock.elapsed() < static_cast<qint64>(milliseconds)) {
        // Events are handled for up to 10 ms per turn. When none are waiting the call returns at
        // once, so the short sleep keeps the loop from using the processor fully.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!m_issues.IsSynchronized())
            QThread::msleep(2);
    }
    // Asked again after the loop, so a list completed in the last turn counts even when the time
    // has run out.
    return m_issues.IsSynchronized();
}
