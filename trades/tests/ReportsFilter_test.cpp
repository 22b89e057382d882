// The reports filter: which of the firm's reports pass (the firm's own side and kind, the repo leg seen
// from each side, the counterparty, the other party's workstation, the customer of either side, the two
// days), its description, and its settings in the form the workstation has always kept.
#include "trades/ReportsFilter.h"
#include "trades/tests/FilterTestSupport.h"

#include "tables/ItemGroup.h"
#include "tables/ReportItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using filter_test::At;
using filter_test::Today;

// Builds reports in memory and checks the filter's verdicts on them in two ways: against verdicts
// written out in case tables, and against slower reference functions that ask each section
// separately. Side feeds Report, which Purchase, Sale and Repo narrow to the usual shapes; a
// FilterSetup then changes a fresh filter before Accept is called. The large sweeps compare Accept
// with AcceptedByTheTexts and AcceptedSectionBySection, so a change to a filter rule has to be
// made in those functions too. The settings tests go through the profile file and the global
// instrument and customer groups, which the fixture empties after each test.
struct Side {
    const char* name;
    char action;
    const char* wks;
    const char* pair;
};

// A report on NWND traded today, settled on 17 December; the firm (ALFA) stands as `ownership` says.
CReportItem Report(int ownership, char type, char repoAction, Side init, Side conf)
{
    // Ownership and the two sides are set independently: 1 goes with the firm as initiator, 2 as
    // confirmer, 3 as both and 0 as neither, but nothing here checks that the names agree. The
    // sweeps use this to build combinations that do not fit together.
    CReportItem r;
    r.issue_name = QStringLiteral("NWND");
    r.trade_moment = At(Today());
    r.delivery_date = At(QDate(2026, 12, 17), 0);
    r.type = type;
    // A blank repo action means an ordinary trade, so the extended type stays blank as well; any
    // other action, even one without a repo code, marks the report as a repo.
    r.type_ext = repoAction == ' ' ? ' ' : 'R';
    r.repo_action = repoAction;
    r.ownership = ownership;
    const auto fill = [](CReportOwnerData& data, const Side& side) {
        data.name = QString::fromLatin1(side.name);
        data.action = side.action;
        data.wks = QString::fromLatin1(side.wks);
        data.pair = QString::fromLatin1(side.pair);
    };
    fill(r.init, init);
    fill(r.conf, conf);
    return r;
}

// The firm buys from BETA: ALFA initiates with 'P', BETA confirms with 'S'.
CReportItem Purchase(char type) { return Report(1, type, ' ', {"ALFA", 'P', "trader1", "ALF01"}, {"BETA", 'S', "trader2", "BET01"}); }
// The firm confirms here, so ownership 2 makes its own letter the confirmer's 'S', although the
// initiator's letter is 'P'. A filter that read the initiator's letter would take this for a
// purchase.
CReportItem Sale(char type) { return Report(2, type, ' ', {"BETA", 'P', "trader2", "BET01"}, {"ALFA", 'S', "trader1", "ALF01"}); }
CReportItem Repo(int ownership, char action)
{
    // The letters 'N' and 'A' are neither 'P' nor 'S', so neither side can be judged by the
    // purchase or sale flags and the verdict comes from the repo flags. The sides stay the same
    // for any ownership; that number alone tells from which side the leg is seen.
    return Report(ownership, 'B', action, {"ALFA", 'N', "trader1", "ALF01"}, {"BETA", 'A', "trader2", "BET01"});
}

using FilterSetup = std::function<void(CReportsFilter&)>;

void OnlyRepo(CReportsFilter& f, int flag)
{
    // The other flags must be cleared first, because a new filter starts with the repo flags set.
    // The flag is an index in the order LM, BM, LS, BS, AM, RM, AS, RS, so 3 leaves BS alone; it
    // has to lie in 0 to 7, as the array access is unchecked.
    f.m_repo.SetAll(0);
    f.m_repo.m_nFlags[static_cast<std::size_t>(flag)] = 1;
}

// Positions in m_nFlags, not flag values.
constexpr int kLM = 0;
constexpr int kBM = 1;

class ReportsFilterTest : public filter_test::FilterSettingsTest {
protected:
    void TearDown() override
    {
        // The groups are globals that outlive a test. Left filled, they would lend their members
        // to a later test that loads a filter with a group of the same name.
        g_IssueGroup.clear();
        g_CustGroup.clear();
        FilterSettingsTest::TearDown();
    }
    // Fixes the section name for the tests below. A key missing from the file comes back as
    // "<absent>", which keeps it apart from a key stored with an empty value.
    static std::string Read(const QString& key) { return FilterSettingsTest::Read("ReportsFilter", key); }
};

