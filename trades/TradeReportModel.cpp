/*
 * Holds the rules of a trade report as plain functions over its texts: which controls are open,
 * which action and mode come next, and how the dates, rates and amount are derived. Mode,
 * ownership and direction are the shared state; IsInitiatorView() reduces them to one side's view,
 * which the captions, state texts and delete rules build on. Numbers live as text in f and are
 * turned into BCD for a single calculation and back. RefreshFields() shows the order the
 * derivations need: scheme, settlement date, currencies, rates, accrued interest, then amount.
 * Tables, clock and settings are reached through the lookups object, whose default bodies come
 * first.
 */
#include "trades/TradeReportModel.h"
#include "trades/TradeDecimal.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/MomentText.h"
#include "tables/Bond.h"
#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DayOffDataObject.h"
#include "tables/ExchangeClock.h"
#include "tables/Firm.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/TableServices.h"
#include "tables/TokenLists.h"
#include "tables/TradeStatus.h"
#include "tables/ValueText.h"

#include <cstring>
#include <initializer_list>

// Empty and unreadable texts both come back as zero, so a caller cannot tell them from a typed 0.
// The returned vector owns the bytes: passing .data() of the temporary straight into a call is
// fine, since it lives to the end of that expression, but the pointer must not be kept.
std::vector<std::uint8_t> TradeBcd(const QString& text, BcdFormat format)
{
    std::vector<std::uint8_t> value(static_cast<std::size_t>(BcdByteCount(format)));
    const QString trimmed = text.trimmed();
    // The parser gets a bare pointer into the trimmed string, so that string has to stay a named
    // variable until the call returns.
    if (trimmed.isEmpty() || BcdFromTextW(value.data(), format, reinterpret_cast<const char16_t*>(trimmed.utf16())) != 0)
        SetBcdZero(value.data(), format);
    return value;
}

QString TradeBcdText(const void* value, BcdFormat format, int decimals)
{
    char16_t text[80] = {};
    BcdToTextW(text, value, format, decimals);
    return QString::fromUtf16(text);
}

namespace {

constexpr int kTradeIdOk = 1;
constexpr int kTradeIdCancel = 2;
constexpr int kTradeIdQuantity = 5180;  // IDC_QUANTITY

// The status codes of the report modes.
struct TradeModeCode {
    int mode;
    int code;
};
// Read in both directions, by mode when sending and by code when loading, with the first match
// winning, so modes and codes must both stay unique. Blank and Entry are left out because they
// share code 1 with NEW: a loaded report with code 1 must become NEW, not Entry.
constexpr TradeModeCode kTradeModeCodes[] = {
    {kTradeNEI, 14}, {kTradeDEL, 11}, {kTradeCOB, 18}, {kTradeCOM, 2},  {kTradeVXI, 3},
    {kTradeCXL, 5},  {kTradeVXC, 4},  {kTradeNEW, 1},  {kTradeONE, 12}, {kTradeNEO, 24},
    {kTradeEOM, 25}, {kTradeEOA, 26}, {kTradeNEL, 32}, {kTradeCOL, 33},
};

bool TradeModeIn(int mode, std::initializer_list<int> modes)
{
    for (const int m : modes)
        if (m == mode)
            return true;
    return false;
}

bool TradeTextIn(const QString& text, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        if (text == QLatin1String(t))
            return true;
    return false;
}

// True for an empty or unreadable text as well as for 0, because TradeBcd() turns those into zero;
// Validate() and ComputeAmount() use it as their test for a missing value.
bool TradeIsZero(const QString& text, BcdFormat format)
{
    return IsBcdZero(TradeBcd(text, format).data(), format);
}

// Twelve blanks count as no issue, since a blank code can arrive padded to that width and would
// not be caught by isEmpty().
bool TradeIssueBlank(const QString& issue) { return issue.isEmpty() || issue == QString(12, u' '); }

Moment TradeDateOnly(Moment moment)
{
    moment.hour = 0;
    moment.minute = 0;
    moment.second = 0;
    moment.hundredths = 0;
    return moment;
}

QString TradeShownDate(const Moment& date) { return FormatMomentCustom(date, QStringLiteral("%d %b %Y")); }

}  // namespace

// --- lookups over the program's tables

bool TradeReportLookups::FindInstrument(const QString& name, CIssuesWideItem& item) const
{
    // The item serves first as the key, built from the name, and then as the result. Many callers
    // ignore the return value and read the item's flags and properties directly, so it has to be
    // cleared on failure instead of keeping the key.
    item = CIssuesWideItem(name);
    if (name.isEmpty() || !LookupIssue(item)) {
        item.Clear(1);
        return false;
    }
    return true;
}

