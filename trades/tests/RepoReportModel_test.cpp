// The repo report page's rules without its windows: whose turn it is, the side and direction a loaded
// report implies, the state of the controls, captions and labels, what Submit and Delete send and the
// mode that follows; and the derived fields (dates and the cut-off warning, rates, repurchase price,
// both amounts, "Available", the repo quote's price and quantity) with fake tables and a fixed clock.
#include "trades/RepoReportModel.h"
#include "trades/tests/TradeLookupsFake.h"

#include "link/Bcd.h"
#include "link/MomentText.h"
#include "tables/Asset.h"
#include "tables/SettlPair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using S = RepoControlState;

// The type flag that makes an instrument count as HVN in these tests. Submit chooses its action
// and next mode by this flag together with the scheme.
constexpr std::uint32_t kHvn = 0x4;

// Answers the model's questions from plain members instead of tables, so a test can change one
// answer between two calls. The shared part, such as the clock, rates and accrued interest, comes
// from the base fake.
class FakeRepoLookups : public FakeLookupsOf<RepoReportLookups> {
public:
    // Two conditions must hold: the switch is on and the listing is L1. RepoIssue sets L1 on its
    // instruments, so a test turns the option on and off with the switch alone.
    bool RepoBondOption(const QString& listing) const override { return bondOption && listing == "L1"; }
    bool FindSettlPair(const QString& accounts, const QString& customer, CSettlPairItem& pair) const override
    {
        // One customer with one account string has a pair. A different combination is a miss, and
        // the caller's pair stays as it was.
        if (customer != QLatin1String("CUST1") || accounts != QLatin1String("DA"))
            return false;
        pair = CSettlPairItem(accounts, customer);
        // These codes are the keys of the asset rows in the "Available" test: DEP with D-001 finds
        // the securities and BNK with B-001 finds the money.
        std::strcpy(pair.depo_code, "DEP");
        std::strcpy(pair.depo_num, "D-001");
        std::strcpy(pair.bank_code, "BNK");
        std::strcpy(pair.bank_num, "B-001");
        std::strcpy(pair.curr_code, "EUR");
        return true;
    }
    // The caller fills in the key fields and gets the full row back in the same object. A match
    // needs the key fields to agree, firm and kind included. On a miss the object is unchanged and
    // the result is false.
    bool FindOwnAsset(CAssetMyFirmItem& asset) const override
    {
        for (const CAssetMyFirmItem& row : assets) {
            if (std::strcmp(row.code, asset.code) == 0 && std::strcmp(row.acct_num, asset.acct_num) == 0 &&
                std::strcmp(row.name, asset.name) == 0 && std::strcmp(row.firm_name, asset.firm_name) == 0 &&
                row.active_type == asset.active_type &&
                QString::fromLatin1(row.i_code).trimmed() == QString::fromLatin1(asset.i_code).trimmed()) {
                asset = row;
                return true;
            }
        }
        return false;
    }
    // An empty short code gives an empty result, which is the key of the row for the whole
    // instrument. A code such as A1 becomes IC-A1, the key of a single-code row.
    QString ICodeByShortCode(const QString&, const QString& shortCode) const override
    {
        return shortCode.isEmpty() ? QString() : QStringLiteral("IC-") + shortCode;
    }
    // An own asset row of the firm "ALFA".
    void AddAsset(int id, const char* code, const char* number, const char* name, char kind, const char* icode,
                  const char* free)
    {
        // Text goes into fixed character arrays with strcpy, so keep the codes and numbers as
        // short as the ones used here.
        CAssetMyFirmItem row;
        row.id = id;
        row.SetFirmName(QStringLiteral("ALFA"));
        std::strcpy(row.code, code);
        std::strcpy(row.acct_num, number);
        row.SetName(QString::fromLatin1(name));
        row.active_type = kind;
        row.SetICode(QString::fromLatin1(icode));
        BcdFromTextA(row.free, kBcdMoney, free);
        assets.push_back(row);
    }

    bool bondOption = false;
    std::vector<CAssetMyFirmItem> assets;
};

CIssuesWideItem RepoIssue(const char* name, std::uint32_t type, std::uint32_t kind = 0, const char* properties = "")
{
    CIssuesWideItem item = TradeIssue(name, type, kind, properties);
    // The listing is what the bond option is asked about. Without L1, the tests that switch the
    // option on would silently behave as if it were off.
    item.lstg = QStringLiteral("L1");
    item.settl_currency = QStringLiteral("USD");
    return item;
}

class RepoModelTest : public ::testing::Test {
protected:
    // Adding an instrument under a name already present replaces it, so a test can enter a changed
    // instrument under the same name.
    void Add(const CIssuesWideItem& issue) { lookups.instruments[issue.name] = issue; }
    // A new report on the instrument, in Entry.
    void Enter(const CIssuesWideItem& issue, int direction = kRepoDirLendMoney)
    {
        // The instrument must be known to the lookups before the mode is set. Price, quantity,
        // customer and the other fields are left alone, so entering a second instrument keeps what
        // the test typed before.
        Add(issue);
        model.f.instrument = issue.name;
        model.direction = direction;
        model.SetMode(kRepoEntry);
    }
    // A loaded report in a mode.
    void Load(int mode, int ownership, char action, int direction, bool editing = false)
    {
        // Writes the mode directly instead of calling SetMode, so the second-part flag and the
        // previous mode stay as the test left them. Tests of the second part rely on this and set
        // the flag themselves.
        model.ownership = ownership;
        model.repoAction = action;
        model.direction = direction;
        model.editingTerms = editing;
        model.mode = mode;
    }
    // Asks for a control the way the page would, with the current mode and the view that follows
    // from ownership, action and direction.
    S State(int id) const { return model.GetControlState(model.mode, id, model.IsInitiatorView()); }

    // The model keeps a reference to the lookups, so they are declared first: members are built in
    // this order and destroyed in reverse.
    FakeRepoLookups lookups;
    CRepoReportModel model{lookups};
};

// --- Submit, Delete and the modes that follow

