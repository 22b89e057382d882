/*
 * Holds the rules and arithmetic of one repo report: what a mode permits, which side the user is
 * on, which step a button takes, and the dates, prices and amounts that follow from the fields.
 * The text fields in f are both input and output; mode, ownership, repoAction, direction and
 * tradeRef decide how they are read. SetMode marks the second part and then brings the state text,
 * direction, side and colour into line. RefreshFields looks up names, dates and rates through
 * m_lookups, and has to run before the amount methods, which read those rates. Prices and amounts
 * are worked out in fixed BCD formats, without floating point.
 */
#include "trades/RepoReportModel.h"
#include "trades/TradeDecimal.h"
#include "trades/TradeLimits.h"
#include "trades/TradePageHelpers.h"


#include "link/Bcd.h"
#include "link/MomentText.h"
#include "tables/Asset.h"
#include "tables/CurRate.h"
#include "tables/DataDriver.h"
#include "tables/IssuePrice.h"
#include "tables/SettlPair.h"
#include "tables/TokenLists.h"
#include "tables/TradeStatus.h"

#include <initializer_list>
#include <vector>

namespace {

// Controls whose state the mode decides.
constexpr int kOk = 1;
constexpr int kReset = 2;
constexpr int kRate = 1003;
constexpr int kYield = 1004;
constexpr int kDelete = 1005;
constexpr int kEdit = 1006;
constexpr int kRegLabel = 1759;
constexpr int kExtId = 1760;
constexpr int kContraMemo = 1771;
constexpr int kAmount = 5011;
constexpr int kAmount2 = 5013;
constexpr int kConnect = 5072;
constexpr int kContra = 5076;
constexpr int kCustomer = 5084;
constexpr int kDays = 5089;
constexpr int kIssueCode = 5126;
constexpr int kInstrument = 5127;
constexpr int kMemo = 5142;
constexpr int kMoment = 5143;
constexpr int kPrice = 5172;
constexpr int kRepoPrice = 5174;
constexpr int kPrint = 5175;
constexpr int kQuantity = 5180;
constexpr int kScheme = 5183;
constexpr int kNewSettle = 5192;
constexpr int kSpin = 5199;
constexpr int kFavouriteInstr = 5662;
constexpr int kFavouriteCust = 5665;
constexpr int kLendSecur = 5911;
constexpr int kBorrowSecur = 5912;
constexpr int kNewDays = 5914;
constexpr int kNewSpin = 5916;
constexpr int kLendMoney = 5925;
constexpr int kBorrowMoney = 5927;
constexpr int kPriceLabel = 1007;
constexpr int kPrice2Label = 1008;
constexpr int kAmountLabel = 5931;
constexpr int kMomentLabel = 5933;
constexpr int kAmount2Label = 5935;

constexpr int kStrSubmit = 414;
constexpr int kStrAffirm = 415;
constexpr int kStrEdit = 424;
constexpr int kStrAccept = 425;
constexpr int kStrReject = 426;
constexpr int kStrCutOff = 602;

// The status codes of the modes that have one.
struct RepoModeCode {
    int mode;
    int code;
};
// Read both ways, from code to mode and from mode to code. The blank, entry and error modes and
// the steps 14 to 17 are absent, so StateTextOf and StatusCode deal with the ones they know before
// searching here.
constexpr RepoModeCode kRepoModeCodes[] = {
    {kRepoUNI, 14}, {kRepoDEL, 11}, {kRepoCOB, 18}, {kRepoUNC, 1},
    {kRepoBAC, 19}, {kRepoBAA, 21}, {kRepoBAX, 22}, {kRepoBAY, 23},
};

// The part-dependent texts: control, first part, second part.
struct RepoLabel {
    int id;
    int first;
    int second;
};
// Text 409 serves twice: for the amount in the second part and for the second amount in the first.
constexpr RepoLabel kRepoLabels[] = {
    {kLendMoney, 416, 417},  {kBorrowMoney, 418, 419}, {kLendSecur, 420, 421}, {kBorrowSecur, 422, 423},
    {kPriceLabel, 174, 407}, {kPrice2Label, 410, 411}, {kAmountLabel, 408, 409}, {kAmount2Label, 409, 412},
    {kMomentLabel, 6238, 413},
};

bool In(int value, std::initializer_list<int> values)
{
    for (const int v : values)
        if (v == value)
            return true;
    return false;
}

// Both ends are included, so Between(m, 10, 13) covers 13.
bool Between(int value, int low, int high) { return value >= low && value <= high; }

// Dates are compared by day in this file, and a time left in one of them would make today look
// later than today.
Moment DateOnly(Moment moment)
{
    moment.hour = 0;
    moment.minute = 0;
    moment.second = 0;
    moment.hundredths = 0;
    return moment;
}

// A null date stays null, so a missing date does not turn into a real one by adding days.
Moment AddDays(Moment date, int days)
{
    if (!IsMomentNull(date))
        AddToMoment(date, kMomentDays, days);
    return date;
}

QString ShownDate(const Moment& date) { return FormatMomentCustom(date, QStringLiteral("%d %b %Y")); }

// A decimal text parsed into the format; nullopt when it is not a number.
std::optional<std::vector<std::uint8_t>> Parse(const QString& text, BcdFormat format)
{
    // The format decides the size of the buffer, so a value may be passed on only together with
    // the format it was parsed in.
    std::vector<std::uint8_t> value(static_cast<std::size_t>(BcdByteCount(format)));
    // The trimmed text is kept in a local because the pointer from utf16() is valid only as long
    // as the string lives.
    const QString trimmed = text.trimmed();
    if (BcdFromTextW(value.data(), format, reinterpret_cast<const char16_t*>(trimmed.utf16())) != 0)
        return std::nullopt;
    return value;
}

// The whole days of a days field (empty: 0); nullopt when it is not a number.
std::optional<int> ParseDays(const QString& text)
{
    // " 14 " gives 14 and an empty field 0, while "-1", "abc" and a number too large for an int
    // give nullopt. Callers must keep 0 and nullopt apart.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int days = trimmed.toInt(&ok);
    if (!ok || days < 0)
        return std::nullopt;
    return days;
}

QString WideText(const std::vector<std::uint8_t>& value, BcdFormat format, int decimals = -1)
{
    return TradeBcdText(value.data(), format, decimals);
}

}  // namespace