// Covers the choice between two kinds of flags: an ordinary report is asked by its own letter and
// kind, a repo by its leg alone.
TEST_F(ReportsFilterTest, AsksTheFirmsOwnSideOrTheRepoLegSeenFromItsSide)
{
    struct Case {
        const char* what;
        FilterSetup setup;
        CReportItem report;
        bool accepted;
    };
    // The same repo action names opposite legs from the two sides: action '5' is BM for the
    // initiator and LM for the confirmer, so each single flag accepts one ownership and refuses
    // the other. Action '4' has no code and is refused even with the repo flags all set, and kind
    // 'X' is refused because no flag stands for it.
    const Case cases[] = {
        {"own purchase, PB set", [](CReportsFilter& f) { f.m_sale.SetAll(0); }, Purchase('B'), true},
        {"own purchase, PB cleared", [](CReportsFilter& f) { f.m_purchase.m_nB = 0; }, Purchase('B'), false},
        {"own purchase of another kind", [](CReportsFilter& f) { f.m_purchase.m_nB = 0; }, Purchase('Q'), true},
        {"own sale, SQ cleared", [](CReportsFilter& f) { f.m_sale.m_nQ = 0; }, Sale('Q'), false},
        {"own sale, only the purchases cleared", [](CReportsFilter& f) { f.m_purchase.SetAll(0); }, Sale('Q'), true},
        {"a kind no flag names", [](CReportsFilter&) {}, Purchase('X'), false},
        {"own letter neither P nor S",
         [](CReportsFilter& f) {
             // With both sides cleared a report lettered 'P' or 'S' could not pass, so acceptance
             // shows that a letter outside the two skips the purchase and sale flags altogether.
             f.m_purchase.SetAll(0);
             f.m_sale.SetAll(0);
         },
         Report(1, 'B', ' ', {"ALFA", 'N', "trader1", "ALF01"}, {"BETA", 'A', "trader2", "BET01"}), true},
        {"not a party: a blank letter", [](CReportsFilter& f) { f.m_purchase.SetAll(0); },
         Report(0, 'B', ' ', {"BETA", 'P', "trader2", "BET01"}, {"GAMMA", 'S', "trader3", "GAM01"}), true},
        {"repo 5 by its initiator, BM only", [](CReportsFilter& f) { OnlyRepo(f, kBM); }, Repo(1, '5'), true},
        {"repo 5 by its initiator, LM only", [](CReportsFilter& f) { OnlyRepo(f, kLM); }, Repo(1, '5'), false},
        {"repo 5 by its confirmer, LM only", [](CReportsFilter& f) { OnlyRepo(f, kLM); }, Repo(2, '5'), true},
        {"repo 5 by its confirmer, BM only", [](CReportsFilter& f) { OnlyRepo(f, kBM); }, Repo(2, '5'), false},
        {"repo ignores the act flags",
         [](CReportsFilter& f) {
             // Clearing these flags would refuse an ordinary purchase or sale; the repo still
             // passes because it is asked by its leg instead.
             f.m_purchase.SetAll(0);
             f.m_sale.SetAll(0);
         },
         Repo(1, '1'), true},
        {"repo action without a code", [](CReportsFilter&) {}, Repo(1, '4'), false},
    };
    for (const Case& c : cases) {
        // A new filter for each case starts with nothing narrowed, so a setup states just what it
        // changes and no case depends on the one before it.
        CReportsFilter filter;
        c.setup(filter);
        EXPECT_EQ(filter.Accept(&c.report), c.accepted) << c.what;
    }
}

// Covers the sections that look at the two parties. Each takes its value from a different place:
// the counterparty from the names, the workstation from the side that is not the firm, the
// customer from either pair.
TEST_F(ReportsFilterTest, AsksTheCounterpartyTheOtherPartysWorkstationAndEitherCustomer)
{
    // The returned setup runs after this call has ended, so it copies the mode and the pointer.
    // The pointer stays valid because the callers pass string literals.
    const auto contra = [](int mode, const char* value) {
        return [=](CReportsFilter& f) {
            f.m_contra.m_nMode = mode;
            f.m_contra.m_strStr = QString::fromLatin1(value);
        };
    };
    // Mode 1 asks for one named value; mode 0, which a new filter has, asks nothing.
    const auto wks = [](const char* value) {
        return [=](CReportsFilter& f) {
            f.m_wks.m_nMode = 1;
            f.m_wks.m_strStr = QString::fromLatin1(value);
        };
    };
    const auto customer = [](int mode, const char* value) {
        return [=](CReportsFilter& f) {
            f.m_customer.m_nMode = mode;
            // Mode 1 compares with the single string and mode 2 looks through the members. "C-01"
            // is on none of the sides used here, so a group match has to be found past the first
            // member.
            if (mode == 1)
                f.m_customer.m_strStr = QString::fromLatin1(value);
            else
                f.m_customer.m_members = {QStringLiteral("C-01"), QString::fromLatin1(value)};
        };
    };
    const Side alfa{"ALFA", 'P', "trader1", "ALF01"};
    // A second trader of the same firm, with a workstation and customer of his own. It shows that
    // when both names are ALFA, even the workstation of the other trader is not matched.
    const Side alfaOther{"ALFA", 'S', "trader9", "ALF02"};
    const Side beta{"BETA", 'S', "trader2", "BET01"};
    const Side gamma{"GAMMA", 'P', "trader3", "GAM01"};
    // An empty name means there is no party on that side; some rules treat a report with no names
    // at all differently from one with a single name.
    const Side nobody{"", ' ', "", ""};
    struct Case {
        const char* what;
        FilterSetup setup;
        CReportItem report;
        bool accepted;
    };
    // Naming the firm itself turns the counterparty test from "either side" into "both sides":
    // ALFA against BETA fails for contra ALFA, though ALFA is one of the names, while contra BETA
    // accepts the same report. With both names empty the counterparty is not asked, but a
    // workstation asked for in mode 1 still refuses the report.
    const Case cases[] = {
        {"own firm as contra: both sides ALFA", contra(1, "ALFA"), Report(3, 'B', ' ', alfa, alfaOther), true},
        {"own firm as contra: one side BETA", contra(1, "ALFA"), Report(1, 'B', ' ', alfa, beta), false},
        {"own firm as contra: one side empty", contra(1, "ALFA"), Report(1, 'B', ' ', alfa, nobody), false},
        {"contra BETA as confirmer", contra(1, "BETA"), Report(1, 'B', ' ', alfa, beta), true},
        {"contra BETA as initiator alone", contra(1, "BETA"), Report(0, 'B', ' ', beta, nobody), true},
        {"contra BETA not a party", contra(1, "BETA"), Report(2, 'B', ' ', gamma, alfa), false},
        {"contra asks nothing without names", contra(1, "BETA"), Report(0, 'B', ' ', nobody, nobody), true},
        {"contra All keeps a report with one name, whatever value is left", contra(0, "ALFA"),
         Report(1, 'B', ' ', alfa, nobody), true},
        {"the other party's workstation", wks("trader2"), Report(1, 'B', ' ', alfa, beta), true},
        {"never the firm's own workstation", wks("trader1"), Report(1, 'B', ' ', alfa, beta), false},
        {"the other party as initiator", wks("trader3"), Report(2, 'B', ' ', gamma, alfa), true},
        {"both sides the firm: no workstation to match", wks("trader9"), Report(3, 'B', ' ', alfa, alfaOther), false},
        {"workstation All without names", [](CReportsFilter&) {}, Report(0, 'B', ' ', nobody, nobody), true},
        {"one workstation without names", wks("trader2"), Report(0, 'B', ' ', nobody, nobody), false},
        {"customer on the initiator's pair", customer(1, "ALF01"), Report(1, 'B', ' ', alfa, beta), true},
        {"customer on the confirmer's pair", customer(1, "BET01"), Report(1, 'B', ' ', alfa, beta), true},
        {"customer on neither pair", customer(1, "GAM01"), Report(1, 'B', ' ', alfa, beta), false},
        {"customer group holding the confirmer's pair", customer(2, "BET01"), Report(1, 'B', ' ', alfa, beta), true},
        {"customer group holding neither", customer(2, "GAM01"), Report(1, 'B', ' ', alfa, beta), false},
    };
    for (const Case& c : cases) {
        CReportsFilter filter;
        c.setup(filter);
        EXPECT_EQ(filter.Accept(&c.report), c.accepted) << c.what;
    }
}