TEST_F(RepoModelTest, SubmitSendsTheActionOfTheModeInstrumentSchemeAndTurn)
{
    struct Case {
        bool hvn;
        const char* reg;
        int mode;
        int ownership;  // 1: the initiator's turn, 2: the counterparty's
        bool newDate;
        char action;
        int next;
    };
    // Mode 10 shows the rule best. The initiator without a new date accepts with 'A' and goes to
    // 11, but with one sends 'M' and stays in 10. The counterparty sends 'U' and stays in 10 in
    // both cases. Action 0 means nothing is sent, and its -1 is a filler.
    const Case cases[] = {
        {true, "HVN", 0, 1, false, 'N', 4},     {true, "HVN", 1, 1, false, 'N', 4},
        {true, "HVN", 4, 2, false, 'A', 8},     {true, "HVN", 9, 2, false, 'A', 8},
        {true, "HVN", 11, 1, false, 'A', 8},    {true, "HVN", 10, 1, false, 'A', 11},
        {true, "HVN", 10, 1, true, 'M', 10},    {true, "HVN", 10, 2, false, 'U', 10},
        {true, "HVN", 10, 2, true, 'U', 10},    {true, "HVN", 12, 1, false, 'A', 13},
        {true, "HVN", 13, 1, false, 0, -1},     {true, "HVN", 13, 2, false, 'A', 8},
        {true, "HVN", 3, 1, false, 0, -1},      {true, "HVN", 5, 1, false, 0, -1},
        {true, "HVN", 8, 2, false, 0, -1},      {true, "HVN", 14, 1, false, 0, -1},
        {true, "NBU", 1, 1, false, 'N', 4},     {false, "NBU", 1, 1, false, 'N', 14},
        {false, "NBU", 14, 2, false, 'A', 15},  {false, "NBU", 15, 1, false, 'A', 16},
        {false, "NBU", 9, 2, false, 0, -1},     {false, "NBU", 0, 1, false, 0, -1},
        {false, "D-DVP", 1, 1, false, 'N', 9},  {false, "D-DVP", 9, 1, false, 'D', 5},
        {false, "D-DVP", 9, 2, false, 'A', 17}, {false, "D-DVP", 0, 1, false, 0, -1},
        {false, "D-DVP", 14, 1, false, 0, -1},  {false, "D-DVP", 17, 2, false, 0, -1},
    };
    for (const Case& c : cases) {
        // The flag outweighs the scheme: an HVN instrument under NBU submits a new report as 'N'
        // to mode 4, like under HVN, while an instrument without the flag goes to 14.
        const CIssuesWideItem issue = RepoIssue("RP1", c.hvn ? kHvn : 0);
        model.f.reg = QString::fromLatin1(c.reg);
        model.f.newRepurchaseDate = c.newDate ? QStringLiteral("20/12/26") : QString();
        Load(c.mode, c.ownership, ' ', kRepoDirLendMoney);
        const TradeStep step = model.SubmitStep(issue, true);
        SCOPED_TRACE(testing::Message() << "hvn " << c.hvn << " reg " << c.reg << " mode " << c.mode << " owner "
                                        << c.ownership << " new date " << c.newDate);
        EXPECT_EQ(step.action, c.action);
        // When nothing is sent there is no mode to go to, so the next mode is compared just for
        // real actions.
        if (c.action) {
            EXPECT_EQ(step.nextMode, c.next);
        }
    }
}

TEST_F(RepoModelTest, AnUnknownInstrumentSubmitsByTheSchemeOnly)
{
    // With no instrument record there is no type flag to read. The same scheme with a known HVN
    // instrument leads to mode 4, but here the new report goes to UNC.
    model.f.reg = QStringLiteral("HVN");
    Load(kRepoEntry, 1, ' ', 0);
    EXPECT_EQ(model.SubmitStep(CIssuesWideItem{}, false).nextMode, kRepoUNC);
}

TEST_F(RepoModelTest, DeleteSendsDFromTheModesThatAllowIt)
{
    // From 4, 9 and 14 a delete ends the report in mode 5. From 11 and 13 it takes back one step,
    // to 10 and 12, and the report lives on.
    const std::pair<int, int> deletes[] = {{4, 5}, {9, 5}, {14, 5}, {11, 10}, {13, 12}};
    for (const auto& [mode, next] : deletes) {
        Load(mode, 1, ' ', 0);
        EXPECT_EQ(model.DeleteStep().action, 'D') << mode;
        EXPECT_EQ(model.DeleteStep().nextMode, next) << mode;
    }
    for (const int mode : {0, 1, 3, 5, 8, 10, 12, 15, 16, 17}) {
        Load(mode, 1, ' ', 0);
        EXPECT_EQ(model.DeleteStep().action, 0) << mode;
    }
}

TEST_F(RepoModelTest, StatusCodesMapToModesAndBack)
{
    // Codes and modes are different numbers and must not be mixed: status 11 is mode 5, while mode
    // 11 is status 21.
    const std::pair<int, int> codes[] = {{1, 9}, {11, 5}, {14, 4}, {18, 8}, {19, 10}, {21, 11}, {22, 12}, {23, 13}};
    for (const auto& [code, mode] : codes) {
        EXPECT_EQ(RepoModeFromStatusCode(code), mode);
        model.mode = mode;
        EXPECT_EQ(model.StatusCode(), mode == kRepoUNC ? 1 : code);
    }
    // A status that has no mode gives -1, and the page uses this to refuse a report.
    EXPECT_EQ(RepoModeFromStatusCode(2), -1);
    model.mode = kRepoError;
    EXPECT_EQ(model.StatusCode(), 0);
    model.mode = kRepoEntry;
    // A new report sends the code of UNC. The way back is not symmetric: code 1 leads to UNC, not
    // to Entry.
    EXPECT_EQ(model.StatusCode(), 1);
}

TEST_F(RepoModelTest, StepModesSendAndShowTheLoadedReportsStatus)
{
    // The step modes have no status of their own. Until a report's status is known the code is 0
    // and the text is empty.
    Load(kRepoStep15, 1, '6', 0);
    EXPECT_EQ(model.StatusCode(), 0);
    EXPECT_EQ(model.StateTextOf(kRepoStep15), QString());
    model.reportStatus = 14;
    EXPECT_EQ(model.StatusCode(), 14);
    EXPECT_EQ(model.StateTextOf(kRepoStep15), QStringLiteral("UNI"));
    // The same status 14 reads UNI in step 15 for ownership 1 and ADI in step 16 for ownership 2,
    // so the text can't be derived from the code alone.
    model.ownership = 2;
    EXPECT_EQ(model.StateTextOf(kRepoStep16), QStringLiteral("ADI"));
}

// --- whose turn, side and direction