// Code 14 gives kRepoUNI and code 1 gives kRepoUNC. The entry mode also reports 1 as its status
// code, but is not returned here.
int RepoModeFromStatusCode(int code)
{
    for (const RepoModeCode& m : kRepoModeCodes)
        if (m.code == code)
            return m.mode;
    return -1;
}

// The direction is the index: 1 gives '5' for the first part and '7' for the second. A second-part
// code is the first-part code plus two. A direction outside 0 to 3 gives a blank instead of
// reading past the arrays.
char RepoActionOf(int direction, bool secondPart)
{
    static constexpr char kFirst[] = {'6', '5', '2', '1'};
    static constexpr char kSecond[] = {'8', '7', '4', '3'};
    if (!Between(direction, 0, 3))
        return ' ';
    return secondPart ? kSecond[direction] : kFirst[direction];
}

// The numbers become "0" and not empty, so they still parse. Action 0 matches neither group of
// codes, so a cleared order yields no price or quantity.
void RepoOrderData::Clear()
{
    listIssues.clear();
    issueName.clear();
    haircut = quantity = volume = rate = QStringLiteral("0");
    repoAction = 0;
}

// Reads the first row. A missing column gives an empty text, unlike the "0" that Clear leaves.
void RepoOrderData::Load(const CDataDriver& records)
{
    const auto cell = [&records](const char* name) {
        const int column = records.FindColumn(QString::fromLatin1(name));
        return column < 0 ? QString() : records.GetCellText(0, column).trimmed();
    };
    issueName = cell("issue_name");
    listIssues = cell("list_issues");
    haircut = cell("haircut");
    quantity = cell("qty");
    volume = cell("volume");
    rate = cell("rate");
    repoAction = RecordCharCode(records, "repo_action");
}

// The action may come as a number or as a text: an integer column holding 53 and a text column
// holding "5" both give '5'. A missing column, an empty text, or a number outside 1 to 0xFFFF
// gives 0.
char16_t RecordCharCode(const CDataDriver& records, const char* name)
{
    const int column = records.FindColumn(QString::fromLatin1(name));
    if (column < 0)
        return 0;
    if (IsIntColumn(records.GetColumnProperty(1, column))) {
        std::int32_t code = 0;
        records.GetInt(0, column, code);
        return code > 0 && code <= 0xFFFF ? static_cast<char16_t>(code) : char16_t(0);
    }
    const QString text = records.GetCellText(0, column);
    return text.isEmpty() ? char16_t(0) : text.at(0).unicode();
}

// With this answer CheckCutOff does nothing, ComputeRepoPrice leaves accrued interest out, and
// ComputeBondAmount asks for it on the second leg too.
bool RepoReportLookups::RepoBondOption(const QString&) const { return false; }

bool CRepoReportModel::FindInstrument(CIssuesWideItem& item) const
{
    // The instrument text is passed as it stands, untrimmed, so whoever fills the field must trim
    // it.
    return m_lookups.FindInstrument(f.instrument, item);
}

bool CRepoReportModel::BondOption(const CIssuesWideItem& issue) const
{
    return m_lookups.RepoBondOption(issue.lstg);
}

// --- modes and rules

bool CRepoReportModel::IsInitiatorViewIn(int inMode) const
{
    // Ownership 1 is the initiator in every mode, and a value other than 1 or 3 is not. With 3
    // both sides belong to the user, and the direction chosen on the page tells which one is
    // shown.
    if (ownership == 1)
        return true;
    if (ownership != 3)
        return false;
    // The initiator is the side opposite to the one the action names: action '5' is the
    // initiator's view when borrowing money and the other side's when lending it. A second-part
    // code is judged like its first-part partner, '7' like '5'.
    if (In(inMode, {kRepoUNI, kRepoUNC, kRepoStep14, kRepoStep15})) {
        switch (repoAction) {
        case '1':
        case '3': return direction == kRepoDirBorrowSecurities;
        case '2':
        case '4': return direction == kRepoDirLendSecurities;
        case '5':
        case '7': return direction == kRepoDirBorrowMoney;
        case '6':
        case '8': return direction == kRepoDirLendMoney;
        default: return false;
        }
    }
    if (inMode == kRepoDEL)
        return true;
    // In these modes the action is not consulted: the two borrowing directions are the initiator's
    // view.
    if (In(inMode, {kRepoBAC, kRepoBAA, kRepoBAX}))
        return direction == kRepoDirBorrowMoney || direction == kRepoDirBorrowSecurities;
    return false;
}

void CRepoReportModel::SetMode(int newMode)
{
    // The order counts: the old mode is saved before it is replaced, and the state text is built
    // last because it depends on the mode and on secondPart.
    previousMode = mode;
    mode = newMode;
    bool ok = false;
    const qulonglong number = f.transaction.trimmed().toULongLong(&ok);
    // The second part has a higher number than the report it refers to: reference 1200 with
    // transaction "000001205" is a second part. A zero reference or an empty transaction means the
    // first part.
    secondPart = tradeRef != 0 && ok && tradeRef < number;
    UpdateStateText();
}

