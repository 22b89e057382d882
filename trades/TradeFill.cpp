// The Trade Report page filled from one record: a report, a trade, a quote of the book or of the firm,
// a fired alert, an instrument, a firm or a limit row, dropped, pasted, handed over by the shell, or the
// page's own watched report when the exchange changes it. Records may come from any program through the
// clipboard: every cell is read by name, a missing one reads as empty, and a record the page cannot use
// changes nothing.
#include "trades/TradeDlg.h"
#include "trades/TradeRecordFields.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/AcceptedDrops.h"

#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/MomentText.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/DefaultCustomer.h"
#include "tables/IssueCode.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RecordFields.h"
#include "tables/RecordTransfer.h"

namespace {

bool TradeFillIs(const QString& text, const char* name) { return text == QLatin1String(name); }

// Quotes of the book, as rows or as fired alerts. The firm's own quotes carry another class tag,
// so the settlement scheme checks do not apply to them.
bool TradeFillIsBookQuote(const CDataDriver& records)
{
    return TradeFillIs(records.TableName(), "Quote") &&
           (TradeFillIs(records.ClassTag(), "class_CQuoteItem") || TradeFillIs(records.ClassTag(), "Alert"));
}

}  // namespace

// Judges by the first row alone and changes nothing on the page.
bool CTradeDlg::AcceptsRecords(const CDataDriver& records) const
{
    if (records.GetRowCount() < 1)
        return false;
    if (TradeFillIs(records.TableName(), "Trade")) {
        const QString typeExt = RecordText(records, "type_ext");
        if (typeExt == QLatin1String("R") || typeExt == QLatin1String("P"))
            return false;
    }
    // A quote without its settlement scheme cannot be reported against.
    if (TradeFillIsBookQuote(records) && RecordText(records, "dcc").isEmpty())
        return false;
    // A record without this column passes with no lookup. With it, the name must be found in the
    // instrument table, so an empty or unknown name is refused along with auction issues.
    if (records.FindColumn(QStringLiteral("issue_name")) < 0)
        return true;
    CIssuesWideItem issue;
    return m_lookups.FindInstrument(RecordText(records, "issue_name"), issue) && !issue.IsAuctionIssue();
}

// Runs in three stages: the current controls are pulled into the model, one Fill method chosen by
// table name and class tag sets the fields and the mode, and FinishFill binds the lists and writes
// the controls. The pull matters because FillFromFirm keeps what was typed in some modes.
int CTradeDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records || records->GetRowCount() < 1)
        return 0;
    // Refused before anything changes (the shell's hand-over comes without the drop test).
    if (TradeFillIsBookQuote(*records) && RecordText(*records, "dcc").isEmpty())
        return 0;
    PullControls();
    const QString table = records->TableName();
    const QString classTag = records->ClassTag();
    // Taken before any fill, since the fills end by setting a new mode and FillFromReport still
    // needs the old one.
    const int modeBefore = m_model.mode;
    // The default for all kinds of record; FillFromReport replaces it with the side worked out
    // from the report.
    m_model.initiatorSide = true;
    std::unique_ptr<CTradeRegFilter> schemeFilter;
    QString issueCode;
    bool defaultSettlCurrency = false;
    if (TradeFillIs(table, "Trade") && TradeFillIs(classTag, "class_CReportItem")) {
        FillFromReport(*records, modeBefore);
        issueCode = RecordText(*records, "issue_code");
    } else if (TradeFillIs(table, "Trade") && TradeFillIs(classTag, "class_CTradeItem")) {
        FillFromTrade(*records);
        issueCode = RecordText(*records, "issue_code");
    } else if (TradeFillIs(table, "Trade")) {
        ClearFields();
    } else if (TradeFillIs(table, "Issue") && TradeFillIs(classTag, "Alert")) {
        FillFromAlert(*records);
    } else if (TradeFillIs(table, "Issue")) {
        FillFromInstrument(*records);
        defaultSettlCurrency = true;
    } else if (TradeFillIs(table, "Firm") || TradeFillIs(table, "Limits")) {
        FillFromFirm(*records);
        defaultSettlCurrency = true;
    } else if (TradeFillIsBookQuote(*records)) {
        schemeFilter = FillFromQuote(*records);
    } else if (TradeFillIs(table, "Quote") && TradeFillIs(classTag, "class_COwnQuoteItem")) {
        FillFromOwnQuote(*records);
    }
    FinishFill(std::move(schemeFilter), issueCode, defaultSettlCurrency);
    return 1;
}