// Runs one report through the instrument and date sections. It is traded on the test's today, 15
// December 2026, and settles on the 17th, so the two dates give different answers to the same
// question.
TEST_F(ReportsFilterTest, AsksTheInstrumentAndTheDaysOfTradeAndSettlement)
{
    const auto instrument = [](const QString& name) {
        return [=](CReportsFilter& f) {
            f.m_instrument.m_nMode = 1;
            f.m_instrument.m_strStr = name;
        };
    };
    struct Case {
        const char* what;
        FilterSetup setup;
        bool accepted;
    };
    // A null date leaves that end of the interval open: from the 17th with no end accepts the
    // 17th, and up to the 16th with no start refuses it. With both ends null the section matches
    // nothing, which is not the same as mode 0, where dates are not asked.
    const Case cases[] = {
        {"instrument NWND", instrument(QStringLiteral("NWND")), true},
        {"instrument BOND26", instrument(QStringLiteral("BOND26")), false},
        {"traded today", [](CReportsFilter& f) { f.m_moment.m_nMode = 1; }, true},
        {"settled today", [](CReportsFilter& f) { f.m_settle.m_nMode = 1; }, false},
        {"settled from the 17th on",
         [](CReportsFilter& f) {
             f.m_settle.m_nMode = 2;
             f.m_settle.m_from = QDate(2026, 12, 17);
             f.m_settle.m_to = QDate();
         },
         true},
        {"settled by the 16th",
         [](CReportsFilter& f) {
             f.m_settle.m_nMode = 2;
             f.m_settle.m_from = QDate();
             f.m_settle.m_to = QDate(2026, 12, 16);
         },
         false},
        {"an interval open at both ends",
         [](CReportsFilter& f) {
             f.m_settle.m_nMode = 2;
             f.m_settle.m_from = QDate();
             f.m_settle.m_to = QDate();
         },
         false},
    };
    const CReportItem report = Purchase('B');
    for (const Case& c : cases) {
        CReportsFilter filter;
        c.setup(filter);
        EXPECT_EQ(filter.Accept(&report), c.accepted) << c.what;
    }
    CReportsFilter filter;
    // A null report is refused even by a filter that narrows nothing, and must not be
    // dereferenced.
    EXPECT_FALSE(filter.Accept(nullptr));
}

// Compares the filter's verdict on a date both with a written answer and with the section's own
// MatchDate, so the two ways of judging a day cannot drift apart.
TEST_F(ReportsFilterTest, JudgesADayByItsIntervalAsTheDateWouldAndFollowsAChangedInterval)
{
    const auto settledOn = [](std::uint16_t year, std::uint8_t month, std::uint8_t day) {
        CReportItem r = Purchase('B');
        // The fields are written straight into the Moment, without a QDate in between, so that
        // impossible days such as month 13 or 31 November reach the filter unchanged.
        r.delivery_date = Moment{year, month, day, 0, 0, 0, 0};
        return r;
    };
    struct Case {
        const char* what;
        QDate from;
        QDate to;
        CReportItem report;
        bool accepted;
    };
    // The interval crosses a year end on purpose. 5 January 2027 has a smaller month and day than
    // 10 December 2026, so a comparison that did not put the year first would give the wrong
    // answer.
    const QDate first(2026, 12, 10);
    const QDate last(2027, 1, 5);
    // An impossible day is refused even when its numbers would fall between the ends, such as 31
    // November 2026 in an interval starting on the 1st. Years 70000 and -10 lie outside what a
    // 16-bit year can hold: a start in 70000 must refuse 31 December 65535, and an end there must
    // accept it, so the ends may not be cut down to 16 bits.
    const Case cases[] = {
        {"the first day", first, last, settledOn(2026, 12, 10), true},
        {"the day before", first, last, settledOn(2026, 12, 9), false},
        {"the last day, in the next year", first, last, settledOn(2027, 1, 5), true},
        {"the day after", first, last, settledOn(2027, 1, 6), false},
        {"a later month with an earlier day", first, last, settledOn(2026, 12, 31), true},
        {"an earlier year with a later month", QDate(2027, 1, 1), last, settledOn(2026, 12, 31), false},
        {"no day: month 13", first, last, settledOn(2026, 13, 1), false},
        {"no day: 31 November", QDate(2026, 11, 1), last, settledOn(2026, 11, 31), false},
        {"no day: 29 February of a common year", QDate(2026, 2, 1), last, settledOn(2026, 2, 29), false},
        {"29 February of a leap year", QDate(2028, 2, 1), QDate(2028, 3, 1), settledOn(2028, 2, 29), true},
        {"a null moment against an open start", QDate(), last, settledOn(0, 0, 0), false},
        {"from only", first, QDate(), settledOn(2031, 6, 1), true},
        {"to only", QDate(), last, settledOn(1999, 6, 1), true},
        {"neither end", QDate(), QDate(), settledOn(2026, 12, 15), false},
        {"a start past any moment's year", QDate(70000, 1, 1), QDate(), settledOn(65535, 12, 31), false},
        {"an end past any moment's year", QDate(), QDate(70000, 1, 1), settledOn(65535, 12, 31), true},
        {"a start before the first year", QDate(-10, 1, 1), QDate(), settledOn(1, 1, 1), true},
        {"an end before the first year", QDate(), QDate(-10, 1, 1), settledOn(1, 1, 1), false},
        {"ends the wrong way round", last, first, settledOn(2026, 12, 20), false},
        {"one day", first, first, settledOn(2026, 12, 10), true},
    };
    for (const Case& c : cases) {
        CReportsFilter filter;
        // Mode 2 is the interval; the trade moment stays in mode 0, so the settlement day alone
        // decides.
        filter.m_settle.m_nMode = 2;
        filter.m_settle.m_from = c.from;
        filter.m_settle.m_to = c.to;
        EXPECT_EQ(filter.Accept(&c.report), c.accepted) << c.what;
        // MomentDay turns the moment into a QDate, which is the slower route the filter's own
        // answer has to agree with, impossible days included.
        EXPECT_EQ(filter.Accept(&c.report), filter.m_settle.MatchDate(MomentDay(c.report.delivery_date))) << c.what;
    }

    // One filter, its interval changed between reports: each report meets the interval of its time.
    CReportsFilter filter;
    // The ends are edited directly between calls and SectionsChanged is not called, so whatever
    // Accept keeps from one report to the next must still notice a new start, a removed start or a
    // new mode.
    filter.m_moment.m_nMode = 2;
    filter.m_moment.m_from = Today();
    filter.m_moment.m_to = Today();
    const CReportItem report = Purchase('B');
    EXPECT_TRUE(filter.Accept(&report));
    filter.m_moment.m_from = Today().addDays(1);
    EXPECT_FALSE(filter.Accept(&report)) << "a later start";
    filter.m_moment.m_from = QDate();
    EXPECT_TRUE(filter.Accept(&report)) << "no start";
    // In mode 1 the ends are ignored: the start is now tomorrow, which would refuse the report in
    // mode 2, yet it still passes as traded today.
    filter.m_moment.m_nMode = 1;
    filter.m_moment.m_from = Today().addDays(1);
    EXPECT_TRUE(filter.Accept(&report)) << "today, whatever the ends say";
    filter.m_moment.m_nMode = 0;
    EXPECT_TRUE(filter.Accept(&report)) << "all";
}