void CRepoReportModel::UpdateStateText()
{
    // A report not yet sent belongs to the user as initiator. This has to be set before the text
    // and the side, since both ask whose view it is.
    if (mode == kRepoBlank || mode == kRepoEntry)
        ownership = 1;
    f.stateText = StateTextOf(mode);
    // May replace the direction, but with one that gives the same view, so calling this again
    // changes nothing. The colour follows from the side set here and must come after it.
    SyncSideFromAction();
    stateColour = side == 1 ? kRepoPurchaseColour : kRepoSaleColour;
}

QString CRepoReportModel::StateTextOf(int inMode) const
{
    if (inMode == kRepoBlank || inMode == kRepoEntry)
        return QStringLiteral("NEW");
    if (inMode == kRepoError)
        return QStringLiteral("ERR");
    int code = 0;
    if (Between(inMode, kRepoStep14, kRepoStep17)) {
        // These steps have no code of their own, so the status that came with the report is shown.
        code = reportStatus;
    } else {
        for (const RepoModeCode& m : kRepoModeCodes)
            if (m.mode == inMode)
                code = m.code;
    }
    // A mode without a code, or a step whose report status is 0, has an empty text.
    if (code == 0)
        return {};
    return TradeStatusText(code, IsInitiatorViewIn(inMode) ? TradeStatusSide::Initiator : TradeStatusSide::Confirmer);
}

int CRepoReportModel::StatusCode() const
{
    // A new report counts as code 1. A mode unknown to the table gives 0, which also means no
    // status.
    if (mode == kRepoBlank || mode == kRepoEntry)
        return 1;
    if (Between(mode, kRepoStep14, kRepoStep17))
        return reportStatus;
    for (const RepoModeCode& m : kRepoModeCodes)
        if (m.mode == mode)
            return m.code;
    return 0;
}

void CRepoReportModel::SyncSideFromAction()
{
    // Turns the action code and the view into direction and side. For action '5' the initiator
    // gets direction 1 and side 0, the other view direction 0 and side 1.
    const int b = IsInitiatorView() ? 1 : 0;
    if (!secondPart) {
        switch (repoAction) {
        // Without an action the direction is the user's own choice. It stands, and the side is
        // derived from it.
        case ' ':
            side = direction == kRepoDirLendMoney || direction == kRepoDirBorrowSecurities ? 1 : 0;
            return;
        case '1':
            direction = 2 + b;
            side = b;
            return;
        case '2':
            direction = b ? kRepoDirLendSecurities : kRepoDirBorrowSecurities;
            side = !b;
            return;
        case '5':
            direction = b;
            side = !b;
            return;
        case '6':
            direction = !b;
            side = b;
            return;
        default: break;
        }
    }
    // In the second part the direction stays as it was and the side turns round: for the initiator
    // '1' gives side 1 and '3' gives side 0, because what was delivered now comes back.
    if (repoAction == '3') {
        direction = 2 + b;
        side = !b;
    } else if (repoAction == '7') {
        direction = b;
        side = b;
    }
}

bool CRepoReportModel::ChangeOnTable() const
{
    // There is a change when a new date is set or the repurchase price is a number other than
    // zero. The empty text is tested on its own, so the answer does not depend on how an empty
    // price parses.
    if (!f.newRepurchaseDate.isEmpty())
        return true;
    const auto price = Parse(f.repurchasePrice, kBcdPrice);
    return price && !f.repurchasePrice.trimmed().isEmpty() && !IsBcdZero(price->data(), kBcdPrice);
}

RepoControlState CRepoReportModel::GetControlState(int m, int id, bool t) const
{
    using S = RepoControlState;
    const auto enabledIf = [](bool on) { return on ? S::Enabled : S::Disabled; };
    const char a = repoAction;
    const int d = direction;
    // True when action and direction form a pair that SyncSideFromAction sets for a view that is
    // not the initiator's. With ownership 3 it allows the submit button on the confirming side
    // alone in the modes that use it.
    const bool ruleA = (a == '6' && d == 1) || (a == '2' && d == 3) || (a == '5' && d == 0) || (a == '1' && d == 2);
    const bool ruleB = (a == '5' && d == 1) || (a == '6' && d == 1) || (a == '2' && d == 2) || (a == '3' && d == 3) ||
                       (a == '1' && d == 2) || (a == '7' && d == 0);
    // Shared by the submit button and the customer fields. The argument matters for ownership 3 in
    // modes 10 and 12, where the customer can be changed even while the button is off.
    const auto submitEnabled = [&](bool customer) {
        switch (ownership) {
        case 1: return In(m, {1, 10, 12}) || (m == 15 && side == 0);
        case 2: return In(m, {1, 4, 9, 11, 13, 14}) || (m == 10 && editingTerms) || (m == 15 && side == 0);
        case 3:
            if (In(m, {4, 9, 14}))
                return ruleA;
            if (m == 10)
                return customer || t || editingTerms;
            if (In(m, {11, 13}))
                return !t;
            if (m == 12)
                return customer || t;
            if (m == 15)
                return ruleB;
            return false;
        default: return false;
        }
    };
    switch (id) {
    case kOk: return enabledIf(submitEnabled(false));
    case kCustomer:
    case kFavouriteCust: return enabledIf(submitEnabled(true));
    case kReset: return S::Enabled;
    case kRate: return m == kRepoEntry && !secondPart ? S::Editable : S::ReadOnly;
    case kContraMemo: return S::ReadOnly;
    case kDelete:
        // When t is set, ownership plays no part. Otherwise deleting needs ownership 3 and mode 11
        // or 13.
        if (t)
            return enabledIf(In(m, {4, 9, 11, 13, 14}));
        return enabledIf(ownership == 3 && In(m, {11, 13}));
    case kContra:
    case kDays:
    case kSpin: return enabledIf(m == kRepoEntry);
    case kEdit:
        if (m == kRepoError)
            return S::Enabled;
        // One button serves two purposes here: to begin editing the terms, which is refused while
        // they are being edited, or to reject a change that is on the table, as EditCaptionId
        // names it.
        if (m == kRepoBAC)
            return enabledIf((!t && !editingTerms) || (t && ChangeOnTable()));
        return S::Disabled;
    case kExtId:
    case kMemo: return In(m, {1, 4}) || Between(m, 9, 17) ? S::Editable : S::ReadOnly;
    case kAmount:
    case kAmount2: return m == kRepoEntry ? S::Enabled : S::ReadOnly;
    case kConnect:
    case kPrint: return enabledIf(m != kRepoBlank);
    case kInstrument:
    case kFavouriteInstr: return enabledIf(In(m, {0, 1}));
    case kMoment: return Between(m, 10, 16) ? S::Hidden : S::Disabled;
    case kYield:
    case kRegLabel:
    case kScheme: return S::Hidden;
    case kPrice:
    case kQuantity: return m == kRepoEntry ? S::Editable : S::ReadOnly;
    // The repurchase price can be typed only while terms are being edited, in the mode
    // BeginEditingTerms sets.
    case kRepoPrice: return m == kRepoBAC && editingTerms ? S::Editable : S::ReadOnly;
    case kNewSettle: return Between(m, 10, 13) ? S::Disabled : S::Hidden;
    case kNewDays:
    case kNewSpin:
        if (!Between(m, 10, 13))
            return S::Hidden;
        return enabledIf(m == kRepoBAC && editingTerms && !t);
    case kLendSecur:
    case kBorrowSecur:
    case kLendMoney:
    case kBorrowMoney: {
        if (m == kRepoEntry)
            return S::Enabled;
        if (ownership != 3)
            return S::Disabled;
        // A report in which the user owns both sides can be turned to the other side, but not from
        // money to securities. With action '5' the two money buttons work and the securities
        // buttons do not.
        const bool money = id == kLendMoney || id == kBorrowMoney;
        if (In(m, {4, 9, 14})) {
            const bool moneyAction = a == '5' || a == '6';
            return enabledIf(money == moneyAction);
        }
        // By now the report may carry a second-part code, so '7' is the money action here in place
        // of '5' and '6'.
        if (Between(m, 10, 12))
            return enabledIf(money == (a == '7'));
        return S::Disabled;
    }
    case kIssueCode: return S::Enabled;
    // A control without a rule is reported as such, so the caller can leave it as it is.
    default: return S::Unchanged;
    }
}

