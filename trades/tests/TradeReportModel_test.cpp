// The trade report page's rules without its windows: modes and their texts, the state of every
// control, what Submit and Delete send and which mode follows, the texts of a change by the other
// side, the checks before a send, and the derived fields (rates, amount, accrued interest, settlement
// days, date and spin range, the default settlement currency) with fake lookups and a fixed clock.
#include "trades/TradeReportModel.h"
#include "trades/tests/TradeLookupsFake.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/resources/ShellSymbols.h"

#include "link/AddressWatch.h"
#include "link/Bcd.h"
#include "link/DSDataSource.h"
#include "tables/DayOffDataObject.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSubmit = 1;
constexpr int kReset = 2;
constexpr UINT kQuantity = 5180;

// Cuts a moment's text to its first eight characters, the date: "14/12/26 00:00:00:00" gives
// "14/12/26".
std::string TradeDayText(const QString& csText)
{
    return csText.left(8).toStdString();
}

// gtest builds a new fixture for each test, so lookups and model start fresh there. Within one
// test the rows of a table share the model, and a row has to set whatever an earlier row may have
// left behind.
class TradeModelTest : public ::testing::Test {
protected:
    // Stores by name, so adding a second instrument of the same name replaces the first.
    void Add(const CIssuesWideItem& issue) { lookups.instruments[issue.name] = issue; }
    // The page with the instrument chosen, in Entry.
    void Enter(const CIssuesWideItem& issue, int dir = 0)
    {
        Add(issue);
        model.f.instrument = issue.name;
        // Set before SetMode, which picks the state colour from the direction at that moment.
        model.direction = dir;
        model.SetMode(kTradeEntry);
    }
    // A loaded report: mode, ownership, directions.
    void Load(int mode, int ownership, int dir = 0, int loadedDir = 0)
    {
        model.direction = dir;
        model.loadedDirection = loadedDir;
        model.SetMode(mode);
        // Assigned after SetMode, so the caller's ownership stands whatever SetMode does to it.
        // The state text is taken last because it depends on both: mode NEW reads "UNC" for
        // ownership 1 and "ADV" for ownership 2.
        model.ownership = ownership;
        model.f.stateText = model.StateText();
    }
    // Asks the model for its rules on each call, so a field changed after SetMode shows at once.
    // An id without a rule fails the test, even where the caller expects the control to be off and
    // the returned Disabled would satisfy it.
    TradeControlState StateOf(int id) const
    {
        for (const TradeControlRule& r : model.ControlStates())
            if (r.id == id)
                return r.state;
        ADD_FAILURE() << "no rule for " << id;
        return TradeControlState::Disabled;
    }
    // Buttons and lists are on as Enabled, text fields as Editable. ReadOnly counts as off, so
    // tests that must tell it from Disabled compare StateOf directly.
    bool On(int id) const
    {
        const TradeControlState s = StateOf(id);
        return s == TradeControlState::Enabled || s == TradeControlState::Editable;
    }

    // The model reads this very object: instruments, profile entries and answers put in later are
    // seen by its next call. It stands above model so that it is built first and destroyed last.
    FakeTradeLookups lookups;
    CTradeReportModel model{lookups};
};

// --- modes and texts