// Compares the leg read straight from the report with the leg read from its repo code, over 8
// flags, 12 actions and 4 ownerships, 384 combinations in all.
TEST_F(ReportsFilterTest, ReadsTheRepoLegAsTheReportNamesIt)
{
    for (int flag = 0; flag < 8; ++flag) {
        // The list holds the blank, '4' and other digits beside the usual actions, so the two
        // readings must also agree where a report may have no leg.
        for (const char action : {' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'R'}) {
            for (int ownership = 0; ownership <= 3; ++ownership) {
                CRepoSection repo(QStringLiteral("Repo"));
                repo.SetAll(0);
                // With a single flag set, taking one leg for another changes the verdict. With
                // several set, such a mix-up could go unnoticed.
                repo.m_nFlags[static_cast<std::size_t>(flag)] = 1;
                CReportItem report = Repo(ownership, action);
                EXPECT_EQ(repo.MatchReport(report), repo.Match(report.GetRepoCode()))
                    << "flag " << flag << ", action '" << action << "', ownership " << ownership;
            }
        }
    }
}

// The side and kind, or the repo leg, as the report's texts name them: its own letter, its kind as a
// text, its repo code.
bool AcceptedByTheTexts(CReportsFilter& f, const CReportItem& r)
{
    // The leg decides alone for a repo, before the letter and kind are looked at. Any action but
    // the blank counts as a repo here, the zero character included.
    if (r.repo_action != ' ')
        return f.m_repo.Match(r.GetRepoCode());
    const QString kind(QChar::fromLatin1(r.type));
    // A letter other than 'P' or 'S' accepts the report without asking its kind, as for a firm
    // that is not a party.
    switch (r.GetOwnAction()) {
    case 'P': return f.m_purchase.Match(kind);
    case 'S': return f.m_sale.Match(kind);
    default: return true;
    }
}

// Sweeps the flags against AcceptedByTheTexts. There are 21 setups (one untouched, ten with a
// single flag cleared, two special ones and eight with one repo leg alone), each tried on 3150
// reports.
TEST_F(ReportsFilterTest, JudgesEverySideKindAndRepoLegAsTheirTextsDo)
{
    std::vector<std::pair<std::string, FilterSetup>> setups{{"every flag", [](CReportsFilter&) {}}};
    for (const char letter : {'B', 'Q', 'C', 'A', 'I'}) {
        for (const bool purchase : {true, false}) {
            // The setups run after these loops have ended, so the letter and the side must be
            // captured by value; references would dangle by then.
            setups.emplace_back(std::string(purchase ? "P" : "S") + letter + " cleared", [=](CReportsFilter& f) {
                // The cast gives both branches the common base type, so the reference binds to the
                // filter's own section and the cleared flag lands there.
                CTypeSection& side = purchase ? static_cast<CTypeSection&>(f.m_purchase) : f.m_sale;
                // The order must stay the same as in the string "BQCAI" below, as the letter's
                // position there picks the pointer: 'C' is at 2 and clears m_nC.
                int* flags[] = {&side.m_nB, &side.m_nQ, &side.m_nC, &side.m_nA, &side.m_nI};
                *flags[std::string("BQCAI").find(letter)] = 0;
            });
        }
    }
    setups.emplace_back("no purchase", [](CReportsFilter& f) { f.m_purchase.SetAll(0); });
    // A settings file may hold a number other than 0 or 1. Accept has to treat a flag of 2 the way
    // the section's own Match does.
    setups.emplace_back("only the sales' C, as 2 in the file", [](CReportsFilter& f) {
        f.m_sale.SetAll(0);
        f.m_sale.m_nC = 2;
    });
    for (int flag = 0; flag < 8; ++flag)
        setups.emplace_back("repo flag " + std::to_string(flag) + " alone",
                            [=](CReportsFilter& f) { OnlyRepo(f, flag); });

    int judged = 0;
    for (const auto& [what, setup] : setups) {
        CReportsFilter filter;
        setup(filter);
        // Ownership runs on to 4, past the 0 to 3 used elsewhere, and the lists below hold a zero
        // repo action, kind 'X' and a lower-case 'b', so values outside the usual sets are
        // compared as well.
        for (int ownership = 0; ownership <= 4; ++ownership)
            for (const char repo : {' ', '1', '2', '3', '4', '5', '6', '7', 'R', '\0'})
                for (const char initiator : {'P', 'S', 'N'})
                    for (const char confirmer : {'P', 'S', ' '})
                        for (const char type : {'B', 'Q', 'C', 'A', 'I', 'X', 'b'}) {
                            const CReportItem r = Report(ownership, type, repo, {"ALFA", initiator, "trader1", "ALF01"},
                                                         {"BETA", confirmer, "trader2", "BET01"});
                            const bool expected = AcceptedByTheTexts(filter, r);
                            ++judged;
                            // The first mismatch ends the whole test, since one wrong rule could
                            // otherwise print thousands of similar lines.
                            if (filter.Accept(&r) != expected) {
                                ADD_FAILURE() << what << ": ownership " << ownership << ", repo '" << repo
                                              << "', letters " << initiator << confirmer << ", kind " << type;
                                return;
                            }
                        }
    }
    // Guards against a sweep that passes because its loops never ran.
    EXPECT_GT(judged, 0);
}

// Checks IsCalendarDay against QDate over years 0 to 3000. Months 0 and 13 and days 0 and 32 lie
// just outside the calendar; days 2 to 27 are left out because they exist in every month and so
// decide nothing.
TEST_F(ReportsFilterTest, TellsACalendarDayAsTheDateDoes)
{
    for (int year = 0; year <= 3000; ++year)
        for (int month = 0; month <= 13; ++month)
            for (const int day : {0, 1, 28, 29, 30, 31, 32})
                if (IsCalendarDay(year, month, day) != QDate::isValid(year, month, day)) {
                    ADD_FAILURE() << year << "-" << month << "-" << day;
                    return;
                }
    // These reach the largest values of a 16-bit year and of an 8-bit month and day. 65532 is
    // divisible by 4 and not by 100, so it has a 29 February; 65535 has none.
    const int odd[][3] = {{65535, 12, 31}, {65535, 2, 29}, {65532, 2, 29}, {2026, 255, 1}, {2026, 1, 255}, {2026, 12, 0}};
    for (const auto& d : odd)
        EXPECT_EQ(IsCalendarDay(d[0], d[1], d[2]), QDate::isValid(d[0], d[1], d[2])) << d[0] << "-" << d[1] << "-" << d[2];
}

// Covers when a changed set of members takes effect: before the first report, after an edit in
// place, in a copy, after an assignment, after loading and after a reset.
TEST_F(ReportsFilterTest, TakesAnInstrumentGroupAsItsMembersStandWhenAsked)
{
    // Writes the members straight into the section, so no group of that kind has to exist in
    // g_IssueGroup. It does not call SectionsChanged, which suits a filter that has not yet judged
    // a report or has just been reset.
    const auto inGroup = [](std::vector<QString> members) {
        return [members](CReportsFilter& f) {
            f.m_instrument.m_nMode = 3;
            f.m_instrument.m_members = members;
        };
    };
    const auto named = [](const char* name) {
        CReportItem r = Purchase('B');
        r.issue_name = QString::fromLatin1(name);
        return r;
    };
    // Every name of a large group passes and none of the many names around it.
    std::vector<QString> many;
    // Gives M0, M3 and so on up to M1197. The loop below asks for M0 to M1199, so 400 names must
    // pass and 800 must not, many of them sharing a beginning with a member.
    for (int i = 0; i < 400; ++i)
        many.push_back(QStringLiteral("M%1").arg(i * 3));
    CReportsFilter big;
    // The first call makes the setup and the second applies it to the filter.
    inGroup(many)(big);
    for (int i = 0; i < 1200; ++i) {
        // The Latin-1 bytes are a temporary that lives until the end of this statement; that is
        // enough, as named() copies them into the report's name.
        const CReportItem r = named(QStringLiteral("M%1").arg(i).toLatin1().constData());
        EXPECT_EQ(big.Accept(&r), i % 3 == 0) << i;
    }
    // An empty instrument name belongs to no group unless the group lists it.
    const CReportItem empty = named("");
    EXPECT_FALSE(big.Accept(&empty));

    // The members a filter holds when it is asked, however they got there.
    const CReportItem nwnd = named("NWND");
    CReportsFilter filter;
    inGroup({QStringLiteral("BOND26")})(filter);
    EXPECT_FALSE(filter.Accept(&nwnd));
    // The filter has already judged a report with the old members, so the replacement is followed
    // by SectionsChanged before the next question. Keep that call after any edit of members in a
    // filter already in use.
    filter.m_instrument.m_members = {QStringLiteral("BOND26"), QStringLiteral("NWND")};
    filter.SectionsChanged();
    EXPECT_TRUE(filter.Accept(&nwnd)) << "changed in place";

    // The original has been asked by now, so the copy may carry over whatever it prepared. The
    // copy must still answer from its new members, and the original from its old ones.
    CReportsFilter copy = filter;
    copy.m_instrument.m_members = {QStringLiteral("BOND26")};
    EXPECT_FALSE(copy.Accept(&nwnd)) << "a copy changed before its first report";
    EXPECT_TRUE(filter.Accept(&nwnd)) << "the original keeps its own";
    // The assigned filter had been accepting NWND. It must now answer as the copy does, with
    // nothing left from its former members.
    filter = copy;
    EXPECT_FALSE(filter.Accept(&nwnd)) << "assigned";

    // The file stores just the group's name, so the group has to be in the global list before
    // LoadSettings looks up its members.
    g_IssueGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("NWND")}}};
    WriteFileBytes(app_->m_pszProfileName,
                   "[ReportsFilter]\r\nUseFilter=1\r\nInstrumentMode=3\r\nInstrumentGroupStr=Banks\r\n");
    filter.LoadSettings("ReportsFilter");
    EXPECT_TRUE(filter.Accept(&nwnd)) << "loaded";
    // Loading left NWND among the members. If anything of that survived the reset, the next check
    // would accept the report.
    filter.Reset();
    inGroup({QStringLiteral("BOND26")})(filter);
    EXPECT_FALSE(filter.Accept(&nwnd)) << "reset, then a group set";
}