int CRepoReportModel::SubmitCaptionId() const
{
    // This test comes first because a proposed change outranks the ordinary caption. The edit
    // button turns to its reject text under the same condition, so the two make a pair.
    if (mode == kRepoBAC && IsInitiatorViewIn(kRepoBAC) && ChangeOnTable())
        return kStrAccept;
    if (!f.instrument.isEmpty() && (mode == kRepoBlank || mode == kRepoEntry))
        return kStrSubmit;
    // The same mode reads differently from the two sides: in mode 10 the initiator affirms and the
    // other side submits, and in mode 4 it is the other way round.
    if (IsInitiatorView())
        return Between(mode, 10, 14) ? kStrAffirm : kStrSubmit;
    return In(mode, {4, 9}) || Between(mode, 11, 14) ? kStrAffirm : kStrSubmit;
}

int CRepoReportModel::EditCaptionId() const
{
    return mode == kRepoBAC && IsInitiatorViewIn(kRepoBAC) && ChangeOnTable() ? kStrReject : kStrEdit;
}

// Gives the text for the part shown, such as 416 for the first and 417 for the second on the lend
// money button. A control without a label pair gives 0.
int CRepoReportModel::LabelTextId(int id) const
{
    for (const RepoLabel& label : kRepoLabels)
        if (label.id == id)
            return secondPart ? label.second : label.first;
    return 0;
}

TradeStep CRepoReportModel::SubmitStep(const CIssuesWideItem& issue, bool found) const
{
    // A step pairs the action letter to send with the mode that follows. The issue's flag is
    // tested first, then the "NBU" scheme, then the plain route. An empty step means there is
    // nothing to submit in this mode.
    const bool t = IsInitiatorView();
    if (found && (issue.type & kTradeFlagHvn)) {
        switch (mode) {
        case kRepoBlank:
        case kRepoEntry: return {'N', kRepoUNI};
        case kRepoUNI:
        case kRepoUNC:
        case kRepoBAA: return {'A', kRepoCOB};
        case kRepoBAC:
            // The other side can only propose, and the mode stays. The initiator accepts the
            // report when no new date is set, which leads on to kRepoBAA, and otherwise sends the
            // change and stays in the same mode.
            if (!t)
                return {'U', kRepoBAC};
            return f.newRepurchaseDate.isEmpty() ? TradeStep{'A', kRepoBAA} : TradeStep{'M', kRepoBAC};
        case kRepoBAX: return {'A', kRepoBAY};
        case kRepoBAY: return t ? TradeStep{} : TradeStep{'A', kRepoCOB};
        default: return {};
        }
    }
    // Under this scheme the report walks from entry through steps 14 and 15 to 16, whichever side
    // submits. A blank page has no step here.
    if (f.reg == QLatin1String("NBU")) {
        switch (mode) {
        case kRepoEntry: return {'N', kRepoStep14};
        case kRepoStep14: return {'A', kRepoStep15};
        case kRepoStep15: return {'A', kRepoStep16};
        default: return {};
        }
    }
    if (mode == kRepoEntry)
        return {'N', kRepoUNC};
    // The same button withdraws the report for the initiator and confirms it for the other side.
    if (mode == kRepoUNC)
        return t ? TradeStep{'D', kRepoDEL} : TradeStep{'A', kRepoStep17};
    return {};
}