TEST_F(RepoModelTest, BothSidesOwnTurnFollowsTheActionAndDirection)
{
    struct Case {
        int mode;
        char action;
        int direction;
        bool initiator;
    };
    // In modes 4, 9, 14 and 15 the direction must fit the action: '6' gives the initiator's view
    // with direction 0, and '5' with direction 1. In mode 10 it is the other way round, and '6'
    // gives it with 1. A blank action gives no initiator's view.
    const Case cases[] = {
        {4, '1', 3, true},  {4, '1', 2, false}, {9, '3', 3, true},  {14, '2', 2, true}, {15, '4', 3, false},
        {4, '5', 1, true},  {9, '7', 0, false}, {4, '6', 0, true},  {14, '8', 1, false}, {4, ' ', 0, false},
        {5, '1', 0, true},  {10, '6', 1, true}, {11, '6', 3, true}, {12, '6', 0, false}, {10, '6', 2, false},
        {8, '6', 1, false}, {13, '6', 1, false}, {3, '6', 1, false},
    };
    for (const Case& c : cases) {
        Load(c.mode, 3, c.action, c.direction);
        EXPECT_EQ(model.IsInitiatorViewIn(c.mode), c.initiator)
            << "mode " << c.mode << " action " << c.action << " direction " << c.direction;
    }
    // With one side the user's, ownership settles the view by itself: 1 is the initiator and 2 the
    // counterparty, whatever the action and direction.
    Load(kRepoCOB, 1, '6', 0);
    EXPECT_TRUE(model.IsInitiatorView());
    Load(kRepoUNI, 2, '6', 0);
    EXPECT_FALSE(model.IsInitiatorView());
}

TEST_F(RepoModelTest, SideAndDirectionFollowTheReportsActionInEachPart)
{
    struct Case {
        bool secondPart;
        int ownership;
        char action;
        int directionBefore;
        int direction;
        int side;
    };
    // In the first part the two owners of one report get opposite answers. Action '6' gives the
    // initiator direction 0 with side 1, and the counterparty direction 1 with side 0.
    const Case cases[] = {
        // a new report: purchase when lending money or borrowing securities
        {false, 1, ' ', 0, 0, 1}, {false, 1, ' ', 1, 1, 0}, {false, 1, ' ', 2, 2, 0}, {false, 1, ' ', 3, 3, 1},
        {false, 1, '1', 0, 3, 1}, {false, 2, '1', 0, 2, 0}, {false, 1, '2', 0, 2, 0}, {false, 2, '2', 0, 3, 1},
        {false, 1, '5', 0, 1, 0}, {false, 2, '5', 3, 0, 1}, {false, 1, '6', 3, 0, 1}, {false, 2, '6', 0, 1, 0},
        {false, 1, '3', 0, 3, 0}, {false, 2, '7', 3, 0, 0}, {false, 1, '4', 2, 2, 0},
        // the second part: only '3' and '7' decide; a first-part action leaves them
        {true, 1, '3', 0, 3, 0},  {true, 2, '3', 0, 2, 1},  {true, 1, '7', 0, 1, 1},  {true, 2, '7', 3, 0, 0},
        {true, 1, '6', 2, 2, 0},  {true, 1, ' ', 3, 3, 0},
    };
    for (const Case& c : cases) {
        Load(kRepoCOB, c.ownership, c.action, c.directionBefore);
        model.secondPart = c.secondPart;
        // The side starts at 0, so in the second-part rows whose action is ignored the expected 0
        // is simply the value left in place.
        model.side = 0;
        model.SyncSideFromAction();
        SCOPED_TRACE(testing::Message() << "part " << c.secondPart << " owner " << c.ownership << " action "
                                        << c.action << " from " << c.directionBefore);
        EXPECT_EQ(model.direction, c.direction);
        EXPECT_EQ(model.side, c.side);
    }
}

TEST_F(RepoModelTest, SetModeFindsTheSecondPartByTheTradeReference)
{
    model.f.transaction = QStringLiteral("000000120");
    // The report number 120 differs from the trade it refers to, 100, which makes it the second
    // part of that trade. A reference equal to the number, or no reference at all, means the first
    // part.
    model.tradeRef = 100;
    model.SetMode(kRepoBAC);
    EXPECT_TRUE(model.secondPart);
    EXPECT_EQ(model.previousMode, kRepoBlank);
    model.tradeRef = 120;
    model.SetMode(kRepoBAA);
    EXPECT_FALSE(model.secondPart);
    // SetMode remembers the mode it leaves, so the previous mode is now the BAC set a few lines
    // above.
    EXPECT_EQ(model.previousMode, kRepoBAC);
    model.tradeRef = 0;
    // The reference of zero is tested apart from the equal one, because zero also differs from 120
    // and a plain comparison would take it for a second part.
    model.SetMode(kRepoBAA);
    EXPECT_FALSE(model.secondPart);
}

TEST_F(RepoModelTest, LabelsAndRadioTextsFollowThePart)
{
    // Pairs of control id and text id. The two tables list the same controls, and text 409 appears
    // in both under different controls, so a text belongs to a control and a part together.
    const int first[][2] = {{5925, 416}, {5927, 418}, {5911, 420}, {5912, 422}, {1007, 174},
                            {1008, 410}, {5931, 408}, {5935, 409}, {5933, 6238}};
    const int second[][2] = {{5925, 417}, {5927, 419}, {5911, 421}, {5912, 423}, {1007, 407},
                             {1008, 411}, {5931, 409}, {5935, 412}, {5933, 413}};
    for (const auto& [id, text] : first)
        EXPECT_EQ(model.LabelTextId(id), text) << id;
    model.secondPart = true;
    for (const auto& [id, text] : second)
        EXPECT_EQ(model.LabelTextId(id), text) << id;
    // A control without a text of its own gives 0, which is not a text to load.
    EXPECT_EQ(model.LabelTextId(5172), 0);
}

TEST_F(RepoModelTest, CaptionsOfSubmitAndEdit)
{
    struct Case {
        int mode;
        int ownership;
        bool instrument;
        const char* newDate;
        const char* repoPrice;
        int submit;
        int edit;
    };
    // Texts 425 and 426 need mode 10, the initiator's view and new terms, where a new date or a
    // repurchase price is enough. A price of "0.00000" counts as none, so that row falls back to
    // 415 and 424.
    const Case cases[] = {
        {10, 1, true, "20/12/26", "", 425, 426},  {10, 1, true, "", "101.5", 425, 426},
        {10, 1, true, "", "0.00000", 415, 424},   {10, 2, true, "20/12/26", "", 414, 424},
        {1, 1, true, "", "", 414, 424},           {0, 1, false, "", "", 414, 424},
        {4, 1, true, "", "", 414, 424},           {12, 1, true, "", "", 415, 424},
        {4, 2, true, "", "", 415, 424},           {9, 2, true, "", "", 415, 424},
        {11, 2, true, "", "", 415, 424},          {8, 2, true, "", "", 414, 424},
    };
    for (const Case& c : cases) {
        // The fields are set anew for each case, because an instrument, date or price left by the
        // previous row would change the caption.
        model.f.instrument = c.instrument ? QStringLiteral("RP1") : QString();
        model.f.newRepurchaseDate = QString::fromLatin1(c.newDate);
        model.f.repurchasePrice = QString::fromLatin1(c.repoPrice);
        Load(c.mode, c.ownership, '6', 0);
        EXPECT_EQ(model.SubmitCaptionId(), c.submit) << c.mode << " " << c.ownership << " " << c.newDate;
        EXPECT_EQ(model.EditCaptionId(), c.edit) << c.mode << " " << c.ownership << " " << c.newDate;
    }
}