QString TradeReportLookups::CurrencyRate(const QString& code) const
{
    CCurrencyDataObject* currencies = g_pCurrencyDataObject;
    if (!currencies || code.isEmpty())
        return {};
    const auto row = currencies->FindCode(code);
    if (!row)
        return {};
    // The trip through BCD gives the rate one uniform form. A table value that cannot be read
    // becomes zero, which ComputeAmount() treats like a missing rate.
    return TradeBcdText(TradeBcd(row->item_value, kBcdRate).data(), kBcdRate);
}

int TradeReportLookups::SchemeSettleDays(const QString& reg) const { return GetClearingSettleDays(reg); }

bool TradeReportLookups::SchemeUSCalendar(const QString& reg) const { return IsClearingUSCalendar(reg); }

bool TradeReportLookups::AccruedInterest(std::uint32_t issueId, const Moment& delivery, QString& accrued) const
{
    CAdminBondDataObject* bonds = g_pAdminBondDataObject;
    if (!bonds)
        return false;
    // The key pairs the bond with a delivery date, so the interest found belongs to that date and
    // has to be looked up again when the settlement date moves.
    CAdminBondItem bond(issueId, delivery);
    if (!bonds->Find(bond))
        return false;
    accrued = TradeBcdText(bond.nkd_1, kBondNkdFormat);
    return true;
}

bool TradeReportLookups::SettlPairCurrency(const QString& accounts, const QString& customer, QString& currency) const
{
    CSettlPairItem pair(accounts, customer);
    if (customer.isEmpty() || !LookupSettlPair(pair))
        return false;
    // The code is a fixed-size character array that may fill its whole width without a closing
    // zero, so the length is bounded by the array's size.
    currency = QString::fromLatin1(pair.curr_code, static_cast<qsizetype>(strnlen(pair.curr_code, sizeof pair.curr_code)));
    return true;
}

QString TradeReportLookups::FirmFullName(const QString& firm) const
{
    CParticipantsDataObject* firms = g_pParticipantsDataObject;
    if (!firms || firm.isEmpty())
        return {};
    CParticipantItem key(firm);
    return firms->Find(key) ? key.full_name : QString();
}

QString TradeReportLookups::OwnFirm() const { return GetLoginFirstName(); }

Moment TradeReportLookups::Now() const { return ExchangeClockNow(); }