TradeStep CRepoReportModel::DeleteStep() const
{
    // Before confirmation the whole report is withdrawn. Later just the last step is taken back:
    // kRepoBAA returns to kRepoBAC and kRepoBAY to kRepoBAX.
    if (In(mode, {kRepoUNI, kRepoUNC, kRepoStep14}))
        return {'D', kRepoDEL};
    if (mode == kRepoBAA)
        return {'D', kRepoBAC};
    if (mode == kRepoBAY)
        return {'D', kRepoBAX};
    return {};
}

bool CRepoReportModel::NewDateRefused(char action) const
{
    // No date is no reason to refuse, and action 'R' or the two modes named here do not put a new
    // date forward.
    if (f.newRepurchaseDate.trimmed().isEmpty() || action == 'R' || mode == kRepoBAX || mode == kRepoBAY)
        return false;
    Moment date{};
    ParseMoment(f.newRepurchaseDate.trimmed(), date);
    // Compared by day: today is still allowed and yesterday is refused.
    return CompareMoments(date, DateOnly(m_lookups.Now())) < 0;
}

void CRepoReportModel::BeginEditingTerms()
{
    // Raised first, because ComputeRepoAmount below takes its date from newRepurchaseDate while
    // terms are edited.
    editingTerms = true;
    RefreshFields();
    // Editing starts from the agreed date. This follows RefreshFields, which clears the shown new
    // date as long as none is set.
    if (f.newRepurchaseDate.isEmpty()) {
        f.newRepurchaseDate = f.repurchaseDate;
        const auto days = ParseDays(f.days);
        f.newDateShown = ShownDate(AddDays(DateOnly(tradeMoment), days.value_or(0)));
    }
    // A repurchase price that is not a number, or whose truncated value is zero, is replaced with
    // the first price. It must be settled before the repurchase amount is worked out from it.
    auto repoPrice = Parse(f.repurchasePrice, kBcdPrice);
    if (!repoPrice || TruncateBcd(repoPrice->data(), kBcdPrice, 0) != 0 || IsBcdZero(repoPrice->data(), kBcdPrice))
        f.repurchasePrice = f.price;
    if (f.repurchaseAmount.isEmpty())
        ComputeRepoAmount();
    SetMode(kRepoBAC);
}

void CRepoReportModel::SwapToSide(bool initiator)
{
    // The argument names the side to turn to. What is shown is first stored under the side being
    // left and then replaced, so the two lines of each pair cannot change places. Turning to the
    // side already shown would store its values under the other side.
    if (initiator) {
        f.confCustomer = f.customer;
        f.customer = f.initCustomer;
        f.confMemo = f.memo;
        f.memo = f.initMemo;
        f.contraMemo = f.confMemo;
        f.confExtId = f.extId;
        f.extId = f.initExtId;
    } else {
        f.initCustomer = f.customer;
        f.customer = f.confCustomer;
        f.initMemo = f.memo;
        f.memo = f.confMemo;
        f.contraMemo = f.initMemo;
        f.initExtId = f.extId;
        f.extId = f.confExtId;
    }
}

void CRepoReportModel::ChangeDirection()
{
    // Call this after direction has been changed. The code is cleared first and put back only for
    // the directions that need it.
    f.issueCode.clear();
    if (In(mode, {kRepoUNI, kRepoUNC, kRepoStep14, kRepoStep15, kRepoBAC, kRepoBAA, kRepoBAX}))
        SwapToSide(IsInitiatorView());
    // These are the two directions that deliver securities in the first part, as in
    // DeliversSecurities, and the issue code is restored for them. In kRepoBAA the opposite
    // directions get it.
    const bool securitiesFirst = direction == kRepoDirBorrowMoney || direction == kRepoDirLendSecurities;
    if ((In(mode, {kRepoUNI, kRepoUNC, kRepoStep14, kRepoStep15}) && securitiesFirst) ||
        (mode == kRepoBAA && !securitiesFirst))
        f.issueCode = f.savedIssueCode;
    // Setting the same mode again recomputes the text, side and colour for the new direction. It
    // also makes previousMode equal to mode.
    SetMode(mode);
    if (!secondPart) {
        ComputeRepoPrice();
        ComputeAmount();
        ComputeRepoAmount();
    }
}

void CRepoReportModel::ClearFields()
{
    // The currency outlives the clearing. Mode, ownership and editingTerms are not touched either,
    // so a caller starting on a new record has to set them.
    const QString currency = f.currency;
    f = RepoReportFields{};
    f.currency = currency;
    initQuoteId = 0;
    side = 0;
    direction = kRepoDirLendMoney;
    secondPart = false;
    repoAction = ' ';
    tradeMoment = Moment{};
    newSettlementDate = Moment{};
    errorShown = false;
    reportStatus = 0;
    tradeRef = 0;
    // The order is emptied but stays present. A caller that wants none must reset it.
    if (sourceOrder)
        sourceOrder->Clear();
}

// --- derived fields

void CRepoReportModel::CheckCutOff(const CIssuesWideItem& issue, const Moment& date)
{
    // For other issues the status line is left as it was. Past this point it is either set or
    // cleared, so a shorter term removes an earlier warning. An issue without a cut-off date is
    // not late.
    if (!issue.IsKind1Or4() || !BondOption(issue))
        return;
    const bool late = !IsMomentNull(issue.cutoffdate) &&
                      CompareMomentWithOffset(date, DateOnly(issue.cutoffdate), kMomentDays, 1) >= 0;
    f.statusLine = late ? TradeString(kStrCutOff) : QString();
}