// --- control states

TEST_F(RepoModelTest, SubmitAndCustomerStatesByModeOwnershipActionDirectionAndTerms)
{
    struct Case {
        int mode;
        int ownership;
        char action;
        int direction;
        bool editing;
        int side;
        S submit;
        S customer;
    };
    const S on = S::Enabled, off = S::Disabled;
    // With ownership 3 the turn decides. In mode 4, action '6' with direction 1 is the
    // counterparty's view, so both controls are on, and with direction 0 it is the initiator's, so
    // both are off. In mode 10 the customer stays on even where Submit is off.
    const Case cases[] = {
        {1, 1, ' ', 0, false, 1, on, on},     {4, 1, '6', 0, false, 1, off, off},
        {10, 1, '6', 0, false, 1, on, on},    {12, 1, '6', 0, false, 1, on, on},
        {15, 1, '6', 0, false, 0, on, on},    {15, 1, '6', 0, false, 1, off, off},
        {9, 2, '6', 0, false, 0, on, on},     {10, 2, '6', 0, false, 0, off, off},
        {10, 2, '6', 0, true, 0, on, on},     {13, 2, '6', 0, false, 0, on, on},
        {8, 2, '6', 0, false, 0, off, off},   {12, 2, '6', 0, false, 0, off, off},
        // both sides the user's firm: rule A in 4, 9, 14
        {4, 3, '6', 1, false, 0, on, on},     {9, 3, '2', 3, false, 0, on, on},
        {14, 3, '5', 0, false, 0, on, on},    {4, 3, '1', 2, false, 0, on, on},
        {4, 3, '6', 0, false, 0, off, off},   {9, 3, '1', 3, false, 0, off, off},
        // 10: the initiator's turn or editing; the customer always
        {10, 3, '6', 1, false, 0, on, on},    {10, 3, '6', 0, false, 0, off, on},
        {10, 3, '6', 0, true, 0, on, on},     {11, 3, '6', 0, false, 0, on, on},
        {11, 3, '6', 1, false, 0, off, off},  {12, 3, '6', 1, false, 0, on, on},
        {12, 3, '6', 0, false, 0, off, on},   {13, 3, '6', 0, false, 0, on, on},
        // rule B in 15
        {15, 3, '5', 1, false, 0, on, on},    {15, 3, '3', 3, false, 0, on, on},
        {15, 3, '7', 0, false, 0, on, on},    {15, 3, '7', 1, false, 0, off, off},
        {0, 1, ' ', 0, false, 0, off, off},   {3, 2, '6', 0, false, 0, off, off},
    };
    for (const Case& c : cases) {
        Load(c.mode, c.ownership, c.action, c.direction, c.editing);
        // The side is set directly and not derived from the action. In mode 15 it alone decides
        // the rows of ownership 1: side 0 enables both controls and side 1 disables them.
        model.side = c.side;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " owner " << c.ownership << " action " << c.action
                                        << " direction " << c.direction << " editing " << c.editing);
        EXPECT_EQ(State(1), c.submit);
        EXPECT_EQ(State(5084), c.customer);
        // Two controls serve the customer, and they must change state together.
        EXPECT_EQ(State(5665), c.customer);
    }
}

TEST_F(RepoModelTest, ButtonAndEditStatesByMode)
{
    struct Case {
        int mode;
        int ownership;
        int direction;  // with action '6'
        bool editing;
        const char* repoPrice;
        int id;
        S state;
    };
    // The case of 5914 with ownership 3 and direction 1 is easy to misread. The terms are being
    // edited in mode 10, but action '6' with direction 1 is the initiator's view there, and the
    // new days belong to the counterparty, so the control is disabled.
    const Case cases[] = {
        // Delete: the initiator's turn in 4, 9, 11, 13, 14; the other side of one firm in 11 and 13
        {4, 1, 0, false, "", 1005, S::Enabled},    {14, 1, 0, false, "", 1005, S::Enabled},
        {10, 1, 0, false, "", 1005, S::Disabled},  {11, 2, 0, false, "", 1005, S::Disabled},
        {11, 3, 0, false, "", 1005, S::Enabled},   {13, 3, 0, false, "", 1005, S::Enabled},
        {9, 3, 1, false, "", 1005, S::Disabled},   {4, 1, 0, false, "", 1005, S::Enabled},
        // Edit: Error; 10 on the counterparty side before editing, on the initiator side with a change
        {3, 2, 0, false, "", 1006, S::Enabled},    {10, 2, 0, false, "", 1006, S::Enabled},
        {10, 2, 0, true, "", 1006, S::Disabled},   {10, 1, 0, false, "", 1006, S::Disabled},
        {10, 1, 0, false, "99.1", 1006, S::Enabled}, {9, 2, 0, false, "", 1006, S::Disabled},
        // Rate: editable only in Entry of the first part
        {1, 1, 0, false, "", 1003, S::Editable},   {4, 1, 0, false, "", 1003, S::ReadOnly},
        // repurchase price: editable while the new terms are edited in 10
        {10, 2, 0, true, "", 5174, S::Editable},   {10, 2, 0, false, "", 5174, S::ReadOnly},
        {1, 1, 0, false, "", 5174, S::ReadOnly},
        // new days and their spin: 10..13, enabled in 10 while the counterparty edits
        {10, 2, 0, true, "", 5914, S::Enabled},    {10, 2, 0, true, "", 5916, S::Enabled},
        {10, 2, 0, false, "", 5914, S::Disabled},  {13, 2, 0, false, "", 5914, S::Disabled},
        {10, 3, 1, true, "", 5914, S::Disabled},   {9, 2, 0, false, "", 5916, S::Hidden},
        // moment and new date share a place
        {10, 1, 0, false, "", 5143, S::Hidden},    {16, 1, 0, false, "", 5143, S::Hidden},
        {9, 1, 0, false, "", 5143, S::Disabled},   {17, 1, 0, false, "", 5143, S::Disabled},
        {10, 1, 0, false, "", 5192, S::Disabled},  {13, 1, 0, false, "", 5192, S::Disabled},
        {14, 1, 0, false, "", 5192, S::Hidden},
        // memo and ext id; price and quantity; amounts; instrument and contra
        {9, 2, 0, false, "", 5142, S::Editable},   {8, 2, 0, false, "", 1760, S::ReadOnly},
        {17, 2, 0, false, "", 1760, S::Editable},  {1, 1, 0, false, "", 5172, S::Editable},
        {4, 1, 0, false, "", 5180, S::ReadOnly},   {1, 1, 0, false, "", 5011, S::Enabled},
        {4, 1, 0, false, "", 5013, S::ReadOnly},   {0, 1, 0, false, "", 5127, S::Enabled},
        {4, 1, 0, false, "", 5662, S::Disabled},   {1, 1, 0, false, "", 5076, S::Enabled},
        {0, 1, 0, false, "", 5089, S::Disabled},
        // Connect and Print off only in Blank; Reset always; hidden and untouched controls
        {0, 1, 0, false, "", 5072, S::Disabled},   {0, 1, 0, false, "", 5175, S::Disabled},
        {4, 1, 0, false, "", 5175, S::Enabled},    {8, 1, 0, false, "", 2, S::Enabled},
        {1, 1, 0, false, "", 5183, S::Hidden},     {1, 1, 0, false, "", 1004, S::Hidden},
        {1, 1, 0, false, "", 1771, S::ReadOnly},   {8, 1, 0, false, "", 5126, S::Enabled},
        {1, 1, 0, false, "", 5164, S::Unchanged},
    };
    for (const Case& c : cases) {
        // The action is '6' in each case, which makes the direction column alone decide the view
        // where ownership is 3.
        Load(c.mode, c.ownership, '6', c.direction, c.editing);
        model.f.repurchasePrice = QString::fromLatin1(c.repoPrice);
        EXPECT_EQ(State(c.id), c.state) << "mode " << c.mode << " owner " << c.ownership << " id " << c.id
                                        << " editing " << c.editing;
    }
    // Load doesn't touch this flag, so it still holds when the state is read. The rate of a second
    // part is fixed by the first, so it is read-only even in Entry.
    model.secondPart = true;
    Load(kRepoEntry, 1, ' ', 0);
    EXPECT_EQ(State(1003), S::ReadOnly);
}