QString TradeReportLookups::ProfileString(const char* section, const char* key, const QString& defaultValue) const
{
    return ReadProfileString(QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}

int TradeReportLookups::ProfileInt(const char* section, const char* key, int defaultValue) const
{
    return GetTableServices().GetProfileInt(section, key, defaultValue);
}

// --- modes

int TradeModeStatusCode(int mode)
{
    if (mode == kTradeBlank || mode == kTradeEntry)
        return 1;
    for (const TradeModeCode& m : kTradeModeCodes)
        if (m.mode == mode)
            return m.code;
    return 0;
}

int TradeModeFromStatus(const QString& status)
{
    const TradeStatusEntry* entry = FindTradeTypeEntry(status);
    if (!entry)
        return kTradeError;
    for (const TradeModeCode& m : kTradeModeCodes)
        if (m.code == entry->code)
            return m.mode;
    return kTradeError;
}

bool CTradeReportModel::FindInstrument(CIssuesWideItem& item) const
{
    return m_lookups.FindInstrument(f.instrument, item);
}

// Ownership 1 gives the initiator's view in any mode, ownership 2 in none. Under ownership 3 the
// mode decides: DEL counts as the initiator's, while NEO, EOM and EOA do so as long as the
// direction still equals the loaded one. With loadedDirection 1, switching direction to 0 in EOM
// therefore turns the view to the other side, and with it the caption, texts and allowed actions.
bool CTradeReportModel::IsInitiatorViewIn(int inMode) const
{
    if (ownership == 1)
        return true;
    if (ownership != 3)
        return false;
    if (inMode == kTradeDEL)
        return true;
    if (TradeModeIn(inMode, {kTradeNEO, kTradeEOM, kTradeEOA}))
        return loadedDirection == direction;
    return false;
}

// Besides opening the quantity field, this lets ComputeAmount() recalculate in modes NEW and NEI,
// where the amount is otherwise left as loaded. The two uses must agree, or an edited quantity
// would stand beside an old amount.
bool CTradeReportModel::CanEditQuantityOnAffirm() const
{
    if (!TradeModeIn(mode, {kTradeNEW, kTradeNEI}))
        return false;
    if (ownership != 3 && IsInitiatorView())
        return false;
    CIssuesWideItem issue;
    FindInstrument(issue);
    return IsTokenInList(issue.properties, QStringLiteral("P_AFF")) && f.reg == QLatin1String("T+N");
}

void CTradeReportModel::SetMode(int newMode)
{
    // Overwritten on each call, even when the mode does not change, so a second SetMode() with the
    // same mode loses the mode that came before.
    previousMode = mode;
    mode = newMode;
    stateColour = direction == 1 ? kTradePurchaseColour : kTradeSaleColour;
    // Ownership must be settled before StateText() runs below, because the text depends on the
    // view. Direction is not touched here, so callers set it beforehand to get the right colour.
    if (mode == kTradeBlank || mode == kTradeEntry || mode == kTradeQuoteAccept)
        ownership = 1;
    f.stateText = StateText();
}

QString CTradeReportModel::StateText() const
{
    switch (mode) {
    case kTradeBlank:
    case kTradeEntry: return QStringLiteral("NEW");
    case kTradeError: return QStringLiteral("ERR");
    case kTradeQuoteAccept: return QStringLiteral("BQ");
    default: break;
    }
    // The table is searched by the status code, and its entry carries one text for each view. COM,
    // for example, goes to code 2 and then to the initiator's or the confirmer's text of that
    // entry.
    const TradeStatusEntry* entry = FindTradeStatus(TradeModeStatusCode(mode));
    if (!entry)
        return QStringLiteral("ERR");
    return QString::fromUtf16(IsInitiatorView() ? entry->initiator_text : entry->confirmer_text);
}

int CTradeReportModel::SubmitCaptionId() const
{
    CIssuesWideItem issue;
    FindInstrument(issue);
    if ((issue.type & kTradeFlagHvn) && (mode == kTradeBlank || mode == kTradeEntry))
        return 414;
    // The same mode can give the two sides different captions: in NEO the initiator gets 414 and
    // the other side 415. In EOM both get 415.
    if (IsInitiatorView())
        return TradeModeIn(mode, {kTradeEOM, kTradeEOA}) ? 415 : 414;
    return TradeModeIn(mode, {kTradeBlank, kTradeEntry, kTradeError, kTradeDEL, kTradeQuoteAccept, kTradeCOB, kTradeCOL})
               ? 414
               : 415;
}

// Works out the states from the model without changing it; the caller applies them to the
// controls. Call it after mode, ownership, direction and the fields are up to date, since all of
// them are read here.
std::vector<TradeControlRule> CTradeReportModel::ControlStates() const
{
    using S = TradeControlState;
    const auto on = [](bool enabled) { return enabled ? S::Enabled : S::Disabled; };
    const auto edit = [](bool editable) { return editable ? S::Editable : S::ReadOnly; };
    CIssuesWideItem issue;
    const bool found = FindInstrument(issue);
    // Without an instrument the flags are 0, which makes noSettleFlag true. The rules that use it
    // therefore also ask for found, or the currency lists would open on an empty page.
    const std::uint32_t flags = found ? issue.type : 0;
    const bool iv = IsInitiatorView();
    const bool sale = direction == 0;
    const bool entry = mode == kTradeEntry;
    const bool entryOrQuote = entry || mode == kTradeQuoteAccept;
    const std::uint32_t settleFlags = kTradeFlagHvn | kTradeFlagTPlusN | kTradeFlagLoa;
    const bool noSettleFlag = (flags & settleFlags) == 0;
    const bool kindBond = issue.issue_type == 1 || issue.issue_type == 4;
    const std::initializer_list<int> counterpartyModes = {kTradeEntry, kTradeNEI, kTradeQuoteAccept, kTradeNEW,
                                                          kTradeNEO,   kTradeEOM, kTradeEOA,         kTradeNEL};

    bool submit = false;
    if (ownership == 3) {
        // For NEI and NEL the view under ownership 3 is the confirmer's, so Submit is open. For
        // NEO and EOA it opens once the direction differs from the loaded one.
        if (TradeModeIn(mode, {kTradeNEI, kTradeNEO, kTradeEOA, kTradeNEL}))
            submit = !iv;
        else
            submit = !TradeModeIn(mode, {kTradeError, kTradeDEL, kTradeCOB, kTradeCOM, kTradeVXI, kTradeCXL,
                                         kTradeVXC, kTradeCOL});
    } else if (ownership == 1) {
        submit = TradeModeIn(mode, {kTradeEntry, kTradeQuoteAccept, kTradeEOM});
    } else if (ownership == 2) {
        submit = TradeModeIn(mode, counterpartyModes);
    }

    // Where the contra is the user's own firm, the direction also chooses which side the user acts
    // for: under ownership 3 IsInitiatorView() follows it in these three modes.
    const bool indicator =
        entry || (TradeModeIn(mode, {kTradeNEO, kTradeEOM, kTradeEOA}) && f.contra == m_lookups.OwnFirm());

    // Undoing a COM report takes both sides. DeleteStep() moves it to VXI from the initiator's
    // view or to VXC from the other; then ownership 2 has the button in VXI and ownership 1 in
    // VXC, and that second delete leads to CXL.
    bool del = (iv && TradeModeIn(mode, {kTradeNEI, kTradeCOM, kTradeVXC, kTradeNEW, kTradeONE, kTradeNEO, kTradeEOA,
                                         kTradeNEL})) ||
               (!iv && TradeModeIn(mode, {kTradeCOM, kTradeVXI})) ||
               (ownership == 3 && TradeModeIn(mode, {kTradeNEW, kTradeNEI, kTradeNEL}));
    // Must come after the rules above, as it overrules whatever they allowed.
    if (f.typeText == QLatin1String("A"))
        del = false;

    bool memo = false;
    if (ownership == 3)
        memo = true;
    else if (ownership == 1)
        memo = TradeModeIn(mode, {kTradeEntry, kTradeQuoteAccept, kTradeEOM, kTradeEOA});
    else if (ownership == 2)
        memo = TradeModeIn(mode, counterpartyModes);

    bool customer = false;
    if (ownership == 3)
        customer = mode != kTradeError;
    else if (ownership == 1)
        customer = TradeModeIn(mode, {kTradeEntry, kTradeQuoteAccept, kTradeEOM});
    else if (ownership == 2)
        customer = TradeModeIn(mode, counterpartyModes);

    bool issueCode = false;
    // The issue is the seller's to name, and just for instruments with both flags. In NEI, for
    // example, a seller with ownership 2 may replace an issue already filled in, while under
    // ownership 3 the list opens only if it is still blank.
    if (found && (flags & kTradeFlagHvn) && (flags & kTradeFlagIssueChoice)) {
        const bool blank = TradeIssueBlank(f.issue);
        if (entry)
            issueCode = sale;
        else if (mode == kTradeEOM)
            issueCode = sale && blank;
        else if (mode == kTradeEOA)
            issueCode = sale && blank && (ownership == 2 || ownership == 3);
        else if (TradeModeIn(mode, {kTradeNEI, kTradeNEO, kTradeNEL}))
            issueCode = sale && (ownership == 2 || (ownership == 3 && blank));
    }

    bool reg = false;
    if (entry && found) {
        // An even number of these flags leaves the scheme open: with none the instrument imposes
        // nothing, and with Hvn and TPlusN there are two schemes to choose from. Hvn alone counts
        // 1 and locks the list.
        int odd = 0;
        for (const std::uint32_t bit : {kTradeFlagHvn, kTradeFlagTPlusN, kTradeFlagLoa})
            odd += (flags & bit) ? 1 : 0;
        reg = odd % 2 == 0;
    } else if (mode == kTradeQuoteAccept) {
        reg = f.reg == QLatin1String("JMP");
    }

    return {
        {kTradeIdOk, on(submit)},
        {kTradeIdCancel, S::Enabled},
        {IDC_BUYSEL, on(indicator)},
        {IDC_DELETE, on(del)},
        {IDC_EDIT, on(mode == kTradeError || mode == kTradeQuoteAccept)},
        {IDC_EXT_ID, edit(memo)},
        {IDC_MEMO, edit(memo)},
        {IDC_CONNECT, on(mode != kTradeBlank)},
        {IDC_PRINT, on(mode != kTradeBlank)},
        {IDC_CONTRA, on(entry)},
        {IDC_CUSTOMER, on(customer)},
        {IDC_FAVORITE_CUST, on(customer)},
        {IDC_ISIN, on(issueCode)},
        {IDC_ISSUE, on(mode == kTradeBlank || entry)},
        {IDC_FAVORITE_INSTR, on(mode == kTradeBlank || entry)},
        {IDC_PAYCURR, on(found && entryOrQuote && noSettleFlag)},
        {IDC_PRCURR, on(found && entry && !kindBond && noSettleFlag)},
        {IDC_PRICE, edit(entry)},
        {kTradeIdQuantity, edit(found && (entry || CanEditQuantityOnAffirm()))},
        {IDC_SCHEME, on(reg)},
        {IDC_SPIN, on(found && entry && TradeTextIn(f.reg, {"", "T+N", "NBU", "CCP"}))},
        {IDC_QTY_CHNG_BTN, on(found && entryOrQuote && !IsBcdZero(issue.lot_DBQ, kBcdQuantity))},
    };
}

// The action and the mode that follows belong together, and the mode is to be taken on after a
// successful send. Modes without a submit return the empty step, action 0 and next mode -1, which
// callers must check before sending.
TradeStep CTradeReportModel::SubmitStep() const
{
    switch (mode) {
    case kTradeBlank:
    case kTradeEntry: {
        // The scheme is tested before the contra, so a report with scheme "HVN" and contra "CS"
        // goes to NEI; "CS" leads to ONE only when none of the three schemes applies.
        int next = kTradeNEW;
        if (f.reg == QLatin1String("HVN"))
            next = kTradeNEI;
        else if (f.reg == QLatin1String("T+N"))
            next = kTradeNEO;
        else if (f.reg == QLatin1String("LOA"))
            next = kTradeNEL;
        else if (f.contra == QLatin1String("CS"))
            next = kTradeONE;
        return {'N', next};
    }
    case kTradeNEI: return {'A', kTradeCOB};
    case kTradeQuoteAccept: return {'N', kTradeCOM};
    case kTradeNEW: return {'A', kTradeCOM};
    case kTradeNEO: return {'T', kTradeEOM};
    case kTradeEOM: return {'T', kTradeEOA};
    case kTradeEOA: return {'T', kTradeCOB};
    case kTradeNEL: return {'A', kTradeCOL};
    default: return {};
    }
}

// Not a pure query: in NEI and NEL under ownership 3 it changes the direction, so call it when the
// delete is really being made, not to find out whether one is possible.
TradeStep CTradeReportModel::DeleteStep()
{
    switch (mode) {
    case kTradeNEI:
    case kTradeNEL:
        if (ownership == 3)
            direction = 1;
        return {'D', kTradeDEL};
    case kTradeNEW:
    case kTradeONE:
    case kTradeNEO: return {'D', kTradeDEL};
    case kTradeCOM: return {'D', IsInitiatorView() ? kTradeVXI : kTradeVXC};
    case kTradeVXI:
    case kTradeVXC: return {'D', kTradeCXL};
    // Deleting here takes back the last step and returns the report to EOM, rather than ending it
    // as DEL.
    case kTradeEOA: return {'D', kTradeEOM};
    default: return {};
    }
}

int CTradeReportModel::StateChangeTextId(int fromMode) const
{
    constexpr int kDeletedByUs = 543;
    constexpr int kDeletedByThem = 542;
    constexpr int kAffirmedByThem = 540;
    constexpr int kAffirmedByUs = 541;
    struct Change {
        int to;
        std::initializer_list<int> from;
        int initiator;
        int other;
    };
    // The last two numbers are the texts for the initiator and for the other side. CXL is listed
    // twice because the mode before it tells who finished the cancellation: after VXI it was the
    // other side, so the initiator reads 542, and after VXC it was the initiator, who reads 543.
    const Change changes[] = {
        {kTradeDEL, {kTradeNEI, kTradeNEW, kTradeONE, kTradeNEL}, kDeletedByUs, kDeletedByThem},
        {kTradeCOM, {kTradeNEW}, kAffirmedByThem, kAffirmedByUs},
        {kTradeVXI, {kTradeCOM}, kDeletedByUs, kDeletedByThem},
        {kTradeCXL, {kTradeVXI}, kDeletedByThem, kDeletedByUs},
        {kTradeCXL, {kTradeVXC}, kDeletedByUs, kDeletedByThem},
        {kTradeVXC, {kTradeCOM}, kDeletedByThem, kDeletedByUs},
    };
    for (const Change& c : changes)
        if (c.to == mode && TradeModeIn(fromMode, c.from))
            return IsInitiatorView() ? c.initiator : c.other;
    return 0;
}

// The checks stop at the first failure, so their order decides which message the user sees. Price
// and quantity are compared as numbers, so "0.00" and unreadable text fail like an empty field.
int CTradeReportModel::Validate() const
{
    if (f.instrument.isEmpty())
        return 545;
    CIssuesWideItem issue;
    FindInstrument(issue);
    // A missing contra is accepted in one case, a quote being accepted for an instrument whose
    // properties hold ABQ.
    if (f.contra.isEmpty() &&
        !(IsTokenInList(issue.properties, QStringLiteral("ABQ")) && mode == kTradeQuoteAccept))
        return 428;
    if (f.settlCurrency.isEmpty())
        return 429;
    if (TradeIsZero(f.price, kBcdPrice))
        return 509;
    if (TradeIsZero(f.quantity, kBcdQuantity))
        return 430;
    if (mode == kTradeEOM && direction == 0 && TradeIssueBlank(f.issue))
        return 511;
    return 0;
}

// --- calculations

void CTradeReportModel::LookupRates()
{
    // A currency without a listed rate leaves its rate text empty, and ComputeAmount() then blanks
    // the amount. Run this before ComputeAmount() whenever a currency or the instrument changes.
    CIssuesWideItem issue;
    FindInstrument(issue);
    f.paymentRate = m_lookups.CurrencyRate(f.settlCurrency);
    f.priceRate = m_lookups.CurrencyRate(f.priceCurrency);
    f.instrumentRate = m_lookups.CurrencyRate(issue.currency);
}

void CTradeReportModel::ComputeAmount()
{
    // In other modes the amount came with the report and must not be replaced by one worked out
    // from today's rates.
    if (!TradeModeIn(mode, {kTradeBlank, kTradeEntry, kTradeQuoteAccept}) && !CanEditQuantityOnAffirm())
        return;
    CIssuesWideItem issue;
    FindInstrument(issue);
    // For these instruments the amount is the quantity itself, printed with two decimals: 1500
    // gives an amount of 1500. No price or rate is needed, so this has to come before the rate
    // check.
    if (issue.type & kTradeFlagLoa) {
        f.amount = TradeBcdText(TradeBcd(f.quantity, kBcdMoney).data(), kBcdMoney, 2);
        return;
    }
    // All three rates are required, although each branch below uses two of them: payment and
    // instrument for issue types 1 and 4, payment and price for the rest. One missing rate blanks
    // the amount so that no outdated figure stays on the page.
    for (const QString* rate : {&f.paymentRate, &f.priceRate, &f.instrumentRate}) {
        if (TradeIsZero(*rate, kBcdRate)) {
            f.amount.clear();
            return;
        }
    }
    // Has to precede the reading of f.accrued below, so that the interest enters the calculation
    // as zero. It also empties the shown field.
    if (IsTokenInList(issue.properties, QStringLiteral("N_NKD")))
        f.accrued.clear();
    const auto price = TradeBcd(f.price, kBcdPrice);
    const auto quantity = TradeBcd(f.quantity, kBcdQuantity);
    const auto payment = TradeBcd(f.paymentRate, kBcdRate);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BcdByteCount(kBcdMoney)));
    ResultCode result = 0;
    if (issue.issue_type == 1 || issue.issue_type == 4) {
        // Issue type 1 replaces this with the instrument's own nominal, while type 4 is calculated
        // on a nominal of 1.
        std::vector<std::uint8_t> nominal = TradeBcd(QStringLiteral("1"), kBcdPrice);
        if (issue.issue_type == 1)
            CopyBcd(nominal.data(), issue.nominal, kBcdPrice);
        const auto accrued = TradeBcd(f.accrued, kBcdPrice);
        const auto instrumentRate = TradeBcd(f.instrumentRate, kBcdRate);
        result = ComputePercentAmount(quantity.data(), nominal.data(), price.data(), payment.data(), out.data(),
                                      instrumentRate.data(), accrued.data());
    } else {
        const auto priceRate = TradeBcd(f.priceRate, kBcdRate);
        // The result buffer is the second argument here but the fifth in ComputePercentAmount()
        // above; keep this in mind when changing either call.
        result = DecimalMultiply(priceRate.data(), out.data(), price.data(), quantity.data(), payment.data());
    }
    if (result != 0) {
        f.amount.clear();
        return;
    }
    f.amount = TradeBcdText(out.data(), kBcdMoney);
    NormalizeAmountText(f.amount);
}