void CRepoReportModel::RefreshDates(const CIssuesWideItem& issue, bool found)
{
    const Moment today = DateOnly(m_lookups.Now());
    // No trade moment means a report still being entered: the repurchase date counts from today
    // and moves with the days field. With 7 days it is a week from now. Days that are not a number
    // leave the old dates standing.
    if (f.moment.isEmpty()) {
        const auto days = ParseDays(f.days);
        if (!days)
            return;
        const Moment date = AddDays(today, *days);
        f.repurchaseDate = FormatMomentDate(date);
        f.repurchaseDateShown = ShownDate(date);
        if (mode == kRepoEntry && found)
            CheckCutOff(issue, date);
        return;
    }
    if (f.repurchaseDate.isEmpty()) {
        f.repurchaseDateShown.clear();
    } else if (mode != kRepoBAC) {
        Moment date{};
        ParseMoment(f.repurchaseDate, date);
        f.repurchaseDateShown = IsMomentNull(date) ? QString() : ShownDate(date);
    }
    if (mode == kRepoBAC) {
        // The agreed term counts from the trade day and not from today, or the repurchase date
        // would move on each day the report is open.
        if (const auto days = ParseDays(f.days); days && !IsMomentNull(tradeMoment)) {
            const Moment date = AddDays(DateOnly(tradeMoment), *days);
            f.repurchaseDate = FormatMomentDate(date);
            f.repurchaseDateShown = ShownDate(date);
        }
        // A new term counts from today and gives the new date, but only once a new date exists,
        // such as the one BeginEditingTerms sets. With no days typed, the date from the report is
        // shown.
        if (!f.newRepurchaseDate.isEmpty()) {
            if (!f.newDays.trimmed().isEmpty()) {
                if (const auto newDays = ParseDays(f.newDays)) {
                    const Moment date = AddDays(today, *newDays);
                    f.newRepurchaseDate = FormatMomentDate(date);
                    f.newDateShown = ShownDate(date);
                    if (found)
                        CheckCutOff(issue, date);
                }
            } else if (!IsMomentNull(newSettlementDate)) {
                f.newDateShown = ShownDate(newSettlementDate);
            }
        }
    }
    if (f.newRepurchaseDate.isEmpty())
        f.newDateShown.clear();
}

void CRepoReportModel::RefreshFields()
{
    f.contraName = m_lookups.FirmFullName(f.contra);
    CIssuesWideItem issue;
    const bool found = FindInstrument(issue);
    f.instrumentName = found ? issue.full_name : QString();
    RefreshDates(issue, found);
    // A report that has a number keeps the payment and price rates it was made with. A new one
    // takes the current rates. The issue's own currency rate is looked up in both cases.
    if (f.transaction.isEmpty()) {
        f.paymentRate = m_lookups.CurrencyRate(f.currency);
        f.priceRate = found ? m_lookups.CurrencyRate(issue.price_currency) : QString();
    }
    f.currencyRate = found ? m_lookups.CurrencyRate(issue.currency) : QString();
    UpdateStateText();
    // The page follows the instrument: emptying it turns entry into blank, and naming one turns
    // blank into entry. Other modes stay.
    if (mode == kRepoEntry && f.instrument.isEmpty())
        SetMode(kRepoBlank);
    else if (mode == kRepoBlank && !f.instrument.isEmpty())
        SetMode(kRepoEntry);
}