TEST_F(RepoModelTest, DirectionRadiosByOwnershipModeAndAction)
{
    struct Case {
        int mode;
        int ownership;
        char action;
        S money;
        S securities;
    };
    const S on = S::Enabled, off = S::Disabled;
    // A new report may take any direction. A loaded one with a single own side is fixed. With both
    // sides own the user may switch between the two views, but within the kind of the action: '6'
    // leaves the money radios on and '2' the securities ones.
    const Case cases[] = {
        {1, 1, ' ', on, on},    {1, 3, ' ', on, on},   {4, 1, '6', off, off}, {9, 2, '2', off, off},
        {4, 3, '6', on, off},   {9, 3, '5', on, off},  {14, 3, '2', off, on}, {4, 3, '1', off, on},
        {10, 3, '7', on, off},  {12, 3, '7', on, off}, {11, 3, '3', off, on}, {13, 3, '7', off, off},
        {8, 3, '6', off, off},  {0, 3, ' ', off, off},
    };
    for (const Case& c : cases) {
        // The direction is 0 throughout, so the differences between the rows come from mode,
        // ownership and action.
        Load(c.mode, c.ownership, c.action, 0);
        for (const int id : {5925, 5927})
            EXPECT_EQ(State(id), c.money) << "mode " << c.mode << " owner " << c.ownership << " " << c.action;
        for (const int id : {5911, 5912})
            EXPECT_EQ(State(id), c.securities) << "mode " << c.mode << " owner " << c.ownership << " " << c.action;
    }
}

// --- derived fields

class RepoCalcTest : public RepoModelTest {
protected:
    void SetUp() override
    {
        // Today is 11 December 2026 for the calculations below. The time of day is not midnight,
        // so a date that wrongly keeps the time can be told apart.
        lookups.now = Moment{2026, 12, 11, 10, 10, 0, 0};
        // Accrued interest of 5 per bond. An empty text plays a bond whose interest can't be
        // found.
        lookups.accrued = QStringLiteral("5");
    }
    // A new report in Entry with price, rate and days; the repurchase price computed.
    QString RepoPrice(const CIssuesWideItem& issue, int direction, const char* days, const char* price = "100",
                      const char* rate = "36.5")
    {
        // Enter puts the model in Entry, which the calculation requires. Outside it the old
        // repurchase price would be returned.
        Enter(issue, direction);
        model.f.price = QString::fromLatin1(price);
        model.f.rate = QString::fromLatin1(rate);
        model.f.days = QString::fromLatin1(days);
        model.ComputeRepoPrice();
        return model.f.repurchasePrice;
    }
};

TEST_F(RepoCalcTest, RepurchasePriceRaisesMoneyAndLowersSecuritiesByRateAndDays)
{
    const CIssuesWideItem share = RepoIssue("RP1", kHvn);
    // A rate of 36.5% a year is 0.1% a day. Zero days count as one, so 0 and 1 day both turn 100
    // into 100.1 for money, and into 99.9 for securities.
    EXPECT_EQ(RepoPrice(share, kRepoDirLendMoney, "0"), QStringLiteral("100.10000"));
    EXPECT_EQ(RepoPrice(share, kRepoDirBorrowMoney, "1"), QStringLiteral("100.10000"));
    EXPECT_EQ(RepoPrice(share, kRepoDirLendSecurities, "0"), QStringLiteral("99.90000"));
    EXPECT_EQ(RepoPrice(share, kRepoDirBorrowSecurities, "10"), QStringLiteral("99.00000"));
    // 7.3% for 30 days of a 365-day year is 0.6%, and 97.5 x 1.006 is 98.085.
    EXPECT_EQ(RepoPrice(share, kRepoDirLendMoney, "30", "97.5", "7.3"), QStringLiteral("98.08500"));
    // missing inputs empty it; unreadable ones leave it
    EXPECT_EQ(RepoPrice(share, kRepoDirLendMoney, "1", "100", ""), QString());
    EXPECT_EQ(RepoPrice(share, kRepoDirLendMoney, "1", "", "5"), QString());
    // A known value is planted so that "left alone" can be told from "emptied". The price "1x" is
    // present but can't be read as a number.
    model.f.repurchasePrice = QStringLiteral("1.00000");
    model.f.price = QStringLiteral("1x");
    model.f.rate = QStringLiteral("5");
    model.ComputeRepoPrice();
    EXPECT_EQ(model.f.repurchasePrice, QStringLiteral("1.00000"));
    // only in Entry
    model.f.price = QStringLiteral("100");
    // The inputs are valid again here, so the unchanged price is due to the mode and not to the
    // unreadable text.
    model.mode = kRepoUNI;
    model.ComputeRepoPrice();
    EXPECT_EQ(model.f.repurchasePrice, QStringLiteral("1.00000"));
}