void CTradeReportModel::ComputeAccrued()
{
    // Cleared first, so that a missing instrument, date or table row leaves the field empty
    // instead of showing the interest of an earlier date.
    f.accrued.clear();
    CIssuesWideItem issue;
    if (!FindInstrument(issue) || f.settleDate.isEmpty())
        return;
    Moment delivery{};
    ParseMoment(f.settleDate, delivery);
    QString accrued;
    if (m_lookups.AccruedInterest(static_cast<std::uint32_t>(issue.id), delivery, accrued))
        f.accrued = accrued;
}

void CTradeReportModel::ComputeSettlementDate()
{
    bool us = false;
    // These schemes fix the number of days, so what the user typed is overwritten. The four
    // excluded ones keep the days on the page, and of them CCP alone still takes its calendar from
    // the scheme.
    if (!f.reg.isEmpty() && !TradeTextIn(f.reg, {"T+N", "LOA", "CCP", "NBU"})) {
        f.settleDays = QString::number(m_lookups.SchemeSettleDays(f.reg));
        us = m_lookups.SchemeUSCalendar(f.reg);
    } else if (f.reg == QLatin1String("CCP")) {
        us = m_lookups.SchemeUSCalendar(f.reg);
    }
    // A report that already has a trade moment keeps its settlement date; just the displayed form
    // is rebuilt from it.
    if (!f.tradeMoment.isEmpty()) {
        f.settleDateShown.clear();
        if (!f.settleDate.isEmpty()) {
            Moment date{};
            ParseMoment(f.settleDate, date);
            f.settleDateShown = TradeShownDate(date);
        }
        return;
    }
    CIssuesWideItem issue;
    FindInstrument(issue);
    Moment date = TradeDateOnly(m_lookups.Now());
    if (issue.type & kTradeFlagLoa) {
        f.settleDays = QString::number(issue.delivery_days);
        // When the calendar cannot move the date, the function leaves with the previous settlement
        // date still in place.
        if (!MoveToWorkingDay(date, issue.delivery_days))
            return;
    } else {
        // Text that is not a whole number reads as 0 and negative days are raised to 0, because
        // the count is passed on unsigned: "-2" would otherwise become a huge number of days.
        const int days = f.settleDays.trimmed().toInt();
        // The US calendar needs both a scheme that uses it and settlement in USD, which is why a
        // change of settlement currency has to recompute the date.
        const bool usDays = us && f.settlCurrency == QLatin1String("USD");
        if (!AddSettlementDays(date, static_cast<std::uint32_t>(days < 0 ? 0 : days), usDays))
            return;
    }
    // Two forms of one date: settleDate is the one parsed again by ComputeAccrued() and on later
    // calls here, settleDateShown is for display. They must be set together.
    f.settleDate = FormatMomentDateTimeCs(date);
    f.settleDateShown = TradeShownDate(date);
}