void CRepoReportModel::ComputeRepoPrice()
{
    if (mode != kRepoEntry)
        return;
    CIssuesWideItem issue;
    // A missing input clears the result, while a value that cannot be parsed, further down, leaves
    // the old text in place.
    if (f.price.trimmed().isEmpty() || !FindInstrument(issue) || f.rate.trimmed().isEmpty()) {
        f.repurchasePrice.clear();
        return;
    }
    const auto price = Parse(f.price, kBcdPrice);
    const auto days = ParseDays(f.days);
    const auto rate = Parse(f.rate, kBcdRate);
    if (!price || !days || !rate)
        return;
    std::vector<std::uint8_t> base(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
    if (ConvertBcd(base.data(), kBcdWide, price->data(), kBcdPrice) != 0)
        return;
    // The price is taken as a percentage of the nominal, so accrued interest is brought to the
    // same scale before it is added: 12.5 on a nominal of 1000 adds 12.5 x 100 / 1000 = 1.25. When
    // the lookup fails, the price is used without it.
    if (issue.IsKind1Or4() && !IsTokenInList(issue.properties, QStringLiteral("N_NKD")) && BondOption(issue)) {
        QString nkdText;
        if (m_lookups.AccruedInterest(static_cast<std::uint32_t>(issue.id), DateOnly(m_lookups.Now()), nkdText)) {
            const auto nkd = Parse(nkdText, kBcdPrice);
            if (nkd && !IsBcdZero(nkd->data(), kBcdPrice)) {
                std::vector<std::uint8_t> part(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
                const auto hundred = Parse(QStringLiteral("100"), kBcdWide);
                if (MultiplyBcd(part.data(), kBcdWide, nkd->data(), kBcdPrice, hundred->data(), kBcdWide) != 0 ||
                    DivideBcd(part.data(), kBcdWide, part.data(), kBcdWide, issue.nominal, kBcdPrice) != 0 ||
                    AddBcd(base.data(), kBcdWide, base.data(), kBcdWide, part.data(), kBcdWide) != 0)
                    return;
            }
        }
    }
    // factor := 1 +/- rate x 0.01 x t / 365, t at least one day.
    const auto wide = [](const char* text) { return Parse(QString::fromLatin1(text), kBcdWide).value(); };
    std::vector<std::uint8_t> factor(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
    // A repo of 0 days still earns one day.
    const auto term = Parse(QString::number(*days == 0 ? 1 : *days), kBcdWide).value();
    if (MultiplyBcd(factor.data(), kBcdWide, rate->data(), kBcdRate, wide("0.01").data(), kBcdWide) != 0 ||
        MultiplyBcd(factor.data(), kBcdWide, factor.data(), kBcdWide, term.data(), kBcdWide) != 0 ||
        DivideBcd(factor.data(), kBcdWide, factor.data(), kBcdWide, wide("365.0").data(), kBcdWide) != 0)
        return;
    // A money repo raises the price and a securities repo lowers it. At a rate of 7.3 for 10 days
    // the share is 7.3 x 0.01 x 10 / 365 = 0.002, so a price of 100 becomes 100.2 or 99.8.
    const bool money = direction == kRepoDirLendMoney || direction == kRepoDirBorrowMoney;
    const auto one = wide("1");
    if ((money ? AddBcd(factor.data(), kBcdWide, one.data(), kBcdWide, factor.data(), kBcdWide)
               : SubtractBcd(factor.data(), kBcdWide, one.data(), kBcdWide, factor.data(), kBcdWide)) != 0)
        return;
    // The steps before this one stay in the wide format. Only the last product goes into the price
    // format, so digits are not lost along the way.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BcdByteCount(kBcdPrice)));
    if (MultiplyBcd(out.data(), kBcdPrice, base.data(), kBcdWide, factor.data(), kBcdWide) != 0)
        return;
    f.repurchasePrice = WideText(out, kBcdPrice, 5);
}

// The amount of one leg of a bond, accrued interest included. Returns nullopt when something it
// needs is missing or cannot be parsed, and the caller then keeps its old amount.
std::optional<QString> CRepoReportModel::ComputeBondAmount(const QString& price, const QString& quantity, int leg,
                                                           const Moment& date) const
{
    CIssuesWideItem issue;
    if (!FindInstrument(issue))
        return std::nullopt;
    QString nkdText = QStringLiteral("0");
    // Without accrued interest the text stays "0" and no lookup is made. This holds for issues
    // marked so, and for the second leg when the bond option applies.
    const bool noNkd =
        IsTokenInList(issue.properties, QStringLiteral("N_NKD")) || (leg == 2 && BondOption(issue));
    if (!noNkd && !m_lookups.AccruedInterest(static_cast<std::uint32_t>(issue.id), DateOnly(date), nkdText))
        return std::nullopt;
    const auto nkd = Parse(nkdText, kBcdPrice);
    const auto payment = Parse(f.paymentRate, kBcdRate);
    const auto priceRate = Parse(f.priceRate, kBcdRate);
    const auto currencyRate = Parse(f.currencyRate, kBcdRate);
    const auto p = Parse(price, kBcdPrice);
    const auto q = Parse(quantity, kBcdQuantity);
    if (!nkd || !payment || !priceRate || !currencyRate || !p || !q)
        return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BcdByteCount(kBcdMoney)));
    if (ComputePercentAmount(q->data(), issue.nominal, p->data(), payment->data(), out.data(), currencyRate->data(),
                             nkd->data()) != 0)
        return std::nullopt;
    return WideText(out, kBcdMoney, 2);
}

std::optional<QString> CRepoReportModel::LegAmount(const QString& price, int leg) const
{
    CIssuesWideItem issue;
    // An empty text and nullopt mean different things to the callers: the empty text clears the
    // amount because an input is missing, and nullopt leaves it because the sum could not be done.
    if (!FindInstrument(issue) || price.trimmed().isEmpty() || f.quantity.trimmed().isEmpty())
        return QString();
    if (issue.IsKind1Or4()) {
        // The first leg is valued today. The second is valued on its own date, which is the new
        // one while terms are being edited.
        Moment date = DateOnly(m_lookups.Now());
        if (leg == 2)
            ParseMoment(editingTerms ? f.newRepurchaseDate : f.repurchaseDate, date);
        return ComputeBondAmount(price, f.quantity, leg, date);
    }
    const auto p = Parse(price, kBcdPrice);
    const auto q = Parse(f.quantity, kBcdQuantity);
    const auto payment = Parse(f.paymentRate, kBcdRate);
    const auto priceRate = Parse(f.priceRate, kBcdRate);
    if (!p || !q || !payment || !priceRate)
        return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BcdByteCount(kBcdMoney)));
    if (DecimalMultiply(priceRate->data(), out.data(), p->data(), q->data(), payment->data()) != 0)
        return std::nullopt;
    return WideText(out, kBcdMoney, 2);
}

void CRepoReportModel::ComputeAmount()
{
    if (mode != kRepoEntry)
        return;
    if (const auto amount = LegAmount(f.price, 1))
        f.amount = *amount;
}

void CRepoReportModel::ComputeRepoAmount()
{
    // Unlike ComputeAmount this has no test of the mode, since BeginEditingTerms also uses it on a
    // report already made.
    if (const auto amount = LegAmount(f.repurchasePrice, 2))
        f.repurchaseAmount = *amount;
}

