// What the Repo Order page decides without its windows: the control states, the regimes an instrument
// offers, the group texts and the body a press sends.
#include "orders/RepoOrderModel.h"

#include "quotes/resources/QuoteOrderSymbols.h"

#include "link/Bcd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace {

using namespace repo_dlg;

// A body field is a fixed char array that may be filled to its last byte with no terminator, so
// the length is bounded by the field's size.
std::string BodyText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
// Takes the size from the array type, so a check can name just the field. It works on arrays only;
// a pointer needs the overload with an explicit size.
template <std::size_t N>
std::string BodyText(const char (&field)[N])
{
    return BodyText(field, N);
}
// The format fixes the number of decimals in the text, so the expected strings must carry them:
// 5.25 reads "5.2500" as a repo rate, and a zero amount reads "0.00" as money but "0" as a
// quantity.
std::string BodyDecimal(const void* value, BcdFormat format)
{
    char text[80] = {};
    BcdToTextA(text, value, format);
    return text;
}

// One input with the controls it is about. A control that is not listed is not checked, so a new
// rule for it needs its own pair here.
struct RepoStateCase {
    const char* what;
    RepoStateInput in;
    std::vector<std::pair<int, int>> states;  // control, state
};

// A side of -1 means that side is not chosen. The instrument facts and the two Any checks keep
// their defaults; a case that needs them sets them on the result.
RepoStateInput StateOf(int mode, int flag, int money, int secur, int group = 0, const char* regime = "")
{
    RepoStateInput in;
    in.mode = mode;
    in.flag = flag;
    in.moneySide = money;
    in.securSide = secur;
    in.groupMode = group;
    in.regime = QString::fromLatin1(regime);
    return in;
}

TEST(RepoOrderStatesTest, EachControlsStateFollowsTheModeTheSidesTheRegimeAndTheInstrument)
{
    RepoStateInput known = StateOf(1, 1, 0, -1);
    known.instrument.found = true;
    known.instrument.named = true;
    // Copied from the known instrument so that the type is the only difference: the regime control
    // stays at 2 while the settlement currency goes from 2 to 3.
    RepoStateInput hvn = known;
    hvn.instrument.type = 0x4;
    // Named but not found, as a group's name is no instrument. In group mode the name alone is
    // enough to give the same two states as a known instrument.
    RepoStateInput group = StateOf(1, 1, 0, -1, 1);
    group.instrument.named = true;
    // Compared with the plain RPT case, each Any check moves its day fields from 2 to 3, while the
    // from-day check itself stays at 2 so it can be taken back.
    RepoStateInput anyChecks = StateOf(1, 1, 0, -1, 0, "RPT");
    anyChecks.anyFromDay = true;
    anyChecks.anyRepoDays = true;
    // Neighbouring cases differ in few inputs, to show which one decides. The send control is 2
    // only for mode 1 with flag 0; mode 0, mode 2 and flag 1 all give 3. Likewise the securities
    // fields are 2 in mode 1 but 3 in mode 0 with the same side chosen.
    const std::vector<RepoStateCase> cases = {
        {"start: money borrow, nothing else",
         StateOf(0, 0, 0, -1),
         {{kMoneyInstr, 2}, {kAmount, 2}, {kGroupMode, 2}, {kSecurInstr, 3}, {kQuantity, 3}, {kSecurButton, 3},
          {kSend, 3}, {kSendAsNew, 2}, {kRegime, 3}, {kSettleCur, 2}, {kAnyFromDay, 3}, {kAnyRepoDays, 3},
          {kFromDay, 3}, {kFromDaySpin, 3}, {kRepoDays, 2}, {kHaircut, 2}, {kRepoDaysSpin, 4}, {kStatus, 4}}},
        {"securities chosen",
         StateOf(1, 1, -1, 0),
         {{kMoneyInstr, 3}, {kAmount, 3}, {kRepoGroups, 3}, {kInstrMode, 3}, {kGroupMode, 3}, {kMoneyButton, 3},
          {kSecurInstr, 2}, {kQuantity, 2}, {kSecurButton, 2}, {kSend, 3}}},
        {"securities chosen but mode 0", StateOf(0, 0, -1, 0), {{kSecurInstr, 3}, {kQuantity, 3}}},
        {"neither side", StateOf(1, 1, -1, -1), {{kMoneyInstr, 0}, {kAmount, 0}, {kSecurInstr, 0}, {kQuantity, 0}}},
        {"RPT", StateOf(1, 1, 0, -1, 0, "RPT"),
         {{kGroupMode, 3}, {kHaircut, 3}, {kAnyFromDay, 2}, {kAnyRepoDays, 2}, {kFromDay, 2}, {kFromDaySpin, 2},
          {kRepoDays, 2}, {kMoneyInstr, 2}}},
        {"RPT with both Any checks", anyChecks, {{kFromDay, 3}, {kFromDaySpin, 3}, {kRepoDays, 3}, {kAnyFromDay, 2}}},
        {"an own order shown", StateOf(1, 0, 0, -1), {{kSend, 2}}},
        {"another firm's order shown", StateOf(2, 0, 0, -1), {{kSend, 3}, {kSecurInstr, 3}}},
        {"a known instrument", known, {{kRegime, 2}, {kSettleCur, 2}}},
        {"an HVN instrument", hvn, {{kRegime, 2}, {kSettleCur, 3}}},
        {"a named group", group, {{kRegime, 2}, {kSettleCur, 2}}},
    };
    for (const RepoStateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT and not ASSERT, so one run lists every control of a case that is off, each with
        // its number.
        for (const auto& [control, state] : c.states)
            EXPECT_EQ(GetControlState(c.in, control), state) << "control " << control;
    }
}