void CTradeDlg::SetModeByInstrument()
{
    SetMode(m_model.f.instrument.isEmpty() ? kTradeBlank : kTradeEntry);
}

// The status gives the mode, the mode and the ownership give the side, and the side decides which
// party's columns hold the counterparty and the action. That order must stay. The new mode is
// applied near the end, once the fields it may depend on are filled.
void CTradeDlg::FillFromReport(const CDataDriver& records, int modeBefore)
{
    ClearFields();
    TradeReportFields& f = m_model.f;
    f.typeText = RecordText(records, "type");
    const std::int32_t id = RecordInt(records, "id");
    // Nine digits with leading zeros: 42 becomes "000000042". An id of zero or less leaves the
    // number empty.
    f.transaction = id > 0 ? QString::asprintf("%09u", static_cast<unsigned>(id)) : QString();
    f.instrument = RecordText(records, "issue_name");
    f.price = TradeFillDecimal(records, "price", kBcdPrice, 5);
    f.quantity = TradeFillDecimal(records, "qty", kBcdQuantity, 0);
    f.amount = TradeFillDecimal(records, "volume", kBcdMoney, 2);
    f.settlCurrency = RecordText(records, "payment_currency");
    f.priceCurrency = RecordText(records, "price_currency");
    f.priceRate = TradeFillDecimal(records, "price_rate", kBcdRate, 6);
    f.paymentRate = TradeFillDecimal(records, "payment_rate", kBcdRate, 6);
    f.reg = RecordText(records, "dcc");
    // A code led by a space counts as no scheme.
    if (f.reg.isEmpty() || f.reg.startsWith(QLatin1Char(' ')))
        f.reg.clear();
    const int mode = TradeModeFromStatus(RecordText(records, "status"));
    m_model.ownership = RecordInt(records, "ownership");
    // Asked for the record's mode, because m_model.mode still holds the previous one until SetMode
    // runs below.
    m_model.initiatorSide = m_model.IsInitiatorViewIn(mode);
    const bool initiator = m_model.initiatorSide;
    // The counterparty is the other side: the initiator's view reads the confirming party's name,
    // and the reverse.
    f.contra = RecordText(records, initiator ? "conf_repowndata_name" : "init_repowndata_name");
    const QString action = RecordText(records, initiator ? "init_repowndata_action" : "conf_repowndata_action");
    // "P" on the page's own side gives 1; any other text, a missing cell included, gives 0. The
    // same value goes into loadedDirection, so the direction as loaded stays known after the user
    // toggles it.
    m_model.direction = m_model.loadedDirection = action == QLatin1String("P") ? 1 : 0;
    f.initCustomer = RecordText(records, "init_repowndata_customer");
    f.confCustomer = RecordText(records, "conf_repowndata_customer");
    f.initMemo = RecordText(records, "init_repowndata_memo");
    f.confMemo = RecordText(records, "conf_repowndata_memo");
    f.initExtId = TradeFillExtId(RecordText(records, "init_repowndata_ext_id"));
    f.confExtId = TradeFillExtId(RecordText(records, "conf_repowndata_ext_id"));
    const Moment traded = TradeFillMoment(records, "trade_moment");
    const Moment settles = TradeFillMoment(records, "settlement_date");
    f.tradeMoment = IsMomentNull(traded) ? QString() : FormatMomentDateTimeShort(traded);
    f.settleDate = IsMomentNull(settles) ? QString() : FormatMomentDateTimeCs(settles);
    CIssuesWideItem issue;
    const bool found = m_model.FindInstrument(issue);
    f.instrumentRate = found ? m_lookups.CurrencyRate(issue.currency) : QString();
    // The default customer is offered only when the page was in one of these modes before the
    // fill, and only into an empty field, so a customer named in the report is never replaced.
    const bool fillsOwnCustomer = modeBefore == kTradeBlank || modeBefore == kTradeEntry || modeBefore == kTradeNEI ||
                                  modeBefore == kTradeNEW || modeBefore == kTradeNEO || modeBefore == kTradeNEL;
    if (fillsOwnCustomer && m_model.Customer().isEmpty())
        m_model.Customer() = GetDefaultCustomer(f.instrument, QString());
    // Flagged instruments take the delivery days of the instrument record. The others are counted
    // between the two dates, and when either date is missing the field keeps what ClearFields
    // left.
    if (found && (issue.type & kTradeFlagLoa))
        f.settleDays = QString::number(issue.delivery_days);
    else if (!IsMomentNull(traded) && !IsMomentNull(settles))
        f.settleDays = QString::number(m_model.SettlementDaysBetween(traded, settles));
    // Replaces the name read above, so it has to follow that read.
    if (mode == kTradeONE)
        f.contra = QStringLiteral("CS");
    SetMode(mode);
    if (f.typeText == QLatin1String("A"))
        if (Window* remove = GetSafeHwnd() ? GetDlgItem(IDC_DELETE) : nullptr)
            remove->EnableWindow(FALSE);
}