// Checks that group membership means an exact match of the whole name, with case and length both
// counting.
TEST_F(ReportsFilterTest, TellsAGroupsMembersFromNamesThatDifferOnlyInCaseOrLength)
{
    // Codes of every length around the four characters read at a time, one repeating its last character.
    const std::vector<QString> members{"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEFGH", "ABCDEFGHI", "X1", QStringLiteral("ЦБ1")};
    struct Case {
        QString name;
        bool accepted;
    };
    // The refused names are near misses: "ABCC" is "ABC" with its last character doubled,
    // "ABCDEFG" is one short of a member and "ABCDEFGHIJ" one longer, and " A" and "A " differ
    // from "A" by a space. The Cyrillic names show that characters beyond Latin-1 are told apart
    // by case as well.
    const Case cases[] = {
        {"A", true},        {"AB", true},          {"ABC", true},        {"ABCD", true},
        {"ABCDE", true},    {"ABCDEFGH", true},    {"ABCDEFGHI", true},  {"X1", true},
        {QStringLiteral("ЦБ1"), true},
        {"a", false},       {"ab", false},         {"Abc", false},       {"abcd", false},
        {"ABCC", false},    {"ABCDD", false},      {"ABCDEE", false},    {"ABCDEFGHH", false},
        {"ABCDEFGHIJ", false}, {"ABCDEFG", false}, {"BCD", false},       {"X", false},
        {"X11", false},     {"x1", false},         {QStringLiteral("цб1"), false}, {QStringLiteral("ЦБ"), false},
        {"", false},        {" A", false},         {"A ", false},
    };
    // The second round leaves the group empty, and then it must refuse all of these names, the
    // empty one included, instead of counting as no restriction.
    for (const bool withMembers : {true, false}) {
        CReportsFilter filter;
        filter.m_instrument.m_nMode = 3;
        if (withMembers)
            filter.m_instrument.m_members = members;
        for (const Case& c : cases) {
            CReportItem r = Purchase('B');
            r.issue_name = c.name;
            EXPECT_EQ(filter.Accept(&r), withMembers && c.accepted)
                << "'" << c.name.toStdString() << "'" << (withMembers ? "" : " in an empty group");
        }
    }
}