int CTradeReportModel::SettlementDaysBetween(const Moment& from, const Moment& to) const
{
    const bool us = !f.reg.isEmpty() && f.reg != QLatin1String("T+N") && m_lookups.SchemeUSCalendar(f.reg) &&
                    f.settlCurrency == QLatin1String("USD");
    return CountSettlementDays(us, from, to);
}

// Starts T+N and CCP at the scheme's own number of days, which is also the top of the range set
// next, so the user can only go down from there. Other schemes keep their days text.
void CTradeReportModel::ApplySchemeDays()
{
    if (TradeTextIn(f.reg, {"T+N", "CCP"}))
        f.settleDays = QString::number(m_lookups.SchemeSettleDays(f.reg));
    SetSettleDaysRange();
}

void CTradeReportModel::SetSettleDaysRange()
{
    if (f.reg == QLatin1String("T+N")) {
        spinLow = 0;
        spinHigh = m_lookups.SchemeSettleDays(f.reg);
    } else if (f.reg == QLatin1String("CCP")) {
        spinLow = 1;
        spinHigh = m_lookups.SchemeSettleDays(f.reg);
    } else {
        CIssuesWideItem issue;
        FindInstrument(issue);
        spinLow = 0;
        spinHigh = issue.delivery_days;
    }
}