TEST(RepoOrderRegimesTest, AnHvnInstrumentOffersOnlyItsRegimeAndAMissingNameEveryRegimeAndTenDays)
{
    RepoInstrumentFacts hvn;
    hvn.found = hvn.named = true;
    hvn.type = 0x4;
    QString chosen;
    // The call returns the list and writes the regime to preselect through the last argument. The
    // empty second argument means no stored defaults, so the built-in ones apply.
    std::vector<RepoRegimeOption> options = RepoRegimeOptions(hvn, {}, &chosen);
    QStringList texts;
    for (const auto& o : options)
        texts << o.text;
    EXPECT_EQ(texts, (QStringList{"", "RPT", "HVN"}));
    // The blank first entry carries -1, which keeps it apart from regime "0", a real choice.
    EXPECT_EQ(options[0].code, -1);
    EXPECT_EQ(chosen, QStringLiteral("HVN")) << "DefNonClassicReg unset";

    // A name that is not found, as a group's would be, gives no facts to narrow the list by. All
    // the lettered regimes are offered, and the days run from 0 to 10.
    RepoInstrumentFacts missing;
    missing.named = true;
    options = RepoRegimeOptions(missing, {}, &chosen);
    texts.clear();
    for (const auto& o : options)
        texts << o.text;
    EXPECT_EQ(texts, (QStringList{"", "RPT", "HVN", "PVD", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(options.back().code, 10);
    EXPECT_EQ(chosen, QStringLiteral("HVN")) << "DefReg4Grp unset";
    missing.named = false;
    // chosen still holds "HVN" from the call before, so the check also proves that the function
    // clears its output when there is no default.
    RepoRegimeOptions(missing, {}, &chosen);
    EXPECT_TRUE(chosen.isEmpty()) << "no default for an empty name";

    RepoInstrumentFacts classic;
    classic.found = classic.named = true;
    // The delivery days set the last numbered regime: 2 gives "0", "1" and "2", which with the
    // blank, RPT and PVD makes six options. HVN is left out for such an instrument.
    classic.deliveryDays = 2;
    options = RepoRegimeOptions(classic, {}, &chosen);
    texts.clear();
    for (const auto& o : options)
        texts << o.text;
    EXPECT_EQ(texts, (QStringList{"", "RPT", "PVD", "0", "1", "2"}));
    EXPECT_EQ(chosen, QStringLiteral("PVD"));
    // The first of the three stored defaults is the one for a classic instrument. It replaces PVD
    // as the preselected regime and leaves the list itself alone.
    RepoRegimeOptions(classic, RepoRegimeDefaults{QStringLiteral("1"), {}, {}}, &chosen);
    EXPECT_EQ(chosen, QStringLiteral("1")) << "the stored default";

    RepoInstrumentFacts auction = classic;
    auction.auction = true;
    // An auction instrument drops to two options and gets no default; "1" from the previous call
    // is cleared.
    EXPECT_EQ(RepoRegimeOptions(auction, {}, &chosen).size(), 2u);
    EXPECT_TRUE(chosen.isEmpty());
    auction.noRepo = true;
    EXPECT_EQ(RepoRegimeOptions(auction, {}, &chosen).size(), 6u) << "a NOREPO auction instrument counts as classic";
}

TEST(RepoOrderGroupsTest, TheMembersTextHoldsAtMost36NamesAndAListFindsItsGroupOnlyByAllOfThem)
{
    CItemGroup big;
    big.name = QStringLiteral("Big");
    big.kind = 1;
    QStringList first36;
    // Forty members, I0 to I39, go four over the limit; first36 keeps I0 to I35 as the expected
    // text.
    for (int i = 0; i < 40; ++i) {
        big.members.push_back(QStringLiteral("I%1").arg(i));
        if (i < 36)
            first36 << big.members.back();
    }
    CItemGroup two;
    two.name = QStringLiteral("Two");
    two.kind = 1;
    two.members = {QStringLiteral("NWND"), QStringLiteral("ACME")};
    const std::vector<CItemGroup> groups = {big, two};
    EXPECT_EQ(GroupMembersText(QStringLiteral("Big"), groups), first36.join(QLatin1Char(',')));
    EXPECT_EQ(GroupMembersText(QStringLiteral("Two"), groups), QStringLiteral("NWND,ACME"));
    EXPECT_EQ(GroupMembersText(QStringLiteral("two"), groups), QString()) << "exact names only";
    EXPECT_EQ(GroupNameOfList(QStringLiteral("NWND,ACME"), groups), QStringLiteral("Two"));
    // Big has 40 members and is still found by its 36 names, so the text made by GroupMembersText
    // leads back to its group even when it was cut.
    EXPECT_EQ(GroupNameOfList(first36.join(QLatin1Char(',')), groups), QStringLiteral("Big"));
    // The comparison takes the names in their stored order, so the same two names the other way
    // round find nothing.
    EXPECT_EQ(GroupNameOfList(QStringLiteral("ACME,NWND"), groups), QString()) << "in order";
    EXPECT_EQ(GroupNameOfList(QStringLiteral("NWND"), groups), QString()) << "with as many";
}

// The base every body case starts from: a money borrow in regime PVD, with the fields as the texts
// a user types. Each case changes only what it tests, so the other values stay filled and show
// whether they are wrongly sent.
RepoOrderFields MoneyBorrowFields()
{
    RepoOrderFields f;
    f.moneySide = 0;
    f.moneyInstrument = QStringLiteral("NWND");
    f.amount = QStringLiteral("1000000.00");
    f.rate = QStringLiteral("5.25");
    f.haircut = QStringLiteral("10");
    f.repoDays = QStringLiteral("7");
    f.settleCurrency = QStringLiteral("USD");
    f.customer = QStringLiteral("ALF01");
    f.regime = QStringLiteral("PVD");
    f.memo = QStringLiteral("desk");
    return f;
}

// change edits the base fields before FillRepoOrder and check reads the body afterwards, so a new
// case needs no code outside the table.
struct RepoBodyCase {
    const char* what;
    std::function<void(RepoOrderFields&)> change;
    std::function<void(const MsgRepoOrder&)> check;
};

TEST(RepoOrderBodyTest, EachPressSendsTheFieldsOfTheOrderAsTheExchangeReadsThem)
{
    const std::vector<RepoBodyCase> cases = {
        {"money borrow, PVD, GTC", [](RepoOrderFields&) {},
         [](const MsgRepoOrder& o) {
             // The action follows from the chosen side and its value: money side 0 gives '5' here,
             // and securities side 1 gives '2' further down.
             EXPECT_EQ(o.repo_action, '5');
             EXPECT_EQ(BodyText(o.issue_name), "NWND");
             EXPECT_EQ(BodyText(o.list_issues), "");
             // A money order carries its size in volume and leaves qty at zero; a securities order
             // does the reverse.
             EXPECT_EQ(BodyDecimal(o.volume, kBcdMoney), "1000000.00");
             EXPECT_EQ(BodyDecimal(o.qty, kBcdQuantity), "0");
             EXPECT_EQ(BodyDecimal(o.rate, kBcdRepoRate), "5.2500");
             EXPECT_EQ(BodyDecimal(o.haircut, kBcdRepoRate), "10.0000");
             EXPECT_EQ(o.repo_days, 7);
             EXPECT_EQ(BodyText(o.dcc), "PVD");
             EXPECT_EQ(o.delivery_days, 0);
             // The base sets no duration, and that goes out as 65000. The DAY case sends 1 in the
             // same field.
             EXPECT_EQ(o.leave, 65000);
             EXPECT_EQ(BodyText(o.settl_pair), "ALF01");
             EXPECT_EQ(BodyText(o.payment_currency), "USD");
             EXPECT_EQ(BodyText(o.memo), "desk");
             EXPECT_EQ(o.non_standart, ' ');
         }},
        {"a group of 36 names",
         [](RepoOrderFields& f) {
             f.groupMode = 1;
             f.moneyInstrument = QStringLiteral("Big");
             f.groupMembers = QStringLiteral("NWND,ACME,BOND26");
         },
         [](const MsgRepoOrder& o) {
             // In group mode the group's own name, "Big", is not sent: issue_name stays empty and
             // the members travel in list_issues.
             EXPECT_EQ(BodyText(o.issue_name), "");
             EXPECT_EQ(BodyText(o.list_issues), "NWND,ACME,BOND26");
         }},
        {"RPT with both Any checks",
         [](RepoOrderFields& f) {
             f.regime = QStringLiteral("RPT");
             f.anyFromDay = f.anyRepoDays = true;
             f.groupMode = 1;
             f.groupMembers = QStringLiteral("NWND,ACME");
         },
         [](const MsgRepoOrder& o) {
             // 255 is the value for "any" in both day fields. The check wins over the typed text,
             // as the base's "7" is still in repoDays.
             EXPECT_EQ(o.repo_days, 255);
             EXPECT_EQ(o.delivery_days, 255);
             EXPECT_EQ(BodyText(o.dcc), "RPT");
             // RPT sends neither haircut nor group: the base's "10" becomes zero, and the member
             // list is left out although group mode is on.
             EXPECT_EQ(BodyDecimal(o.haircut, kBcdRepoRate), "0.0000");
             EXPECT_EQ(BodyText(o.list_issues), "");
         }},
        {"RPT from day 3 for 254 days",
         [](RepoOrderFields& f) {
             f.regime = QStringLiteral("RPT");
             f.fromDay = QStringLiteral("3");
             f.repoDays = QStringLiteral("254");
         },
         [](const MsgRepoOrder& o) {
             // Under RPT the two day fields change their roles: repo_days carries the from day, 3,
             // and delivery_days carries the repo day count, 254.
             EXPECT_EQ(o.repo_days, 3);
             EXPECT_EQ(o.delivery_days, 254);
         }},
        {"regime 3",
         [](RepoOrderFields& f) {
             f.regime = QStringLiteral("3");
             f.regimeCode = 3;
         },
         [](const MsgRepoOrder& o) {
             // A numbered regime is sent as its regimeCode in delivery_days with an empty dcc, the
             // opposite of PVD, which fills dcc and leaves the days at 0.
             EXPECT_EQ(o.delivery_days, 3);
             EXPECT_EQ(BodyText(o.dcc), "");
         }},
        {"DAY", [](RepoOrderFields& f) { f.duration = QStringLiteral("DAY"); },
         [](const MsgRepoOrder& o) { EXPECT_EQ(o.leave, 1); }},
        {"securities lend",
         [](RepoOrderFields& f) {
             f.moneySide = -1;
             f.securSide = 1;
             f.securInstrument = QStringLiteral("ACME");
             f.quantity = QStringLiteral("500");
         },
         [](const MsgRepoOrder& o) {
             EXPECT_EQ(o.repo_action, '2');
             // moneyInstrument and amount still hold the base's NWND and 1000000.00, so ACME here
             // and a volume of 0.00 below prove that only the chosen side is read.
             EXPECT_EQ(BodyText(o.issue_name), "ACME");
             EXPECT_EQ(BodyDecimal(o.qty, kBcdQuantity), "500");
             EXPECT_EQ(BodyDecimal(o.volume, kBcdMoney), "0.00");
         }},
        {"long texts are cut to their fields",
         [](RepoOrderFields& f) {
             f.customer = QStringLiteral("CUSTOMER12");
             f.memo = QString(40, QLatin1Char('m'));
         },
         [](const MsgRepoOrder& o) {
             // Too long a text is no error: the ten characters of CUSTOMER12 become seven and the
             // memo's 40 become 31, and FillRepoOrder still returns true.
             EXPECT_EQ(BodyText(o.settl_pair), "CUSTOME");
             EXPECT_EQ(BodyText(o.memo).size(), 31u);
         }},
    };
    for (const RepoBodyCase& c : cases) {
        SCOPED_TRACE(c.what);
        RepoOrderFields f = MoneyBorrowFields();
        c.change(f);
        // Starts zeroed, so a text field that FillRepoOrder leaves alone reads as empty and not as
        // leftover memory.
        MsgRepoOrder o{};
        QString error;
        ASSERT_TRUE(FillRepoOrder(f, 'N', 1, QStringLiteral("ALFA"), QStringLiteral("trader1"), o, error));
        EXPECT_EQ(o.msg_action, 'N');
        EXPECT_EQ(o.firmID, 1u);
        EXPECT_EQ(BodyText(o.firm_name), "ALFA");
        EXPECT_EQ(BodyText(o.wks), "trader1");
        c.check(o);
    }
}

TEST(RepoOrderBodyTest, ARptDayCountAbove254IsRefusedUnlessItsAnyCheckIsOn)
{
    RegisterQuoteOrderResources();
    // Columns are repo days, from day, the Any check of each, and whether the press is refused.
    // 254 is the last number accepted, because 255 already stands for "any" in the body; with its
    // check on, a field's typed 300 no longer matters.
    for (const auto& [repoDays, fromDay, anyRepo, anyFrom, refused] :
         std::vector<std::tuple<const char*, const char*, bool, bool, bool>>{{"300", "1", false, false, true},
                                                                             {"1", "255", false, false, true},
                                                                             {"300", "1", true, false, false},
                                                                             {"1", "300", false, true, false},
                                                                             {"254", "254", false, false, false}}) {
        RepoOrderFields f = MoneyBorrowFields();
        f.regime = QStringLiteral("RPT");
        f.repoDays = QString::fromLatin1(repoDays);
        f.fromDay = QString::fromLatin1(fromDay);
        f.anyRepoDays = anyRepo;
        f.anyFromDay = anyFrom;
        MsgRepoOrder o{};
        QString error;
        // FillRepoOrder returns false when it refuses, hence the negation. The typed pair is
        // printed because the loop has no case names.
        EXPECT_EQ(!FillRepoOrder(f, 'N', 1, QStringLiteral("ALFA"), QStringLiteral("trader1"), o, error), refused)
            << repoDays << " " << fromDay;
        if (refused) {
            EXPECT_EQ(error, QStringLiteral("Input Error"));
        }
    }
    // The base's regime is PVD, so the limit of 254 does not apply. The value itself is checked as
    // well, since 300 squeezed into 8 bits would arrive as 44.
    RepoOrderFields f = MoneyBorrowFields();
    f.repoDays = QStringLiteral("300");
    MsgRepoOrder o{};
    QString error;
    EXPECT_TRUE(FillRepoOrder(f, 'N', 1, QStringLiteral("ALFA"), QStringLiteral("trader1"), o, error))
        << "outside RPT the days travel in 16 bits";
    EXPECT_EQ(o.repo_days, 300);
}

}  // namespace