// Every section asked on its own, in the order the dialog shows them; the parties as the page states
// its rules: a report without names passes the counterparty; the firm itself as counterparty keeps the
// reports between its own traders; the workstation is the other party's; either customer will do.
bool AcceptedSectionBySection(CReportsFilter& f, const CReportItem& r)
{
    // These sections do not depend on the parties. Dates go through MomentDay and MatchDate, the
    // plain route that Accept's own reading of a day is measured against.
    if (!f.m_instrument.Match(r.issue_name) || !f.m_moment.MatchDate(MomentDay(r.trade_moment)) ||
        !f.m_settle.MatchDate(MomentDay(r.delivery_date)) || !AcceptedByTheTexts(f, r))
        return false;
    const QString firm = QStringLiteral("ALFA");
    const QString& a = r.init.name;
    const QString& b = r.conf.name;
    // With both names empty the counterparty is skipped, whatever it asks for. With one name
    // present, that side alone can satisfy it.
    if (!a.isEmpty() || !b.isEmpty()) {
        // The stricter rule holds only in mode 1. The firm's name left behind in the string while
        // the mode is 0 must not bring it into force.
        const bool ownFirm = f.m_contra.m_nMode == 1 && f.m_contra.m_strStr == firm;
        const bool byA = !a.isEmpty() && f.m_contra.Match(a);
        const bool byB = !b.isEmpty() && f.m_contra.Match(b);
        // For contra ALFA, a report of ALFA with BETA gives byA true and byB false and is refused;
        // for contra BETA the same report gives false and true and passes.
        if (ownFirm ? !(byA && byB) : !(byA || byB))
            return false;
    }
    // Takes the first named side that is not the firm, starting with the initiator: ALFA with BETA
    // gives BETA's workstation, BETA with GAMMA also BETA's. If neither side qualifies the text is
    // empty. The names decide this, not the report's ownership.
    const QString wks = !a.isEmpty() && a != firm ? r.init.wks : !b.isEmpty() && b != firm ? r.conf.wks : QString();
    return f.m_wks.Match(wks) && (f.m_customer.Match(r.init.pair) || f.m_customer.Match(r.conf.pair));
}

// Tries 3000 generated reports on filters with many sections in use at once, where a shortcut in
// one section could hide the answer of another.
TEST_F(ReportsFilterTest, AdmitsWithEverySectionInUseWhatEachSectionAdmitsOnItsOwn)
{
    // Reports of every kind, side and repo leg, with names of several lengths and cases, empty ones too.
    std::vector<CReportItem> reports;
    // A fixed seed gives the same reports on each run, so the index in a failure message can be
    // looked up again.
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, so they are dropped before
        // the remainder is taken. The multiplication above wraps, which is well defined for
        // unsigned numbers.
        return (seed >> 8) % n;
    };
    // Names that extend one another or differ in case, such as "I1", "I10", "i10" and "I100", make
    // a partial or case-blind match show up as a wrong verdict.
    const char* const issues[] = {"I1", "I10", "i10", "I100", "I1000", "I10000", "I2", "I20", "BOND26", ""};
    const char* const firms[] = {"ALFA", "BETA", "GAMMA", "alfa", ""};
    const char* const stations[] = {"wks1", "wks10", "WKS1", "", "trader1"};
    const char* const pairs[] = {"CUS1", "CUS10", "cus1", "", "ALF01"};
    const char* const actions = "PSN ";
    const char* const kinds = "BQCAIX";
    // Seven blanks and seven actions, so about half of the reports are ordinary trades. The bounds
    // given to next() must follow the lengths of these lists: 14 here, 6 for the kinds and 4 for
    // the letters.
    const char* const repos = "       123567R";
    for (int i = 0; i < 3000; ++i) {
        const Side init{firms[next(5)], actions[next(4)], stations[next(5)], pairs[next(5)]};
        const Side conf{firms[next(5)], actions[next(4)], stations[next(5)], pairs[next(5)]};
        CReportItem r = Report(static_cast<int>(next(5)), kinds[next(6)], repos[next(14)], init, conf);
        r.issue_name = QString::fromLatin1(issues[next(10)]);
        r.trade_moment = Moment{2026, 12, static_cast<std::uint8_t>(1 + next(31)), 10, 0, 0, 0};
        // Months run from 11 to 13 and days from 0 to 31, so some settlement days do not exist and
        // must be refused once a settlement interval is set.
        r.delivery_date = Moment{2026, static_cast<std::uint8_t>(11 + next(3)), static_cast<std::uint8_t>(next(32)), 0, 0, 0, 0};
        reports.push_back(r);
    }

    // Narrows each section a little, leaving room for some reports to pass them all. Repo flag 2
    // is LS.
    const auto everySection = [](CReportsFilter& f) {
        f.m_instrument.m_nMode = 3;
        f.m_instrument.m_members = {QStringLiteral("I10"), QStringLiteral("I1000"), QStringLiteral("BOND26")};
        f.m_moment.m_nMode = 2;
        f.m_moment.m_from = QDate(2026, 12, 3);
        f.m_moment.m_to = QDate(2026, 12, 27);
        f.m_settle.m_nMode = 2;
        f.m_settle.m_from = QDate(2026, 12, 4);
        f.m_settle.m_to = QDate();
        f.m_purchase.m_nI = 0;
        f.m_sale.m_nA = 0;
        f.m_contra.m_nMode = 1;
        f.m_contra.m_strStr = QStringLiteral("BETA");
        f.m_wks.m_nMode = 1;
        f.m_wks.m_strStr = QStringLiteral("wks1");
        f.m_customer.m_nMode = 2;
        f.m_customer.m_members = {QStringLiteral("CUS1"), QStringLiteral("ALF01")};
        f.m_repo.m_nFlags[2] = 0;
    };
    struct Setup {
        const char* what;
        FilterSetup setup;
    };
    // When the firm itself is the counterparty, both sides are ALFA and there is no other party's
    // workstation, so that setup puts the workstation back to mode 0; with "wks1" still asked for,
    // named reports could not pass. The capture by reference is sound because everySection lives
    // as long as this array.
    const Setup setups[] = {
        {"nothing narrowed", [](CReportsFilter&) {}},
        {"every section", everySection},
        {"every section, the firm itself as counterparty",
         [&](CReportsFilter& f) {
             everySection(f);
             f.m_contra.m_strStr = QStringLiteral("ALFA");
             f.m_wks.m_nMode = 0;
         }},
        {"one instrument, trades of today, one customer",
         [](CReportsFilter& f) {
             f.m_instrument.m_nMode = 1;
             f.m_instrument.m_strStr = QStringLiteral("I10");
             f.m_moment.m_nMode = 1;
             f.m_customer.m_nMode = 1;
             f.m_customer.m_strStr = QStringLiteral("CUS10");
         }},
        {"an empty group", [](CReportsFilter& f) { f.m_instrument.m_nMode = 3; }},
        {"a workstation mode the page does not know", [](CReportsFilter& f) { f.m_wks.m_nMode = 5; }},
    };
    for (const Setup& s : setups) {
        CReportsFilter filter;
        s.setup(filter);
        int accepted = 0;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const bool expected = AcceptedSectionBySection(filter, reports[i]);
            // Counts what the reference admits, for the check after the loop.
            accepted += expected ? 1 : 0;
            if (filter.Accept(&reports[i]) != expected) {
                ADD_FAILURE() << s.what << ": report " << i;
                // Leaves this setup at its first mismatch but goes on to the next one.
                break;
            }
        }
        // If a setup admitted nothing, agreement would mean little, as a filter refusing
        // everything would pass too. The two setups named here are excused from that demand.
        if (std::string(s.what) != "an empty group" && std::string(s.what) != "a workstation mode the page does not know")
            EXPECT_GT(accepted, 0) << s.what << ": the reports reach past every section";
    }
}