// Instruments with the Hvn flag, auction issues and non-bonds with the Loa flag keep the currency
// they have. A bond with Loa but without Hvn still takes the instrument's own settlement currency.
void CTradeReportModel::ApplyDefaultSettleCurrency()
{
    if (f.instrument.isEmpty())
        return;
    CIssuesWideItem issue;
    FindInstrument(issue);
    const bool bond = issue.issue_type == 1 || issue.issue_type == 4;
    if (!(issue.type & (kTradeFlagHvn | kTradeFlagLoa)) && !issue.IsAuctionIssue() && !bond)
        f.settlCurrency = m_lookups.ProfileString("TradeReport", "DefSttlCurCls", QStringLiteral("USD"));
    else if (!(issue.type & kTradeFlagHvn) && bond)
        f.settlCurrency = issue.settl_currency;
}

void CTradeReportModel::OnPriceCurrencyChanged()
{
    CIssuesWideItem issue;
    if (!FindInstrument(issue))
        return;
    // Choosing RUR as the price currency also moves settlement to RUR unless the user's setting is
    // 0. It has to happen before LookupRates(), or the payment rate would belong to the old
    // currency.
    if (m_lookups.ProfileInt("TradeReport", "SwitchCurr", 1) != 0 && f.priceCurrency == QLatin1String("RUR"))
        f.settlCurrency = QStringLiteral("RUR");
    LookupRates();
    ComputeAmount();
}