// A trade row fills less than a report: no amount, customers or memos are read. Its price currency
// goes into the settlement currency, and the affirmation moment serves as the settlement date and
// as the end of the day count. The counterparty is set only in the one mode where it is "CS".
void CTradeDlg::FillFromTrade(const CDataDriver& records)
{
    ClearFields();
    TradeReportFields& f = m_model.f;
    const std::int32_t id = RecordInt(records, "id");
    f.transaction = id > 0 ? QString::asprintf("%09u", static_cast<unsigned>(id)) : QString();
    f.instrument = RecordText(records, "issue_name");
    f.price = TradeFillDecimal(records, "price", kBcdPrice, 5);
    f.quantity = TradeFillDecimal(records, "qty", kBcdQuantity, 0);
    f.settlCurrency = RecordText(records, "price_currency");
    const int mode = TradeModeFromStatus(RecordText(records, "status"));
    const Moment traded = TradeFillMoment(records, "trade_moment");
    const Moment affirmed = TradeFillMoment(records, "affirm_moment");
    f.tradeMoment = IsMomentNull(traded) ? QString() : FormatMomentDateTime(traded);
    f.settleDate = IsMomentNull(affirmed) ? QString() : FormatMomentDateTimeCs(affirmed);
    CIssuesWideItem issue;
    if (m_model.FindInstrument(issue))
        f.instrumentRate = m_lookups.CurrencyRate(issue.currency);
    if (!IsMomentNull(traded) && !IsMomentNull(affirmed))
        f.settleDays = QString::number(m_model.SettlementDaysBetween(traded, affirmed));
    if (mode == kTradeONE)
        f.contra = QStringLiteral("CS");
    SetMode(mode);
}

void CTradeDlg::FillFromAlert(const CDataDriver& records)
{
    ClearFields();
    TradeReportFields& f = m_model.f;
    f.instrument = RecordText(records, "name");
    f.initCustomer.clear();
    f.confCustomer.clear();
    // An alert does not tie the report to a particular quote.
    m_model.quoteId = 0;
    // One flag picks direction, price and size together. With is_Ask at 1 the direction is 1 and
    // ask_inside_price and ask_inside_size are read; with 0 the direction is 0 and the bid pair is
    // read.
    const bool purchase = RecordInt(records, "is_Ask") != 0;
    m_model.direction = purchase ? 1 : 0;
    f.price = TradeFillDecimal(records, purchase ? "ask_inside_price" : "bid_inside_price", kBcdPrice, 5);
    f.quantity = TradeFillDecimal(records, purchase ? "ask_inside_size" : "bid_inside_size", kBcdQuantity, 0);
    f.settlCurrency = RecordText(records, "price_currency");
    f.reg.clear();
    f.settleDays.clear();
    // The flags come from the alert's own record, not from a lookup in the instrument table.
    const auto flags = static_cast<std::uint32_t>(RecordInt(records, "type"));
    SetMode((flags & kTradeFlagHvn) ? kTradeBlank : kTradeQuoteAccept);
}