TEST_F(RepoCalcTest, BondWithTheListingOptionAddsAccruedInterestPerNominal)
{
    lookups.bondOption = true;
    // NKD 5 on a nominal of 1000: 0.5 more before the rate factor
    EXPECT_EQ(RepoPrice(RepoIssue("BD1", kHvn, 1), kRepoDirLendMoney, "0"), QStringLiteral("100.60050"));
    // The interest is asked for as of today at midnight: the clock says 10:10, and the time must
    // be cut off.
    EXPECT_EQ(lookups.askedDelivery.day, 11);
    EXPECT_EQ(lookups.askedDelivery.hour, 0);
    // The interest is added before the factor for securities too: 100.5 x 0.999 is 100.3995. Kind
    // 4 is treated as a bond like kind 1.
    EXPECT_EQ(RepoPrice(RepoIssue("BD4", kHvn, 4), kRepoDirLendSecurities, "0"), QStringLiteral("100.39950"));
    // The property N_NKD, found here as the second in its list, switches the interest off, and the
    // result is that of a share.
    EXPECT_EQ(RepoPrice(RepoIssue("BDN", kHvn, 1, "X,N_NKD"), kRepoDirLendMoney, "0"), QStringLiteral("100.10000"));
    // Kind 2 is not a bond, so the listing option changes nothing for it.
    EXPECT_EQ(RepoPrice(RepoIssue("SH1", kHvn, 2), kRepoDirLendMoney, "0"), QStringLiteral("100.10000"));
    lookups.bondOption = false;
    EXPECT_EQ(RepoPrice(RepoIssue("BD1", kHvn, 1), kRepoDirLendMoney, "0"), QStringLiteral("100.10000"));
}

TEST_F(RepoCalcTest, AmountsOfAShareUseTheRates)
{
    CIssuesWideItem share = RepoIssue("RP1", kHvn);
    // The price is in EUR and the payment in USD, so the two rates differ and a missing or swapped
    // one would change the amounts.
    share.price_currency = QStringLiteral("EUR");
    Enter(share);
    model.f.currency = QStringLiteral("USD");
    model.f.price = QStringLiteral("10");
    model.f.quantity = QStringLiteral("3");
    model.f.repurchasePrice = QStringLiteral("11");
    // Fills in the two rates the amounts are computed from, so it has to run before them.
    model.RefreshFields();
    EXPECT_EQ(model.f.paymentRate, QStringLiteral("1.000000"));
    EXPECT_EQ(model.f.priceRate, QStringLiteral("2.000000"));
    model.ComputeAmount();
    // 10 x 3 x 1 / 2 is 15. The second leg has the same quantity and rates with the price 11,
    // which gives 16.50.
    model.ComputeRepoAmount();
    // price x quantity x payment rate / price rate
    EXPECT_EQ(model.f.amount, QStringLiteral("15.00"));
    EXPECT_EQ(model.f.repurchaseAmount, QStringLiteral("16.50"));
    model.f.quantity.clear();
    model.ComputeAmount();
    EXPECT_EQ(model.f.amount, QString());
    // the first leg only in Entry; the second in any mode
    model.f.quantity = QStringLiteral("4");
    model.mode = kRepoUNI;
    model.ComputeAmount();
    model.ComputeRepoAmount();
    // The amount was emptied above and stays so although a quantity is there again, because the
    // first leg is no longer computed. The second leg follows the new quantity: 11 x 4 / 2 is 22.
    EXPECT_EQ(model.f.amount, QString());
    EXPECT_EQ(model.f.repurchaseAmount, QStringLiteral("22.00"));
}

TEST_F(RepoCalcTest, SecondLegBondAmountUsesTheRepurchaseDateOrNoAccruedWithTheOption)
{
    Enter(RepoIssue("BD1", kHvn, 1));
    model.f.currency = QStringLiteral("USD");
    model.f.price = QStringLiteral("100");
    model.f.repurchasePrice = QStringLiteral("100");
    model.f.quantity = QStringLiteral("10");
    // Seven days from 11 December is the 18th, the date at which the second leg's interest must be
    // asked.
    model.f.days = QStringLiteral("7");
    model.RefreshFields();
    EXPECT_EQ(model.f.repurchaseDate, FormatMomentDate(Moment{2026, 12, 18, 0, 0, 0, 0}));
    // 10 x (100% of 1000 + 5)
    model.ComputeRepoAmount();
    EXPECT_EQ(model.f.repurchaseAmount, QStringLiteral("10050.00"));
    // The fake keeps the date of the last question. The two legs give equal amounts here, so this
    // date is what tells them apart: the 18th for the repurchase and the 11th for the first leg.
    EXPECT_EQ(lookups.askedDelivery.day, 18);
    model.ComputeAmount();
    EXPECT_EQ(model.f.amount, QStringLiteral("10050.00"));
    EXPECT_EQ(lookups.askedDelivery.day, 11);
    // while editing terms: the new date
    model.editingTerms = true;
    model.f.newRepurchaseDate = FormatMomentDate(Moment{2026, 12, 24, 0, 0, 0, 0});
    model.ComputeRepoAmount();
    EXPECT_EQ(lookups.askedDelivery.day, 24);
    // the listing option: no accrued on the second leg, and no bond record needed
    lookups.bondOption = true;
    // An empty answer plays a missing bond record. The second leg no longer asks for interest
    // under the option and still gives 10 x 1000.
    lookups.accrued.clear();
    model.ComputeRepoAmount();
    EXPECT_EQ(model.f.repurchaseAmount, QStringLiteral("10000.00"));
    // without a bond record the first leg stays as it was
    model.ComputeAmount();
    // The first leg does need the interest. With none to be had it keeps its last amount and isn't
    // emptied.
    EXPECT_EQ(model.f.amount, QStringLiteral("10050.00"));
    // N_NKD: zero everywhere
    Enter(RepoIssue("BDN", kHvn, 1, "N_NKD"));
    // Cleared so that the amount must be computed anew. The interest is still missing at this
    // point, so the result also shows that N_NKD makes the record unnecessary.
    model.f.amount.clear();
    model.ComputeAmount();
    EXPECT_EQ(model.f.amount, QStringLiteral("10000.00"));
}