void CTradeReportModel::OnSettlCurrencyChanged()
{
    CIssuesWideItem issue;
    if (!FindInstrument(issue))
        return;
    LookupRates();
    ComputeAmount();
    // The date is recomputed because switching to or from USD can change the calendar used to
    // count the days.
    ComputeSettlementDate();
}

void CTradeReportModel::OnAmountInputChanged()
{
    ComputeAmount();
    f.quantity = FormatQuantity(f.quantity);
}

QString CTradeReportModel::FormatQuantity(const QString& text) const
{
    // An empty quantity is returned as it is; the conversion below would turn it into a zero the
    // user did not type.
    if (text.trimmed().isEmpty())
        return text;
    return TradeBcdText(TradeBcd(text, kBcdQuantity).data(), kBcdQuantity);
}

void CTradeReportModel::ApplySchemeFromFlags(const CIssuesWideItem& issue)
{
    // Hvn takes precedence over Loa. If TPlusN is set too, a choice of "HVN" or "T+N" is respected
    // and anything else falls back to "HVN"; with Hvn alone, "T+N" is replaced.
    if (issue.type & kTradeFlagHvn) {
        const bool keep = (issue.type & kTradeFlagTPlusN) && TradeTextIn(f.reg, {"HVN", "T+N"});
        if (!keep)
            f.reg = QStringLiteral("HVN");
    } else if (issue.type & kTradeFlagLoa) {
        f.reg = QStringLiteral("LOA");
    }
}