TEST_F(TradeModelTest, StatusTextsGiveTheirModesAndStatusesOutsideThePagesTableGiveError)
{
    // The status code is not the mode's own number but the value a report carries, such as 25 for
    // EOM. Texts the page doesn't handle, among them the empty one, end in kTradeError with code
    // 0.
    const struct {
        const char* status;
        int mode;
        int code;
    } cases[] = {
        {"NEI", kTradeNEI, 14}, {"DEL", kTradeDEL, 11}, {"COB", kTradeCOB, 18}, {"COM", kTradeCOM, 2},
        {"VXI", kTradeVXI, 3},  {"CXL", kTradeCXL, 5},  {"VXC", kTradeVXC, 4},  {"NEW", kTradeNEW, 1},
        {"ONE", kTradeONE, 12}, {"NEO", kTradeNEO, 24}, {"EOM", kTradeEOM, 25}, {"EOA", kTradeEOA, 26},
        {"NEL", kTradeNEL, 32}, {"COL", kTradeCOL, 33}, {"BAC", kTradeError, 0}, {"BAY", kTradeError, 0},
        {"XYZ", kTradeError, 0}, {"", kTradeError, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(TradeModeFromStatus(QString::fromLatin1(c.status)), c.mode);
        EXPECT_EQ(TradeModeStatusCode(c.mode), c.code);
    }
    // These modes have no status text of their own. Blank and Entry share code 1 with NEW, and
    // QuoteAccept shares 0 with Error, so a code can't be turned back into a mode.
    EXPECT_EQ(TradeModeStatusCode(kTradeBlank), 1);
    EXPECT_EQ(TradeModeStatusCode(kTradeEntry), 1);
    EXPECT_EQ(TradeModeStatusCode(kTradeQuoteAccept), 0);
}

TEST_F(TradeModelTest, StateTextsFollowTheViewAndTheColourTheDirection)
{
    // The two columns are the texts for ownership 1 and ownership 2. For example, a deleted report
    // reads "DEL" to its initiator and "CLR" to the other side, while CXL and EOM read the same to
    // both.
    const struct {
        int mode;
        const char* initiator;
        const char* other;
    } cases[] = {
        {kTradeBlank, "NEW", "NEW"}, {kTradeEntry, "NEW", "NEW"}, {kTradeError, "ERR", "ERR"},
        {kTradeQuoteAccept, "BQ", "BQ"}, {kTradeNEI, "UNI", "ADI"}, {kTradeDEL, "DEL", "CLR"},
        {kTradeCOB, "COB", "CAB"}, {kTradeCOM, "COM", "CAC"}, {kTradeVXI, "VXI", "CPI"},
        {kTradeCXL, "CXL", "CXL"}, {kTradeVXC, "CPC", "VXC"}, {kTradeNEW, "UNC", "ADV"},
        {kTradeONE, "ONE", ""}, {kTradeNEO, "UNO", "ADO"}, {kTradeEOM, "EOM", "EOM"},
        {kTradeEOA, "EOA", "EOF"}, {kTradeNEL, "UNL", "ADL"}, {kTradeCOL, "COL", "CAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Load(c.mode, 1);
        EXPECT_EQ(model.StateText().toStdString(), c.initiator);
        if (c.mode == kTradeBlank || c.mode == kTradeEntry || c.mode == kTradeQuoteAccept)
            continue;  // these modes make the page the initiator's
        Load(c.mode, 2);
        EXPECT_EQ(model.StateText().toStdString(), c.other);
    }
    // The colour is set by SetMode, not by the change of direction, so the mode is set again after
    // each new direction.
    model.direction = 1;
    model.SetMode(kTradeEntry);
    EXPECT_EQ(model.stateColour, kTradePurchaseColour);
    model.direction = 0;
    model.SetMode(kTradeEntry);
    EXPECT_EQ(model.stateColour, kTradeSaleColour);
    // Setting the same mode twice still moves it into previousMode: the call before the last one
    // also set Entry.
    EXPECT_EQ(model.previousMode, kTradeEntry);
}

TEST_F(TradeModelTest, TheInitiatorViewFollowsOwnershipAndForBothSidesTheDirection)
{
    // Ownership 1 gives the initiator's view and 2 or 0 the other one, whatever the directions.
    // With 3 the directions decide, and the mode says how: NEO, EOM and EOA rows have the view
    // when both directions are equal, whereas DEL has it at 0 and 1, and NEW at 1 and 1 and COM at
    // 0 and 0 do not.
    const struct {
        int ownership, mode, dir, loadedDir;
        bool view;
    } cases[] = {
        {1, kTradeNEW, 0, 1, true},  {2, kTradeNEW, 0, 0, false}, {3, kTradeDEL, 0, 1, true},
        {3, kTradeNEO, 1, 1, true},  {3, kTradeNEO, 0, 1, false}, {3, kTradeEOM, 0, 0, true},
        {3, kTradeEOA, 1, 0, false}, {3, kTradeNEW, 1, 1, false}, {3, kTradeCOM, 0, 0, false},
        {0, kTradeNEW, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownership << "/" << c.mode << "/" << c.dir << c.loadedDir);
        Load(c.mode, c.ownership, c.dir, c.loadedDir);
        EXPECT_EQ(model.IsInitiatorView(), c.view);
    }
}

TEST_F(TradeModelTest, SubmitIsCalledAffirmWhereTheUserAffirms)
{
    Add(TradeIssue("HVN1", kTradeFlagHvn));
    Add(TradeIssue("PLAIN", 0));
    // Caption 415 is the affirming one, 414 the plain one. EOM and EOA give 415 even to the
    // initiator; NEW, NEI and NEO give it to the other side. The NEO row with ownership 3 has
    // directions 1 and 0, which is not the initiator's view, hence 415.
    const struct {
        const char* instrument;
        int mode, ownership, dir, loadedDir;
        int caption;
    } cases[] = {
        {"HVN1", kTradeEntry, 1, 0, 0, 414},  {"PLAIN", kTradeEntry, 1, 0, 0, 414},
        {"PLAIN", kTradeEOM, 1, 0, 0, 415},   {"PLAIN", kTradeEOA, 1, 0, 0, 415},
        {"PLAIN", kTradeNEW, 1, 0, 0, 414},   {"PLAIN", kTradeNEW, 2, 0, 0, 415},
        {"PLAIN", kTradeNEI, 2, 0, 0, 415},   {"PLAIN", kTradeCOB, 2, 0, 0, 414},
        {"PLAIN", kTradeDEL, 2, 0, 0, 414},   {"PLAIN", kTradeCOL, 2, 0, 0, 414},
        {"PLAIN", kTradeError, 2, 0, 0, 414}, {"PLAIN", kTradeNEO, 3, 1, 0, 415},
        {"PLAIN", kTradeEOM, 3, 1, 1, 415},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.instrument << " " << c.mode << " own " << c.ownership);
        model.f.instrument = QString::fromLatin1(c.instrument);
        Load(c.mode, c.ownership, c.dir, c.loadedDir);
        EXPECT_EQ(model.SubmitCaptionId(), c.caption);
    }
}

TEST_F(TradeModelTest, ADroppedReportOfTheCounterpartyInNewShowsAdvAndCanBeAffirmed)
{
    Enter(TradeIssue("PLAIN", 0));
    model.f.contra = QStringLiteral("BETA");
    Load(kTradeNEW, 2);
    // Load has already put "ADV" into stateText, so the check is that a refresh keeps mode and
    // view while it fills contraName from the contra's code.
    model.RefreshFields();
    EXPECT_EQ(model.f.stateText.toStdString(), "ADV");
    EXPECT_EQ(model.SubmitCaptionId(), 415);
    EXPECT_TRUE(On(kSubmit));
    EXPECT_EQ(model.f.contraName.toStdString(), "Beta Brokers");
}

// --- control states

TEST_F(TradeModelTest, SubmitDeleteAndEditFollowModeOwnershipAndView)
{
    Add(TradeIssue("PLAIN", 0));
    model.f.instrument = QStringLiteral("PLAIN");
    // Ownership 3 can combine both sides' rights: NEI, NEW and NEL then allow Submit and Delete
    // together. NEO allows one of them, by view: directions 1 and 1 give Delete, 0 and 1 give
    // Submit.
    const struct {
        int mode, ownership, dir, loadedDir;
        bool submit, del, edit;
    } cases[] = {
        {kTradeBlank, 1, 0, 0, false, false, false},  {kTradeEntry, 1, 0, 0, true, false, false},
        {kTradeQuoteAccept, 1, 0, 0, true, false, true}, {kTradeError, 1, 0, 0, false, false, true},
        {kTradeEOM, 1, 0, 0, true, false, false},     {kTradeNEW, 1, 0, 0, false, true, false},
        {kTradeCOM, 1, 0, 0, false, true, false},     {kTradeVXI, 1, 0, 0, false, false, false},
        {kTradeNEI, 2, 0, 0, true, false, false},     {kTradeNEW, 2, 0, 0, true, false, false},
        {kTradeCOM, 2, 0, 0, false, true, false},     {kTradeVXI, 2, 0, 0, false, true, false},
        {kTradeCOB, 2, 0, 0, false, false, false},    {kTradeNEI, 3, 0, 0, true, true, false},
        {kTradeNEO, 3, 1, 1, false, true, false},     {kTradeNEO, 3, 0, 1, true, false, false},
        {kTradeONE, 3, 0, 0, true, false, false},     {kTradeNEW, 3, 0, 0, true, true, false},
        {kTradeCOM, 3, 0, 0, false, true, false},     {kTradeDEL, 3, 0, 0, false, false, false},
        {kTradeEOM, 3, 0, 0, true, false, false},     {kTradeNEL, 3, 0, 0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " own " << c.ownership << " dir " << c.dir);
        Load(c.mode, c.ownership, c.dir, c.loadedDir);
        EXPECT_EQ(On(kSubmit), c.submit);
        EXPECT_EQ(On(IDC_DELETE), c.del);
        EXPECT_EQ(On(IDC_EDIT), c.edit);
        // Reset is on in the modes listed here, Blank and Error included, while Connect and Print
        // need something on the page and are off in Blank alone.
        EXPECT_TRUE(On(kReset));
        EXPECT_EQ(On(IDC_CONNECT), c.mode != kTradeBlank);
        EXPECT_EQ(On(IDC_PRINT), c.mode != kTradeBlank);
    }
}

TEST_F(TradeModelTest, AReportOfTypeAHasDeleteDisabled)
{
    Add(TradeIssue("PLAIN", 0));
    model.f.instrument = QStringLiteral("PLAIN");
    Load(kTradeNEW, 1);
    EXPECT_TRUE(On(IDC_DELETE));
    // The mode stays NEW and the ownership 1, so the type by itself takes Delete away. No reload
    // is needed, because the rules are worked out at each question.
    model.f.typeText = QStringLiteral("A");
    EXPECT_FALSE(On(IDC_DELETE));
}

TEST_F(TradeModelTest, SideFieldsFollowOwnershipAndMode)
{
    Add(TradeIssue("PLAIN", 0));
    model.f.instrument = QStringLiteral("PLAIN");
    // Memo and external id share one rule, customer and its favourites button another. They part
    // in EOA for ownership 1 and in Error for ownership 3, where the memo can be edited but the
    // customer can't be chosen.
    const struct {
        int mode, ownership;
        bool memo, customer;
    } cases[] = {
        {kTradeEntry, 1, true, true},  {kTradeEOA, 1, true, false}, {kTradeNEW, 1, false, false},
        {kTradeEOM, 1, true, true},    {kTradeNEW, 2, true, true},  {kTradeNEL, 2, true, true},
        {kTradeCOM, 2, false, false},  {kTradeCOM, 3, true, true},  {kTradeError, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " own " << c.ownership);
        Load(c.mode, c.ownership);
        // The exact state matters here: a closed memo or external id is ReadOnly, not Disabled.
        EXPECT_EQ(StateOf(IDC_MEMO), c.memo ? TradeControlState::Editable : TradeControlState::ReadOnly);
        EXPECT_EQ(StateOf(IDC_EXT_ID), c.memo ? TradeControlState::Editable : TradeControlState::ReadOnly);
        EXPECT_EQ(On(IDC_CUSTOMER), c.customer);
        EXPECT_EQ(On(IDC_FAVORITE_CUST), c.customer);
    }
}

TEST_F(TradeModelTest, EntryControlsFollowTheInstrumentsFlags)
{
    // HVN, T+N or LOA alone fixes both currencies and the scheme. HVN with T+N leaves two schemes
    // to choose from, so the scheme opens again, and LOA on top closes it. A bond, kind 1, loses
    // just the choice of price currency.
    const struct {
        const char* name;
        std::uint32_t flags;
        std::uint32_t kind;
        bool settl, price, reg;
    } cases[] = {
        {"PLAIN", 0, 0, true, true, true},
        {"BOND", 0, 1, true, false, true},
        {"HVN1", kTradeFlagHvn, 0, false, false, false},
        {"TN", kTradeFlagTPlusN, 0, false, false, false},
        {"LOA1", kTradeFlagLoa, 0, false, false, false},
        {"HVNTN", kTradeFlagHvn | kTradeFlagTPlusN, 0, false, false, true},
        {"ALL3", kTradeFlagHvn | kTradeFlagTPlusN | kTradeFlagLoa, 0, false, false, false},
        {"BOOK", kTradeFlagOrderBook | kTradeFlagCcp, 0, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(TradeIssue(c.name, c.flags, c.kind));
        EXPECT_EQ(On(IDC_PAYCURR), c.settl);
        EXPECT_EQ(On(IDC_PRCURR), c.price);
        EXPECT_EQ(On(IDC_SCHEME), c.reg);
        EXPECT_TRUE(On(IDC_ISSUE));
        EXPECT_TRUE(On(IDC_FAVORITE_INSTR));
        EXPECT_TRUE(On(IDC_CONTRA));
        EXPECT_EQ(StateOf(IDC_PRICE), TradeControlState::Editable);
        EXPECT_EQ(StateOf(kQuantity), TradeControlState::Editable);
        EXPECT_TRUE(On(IDC_QTY_CHNG_BTN));
    }
    // Not found: the instrument's controls stay off.
    model.f.instrument = QStringLiteral("NOWHERE");
    model.SetMode(kTradeEntry);
    for (const int id : {IDC_PAYCURR, IDC_PRCURR, IDC_SCHEME, IDC_SPIN, kQuantity, IDC_QTY_CHNG_BTN})
        EXPECT_FALSE(On(id)) << id;
    // QuoteAccept: the settlement currency stays choosable, the scheme only for "JMP".
    Enter(TradeIssue("PLAIN", 0));
    model.SetMode(kTradeQuoteAccept);
    EXPECT_TRUE(On(IDC_PAYCURR));
    EXPECT_FALSE(On(IDC_PRCURR));
    EXPECT_FALSE(On(IDC_SCHEME));
    EXPECT_FALSE(On(IDC_CONTRA));
    EXPECT_FALSE(On(IDC_ISSUE));
    EXPECT_EQ(StateOf(IDC_PRICE), TradeControlState::ReadOnly);
    model.f.reg = QStringLiteral("JMP");
    EXPECT_TRUE(On(IDC_SCHEME));
}

TEST_F(TradeModelTest, TheSpinAndTheIndicatorButtonFollowSchemeAndContra)
{
    Enter(TradeIssue("PLAIN", 0));
    // The spin is off for D-DVP, a scheme that brings its own number of days and would override a
    // typed one, as the calendar tests below show.
    for (const char* reg : {"", "T+N", "NBU", "CCP"}) {
        model.f.reg = QString::fromLatin1(reg);
        EXPECT_TRUE(On(IDC_SPIN)) << reg;
    }
    model.f.reg = QStringLiteral("D-DVP");
    EXPECT_FALSE(On(IDC_SPIN));
    EXPECT_TRUE(On(IDC_BUYSEL));
    // Mode, ownership and directions stay the same for the next two checks, so the contra alone
    // switches the button.
    Load(kTradeNEO, 3, 1, 1);
    model.f.contra = QStringLiteral("BETA");
    EXPECT_FALSE(On(IDC_BUYSEL));
    model.f.contra = QStringLiteral("ALFA");
    EXPECT_TRUE(On(IDC_BUYSEL));
    // The contra is still "ALFA", which allowed the button in NEO; here the mode turns it off.
    Load(kTradeNEW, 3);
    EXPECT_FALSE(On(IDC_BUYSEL));
}

TEST_F(TradeModelTest, TheIssueCodeIsChosenOnlyForSalesOfInstrumentsWithIssueChoice)
{
    Add(TradeIssue("CHOICE", kTradeFlagHvn | kTradeFlagIssueChoice));
    Add(TradeIssue("HVN1", kTradeFlagHvn));
    const QString blank12(12, u' ');
    // An issue already filled in closes the choice in EOM, EOA and NEL, but not in NEI, where the
    // row with "X" stays open. Purchases, direction 1, are closed throughout, and so are
    // instruments without the issue choice flag.
    const struct {
        const char* name;
        int mode, ownership, dir;
        const char* issue;
        bool enabled;
    } cases[] = {
        {"HVN1", kTradeEntry, 1, 0, "", false},      {"CHOICE", kTradeEntry, 1, 0, "", true},
        {"CHOICE", kTradeEntry, 1, 1, "", false},    {"CHOICE", kTradeEOM, 1, 0, "", true},
        {"CHOICE", kTradeEOM, 1, 0, "RU0001", false}, {"CHOICE", kTradeEOM, 1, 1, "", false},
        {"CHOICE", kTradeEOA, 1, 0, "", false},      {"CHOICE", kTradeEOA, 2, 0, "", true},
        {"CHOICE", kTradeEOA, 3, 0, "B12", false},   {"CHOICE", kTradeEOA, 3, 1, "", false},
        {"CHOICE", kTradeNEI, 2, 0, "X", true},      {"CHOICE", kTradeNEI, 2, 1, "", false},
        {"CHOICE", kTradeNEO, 3, 0, "", true},       {"CHOICE", kTradeNEL, 3, 0, "X", false},
        {"CHOICE", kTradeNEL, 1, 0, "", false},      {"CHOICE", kTradeCOM, 2, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode << " own " << c.ownership << " dir " << c.dir
                                        << " issue '" << c.issue << "'");
        model.f.instrument = QString::fromLatin1(c.name);
        model.f.issue = QString::fromLatin1(c.issue);
        // The same value serves as current and loaded direction, so the rows with ownership 3 test
        // equal directions only.
        Load(c.mode, c.ownership, c.dir, c.dir);
        EXPECT_EQ(On(IDC_ISIN), c.enabled);
    }
    model.f.instrument = QStringLiteral("CHOICE");
    model.f.issue = blank12;
    Load(kTradeEOM, 1, 0, 0);
    EXPECT_TRUE(On(IDC_ISIN)) << "twelve blanks count as no issue";
}

TEST_F(TradeModelTest, TheQuantityOfAReportToAffirmIsEditableOnlyUnderPaffAndTPlusN)
{
    // P_AFF is one entry of a comma-separated list; it stands second here to show that its
    // position doesn't matter.
    Add(TradeIssue("PAFF", 0, 0, "X,P_AFF"));
    Add(TradeIssue("PLAIN", 0));
    // Four conditions must hold together: the instrument's P_AFF entry, scheme T+N, mode NEW or
    // NEI, and ownership 2 or 3. Each row that expects false breaks one of them.
    const struct {
        const char* name;
        int mode, ownership;
        const char* reg;
        bool editable;
    } cases[] = {
        {"PAFF", kTradeNEW, 2, "T+N", true},  {"PAFF", kTradeNEI, 2, "T+N", true},
        {"PAFF", kTradeNEW, 1, "T+N", false}, {"PAFF", kTradeNEW, 3, "T+N", true},
        {"PAFF", kTradeNEW, 2, "HVN", false}, {"PAFF", kTradeCOM, 2, "T+N", false},
        {"PLAIN", kTradeNEW, 2, "T+N", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode << " own " << c.ownership << " " << c.reg);
        model.f.instrument = QString::fromLatin1(c.name);
        model.f.reg = QString::fromLatin1(c.reg);
        Load(c.mode, c.ownership);
        // The same answer also decides whether ComputeAmount may replace a loaded report's amount,
        // so a change to this rule reaches the calculations as well.
        EXPECT_EQ(model.CanEditQuantityOnAffirm(), c.editable);
        EXPECT_EQ(StateOf(kQuantity), c.editable ? TradeControlState::Editable : TradeControlState::ReadOnly);
    }
}

// --- Submit, Delete and the texts of changes

TEST_F(TradeModelTest, SubmitSendsTheModesActionAndNamesTheNextMode)
{
    // From Entry the scheme is looked at before the contra: D-DVP with CS leads to ONE, but HVN
    // with CS still leads to NEI. Under T+N the report goes NEO, EOM, EOA, COB with action T at
    // each step. Action 0 with next mode -1 means that there is nothing to send.
    const struct {
        int mode;
        const char* reg;
        const char* contra;
        char action;
        int next;
    } cases[] = {
        {kTradeEntry, "HVN", "BETA", 'N', kTradeNEI}, {kTradeEntry, "T+N", "BETA", 'N', kTradeNEO},
        {kTradeEntry, "LOA", "BETA", 'N', kTradeNEL}, {kTradeEntry, "D-DVP", "CS", 'N', kTradeONE},
        {kTradeBlank, "", "BETA", 'N', kTradeNEW},    {kTradeEntry, "HVN", "CS", 'N', kTradeNEI},
        {kTradeNEI, "", "", 'A', kTradeCOB},          {kTradeQuoteAccept, "", "", 'N', kTradeCOM},
        {kTradeNEW, "", "", 'A', kTradeCOM},          {kTradeNEO, "", "", 'T', kTradeEOM},
        {kTradeEOM, "", "", 'T', kTradeEOA},          {kTradeEOA, "", "", 'T', kTradeCOB},
        {kTradeNEL, "", "", 'A', kTradeCOL},          {kTradeCOM, "", "", 0, -1},
        {kTradeError, "", "", 0, -1},                 {kTradeDEL, "", "", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.reg << " " << c.contra);
        // Both fields are set in each row, even to empty text, because the model keeps them from
        // the row before.
        model.f.reg = QString::fromLatin1(c.reg);
        model.f.contra = QString::fromLatin1(c.contra);
        Load(c.mode, 1);
        const TradeStep step = model.SubmitStep();
        EXPECT_EQ(step.action, c.action);
        EXPECT_EQ(step.nextMode, c.next);
    }
}

TEST_F(TradeModelTest, DeleteSendsDAndNamesTheNextModeByView)
{
    // In COM the side decides who cancels: the initiator's Delete leads to VXI, the other side's
    // to VXC. In EOA it goes back one stage, to EOM, instead of ending the report.
    const struct {
        int mode, ownership, dir, loadedDir;
        char action;
        int next;
        int dirAfter;
    } cases[] = {
        {kTradeNEI, 1, 0, 0, 'D', kTradeDEL, 0}, {kTradeNEI, 3, 0, 0, 'D', kTradeDEL, 1},
        {kTradeNEL, 3, 0, 0, 'D', kTradeDEL, 1}, {kTradeNEL, 2, 0, 0, 'D', kTradeDEL, 0},
        {kTradeNEW, 1, 0, 0, 'D', kTradeDEL, 0}, {kTradeONE, 1, 0, 0, 'D', kTradeDEL, 0},
        {kTradeNEO, 1, 0, 0, 'D', kTradeDEL, 0}, {kTradeCOM, 1, 0, 0, 'D', kTradeVXI, 0},
        {kTradeCOM, 2, 0, 0, 'D', kTradeVXC, 0}, {kTradeVXI, 2, 0, 0, 'D', kTradeCXL, 0},
        {kTradeVXC, 1, 0, 0, 'D', kTradeCXL, 0}, {kTradeEOA, 1, 0, 0, 'D', kTradeEOM, 0},
        {kTradeCOB, 1, 0, 0, 0, -1, 0},          {kTradeEntry, 1, 0, 0, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " own " << c.ownership);
        Load(c.mode, c.ownership, c.dir, c.loadedDir);
        // This call is more than a question: for NEI and NEL with ownership 3 it also turns the
        // direction, here from 0 to 1. The view of such a report depends on its two directions, so
        // a caller must read the direction after the call, not before.
        const TradeStep step = model.DeleteStep();
        EXPECT_EQ(step.action, c.action);
        EXPECT_EQ(step.nextMode, c.next);
        EXPECT_EQ(model.direction, c.dirAfter);
    }
}

TEST_F(TradeModelTest, ChangesByEitherSideGetTheirTexts)
{
    // The model stands in the new mode and is given the old one. Both matter: COM reached from NEW
    // has a text, COM reached from NEI has none, shown as 0. Where there is a text, the two sides
    // get the two halves of a pair, 540 with 541 or 542 with 543.
    const struct {
        int to, from;
        int initiator, other;
    } cases[] = {
        {kTradeDEL, kTradeNEI, 543, 542}, {kTradeDEL, kTradeNEW, 543, 542}, {kTradeDEL, kTradeONE, 543, 542},
        {kTradeDEL, kTradeNEL, 543, 542}, {kTradeCOM, kTradeNEW, 540, 541}, {kTradeVXI, kTradeCOM, 543, 542},
        {kTradeCXL, kTradeVXI, 542, 543}, {kTradeCXL, kTradeVXC, 543, 542}, {kTradeVXC, kTradeCOM, 542, 543},
        {kTradeCOM, kTradeNEI, 0, 0},     {kTradeDEL, kTradeCOM, 0, 0},     {kTradeCOB, kTradeNEI, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Load(c.to, 1);
        EXPECT_EQ(model.StateChangeTextId(c.from), c.initiator);
        Load(c.to, 2);
        EXPECT_EQ(model.StateChangeTextId(c.from), c.other);
    }
}

TEST_F(TradeModelTest, ValidationNamesTheFirstMissingField)
{
    Add(TradeIssue("PLAIN", 0));
    Add(TradeIssue("ABQ1", 0, 0, "ABQ"));
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and convert
        // to it.
        void (*change)(CTradeReportModel&);
        int text;
    };
    // Each row spoils a form that is otherwise complete. The numbers are the ids of the message
    // texts, and 0 means that the report may be sent. A price of "0" counts as missing, and a
    // missing issue matters only to the seller in EOM.
    const Case cases[] = {
        {"complete", [](CTradeReportModel&) {}, 0},
        {"no instrument", [](CTradeReportModel& m) { m.f.instrument.clear(); }, 545},
        {"no contra", [](CTradeReportModel& m) { m.f.contra.clear(); }, 428},
        {"no contra under ABQ in QuoteAccept",
         [](CTradeReportModel& m) {
             m.f.instrument = QStringLiteral("ABQ1");
             m.f.contra.clear();
             m.mode = kTradeQuoteAccept;
         },
         0},
        {"no contra under ABQ in Entry",
         [](CTradeReportModel& m) {
             m.f.instrument = QStringLiteral("ABQ1");
             m.f.contra.clear();
         },
         428},
        {"no settlement currency", [](CTradeReportModel& m) { m.f.settlCurrency.clear(); }, 429},
        {"no price", [](CTradeReportModel& m) { m.f.price.clear(); }, 509},
        {"a zero price", [](CTradeReportModel& m) { m.f.price = QStringLiteral("0"); }, 509},
        {"no quantity", [](CTradeReportModel& m) { m.f.quantity.clear(); }, 430},
        {"a sale in EOM without issue", [](CTradeReportModel& m) { m.mode = kTradeEOM; }, 511},
        {"a purchase in EOM without issue",
         [](CTradeReportModel& m) {
             m.mode = kTradeEOM;
             m.direction = 1;
         },
         0},
        {"two gaps: the first wins",
         [](CTradeReportModel& m) {
             m.f.price.clear();
             m.f.contra.clear();
         },
         428},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.ClearFields();
        // Assigned again in each row because some rows change it. The row's own change has to come
        // last, or the values below would fill the gap it makes.
        model.mode = kTradeEntry;
        model.f.instrument = QStringLiteral("PLAIN");
        model.f.contra = QStringLiteral("BETA");
        model.f.settlCurrency = QStringLiteral("USD");
        model.f.price = QStringLiteral("10");
        model.f.quantity = QStringLiteral("3");
        c.change(model);
        EXPECT_EQ(model.Validate(), c.text);
    }
}

TEST_F(TradeModelTest, BlankAndEntryFollowTheInstrument)
{
    Add(TradeIssue("PLAIN", 0));
    model.SetMode(kTradeBlank);
    model.f.instrument = QStringLiteral("PLAIN");
    // RefreshFields moves between Blank and Entry by whether the instrument is empty, so a caller
    // that changes the instrument doesn't set the mode itself.
    model.RefreshFields();
    EXPECT_EQ(model.mode, kTradeEntry);
    model.f.instrument.clear();
    model.RefreshFields();
    EXPECT_EQ(model.mode, kTradeBlank);
    // A report keeps its mode without an instrument.
    model.SetMode(kTradeNEW);
    model.RefreshFields();
    EXPECT_EQ(model.mode, kTradeNEW);
}

TEST_F(TradeModelTest, TheInstrumentsFlagsImposeTheScheme)
{
    // HVN comes before LOA when both flags are set. With HVN and T+N a chosen T+N stays, while
    // another scheme such as D-DVP falls back to HVN. Without flags the scheme is left as it was.
    const struct {
        std::uint32_t flags;
        const char* before;
        const char* after;
    } cases[] = {
        {kTradeFlagHvn, "", "HVN"},
        {kTradeFlagHvn, "T+N", "HVN"},
        {kTradeFlagHvn | kTradeFlagTPlusN, "T+N", "T+N"},
        {kTradeFlagHvn | kTradeFlagTPlusN, "D-DVP", "HVN"},
        {kTradeFlagLoa, "", "LOA"},
        {kTradeFlagHvn | kTradeFlagLoa, "", "HVN"},
        {0, "D-DVP", "D-DVP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.before);
        model.f.reg = QString::fromLatin1(c.before);
        // The instrument is handed over directly, so it needn't be in the lookups.
        model.ApplySchemeFromFlags(TradeIssue("X", c.flags));
        EXPECT_EQ(model.f.reg.toStdString(), c.after);
    }
}

// --- calculations

TEST_F(TradeModelTest, AmountsOfBondsSharesAndDeliveryInstruments)
{
    // Worked through: the first bond is 985 + 12.34 = 997.34 for one, 9973.40 for ten. Under N_NKD
    // the accrued interest is emptied, leaving 985 x 10. Kind 4 gives 50% of 1, times 10, which is
    // 5.00. The share is 10 x 3 x 2 / 1 = 60.00, with EUR at 2 and USD at 1.
    const struct {
        const char* name;
        CIssuesWideItem issue;
        const char* price;
        const char* quantity;
        const char* accrued;
        const char* settl;
        const char* priceCurrency;
        const char* amount;
        const char* accruedAfter;
    } cases[] = {
        {"a bond: (98.5% of 1000 + accrued) x 10", TradeIssue("BOND", 0, 1), "98.5", "10", "12.34", "USD", "USD",
         "9973.40", "12.34"},
        {"a bond under N_NKD loses its accrued first", TradeIssue("NKD", 0, 1, "N_NKD"), "98.5", "10", "12.34",
         "USD", "USD", "9850.00", ""},
        {"kind 4 takes nominal 1", TradeIssue("K4", 0, 4), "50", "10", "", "USD", "USD", "5.00", ""},
        {"a share: price x quantity x payment rate / price rate", TradeIssue("SHARE", 0), "10", "3", "", "EUR",
         "USD", "60.00", ""},
        {"a missing rate empties the amount", TradeIssue("SHARE2", 0), "10", "3", "", "XXX", "USD", "", ""},
        {"a delivery instrument takes the quantity", TradeIssue("LOA1", kTradeFlagLoa), "10", "1234", "", "XXX",
         "USD", "1234.00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.issue);
        model.f.price = QString::fromLatin1(c.price);
        model.f.quantity = QString::fromLatin1(c.quantity);
        model.f.accrued = QString::fromLatin1(c.accrued);
        model.f.settlCurrency = QString::fromLatin1(c.settl);
        model.f.priceCurrency = QString::fromLatin1(c.priceCurrency);
        // A leftover value that no calculation gives: if ComputeAmount left the field alone, the
        // row with the missing rate would show "old" instead of an empty amount.
        model.f.amount = QStringLiteral("old");
        // Must come before ComputeAmount, which works from the rate fields filled here. The
        // delivery instrument gets its amount even though XXX has no rate.
        model.LookupRates();
        model.ComputeAmount();
        EXPECT_EQ(model.f.amount.toStdString(), c.amount);
        EXPECT_EQ(model.f.accrued.toStdString(), c.accruedAfter);
    }
}

TEST_F(TradeModelTest, ALoadedReportKeepsItsAmountUnlessItsQuantityMayBeChanged)
{
    Enter(TradeIssue("PAFF", 0, 0, "P_AFF"));
    model.f.price = QStringLiteral("10");
    model.f.quantity = QStringLiteral("3");
    model.f.settlCurrency = QStringLiteral("USD");
    model.f.priceCurrency = QStringLiteral("USD");
    model.LookupRates();
    Load(kTradeNEW, 2);
    // Deliberately not 10 x 3, so that a recalculation would show as 30.00.
    model.f.amount = QStringLiteral("55.00");
    model.ComputeAmount();
    EXPECT_EQ(model.f.amount.toStdString(), "55.00");
    // T+N completes the conditions for editing the quantity on affirming. From then on the amount
    // has to follow the quantity and is calculated again.
    model.f.reg = QStringLiteral("T+N");
    model.ComputeAmount();
    EXPECT_EQ(model.f.amount.toStdString(), "30.00");
}

TEST_F(TradeModelTest, TypingReprintsTheQuantityAsAWholeNumber)
{
    Enter(TradeIssue("SHARE", 0));
    model.f.price = QStringLiteral("10");
    model.f.quantity = QStringLiteral("0003");
    model.f.settlCurrency = QStringLiteral("USD");
    model.f.priceCurrency = QStringLiteral("USD");
    model.LookupRates();
    // One call does both: it rewrites "0003" as "3" and recalculates the amount from the rates
    // looked up above.
    model.OnAmountInputChanged();
    EXPECT_EQ(model.f.quantity.toStdString(), "3");
    EXPECT_EQ(model.f.amount.toStdString(), "30.00");
}

TEST_F(TradeModelTest, RatesAreTheCurrencyListsAndEmptyWhenNotListed)
{
    // Three different currencies keep the three rates apart: settlement USD gives 1, the
    // instrument's own EUR gives 2, and the price currency GBX is not in the list. Its rate is
    // left empty, not zero, and an empty rate in turn empties the amount.
    CIssuesWideItem issue = TradeIssue("EURO", 0);
    issue.currency = QStringLiteral("EUR");
    Enter(issue);
    model.f.settlCurrency = QStringLiteral("USD");
    model.f.priceCurrency = QStringLiteral("GBX");
    model.LookupRates();
    EXPECT_EQ(model.f.paymentRate.toStdString(), "1.000000");
    EXPECT_EQ(model.f.instrumentRate.toStdString(), "2.000000");
    EXPECT_TRUE(model.f.priceRate.isEmpty());
}

TEST_F(TradeModelTest, TheSpinRangeFollowsTheScheme)
{
    // The last argument, 5, becomes the upper end of the range where the scheme sets none.
    Enter(TradeIssue("PLAIN", 0, 0, "", 5));
    const struct {
        const char* reg;
        int low, high;
        const char* days;
    } cases[] = {
        {"T+N", 0, 2, "2"},
        {"CCP", 1, 2, "2"},
        {"D-DVP", 0, 5, "9"},
        {"", 0, 5, "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        model.f.reg = QString::fromLatin1(c.reg);
        // Lies outside each range below, so it shows which schemes write the days: T+N and CCP put
        // in 2, while the others leave the 9 standing even above their limit of 5.
        model.f.settleDays = QStringLiteral("9");
        model.ApplySchemeDays();
        EXPECT_EQ(model.spinLow, c.low);
        EXPECT_EQ(model.spinHigh, c.high);
        EXPECT_EQ(model.f.settleDays.toStdString(), c.days);
    }
}

// Adds the two days-off tables, reached through global pointers, to the model fixture. The tests
// count from the fake clock's Friday, 11 December 2026, so 14 December is the following Monday.
class TradeCalendarTest : public TradeModelTest {
protected:
    void SetUp() override
    {
        g_pDayOffDataObject = &local;
        g_pUSDayOffDataObject = &us;
    }
    void TearDown() override
    {
        // The pointers are cleared while the tables still exist: gtest calls TearDown before the
        // fixture's members are destroyed, so no later test finds a pointer to a dead table.
        g_pDayOffDataObject = nullptr;
        g_pUSDayOffDataObject = nullptr;
    }
    // Feeds one day off the way a stream would: begin, insert, synchronise. Loading again under
    // the same id replaces the earlier day, which the test of US days off relies on.
    static void DayOff(CDayOffDataObjectBase& table, int id, const Moment& date)
    {
        CDayOffItem item(date);
        item.id = id;
        item.item_name = QStringLiteral("holiday");
        item.off = 0;
        {
            // The inner block ends the lock before OnSynchronized is called.
            TableLock lock(table.Lock());
            table.OnStreamBegin();
            table.InsertItem(item);
        }
        table.OnSynchronized();
    }
    std::string SettleDay(const char* instrument, const char* reg, const char* currency, const char* days)
    {
        model.f.instrument = QString::fromLatin1(instrument);
        model.f.reg = QString::fromLatin1(reg);
        model.f.settlCurrency = QString::fromLatin1(currency);
        model.f.settleDays = QString::fromLatin1(days);
        // An empty trade moment marks a report not yet sent, for which the date is calculated.
        // With a moment filled in, ComputeSettlementDate would show the date already there.
        model.f.tradeMoment.clear();
        model.ComputeSettlementDate();
        return TradeDayText(model.f.settleDate);
    }

    // The order of these members matters: the registry takes the watch's address and both tables
    // take the registry, so each is built after what it uses and destroyed before it.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CDayOffDataObject> local{registry};
    WholeTable<CUSDayOffDataObject> us{registry};
};

TEST_F(TradeCalendarTest, AFridayReportSettlesByDeliveryDaysOrWorkingDays)
{
    Add(TradeIssue("LOA3", kTradeFlagLoa, 0, "", 3));
    Add(TradeIssue("PLAIN", 0));
    // Three delivery days are calendar days: Friday the 11th plus 3 is Monday the 14th. The empty
    // number of days is then filled from the instrument.
    EXPECT_EQ(SettleDay("LOA3", "LOA", "USD", ""), "14/12/26");
    EXPECT_EQ(model.f.settleDays.toStdString(), "3");
    EXPECT_EQ(model.f.settleDateShown.toStdString(), "14 Dec 2026");
    // Three working days skip the weekend: the 14th, 15th and 16th.
    EXPECT_EQ(SettleDay("PLAIN", "", "USD", "3"), "16/12/26");
    EXPECT_EQ(SettleDay("PLAIN", "D-DVP", "USD", "0"), "16/12/26") << "a scheme brings its own days";
    EXPECT_EQ(model.f.settleDays.toStdString(), "3");
}

TEST_F(TradeCalendarTest, DaysOffMoveBothWaysAndUSDaysOffOnlyUnderAUSSchemeInUSD)
{
    Add(TradeIssue("LOA3", kTradeFlagLoa, 0, "", 3));
    Add(TradeIssue("PLAIN", 0));
    DayOff(local, 1, Moment{2026, 12, 14, 0, 0, 0, 0});
    // With Monday the 14th off, the delivery date falls on it and moves to the 15th, while the
    // working days are counted 15th, 16th, 17th.
    EXPECT_EQ(SettleDay("LOA3", "LOA", "USD", ""), "15/12/26");
    EXPECT_EQ(SettleDay("PLAIN", "", "USD", "3"), "17/12/26");

    // Replaces the local day off, leaving the 14th free there. From here on a date moved past the
    // 14th can come from the US table alone.
    DayOff(local, 1, Moment{2026, 1, 1, 0, 0, 0, 0});
    DayOff(us, 2, Moment{2026, 12, 14, 0, 0, 0, 0});
    EXPECT_EQ(SettleDay("PLAIN", "U-US", "USD", "1"), "15/12/26") << "a US scheme in USD";
    EXPECT_EQ(SettleDay("PLAIN", "U-US", "EUR", "1"), "14/12/26") << "a US scheme in EUR";
    // The typed 1 is overridden by the scheme's own 3 days, which end on the 16th. Had the US day
    // off counted, the result would be the 17th.
    EXPECT_EQ(SettleDay("PLAIN", "D-DVP", "USD", "1"), "16/12/26") << "a local scheme";
}

TEST_F(TradeCalendarTest, ALoadedReportShowsItsOwnSettlementDate)
{
    Add(TradeIssue("PLAIN", 0));
    model.f.instrument = QStringLiteral("PLAIN");
    // A filled trade moment makes this a loaded report, so its own date, the 22nd, is shown
    // instead of one counted from the trade day. When that date is empty, the shown one is emptied
    // too and nothing is calculated in its place.
    model.f.tradeMoment = QStringLiteral("10/12/26 10:00:00:00");
    model.f.settleDate = QStringLiteral("22/12/26 00:00:00:00");
    model.ComputeSettlementDate();
    EXPECT_EQ(model.f.settleDateShown.toStdString(), "22 Dec 2026");
    model.f.settleDate.clear();
    model.ComputeSettlementDate();
    EXPECT_TRUE(model.f.settleDateShown.isEmpty());
}

TEST_F(TradeCalendarTest, TheAccruedInterestIsTheBondsOnTheSettlementDate)
{
    Add(TradeIssue("BOND", 0, 1));
    model.f.instrument = QStringLiteral("BOND");
    // Has to be set before ComputeAccrued, which passes this date to the lookup; askedDelivery
    // records what was asked.
    model.f.settleDate = QStringLiteral("16/12/26 00:00:00:00");
    lookups.accrued = QStringLiteral("1.50000");
    model.ComputeAccrued();
    EXPECT_EQ(model.f.accrued.toStdString(), "1.50000");
    EXPECT_EQ(lookups.askedDelivery.day, 16);
    // An empty answer must clear the 1.50000 of the call before, or the amount would be calculated
    // with outdated interest.
    lookups.accrued.clear();
    model.ComputeAccrued();
    EXPECT_TRUE(model.f.accrued.isEmpty());
}

TEST_F(TradeModelTest, PriceCurrencyRurSwitchesTheSettlementCurrencyUnlessSwitchCurrIsOff)
{
    Enter(TradeIssue("SHARE", 0));
    model.f.settlCurrency = QStringLiteral("USD");
    model.f.priceCurrency = QStringLiteral("RUR");
    // The profile holds no SwitchCurr entry yet, and a missing entry means that the switch is on.
    // Only the "0" stored below turns it off.
    model.OnPriceCurrencyChanged();
    EXPECT_EQ(model.f.settlCurrency.toStdString(), "RUR");
    lookups.profile[QStringLiteral("TradeReport/SwitchCurr")] = QStringLiteral("0");
    model.f.settlCurrency = QStringLiteral("USD");
    model.OnPriceCurrencyChanged();
    EXPECT_EQ(model.f.settlCurrency.toStdString(), "USD");
}

TEST_F(TradeModelTest, TheDefaultSettlementCurrencyHasThreeBranches)
{
    // The settings apply to plain shares. Bonds of kind 1 or 4 take the instrument's own currency,
    // here EUR, even under LOA. An HVN bond and a delivery share keep what is on the page.
    const struct {
        const char* name;
        CIssuesWideItem issue;
        const char* setting;
        const char* result;
    } cases[] = {
        {"a plain share takes DefSttlCurCls", TradeIssue("SHARE", 0), "GBP", "GBP"},
        {"DefSttlCurCls defaults to USD", TradeIssue("SHARE2", 0), nullptr, "USD"},
        {"a bond takes its settl_currency", TradeIssue("BOND", 0, 1), "GBP", "EUR"},
        {"a delivery bond takes its settl_currency", TradeIssue("LBOND", kTradeFlagLoa, 4), "GBP", "EUR"},
        {"an HVN bond keeps it", TradeIssue("HBOND", kTradeFlagHvn, 1), "GBP", "CHF"},
        {"a delivery share keeps it", TradeIssue("LOA1", kTradeFlagLoa), "GBP", "CHF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lookups.profile.clear();
        // A null setting leaves the entry out altogether, which is how the USD default is reached.
        if (c.setting)
            lookups.profile[QStringLiteral("TradeReport/DefSttlCurCls")] = QString::fromLatin1(c.setting);
        Enter(c.issue);
        // No branch gives CHF, so finding it afterwards proves that the field was left alone. It
        // is set after Enter, so that nothing done on entering can overwrite it.
        model.f.settlCurrency = QStringLiteral("CHF");
        model.ApplyDefaultSettleCurrency();
        EXPECT_EQ(model.f.settlCurrency.toStdString(), c.result);
    }
    model.f.instrument.clear();
    model.f.settlCurrency = QStringLiteral("CHF");
    model.ApplyDefaultSettleCurrency();
    EXPECT_EQ(model.f.settlCurrency.toStdString(), "CHF") << "no instrument: nothing";
    // Drops the GBP of the last row, so the unknown instrument ends at the default, USD.
    lookups.profile.clear();
    model.f.instrument = QStringLiteral("UNKNOWN");
    model.ApplyDefaultSettleCurrency();
    EXPECT_EQ(model.f.settlCurrency.toStdString(), "USD") << "an unknown instrument counts as a plain one";
}

TEST_F(TradeModelTest, TheRefreshTakesTheCustomersPairCurrencyForSchemesOfTheExchange)
{
    Enter(TradeIssue("HVN1", kTradeFlagHvn));
    lookups.pairCurrency = QStringLiteral("GBP");
    model.f.initCustomer = QStringLiteral("CUST1");
    model.f.settlCurrency = QStringLiteral("USD");
    // The single refresh does two dependent things: the instrument's flag first imposes HVN, and
    // under that scheme the customer's pair currency, GBP, replaces the USD set above.
    model.RefreshFields();
    EXPECT_EQ(model.f.reg.toStdString(), "HVN");
    EXPECT_EQ(model.f.settlCurrency.toStdString(), "GBP");
    EXPECT_EQ(model.f.priceCurrency.toStdString(), "USD");
    EXPECT_EQ(model.f.instrumentName.toStdString(), "Full HVN1");
    // A sent report keeps its currency.
    model.f.transaction = QStringLiteral("000000001");
    model.f.settlCurrency = QStringLiteral("USD");
    model.RefreshFields();
    EXPECT_EQ(model.f.settlCurrency.toStdString(), "USD");
}

}  // namespace