TEST_F(RepoCalcTest, DaysZeroIsTodayAndTheCutOffWarningComesAndGoes)
{
    lookups.bondOption = true;
    CIssuesWideItem bond = RepoIssue("BD1", kHvn, 1);
    // Five days from 11 December reaches this date exactly and six days passes it, which is the
    // border the test walks across.
    bond.cutoffdate = Moment{2026, 12, 16, 0, 0, 0, 0};
    Enter(bond);
    model.f.days = QStringLiteral("0");
    model.RefreshFields();
    EXPECT_EQ(model.f.repurchaseDate, FormatMomentDate(Moment{2026, 12, 11, 0, 0, 0, 0}));
    EXPECT_EQ(model.f.repurchaseDateShown, QStringLiteral("11 Dec 2026"));
    EXPECT_EQ(model.f.statusLine, QString());
    model.f.days = QStringLiteral("6");
    model.RefreshFields();
    // Six days gives 17 December, one day past the cut-off.
    EXPECT_EQ(model.f.statusLine, QStringLiteral("Delivery date exceeds the nearest cut-off date"));
    model.f.days = QStringLiteral("5");
    model.RefreshFields();
    // A delivery on the cut-off date itself is allowed, and the model takes back its own warning.
    EXPECT_EQ(model.f.statusLine, QString());
    // without the listing option the line is left alone
    lookups.bondOption = false;
    model.f.statusLine = QStringLiteral("kept");
    // Nine days gives 20 December, past the cut-off as well, so a check that ignored the option
    // would have overwritten the line.
    model.f.days = QStringLiteral("9");
    model.RefreshFields();
    EXPECT_EQ(model.f.statusLine, QStringLiteral("kept"));
}

TEST_F(RepoCalcTest, NewTermsDatesInModeTen)
{
    lookups.bondOption = true;
    CIssuesWideItem bond = RepoIssue("BD1", kHvn, 1);
    bond.cutoffdate = Moment{2026, 12, 20, 0, 0, 0, 0};
    Add(bond);
    model.f.instrument = bond.name;
    // A transaction number marks the report as loaded. Its repurchase date then counts from the
    // trade moment and not from today.
    model.f.transaction = QStringLiteral("000000055");
    model.f.moment = QStringLiteral("01/12/26 10:00:00");
    model.tradeMoment = Moment{2026, 12, 1, 10, 0, 0, 0};
    model.f.days = QStringLiteral("14");
    // A text that is no date, so the check below passes only if the refresh computes the field
    // anew.
    model.f.repurchaseDate = QStringLiteral("x");
    Load(kRepoBAC, 2, '6', 0);
    model.RefreshFields();
    // 1 December plus 14 days. Counted from the fixed clock it would have been the 25th.
    EXPECT_EQ(model.f.repurchaseDateShown, QStringLiteral("15 Dec 2026"));
    EXPECT_EQ(model.f.newDateShown, QString());
    // the counterparty edits: the new date starts as the repurchase date
    model.BeginEditingTerms();
    EXPECT_EQ(model.f.newRepurchaseDate, model.f.repurchaseDate);
    EXPECT_EQ(model.f.newDateShown, QStringLiteral("15 Dec 2026"));
    // new days count from the exchange's today
    model.f.newDays = QStringLiteral("10");
    model.RefreshFields();
    // 11 December plus 10 days is the 21st, one day after the cut-off of the 20th. Nine days lands
    // on the cut-off and removes the warning.
    EXPECT_EQ(model.f.newDateShown, QStringLiteral("21 Dec 2026"));
    EXPECT_EQ(model.f.statusLine, QStringLiteral("Delivery date exceeds the nearest cut-off date"));
    model.f.newDays = QStringLiteral("9");
    model.RefreshFields();
    EXPECT_EQ(model.f.statusLine, QString());
    // a loaded new settlement date shows while no new days are typed
    model.f.newDays.clear();
    // The typed days come first and this date is used when they are empty, so the days have to be
    // cleared for it to show.
    model.newSettlementDate = Moment{2026, 12, 30, 0, 0, 0, 0};
    model.RefreshFields();
    EXPECT_EQ(model.f.newDateShown, QStringLiteral("30 Dec 2026"));
}

TEST_F(RepoCalcTest, EditingTermsPrefillsTheRepurchasePriceOnlyWhenItsWholePartIsZero)
{
    // The case "0.75" is the border: its whole part is zero, so it is replaced by the price like
    // an empty field. A price of 101.25000 was really agreed and must survive.
    const std::pair<const char*, const char*> cases[] = {
        {"", "97.5"}, {"0.00000", "97.5"}, {"0.75", "97.5"}, {"101.25000", "101.25000"}};
    for (const auto& [before, after] : cases) {
        Add(RepoIssue("RP1", kHvn));
        model.f.instrument = QStringLiteral("RP1");
        model.f.moment = QStringLiteral("01/12/26 10:00:00");
        model.f.price = QStringLiteral("97.5");
        model.f.repurchasePrice = QString::fromLatin1(before);
        // The previous round left a new date here when editing began. Each round has to start
        // without one.
        model.f.newRepurchaseDate.clear();
        // Load also switches editing off again, so BeginEditingTerms starts from the same state in
        // each round.
        Load(kRepoBAC, 2, '6', 0);
        model.BeginEditingTerms();
        EXPECT_EQ(model.f.repurchasePrice, QString::fromLatin1(after)) << before;
        EXPECT_TRUE(model.editingTerms);
        EXPECT_EQ(State(5174), S::Editable);
        EXPECT_EQ(State(5914), S::Enabled);
    }
}

TEST_F(RepoCalcTest, RatesOnlyForANewReportTheCurrencyRateAlways)
{
    CIssuesWideItem share = RepoIssue("RP1", kHvn);
    share.currency = QStringLiteral("RUR");
    Enter(share);
    model.f.currency = QStringLiteral("EUR");
    model.RefreshFields();
    // The payment rate follows the payment currency EUR, and the currency rate follows the
    // instrument's own currency RUR.
    EXPECT_EQ(model.f.paymentRate, QStringLiteral("2.000000"));
    EXPECT_EQ(model.f.priceRate, QStringLiteral("1.000000"));
    EXPECT_EQ(model.f.currencyRate, QStringLiteral("0.010000"));
    // From here on the report counts as a loaded one. Its payment and price rates are part of the
    // deal and must not follow the market.
    model.f.transaction = QStringLiteral("000000055");
    // These values differ from what the lookups would give, so overwriting them would be noticed.
    model.f.paymentRate = QStringLiteral("3.000000");
    model.f.priceRate = QStringLiteral("4.000000");
    lookups.rates[QStringLiteral("RUR")] = QStringLiteral("0.020000");
    model.RefreshFields();
    EXPECT_EQ(model.f.paymentRate, QStringLiteral("3.000000"));
    EXPECT_EQ(model.f.priceRate, QStringLiteral("4.000000"));
    EXPECT_EQ(model.f.currencyRate, QStringLiteral("0.020000"));
}