// Steps build on one another: the scheme decides the settlement date, the date decides the accrued
// interest, and the interest and rates go into the amount. Moving one ahead of its source would
// calculate from the previous values.
void CTradeReportModel::RefreshFields()
{
    f.contraName = m_lookups.FirmFullName(f.contra);
    CIssuesWideItem issue;
    // Without a known instrument the derived texts stay as they are; just the contra's name and
    // the Blank or Entry mode are brought up to date.
    if (!FindInstrument(issue)) {
        FollowInstrument();
        return;
    }
    f.instrumentName = issue.full_name;
    ApplySchemeFromFlags(issue);
    ComputeSettlementDate();
    const bool settled = mode != kTradeError && mode != kTradeQuoteAccept;
    // An empty transaction marks a report not yet sent. Once it has one, the settlement currency
    // is kept as recorded, and the rates below are not looked up again.
    if (settled && TradeTextIn(f.reg, {"HVN", "T+N", "NBU", "LOA"}) && f.transaction.isEmpty()) {
        QString currency;
        if (m_lookups.SettlPairCurrency(issue.depo_accounts, Customer(), currency))
            f.settlCurrency = currency;
    }
    if (f.priceCurrency.isEmpty())
        f.priceCurrency = issue.price_currency;
    if (f.transaction.isEmpty())
        LookupRates();
    stateColour = direction == 1 ? kTradePurchaseColour : kTradeSaleColour;
    f.stateText = StateText();
    ComputeAccrued();
    ComputeAmount();
    f.quantity = FormatQuantity(f.quantity);
    FollowInstrument();
}

// Other modes are left alone, so a loaded report does not turn into a new entry when its
// instrument text changes.
void CTradeReportModel::FollowInstrument()
{
    if (mode == kTradeEntry && f.instrument.isEmpty())
        SetMode(kTradeBlank);
    else if (mode == kTradeBlank && !f.instrument.isEmpty())
        SetMode(kTradeEntry);
}

// Mode, previous mode, ownership, side, colour and spin range survive the clearing. The state text
// is emptied with the rest, so follow with SetMode() to bring it back in line with the mode.
void CTradeReportModel::ClearFields()
{
    quoteId = 0;
    loadedDirection = 0;
    direction = 0;
    f = TradeReportFields{};
    busy = false;
}