// Compares the description text exactly, with its uneven punctuation.
TEST_F(ReportsFilterTest, DescribesOnlyWhatNarrows)
{
    struct Case {
        const char* what;
        FilterSetup setup;
        const char* description;
    };
    // Of the two sides, just the narrowed one is listed: clearing SI alone gives the four
    // remaining sale flags and no purchase flags. "None" appears when no flag is left. A list of
    // repo legs ends with a semicolon and a space, while "Repo=None;" has no space after it.
    const Case cases[] = {
        {"everything", [](CReportsFilter&) {}, ""},
        {"every act flag cleared",
         [](CReportsFilter& f) {
             f.m_purchase.SetAll(0);
             f.m_sale.SetAll(0);
         },
         "Act=None;"},
        {"only PB and SQ",
         [](CReportsFilter& f) {
             f.m_purchase.SetAll(0);
             f.m_sale.SetAll(0);
             f.m_purchase.m_nB = 1;
             f.m_sale.m_nQ = 1;
         },
         "Act=[PB];[SQ];"},
        {"the sales narrowed alone", [](CReportsFilter& f) { f.m_sale.m_nI = 0; }, "Act=[SB][SQ][SC][SA];"},
        {"two repo legs",
         [](CReportsFilter& f) {
             f.m_repo.SetAll(0);
             f.m_repo.m_nFlags[0] = 1;
             f.m_repo.m_nFlags[7] = 1;
         },
         "Repo=[LM];[RS]; "},
        {"no repo leg", [](CReportsFilter& f) { f.m_repo.SetAll(0); }, "Repo=None;"},
        {"every section in order",
         [](CReportsFilter& f) {
             // The description names the group by its stored name, so no members are needed here.
             // The trade moment in mode 1 is written out as today's date, and the open end of the
             // settlement interval is left out.
             f.m_instrument.m_nMode = 3;
             f.m_instrument.m_strGroupStr = QStringLiteral("Banks");
             f.m_moment.m_nMode = 1;
             f.m_settle.m_nMode = 2;
             f.m_settle.m_from = QDate(2026, 12, 1);
             f.m_settle.m_to = QDate();
             f.m_contra.m_nMode = 1;
             f.m_contra.m_strStr = QStringLiteral("BETA");
             f.m_wks.m_nMode = 1;
             f.m_wks.m_strStr = QStringLiteral("trader2");
             f.m_customer.m_nMode = 1;
             f.m_customer.m_strStr = QStringLiteral("ALF01");
             f.m_purchase.m_nA = 0;
             f.m_repo.m_nFlags[1] = 0;
         },
         "Group=Banks; Trade Moment=12/15/2026; Settle=[From:12/1/2026]; Contra=BETA; Wks=trader2; Cust=ALF01;"
         "Act=[PB][PQ][PC][PI];Repo=[LM];[LS];[BS];[AM];[RM];[AS];[RS]; "},
    };
    for (const Case& c : cases) {
        CReportsFilter filter;
        c.setup(filter);
        EXPECT_EQ(filter.GetDescription().toStdString(), c.description) << c.what;
    }
}