TEST_F(RepoCalcTest, AvailableShowsTheSmallerSecuritiesRowOrTheMoney)
{
    Enter(RepoIssue("RP1", kHvn));
    // The customer leads to the settlement pair, and the pair's codes and numbers are the keys of
    // the asset rows. The rows below match that pair.
    model.f.customer = QStringLiteral("CUST1");
    model.f.currency = QStringLiteral("USD");
    model.f.issueCode = QStringLiteral("A1");
    // The securities have two rows, one for the whole instrument with an empty code and one for
    // the code A1. The smaller amount limits what can be delivered, here 350 of row 32.
    lookups.AddAsset(31, "DEP", "D-001", "RP1", 'I', "", "500");
    lookups.AddAsset(32, "DEP", "D-001", "RP1", 'I', "IC-A1", "350");
    lookups.AddAsset(33, "BNK", "B-001", "USD", 'M', "", "1234.5");
    struct Case {
        bool secondPart;
        int direction;
        const char* available;
        int money;
        int securities;
    };
    // What counts is the asset the user has to deliver. In the first part that is securities when
    // borrowing money or lending securities, and in the second part the roles turn round.
    const Case cases[] = {
        {false, kRepoDirBorrowMoney, "350", 0, 32},     {false, kRepoDirLendSecurities, "350", 0, 32},
        {false, kRepoDirLendMoney, "1234.50", 33, 0},   {false, kRepoDirBorrowSecurities, "1234.50", 33, 0},
        {true, kRepoDirLendMoney, "350", 0, 32},        {true, kRepoDirBorrowSecurities, "350", 0, 32},
        {true, kRepoDirBorrowMoney, "1234.50", 33, 0},  {true, kRepoDirLendSecurities, "1234.50", 33, 0},
    };
    for (const Case& c : cases) {
        model.secondPart = c.secondPart;
        model.direction = c.direction;
        const RepoAvailability shown = model.ComputeAvailable();
        EXPECT_EQ(model.f.available, QString::fromLatin1(c.available)) << c.secondPart << " " << c.direction;
        // The result names the row that was shown, and the id of the other kind is 0, so a caller
        // can tell which asset the number belongs to.
        EXPECT_EQ(shown.moneyAssetId, c.money);
        EXPECT_EQ(shown.securitiesAssetId, c.securities);
    }
    // the whole-instrument row is the smaller one
    lookups.assets.clear();
    lookups.AddAsset(31, "DEP", "D-001", "RP1", 'I', "", "120");
    lookups.AddAsset(32, "DEP", "D-001", "RP1", 'I', "IC-A1", "350");
    lookups.AddAsset(33, "BNK", "B-001", "USD", 'M', "", "0");
    model.secondPart = false;
    model.direction = kRepoDirBorrowMoney;
    model.ComputeAvailable();
    // The amounts are swapped against the first part of the test, so a rule that prefers one of
    // the rows and doesn't compare them would fail here.
    EXPECT_EQ(model.f.available, QStringLiteral("120"));
    // money of zero shows nothing
    model.direction = kRepoDirLendMoney;
    model.ComputeAvailable();
    EXPECT_EQ(model.f.available, QString());
    // a missing row, another customer: nothing
    model.direction = kRepoDirBorrowMoney;
    // The code B7 asks for a row IC-B7 that doesn't exist. Both rows are needed, so the 120 of the
    // whole instrument isn't shown alone.
    model.f.issueCode = QStringLiteral("B7");
    model.ComputeAvailable();
    EXPECT_EQ(model.f.available, QString());
    model.f.issueCode = QStringLiteral("A1");
    // The row code is valid again, so the empty result comes from the customer having no pair.
    model.f.customer = QStringLiteral("OTHER");
    model.ComputeAvailable();
    EXPECT_EQ(model.f.available, QString());
}

TEST_F(RepoCalcTest, RepoQuoteGivesPriceByHaircutAndQuantityOfAMoneyQuote)
{
    CIssuesWideItem share = RepoIssue("RP1", kHvn);
    share.prec = 8;
    share.frac = 2;
    BcdFromTextA(share.market_price, kBcdPrice, "100");
    Enter(share);
    model.sourceOrder = RepoOrderData{};
    // A haircut of 10% on the market price 100. It is added for actions '1' and '2', giving 110,
    // and taken off for '5' and '6', giving 90. Actions '3' and '7' get no price.
    model.sourceOrder->haircut = QStringLiteral("10");
    model.sourceOrder->volume = QStringLiteral("1000000");
    struct Case {
        char16_t action;
        double price;
    };
    const Case cases[] = {{u'1', 110}, {u'2', 110}, {u'5', 90}, {u'6', 90}, {u'3', 0}, {u'7', 0}};
    for (const Case& c : cases) {
        model.sourceOrder->repoAction = c.action;
        const QString price = model.ComputeQuotePrice();
        if (c.price == 0) {
            EXPECT_EQ(price, QString()) << char(c.action);
        } else {
            // Compared as a number, because the number of decimals in the text is not the point
            // here.
            EXPECT_DOUBLE_EQ(price.toDouble(), c.price) << char(c.action);
        }
    }
    model.f.price = QStringLiteral("97.5");
    model.sourceOrder->repoAction = u'6';
    // 1000000 / 97.5 is 10256.41, rounded to a whole quantity. The price typed on the page is
    // used, not the quote price computed above.
    EXPECT_EQ(model.ComputeQuoteQuantity(), QStringLiteral("10256"));
    model.sourceOrder->repoAction = u'5';
    model.sourceOrder->volume = QStringLiteral("1000.5");
    model.f.price = QStringLiteral("1");
    // 1000.5 / 1 lies exactly between two whole numbers and goes up.
    EXPECT_EQ(model.ComputeQuoteQuantity(), QStringLiteral("1001"));
    model.sourceOrder->repoAction = u'1';
    // For a securities action the volume doesn't give a quantity, so the result is empty.
    EXPECT_EQ(model.ComputeQuoteQuantity(), QString());
    model.sourceOrder->repoAction = u'6';
    // A price of zero can't divide the volume. The result is an empty text and not a zero
    // quantity.
    model.f.price = QStringLiteral("0");
    EXPECT_EQ(model.ComputeQuoteQuantity(), QString());
}

TEST_F(RepoCalcTest, CustomerPairCurrencyAndResetKeepingTheCurrency)
{
    Enter(RepoIssue("RP1", kHvn));
    model.f.customer = QStringLiteral("CUST1");
    EXPECT_EQ(model.GetCustomerPairCurrency(), QString());  // the fake's pair currency is unset
    lookups.pairCurrency = QStringLiteral("EUR");
    EXPECT_EQ(model.GetCustomerPairCurrency(), QStringLiteral("EUR"));
    model.f.currency = QStringLiteral("EUR");
    model.f.price = QStringLiteral("1");
    model.repoAction = '6';
    model.tradeRef = 4;
    model.ClearFields();
    // The currency survives the reset so that the next report starts with it, while the other
    // fields checked here are emptied and the action goes back to a blank.
    EXPECT_EQ(model.f.currency, QStringLiteral("EUR"));
    EXPECT_EQ(model.f.price, QString());
    EXPECT_EQ(model.f.instrument, QString());
    EXPECT_EQ(model.repoAction, ' ');
}

}  // namespace