QString CRepoReportModel::ComputeQuotePrice() const
{
    CIssuesWideItem issue;
    if (!sourceOrder || !FindInstrument(issue))
        return {};
    const char16_t action = sourceOrder->repoAction;
    // The haircut is added for the securities actions and taken off for the money actions: a
    // market price of 200 with a haircut of 10 gives 220 or 180. Other codes give no price.
    const bool up = action == u'1' || action == u'2';
    const bool down = action == u'5' || action == u'6';
    if (!up && !down)
        return {};
    const auto haircut = Parse(sourceOrder->haircut, kBcdPercent);
    if (!haircut)
        return {};
    std::vector<std::uint8_t> factor(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
    const auto one = Parse(QStringLiteral("1"), kBcdWide).value();
    const auto hundred = Parse(QStringLiteral("100"), kBcdWide).value();
    std::vector<std::uint8_t> price(static_cast<std::size_t>(BcdByteCount(kBcdPrice)));
    if (DivideBcd(factor.data(), kBcdWide, haircut->data(), kBcdPercent, hundred.data(), kBcdWide) != 0 ||
        (up ? AddBcd(factor.data(), kBcdWide, one.data(), kBcdWide, factor.data(), kBcdWide)
            : SubtractBcd(factor.data(), kBcdWide, one.data(), kBcdWide, factor.data(), kBcdWide)) != 0 ||
        MultiplyBcd(price.data(), kBcdPrice, issue.market_price, kBcdPrice, factor.data(), kBcdWide) != 0)
        return {};
    QString text;
    FormatIssuePrice(text, issue, false, kBcdPrice, price.data());
    return text;
}

void CRepoReportModel::TakeQuotePrice()
{
    CIssuesWideItem issue;
    // Without a market price nothing is derived, and the price, quantity and amount stay as the
    // order gave them.
    if (!sourceOrder || !FindInstrument(issue) || IsBcdZero(issue.market_price, kBcdPrice))
        return;
    const QString priceText = ComputeQuotePrice();
    // The formatted text is parsed again, so the quantity and amount below follow from the price
    // the user sees and not from one with hidden digits.
    const auto price = Parse(priceText, kBcdPrice);
    if (priceText.isEmpty() || !price)
        return;
    f.price = priceText;
    const bool zero = IsBcdZero(price->data(), kBcdPrice);
    const char16_t action = sourceOrder->repoAction;
    if (action == u'5' || action == u'6') {
        // A money order is led by its volume, so the quantity is worked out afresh. It is cleared
        // first: if a step fails, the order's old quantity does not stay beside the new price.
        f.quantity.clear();
        const auto volume = Parse(sourceOrder->volume, kBcdMoney);
        std::vector<std::uint8_t> unit(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
        std::vector<std::uint8_t> quantity(unit.size());
        const auto hundred = Parse(QStringLiteral("100"), kBcdWide).value();
        bool ok = !zero && volume && ConvertBcd(unit.data(), kBcdWide, price->data(), kBcdPrice) == 0;
        // For these kinds the price is a percentage of the nominal: 95 on a nominal of 1000 makes
        // 950 apiece, so a volume of 95000 gives 100 pieces.
        if (ok && issue.IsKind1Or4())
            ok = MultiplyBcd(unit.data(), kBcdWide, unit.data(), kBcdWide, issue.nominal, kBcdPrice) == 0 &&
                 DivideBcd(unit.data(), kBcdWide, unit.data(), kBcdWide, hundred.data(), kBcdWide) == 0;
        // The unit price is tested again after the conversion, because it is the divisor.
        ok = ok && !IsBcdZero(unit.data(), kBcdWide) &&
             DivideBcd(quantity.data(), kBcdWide, volume->data(), kBcdMoney, unit.data(), kBcdWide) == 0;
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(BcdByteCount(kBcdQuantity)));
        if (ok && ConvertBcd(whole.data(), kBcdQuantity, quantity.data(), kBcdWide) == 0)
            f.quantity = WideText(whole, kBcdQuantity, 0);
    }
    const auto quantity = Parse(f.quantity, kBcdQuantity);
    // With a zero price or no quantity the amount keeps the value it had.
    if (zero || !quantity || f.quantity.trimmed().isEmpty())
        return;
    std::vector<std::uint8_t> product(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
    std::vector<std::uint8_t> amount(static_cast<std::size_t>(BcdByteCount(kBcdMoney)));
    // Both conversions round half up.
    if (MultiplyBcd(product.data(), kBcdWide, quantity->data(), kBcdQuantity, price->data(), kBcdPrice) == 0 &&
        ConvertBcd(amount.data(), kBcdMoney, product.data(), kBcdWide) == 0)
        f.amount = WideText(amount, kBcdMoney, 2);
}

QString CRepoReportModel::ComputeQuoteQuantity() const
{
    // Only the money actions have a volume to divide; other orders give an empty text. A volume of
    // 95000 at a price of 950 gives 100.
    if (!sourceOrder || (sourceOrder->repoAction != u'5' && sourceOrder->repoAction != u'6'))
        return {};
    const auto price = Parse(f.price, kBcdPrice);
    const auto volume = Parse(sourceOrder->volume, kBcdMoney);
    if (!price || !volume || IsBcdZero(price->data(), kBcdPrice))
        return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(BcdByteCount(kBcdQuantity)));
    if (DivideBcd(out.data(), kBcdQuantity, volume->data(), kBcdMoney, price->data(), kBcdPrice) != 0)
        return {};
    return WideText(out, kBcdQuantity);
}

QString CRepoReportModel::GetCustomerPairCurrency() const
{
    CIssuesWideItem issue;
    FindInstrument(issue);
    QString currency;
    // An empty text means that the customer has no pair for the issue's accounts.
    return m_lookups.SettlPairCurrency(issue.depo_accounts, f.customer, currency) ? currency : QString();
}

bool CRepoReportModel::DeliversSecurities() const
{
    // In the first part the borrower of money hands over securities, and so does the lender of
    // securities. In the second part they come back, so the answer is reversed.
    const bool borrowMoneyOrLendSecurities = direction == kRepoDirBorrowMoney || direction == kRepoDirLendSecurities;
    return secondPart ? !borrowMoneyOrLendSecurities : borrowMoneyOrLendSecurities;
}

RepoAvailability CRepoReportModel::ComputeAvailable()
{
    RepoAvailability out;
    // Cleared first, so a customer without a settlement pair shows nothing instead of the previous
    // balance.
    f.available.clear();
    CIssuesWideItem issue;
    FindInstrument(issue);
    CSettlPairItem pair;
    if (!m_lookups.FindSettlPair(issue.depo_accounts, f.customer, pair))
        return out;
    const QString firm = m_lookups.OwnFirm();
    // What counts is what the user has to deliver: free securities or free money. Just the asset
    // id of that kind is passed to be filled, and the other keeps its initial value.
    if (DeliversSecurities())
        f.available = OwnSecuritiesFree(m_lookups, firm, pair, f.instrument, f.issueCode, out.securitiesAssetId);
    else
        f.available = OwnMoneyFree(m_lookups, firm, pair, f.currency, out.moneyAssetId);
    return out;
}