void CTradeDlg::FillFromInstrument(const CDataDriver& records)
{
    ClearFields();
    TradeReportFields& f = m_model.f;
    f.instrument = RecordText(records, "issue_name");
    CIssuesWideItem issue;
    // The scheme for these instruments is a setting, and "PVD" applies when none is stored. An
    // unknown instrument leaves the scheme as cleared.
    if (m_model.FindInstrument(issue) && issue.HasFlags800And10000000())
        f.reg = m_lookups.ProfileString("TradeReport", "ReplaceSchemeWith", QStringLiteral("PVD"));
    m_model.Customer() = GetDefaultCustomer(f.instrument, QString());
    m_model.ApplySchemeDays();
    SetModeByInstrument();
}

void CTradeDlg::FillFromFirm(const CDataDriver& records)
{
    const int mode = m_model.mode;
    // In these modes a firm can be dropped onto a half-typed report: the counterparty changes, the
    // price currency is emptied and the other fields stay. In any other mode the page shows
    // something that is not a new entry, so it is cleared first.
    if (mode == kTradeBlank || mode == kTradeEntry || mode == kTradeNEW)
        m_model.f.priceCurrency.clear();
    else
        ClearFields();
    m_model.f.contra = RecordText(records, "firm_name");
    SetModeByInstrument();
}

// Fills the page from a book quote and returns the narrowed scheme filter without applying it;
// FinishFill does that. Null means the instrument's type alone filters the schemes.
std::unique_ptr<CTradeRegFilter> CTradeDlg::FillFromQuote(const CDataDriver& records)
{
    ClearFields();
    TradeReportFields& f = m_model.f;
    f.instrument = RecordText(records, "issue_name");
    m_model.Customer() = GetDefaultCustomer(f.instrument, QString());
    const bool purchase = RecordInt(records, "is_Ask") != 0;
    m_model.direction = purchase ? 1 : 0;
    m_model.quoteId = static_cast<std::uint32_t>(RecordInt(records, "id"));
    f.contra = RecordText(records, "firm_name");
    f.price = TradeFillDecimal(records, "price", kBcdPrice, 5);
    // The quoted size is kept a second time, so it remains known after the user edits the
    // quantity.
    f.quantity = f.quoteQuantity = TradeFillDecimal(records, "qty", kBcdQuantity, 0);
    f.initMemo = RecordText(records, "memo");
    f.initExtId = TradeFillExtId(RecordText(records, "ext_id"));
    f.settlCurrency = TradePayConditionCurrency(RecordText(records, "paycond").left(1));
    CIssuesWideItem issue;
    m_model.FindInstrument(issue);
    std::unique_ptr<CTradeRegFilter> filter;
    const QString dcc = RecordText(records, "dcc");
    // The first character is dropped and the rest is either a day count or a scheme code. "x3"
    // leaves "3", which sorts below 'A', so the scheme is empty and the days are "3". "xPVD"
    // leaves "PVD", which becomes the scheme, with its days looked up and a filter built on 'P'. A
    // single character leaves both fields empty.
    const QString scheme = dcc.mid(1);
    if (scheme.isEmpty() || scheme.at(0) < QLatin1Char('A')) {
        f.reg.clear();
        f.settleDays = scheme;
    } else {
        f.reg = scheme;
        // The list is first opened for the instrument's type with no letter, and the combo's old
        // selection is dropped. The filter with the scheme's first letter is only built here.
        m_schemes.SetFilter(std::make_unique<CTradeRegFilter>(issue.type, u'\0'));
        WaitForList(m_schemes);
        if (m_schemeCombo.GetSafeHwnd())
            m_schemeCombo.SetCurSel(-1);
        m_schemeCombo.SetAnyItem((issue.type & (kTradeFlagHvn | kTradeFlagTPlusN)) == 0);
        filter = std::make_unique<CTradeRegFilter>(issue.type, f.reg.at(0).unicode());
        f.settleDays = QString::number(GetClearingSettleDays(f.reg));
    }
    // These instruments open as an ordinary entry, and the payment currency list is not narrowed
    // to the quote's condition.
    if (issue.type & (kTradeFlagHvn | kTradeFlagLoa)) {
        SetMode(kTradeEntry);
        return filter;
    }
    // The pay condition may stand for several currencies separated by commas. The filter needs the
    // whole text, so the field is emptied only afterwards: "USD,EUR" goes to the filter and leaves
    // the choice open, while "USD" stays as the settlement currency.
    m_payCurrencies.SetFilter(f.settlCurrency);
    WaitForList(m_payCurrencies);
    for (CDataKeyCombo* combo : {&m_payCurrencyCombo, &m_priceCurrencyCombo})
        if (combo->GetSafeHwnd())
            combo->SendMessage(WM_FE_CONTROLCMD, 21);
    if (f.settlCurrency.contains(QLatin1Char(',')))
        f.settlCurrency.clear();
    SetMode(kTradeQuoteAccept);
    return filter;
}