// Reads the stored text key by key before loading it back, since a key misspelt alike in saving
// and loading would survive a round trip but not match an existing file.
TEST_F(ReportsFilterTest, KeepsEveryKeyInTheOldWorkstationsForm)
{
    CReportsFilter saved;
    saved.m_nUseFilter = 1;
    saved.m_instrument.m_nMode = 2;
    saved.m_instrument.m_strListingStr = QStringLiteral("A");
    saved.m_settle.m_nMode = 2;
    saved.m_settle.m_from = QDate();
    saved.m_settle.m_to = QDate(2026, 12, 20);
    saved.m_purchase.m_nC = 0;
    saved.m_sale.m_nI = 0;
    saved.m_contra.m_nMode = 1;
    saved.m_contra.m_strStr = QStringLiteral("BETA");
    saved.m_customer.m_nMode = 1;
    saved.m_customer.m_strStr = QStringLiteral("ALF01");
    saved.m_repo.m_nFlags[3] = 0;
    saved.SaveSettings("ReportsFilter");

    // The key names are not uniform: "Settle Mode" and "Trade Moment Mode" contain spaces and
    // "ContraMode" does not. Dates are written as month, day and four-digit year, and values not
    // in use are still stored, as empty text.
    const std::pair<const char*, const char*> keys[] = {
        {"UseFilter", "1"},         {"InstrumentMode", "2"},    {"InstrumentListingStr", "A"},
        {"InstrumentStr", ""},      {"Trade Moment Mode", "0"}, {"Settle Mode", "2"},
        {"Settle From", ""},        {"Settle To", "12/20/2026"}, {"PActC", "0"},
        {"PActB", "1"},             {"SActI", "0"},             {"ContraMode", "1"},
        {"ContraStr", "BETA"},      {"WorkstationMode", "0"},   {"WorkstationStr", ""},
        {"CustomerMode", "1"},      {"CustomerStr", "ALF01"},   {"CustomerGroupStr", ""},
        {"RepoLM", "1"},            {"RepoBS", "0"},            {"RepoRS", "1"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(Read(QString::fromLatin1(key)), value) << key;

    // Loads into a new filter, so a value can match only by coming from the file.
    CReportsFilter loaded;
    loaded.LoadSettings("ReportsFilter");
    EXPECT_EQ(loaded.m_nUseFilter, 1);
    EXPECT_EQ(loaded.m_instrument.m_strListingStr, QStringLiteral("A"));
    // An empty From comes back as today.
    EXPECT_EQ(loaded.m_settle.m_from, Today());
    EXPECT_EQ(loaded.m_settle.m_to, QDate(2026, 12, 20));
    EXPECT_EQ(loaded.m_purchase.m_nC, 0);
    EXPECT_EQ(loaded.m_sale.m_nI, 0);
    EXPECT_EQ(loaded.m_sale.m_nB, 1);
    EXPECT_EQ(loaded.m_contra.m_strStr, QStringLiteral("BETA"));
    EXPECT_EQ(loaded.m_customer.m_strStr, QStringLiteral("ALF01"));
    // The cleared place is index 3, which was stored under RepoBS.
    EXPECT_EQ(loaded.m_repo.m_nFlags, (std::array<int, 8>{1, 1, 1, 0, 1, 1, 1, 1}));
}

// The word in front of the repo keys comes from the language file, so a section saved in one
// language has differently named keys in another.
TEST_F(ReportsFilterTest, KeepsTheRepoKeysUnderTheWordOfTheCurrentLanguage)
{
    // String 499 supplies the word: "Repa" makes the key for flag 5 RepaRM instead of RepoRM.
    WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n[RUS:STRINGTABLE]\n#499=Repa\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    CReportsFilter saved;
    saved.m_repo.m_nFlags[5] = 0;
    saved.SaveSettings("ReportsFilter");
    EXPECT_EQ(Read(QStringLiteral("RepaRM")), "0");
    EXPECT_EQ(Read(QStringLiteral("RepaLM")), "1");
    // The key must not be written under the default word as well.
    EXPECT_EQ(Read(QStringLiteral("RepoRM")), "<absent>");
    EXPECT_TRUE(saved.GetDescription().startsWith(QStringLiteral("Repa=[LM];")));

    // The language is still the one used for saving; the cleared flag is found because both sides
    // build the same key.
    CReportsFilter loaded;
    loaded.LoadSettings("ReportsFilter");
    EXPECT_EQ(loaded.m_repo.m_nFlags[5], 0);
}

TEST_F(ReportsFilterTest, ReadsASectionTheOldWorkstationWroteAndTakesItsGroupsMembers)
{
    // Both groups must be filled before LoadSettings, as the file names them but does not list
    // their members.
    g_IssueGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("NWND"), QStringLiteral("BOND26")}}};
    g_CustGroup = {CItemGroup{QStringLiteral("Own"), 1, {QStringLiteral("ALF01"), QStringLiteral("ALF02")}}};
    // The section is incomplete on purpose, and its two dates differ in form: the two-digit year
    // in "12/1/26" has to be read as 2026.
    WriteFileBytes(app_->m_pszProfileName, "[ReportsFilter]\r\nUseFilter=1\r\nInstrumentMode=3\r\n"
                                           "InstrumentGroupStr=Banks\r\nSettle Mode=2\r\nSettle From=12/1/26\r\n"
                                           "Settle To=12/31/2026\r\nPActQ=0\r\nRepoAM=0\r\nCustomerMode=2\r\n"
                                           "CustomerGroupStr=Own\r\nWorkstationMode=1\r\nWorkstationStr=trader2\r\n");
    CReportsFilter filter;
    filter.LoadSettings("ReportsFilter");
    EXPECT_EQ(filter.m_nUseFilter, 1);
    EXPECT_EQ(filter.m_instrument.m_members, (std::vector<QString>{"NWND", "BOND26"}));
    EXPECT_EQ(filter.m_customer.m_members, (std::vector<QString>{"ALF01", "ALF02"}));
    EXPECT_EQ(filter.m_settle.m_from, QDate(2026, 12, 1));
    EXPECT_EQ(filter.m_settle.m_to, QDate(2026, 12, 31));
    EXPECT_EQ(filter.m_purchase.m_nQ, 0);
    EXPECT_EQ(filter.m_purchase.m_nB, 1) << "a missing key shows";
    // RepoAM is index 4. The other seven repo keys are missing from the file and count as set.
    EXPECT_EQ(filter.m_repo.m_nFlags, (std::array<int, 8>{1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(filter.m_wks.m_strStr, QStringLiteral("trader2"));
    EXPECT_EQ(filter.m_contra.m_nMode, 0);

    // This sale meets each narrowed section: NWND is in Banks, 17 December lies within the month,
    // the other party BETA works at trader2, and ALF01 on the confirmer's side is in Own.
    const CReportItem sale = Sale('B');
    EXPECT_TRUE(filter.Accept(&sale));
    // Emptying the global list afterwards must not change the verdict, so a loaded filter does not
    // follow later edits of a group until it is loaded again.
    g_CustGroup.clear();
    EXPECT_TRUE(filter.Accept(&sale)) << "the members were copied when the filter was loaded";

    // Reset shows everything again.
    filter.Reset();
    // An empty description means that no section narrows any more, since each narrowed one would
    // add its own text.
    EXPECT_EQ(filter.GetDescription(), QString());
}

}  // namespace
