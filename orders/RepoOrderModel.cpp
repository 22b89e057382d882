/*
 * Holds the rules of the repo order page apart from its controls: which are enabled, which regimes
 * are offered, how groups turn into lists and back, and how the fields become a message.
 * LookUpRepoInstrument gathers the facts about an instrument that GetControlState and
 * RepoRegimeOptions then decide by. FillRepoOrder comes last in that path: it checks the day
 * counts of a "RPT" order and writes a MsgRepoOrder. The functions keep no state of their own
 * between calls.
 */
#include "orders/RepoOrderModel.h"

#include "orders/RepoOrderItem.h"
#include "orders/RepoOrderPage.h"

#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "platform/os/CodePage.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/TokenLists.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string>

using namespace repo_dlg;

namespace {

constexpr std::uint32_t kRoHvnFlag = 0x4;
constexpr std::uint32_t kRoTnFlag = 0x400;
constexpr int kRoGroupRegimeDays = 10;
constexpr std::uint16_t kRoLeaveGtc = 65000;
constexpr std::uint16_t kRoLeaveDay = 1;
constexpr UINT kRoInputErrorText = 375;  // "Input Error"

// A side counts as chosen when it is set and the other is not. With both or neither set, this test
// and the next are both false, and the controls that depend on them become read-only.
bool RoMoneyChosen(const RepoStateInput& in) { return in.moneySide >= 0 && in.securSide < 0; }
bool RoSecurChosen(const RepoStateInput& in) { return in.moneySide < 0 && in.securSide >= 0; }

// The 8-bit text cut to the field's width (the last byte stays 0).
template <std::size_t N>
void RoPutText(char (&field)[N], const QString& text)
{
    std::memset(field, 0, N);
    const std::string narrow = Utf16ToCodePage(text.toStdU16String());
    // At most N - 1 bytes are copied over the zeroed field, so a long text is cut and still ends
    // in a 0. The cut counts bytes of the code page, not characters.
    std::memcpy(field, narrow.data(), std::min(narrow.size(), N - 1));
}

void RoPutDecimal(std::uint8_t* value, BcdFormat format, const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    // Empty or unreadable text becomes a proper decimal zero instead of leaving the field as it
    // was, so callers pass an empty QString to blank a value.
    if (bytes.isEmpty() || BcdFromTextA(value, format, bytes.constData()) != kResultOk)
        SetBcdZero(value, format);
}

// A day count of the page: its decimal text, 0 when it is none.
int RoDayCount(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The money side is looked at first, so it decides if both sides are set. A blank stands for no
// side.
char RoRepoActionOf(const RepoOrderFields& f)
{
    if (f.moneySide == 0)
        return '5';
    if (f.moneySide == 1)
        return '6';
    if (f.securSide == 0)
        return '1';
    if (f.securSide == 1)
        return '2';
    return ' ';
}

}  // namespace

RepoInstrumentFacts LookUpRepoInstrument(const QString& name)
{
    RepoInstrumentFacts facts;
    facts.named = !name.isEmpty();
    if (name.isEmpty())
        return facts;
    CIssuesWideItem item;
    item.name = name;
    // A name the lookup does not know returns with named set and found clear; the regime rules
    // treat that differently from an empty name.
    if (!LookupIssue(item))
        return facts;
    facts.found = true;
    facts.auction = item.IsAuctionIssue();
    facts.noRepo = IsTokenInList(item.properties, QStringLiteral("NOREPO"));
    facts.type = item.type;
    facts.deliveryDays = item.delivery_days;
    return facts;
}

int GetControlState(const RepoStateInput& in, int id)
{
    const bool rpt = in.regime == QLatin1String("RPT");
    // Shared by the money controls below: enabled for the money side, disabled for the securities
    // side, read-only while neither or both are set.
    const int money = RoMoneyChosen(in) ? kRepoEnabled : RoSecurChosen(in) ? kRepoDisabled : kRepoReadOnly;
    switch (id) {
    case kAnyFromDay:
    case kAnyRepoDays:
        return rpt ? kRepoEnabled : kRepoDisabled;
    case kMoneyInstr:
    case kRepoGroups:
    case kInstrMode:
    case kMoneyButton:
    case kAmount:
        return money;
    // A "RPT" order cannot switch to a group, in keeping with FillRepoOrder, which sends no
    // instrument list for one.
    case kGroupMode:
        return rpt ? kRepoDisabled : money;
    case kSecurInstr:
    case kQuantity:
    case kSecurButton:
        if (in.mode == 0)
            return kRepoDisabled;
        return RoSecurChosen(in) ? kRepoEnabled : RoMoneyChosen(in) ? kRepoDisabled : kRepoReadOnly;
    // A found instrument is enough on either side. In group mode on the money side a name alone
    // will do, since nothing has to be found under it.
    case kRegime:
        return in.instrument.found || (in.moneySide >= 0 && in.groupMode == 1 && in.instrument.named) ? kRepoEnabled
                                                                                                       : kRepoDisabled;
    case kSettleCur:
        return in.instrument.found && (in.instrument.auction || (in.instrument.type & (kRoTnFlag | kRoHvnFlag)))
                   ? kRepoDisabled
                   : kRepoEnabled;
    case kSendAsNew:
        return kRepoEnabled;
    case kFromDaySpin:
    // The start day can be typed for a "RPT" order whose day is not "Any"; the term below is open
    // to any regime.
    case kFromDay:
        return in.anyFromDay ? kRepoDisabled : rpt ? kRepoEnabled : kRepoDisabled;
    case kRepoDays:
        return in.anyRepoDays ? kRepoDisabled : kRepoEnabled;
    case kHaircut:
        return rpt ? kRepoDisabled : kRepoEnabled;
    case kSend:
        return in.mode == 1 && in.flag == 0 ? kRepoEnabled : kRepoDisabled;
    default:
        return kRepoUnchanged;
    }
}

int RepoRegimeCode(const QString& text)
{
    // A named regime gives its settlement days. When that yields 0 the text is read as a number,
    // so "5" gives 5 and text that is neither gives 0.
    if (const int days = GetClearingSettleDays(text))
        return days;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

RepoRegimeDefaults ReadRepoRegimeDefaults()
{
    return RepoRegimeDefaults{GetDefClassicReg(), GetDefNonClassicReg(), GetDefReg4Grp()};
}

std::vector<RepoRegimeOption> RepoRegimeOptions(const RepoInstrumentFacts& instrument, const RepoRegimeDefaults& defaults,
                                                QString* defaultText)
{
    const auto named = [](const char* text) {
        const QString name = QLatin1String(text);
        return RepoRegimeOption{name, GetClearingSettleDays(name), 0};
    };
    const auto days = [](int n) { return RepoRegimeOption{QString::number(n), n, 0}; };
    // The empty choice and "RPT" head the list for any instrument. The branches below add the rest
    // and pick the default, which stays empty where a branch sets none.
    std::vector<RepoRegimeOption> options{{QString(), -1, 0}, named("RPT")};
    QString chosen;
    // Tested before the auction case, so an auction instrument with this flag is still offered
    // "HVN".
    if (instrument.found && (instrument.type & kRoHvnFlag)) {
        options.push_back(named("HVN"));
        chosen = defaults.nonClassic;
    } else if (instrument.found && instrument.auction && !instrument.noRepo) {
        // An auction instrument open for repo offers no settlement of its own.
    } else if (instrument.found) {
        options.push_back(named("PVD"));
        // The instrument's own delivery days are included: with deliveryDays 2 the choices are 0,
        // 1 and 2. A negative count adds none.
        for (int n = 0; n <= instrument.deliveryDays; ++n)
            options.push_back(days(n));
        chosen = defaults.classic;
    } else {
        options.push_back(named("HVN"));
        options.push_back(named("PVD"));
        for (int n = 0; n <= kRoGroupRegimeDays; ++n)
            options.push_back(days(n));
        // Reached for an empty name as well as an unknown one; an empty name gets the full choice
        // but no default.
        if (instrument.named)
            chosen = defaults.group;
    }
    if (defaultText)
        *defaultText = chosen;
    return options;
}

int FindRepoRegimeOption(const std::vector<RepoRegimeOption>& options, const RepoRegimeOption& option)
{
    const auto it = std::find(options.begin(), options.end(), option);
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
}

QString GroupMembersText(const QString& name, const std::vector<CItemGroup>& groups)
{
    for (const CItemGroup& group : groups) {
        // The first group of that name decides; a later one with the same name is not looked at,
        // even when the first has no members.
        if (group.name != name)
            continue;
        QStringList members;
        for (const QString& member : group.members) {
            // The list is cut at the limit without notice; GroupNameOfList applies the same cut,
            // so a longer group is still recognised by its shortened list.
            if (members.size() == kRepoGroupLimit)
                break;
            members << member;
        }
        return members.join(QLatin1Char(','));
    }
    return {};
}

QString GroupNameOfList(const QString& list, const std::vector<CItemGroup>& groups)
{
    const QStringList items = list.split(QLatin1Char(','));
    for (const CItemGroup& group : groups) {
        // Sizes are compared after the cut, which also keeps std::equal within the members.
        const auto count = std::min<std::size_t>(group.members.size(), kRepoGroupLimit);
        if (count != static_cast<std::size_t>(items.size()))
            continue;
        // Order matters: "A,B" does not match a group holding B and then A. When several groups
        // fit, the first one gives the name.
        if (std::equal(items.begin(), items.end(), group.members.begin()))
            return group.name;
    }
    return {};
}

bool FillRepoOrder(const RepoOrderFields& f, char action, std::uint32_t firmId, const QString& firmName,
                   const QString& workstation, MsgRepoOrder& o, QString& error)
{
    const bool rpt = f.IsRpt();
    const int repoDays = RoDayCount(f.repoDays);
    const int fromDay = RoDayCount(f.fromDay);
    // The term travels in a byte and the start day beside it: 255 is "Any", so 254 is the most.
    if (rpt && ((!f.anyRepoDays && repoDays >= kRepoAnyDay) || (!f.anyFromDay && fromDay >= kRepoAnyDay))) {
        // Refused before the message is touched, so on failure the caller's o keeps its contents
        // and just error is set. A day marked "Any" is not checked, whatever text its box still
        // holds.
        error = MakeLocalizedString(kRoInputErrorText);
        return false;
    }
    // Starts from an empty message, so nothing from an earlier order remains in a field not set
    // below.
    o = MsgRepoOrder{};
    o.msg_action = action;
    o.id = f.orderId;
    o.firmID = firmId;
    RoPutText(o.firm_name, firmName);
    RoPutText(o.wks, workstation);
    o.repo_action = RoRepoActionOf(f);
    const bool securities = f.SecuritiesChosen();
    if (securities)
        RoPutText(o.issue_name, f.securInstrument);
    else if (f.groupMode == 0)
        RoPutText(o.issue_name, f.moneyInstrument);
    else
        RoPutText(o.issue_name, QString());
    // The instrument list goes out for a group order outside "RPT"; issue_name was left empty for
    // that case, so the order names either one instrument or a list.
    RoPutText(o.list_issues, !securities && f.groupMode == 1 && !rpt ? f.groupMembers : QString());
    RoPutDecimal(o.qty, kBcdQuantity, securities ? f.quantity : QString());
    RoPutDecimal(o.volume, kBcdMoney, f.moneySide >= 0 ? f.amount : QString());
    RoPutText(o.payment_currency, f.settleCurrency);
    RoPutDecimal(o.rate, kBcdRepoRate, f.rate);
    RoPutDecimal(o.haircut, kBcdRepoRate, rpt ? QString() : f.haircut);
    // A "RPT" order swaps the two fields: start day 3 with term "Any" is sent as repo_days 3 and
    // delivery_days 255. Other orders put the term here.
    o.repo_days = static_cast<std::uint16_t>(rpt ? (f.anyFromDay ? kRepoAnyDay : fromDay) : repoDays);
    RoPutText(o.settl_pair, f.customer);
    // The first character tells a numbered regime from a named one. A numbered one leaves dcc
    // empty and sends regimeCode as delivery_days; "PVD" is sent as dcc with delivery_days 0.
    const bool numbered = !f.regime.isEmpty() && f.regime.at(0).isDigit();
    RoPutText(o.dcc, rpt ? QStringLiteral("RPT") : numbered ? QString() : f.regime);
    o.delivery_days = static_cast<std::uint8_t>(rpt ? (f.anyRepoDays ? kRepoAnyDay : repoDays)
                                                    : numbered ? f.regimeCode : 0);
    RoPutText(o.memo, f.memo);
    o.spare = 0;
    // Any duration other than "GTC", an empty one included, is sent as the day value.
    o.leave = f.duration == QLatin1String("GTC") ? kRoLeaveGtc : kRoLeaveDay;
    o.non_standart = ' ';
    return true;
}