// Only the instrument and the firm are taken from the firm's own quote, not its price or quantity,
// and the default customer is filled in.
void CTradeDlg::FillFromOwnQuote(const CDataDriver& records)
{
    ClearFields();
    TradeReportFields& f = m_model.f;
    f.instrument = RecordText(records, "issue_name");
    f.contra = RecordText(records, "firm_name");
    m_model.Customer() = GetDefaultCustomer(f.instrument, QString());
    SetModeByInstrument();
}

// The common tail of each fill: it binds the lists to the instrument the fill has set, derives the
// remaining fields, then writes the controls. The lists come first because a reopened list may
// still be loading, hence the waits.
void CTradeDlg::FinishFill(std::unique_ptr<CTradeRegFilter> schemeFilter, const QString& issueCode,
                           bool defaultSettlCurrency)
{
    TradeReportFields& f = m_model.f;
    CIssuesWideItem issue;
    const bool found = m_model.FindInstrument(issue);
    // An empty currency is passed for instruments with these flags; the others pass their
    // settlement currency.
    m_pairs.SetCurrency(issue.HasFlags800And10000000() ? QString() : issue.settl_currency);
    m_pairs.SetWatchedIssue(f.instrument);
    m_schemes.SetFilter(schemeFilter ? std::move(schemeFilter) : std::make_unique<CTradeRegFilter>(issue.type, u'\0'));
    WaitForList(m_schemes);
    f.price = TradeFillReprint(f.price, kBcdPrice, 5);
    // The record's issue code is handed on as a candidate, and only reports and trades supply one.
    // An unknown instrument gets no code.
    f.issue = found ? GetIssueCodeS(f.instrument, issueCode) : QString();
    const bool percent = issue.issue_type == 1 || issue.issue_type == 4 || (issue.type & kTradeFlagLoa) != 0;
    // SetPercentPrices returns true only when the flag changed and the list was reopened, so there
    // is no wait otherwise. An unknown instrument leaves the price currencies alone.
    if (found && m_priceCurrencies.SetPercentPrices(percent))
        WaitForList(m_priceCurrencies);
    m_model.SetSettleDaysRange();
    Refresh();
    RepaintState();
    if (defaultSettlCurrency)
        m_model.ApplyDefaultSettleCurrency();
    PushControls();
    // Refilled last, when the filter set above has had its wait and the model has been written.
    m_schemeCombo.Refill();
}
