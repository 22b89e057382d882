// The Repo Report page filled from records the program's own exporters make (a repo report, a repo
// order, a quote of the book, an instrument), dropped or handed over: the mode and dates of a report,
// the side of a report both sides of which are the user's, the four directions of a quote, the
// instruments a repo order narrows the list to, the refusals, and the live refill of the watched report.
#include "trades/tests/RepoReportTestSupport.h"
#include "trades/tests/TradeFillSupport.h"

#include "orders/RepoOrderItem.h"

#include "tables/FEDataObject.h"

namespace trade_dlg_test {
namespace {

// A repo report of BOND26 in the status, ALFA's desk initiating with BETA.
CDataDriver RepoReport(int status, int ownership = 1, char repoAction = '6', bool newTerms = false, std::uint32_t id = 41)
{
    // The defaults describe a report the user's desk ALFA initiated. With ownership 3 the
    // confirming side is also ALFA, on the customer ALF02, so customer and memo show which side
    // the page opened on. The two memos differ for the same reason.
    CReportItem item;
    item.id = id;
    item.issue_name = QStringLiteral("BOND26");
    BcdFromTextA(item.price, kBcdPrice, "98.5");
    BcdFromTextA(item.qty, kBcdQuantity, "10");
    BcdFromTextA(item.volume, kBcdMoney, "9850");
    BcdFromTextA(item.rate, kBcdRate, "7.25");
    item.payment_currency = QStringLiteral("USD");
    item.dcc = QStringLiteral("HVN");
    item.type = 'B';
    item.type_ext = 'R';
    item.status = status;
    item.repo_action = repoAction;
    item.ownership = ownership;
    item.incl_yield = 1;
    item.trade_moment = Moment{2026, 12, 14, 10, 10, 0, 0};
    // Delivery is 30 days after the trade moment, 14 December to 13 January, and the page has to
    // show that difference as its days.
    item.delivery_date = Moment{2027, 1, 13, 0, 0, 0, 0};
    // Without new terms the new date and price keep the defaults of a fresh item, and the page
    // must then show an empty new date.
    if (newTerms) {
        item.new_delivery_date = Moment{2027, 1, 20, 0, 0, 0, 0};
        BcdFromTextA(item.new_price, kBcdPrice, "99.1");
    }
    item.init.initiator = 1;
    item.init.name = QStringLiteral("ALFA");
    item.init.action = 'P';
    item.init.pair = QStringLiteral("ALF01");
    item.init.memo = QStringLiteral("desk one");
    item.init.ext_id = 111;
    item.conf.name = ownership == 3 ? QStringLiteral("ALFA") : QStringLiteral("BETA");
    item.conf.action = 'S';
    item.conf.pair = ownership == 3 ? QStringLiteral("ALF02") : QString();
    item.conf.memo = QStringLiteral("desk two");
    // The test data goes through the item's own export, so the page reads the same columns a real
    // drag would carry. Tests that need a malformed record overwrite single columns afterwards.
    CDataDriver records;
    item.ExportRecord(records, 0);
    return records;
}

// A repo order of BETA as the repo order lists export it.
CDataDriver RepoOrder(const char* issue, char repoAction, const char* list = "", const char* dcc = "HVN",
                      const char* haircut = "10")
{
    // Quantity 12 and volume 50000 are meant to disagree at the prices used here: a quantity of 12
    // on the page can come only from the order, and 56 only from dividing the volume by a price.
    CRepoOrderItem item;
    item.id = 905;
    item.firm_name = QStringLiteral("BETA");
    item.repo_action = repoAction;
    item.issue_name = QString::fromLatin1(issue);
    item.list_issues = QString::fromLatin1(list);
    BcdFromTextA(item.qty, kBcdQuantity, "12");
    BcdFromTextA(item.volume, kBcdMoney, "50000");
    item.payment_currency = QStringLiteral("USD");
    BcdFromTextA(item.rate, MakeBcdFormat(8, 4, false), "6.5");
    BcdFromTextA(item.haircut, MakeBcdFormat(8, 4, false), haircut);
    item.repo_days = 14;
    item.dcc = QString::fromLatin1(dcc);
    item.memo = QStringLiteral("their order");
    CDataDriver records;
    item.ExportRecord(records, 0);
    return records;
}

// Adds to the base fixture what a drop needs: a record transfer that stands for the clipboard, and
// a pay condition table read from the sandbox registry. Both are reached through globals, so
// TearDown must unhook them before the objects go away.
class RepoFillTest : public RepoReportDlgTest {
protected:
    void SetUp() override
    {
        RepoReportDlgTest::SetUp();
        SetRecordTransfer(&transfer);
        // U names one currency and W two, the two cases a quote can bring: a currency the page can
        // take over, and a choice it can't make by itself.
        InsertRegistry("bl_pay_condition", "U", "USD");
        InsertRegistry("bl_pay_condition", "W", "USD,EUR");
        conditions = std::make_unique<WholeTable<CPayConditionDataObject>>(registry);
        if (conditions->State() == kDsClosed)
            conditions->Reopen();
        // The table loads asynchronously. The wait looks for W, the row inserted last, so that a
        // quote dropped by a test doesn't meet a table still being filled.
        ASSERT_TRUE(WaitUntil([&] {
            CPayConditionItem wide(QStringLiteral("W"));
            return conditions->IsSynchronized() && conditions->Find(wide);
        }));
        // The global is set after the wait, so code that reads it from here on finds a loaded
        // table.
        g_pPayConditionDataObject = conditions.get();
    }
    void TearDown() override
    {
        // The page goes first because it may still use the globals. The pay condition pointer is
        // cleared before its table is destroyed, so it never points at a dead object, and the base
        // fixture is torn down last.
        repo.reset();
        g_pPayConditionDataObject = nullptr;
        conditions.reset();
        SetRecordTransfer(nullptr);
        RepoReportDlgTest::TearDown();
    }
    // Asks the page whether it would take the records, without filling it. The call passes no data
    // object, so the records can reach the page just through the transfer set in SetUp.
    bool Accepts(const CDataDriver& records)
    {
        EXPECT_TRUE(transfer.PutOnClipboard(records.Serialize()));
        return repo->CanAcceptData(nullptr, 0, 0, 0) != FALSE;
    }
    // Takes the records by value because the page gets a pointer to a modifiable driver, while
    // callers pass temporaries and const objects. The tests expect 1 for a filled page and 0 for a
    // refusal.
    int HandOver(CDataDriver records) { return repo->OnDataDropped(&records, 0, 0); }
    // A second bond that may be repo'd.
    void AddBond29()
    {
        std::string error;
        ASSERT_TRUE(Exchange().InsertRow("Issue",
                                         {{"name", "BOND29"}, {"full_name", "Sandbox Treasury 4% 2029"}, {"type", "6"},
                                          {"issue_type", "1"}, {"nominal", "1000.00000"}, {"price_currency", "PCT"},
                                          {"settl_currency", "USD"}, {"currency", "USD"}, {"deleted", " "},
                                          {"market_price", "0.00000"}, {"depo_accounts", "A"}, {"lstg", "B"}},
                                         nullptr, &error))
            << error;
        // The new row reaches the page's list asynchronously. Call this after MakeRepo, since the
        // list belongs to the page. The zero market price of the row matters too: a repo order on
        // BOND29 can't be priced from the market.
        ASSERT_TRUE(WaitUntil([&] { return Listed().contains(QStringLiteral("BOND29")); }));
    }

    CToolkitRecordTransfer transfer;
    std::unique_ptr<WholeTable<CPayConditionDataObject>> conditions;
};

// Covers a report with new terms and then, on the same page, one without, so that leftovers of the
// first fill would be seen in the second.
TEST_F(RepoFillTest, AReportOfStatusNineteenOpensModeTenWithTheMomentAndBothRepurchaseDates)
{
    ScriptedRepoDlg& p = MakeRepo();
    const CDataDriver report = RepoReport(19, 1, '6', true);
    EXPECT_TRUE(Accepts(report));
    ASSERT_EQ(HandOver(report), 1);
    const CRepoReportModel& m = p.Model();
    EXPECT_EQ(m.mode, kRepoBAC);
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("BAC"));
    // The id 41 is shown padded with zeros to nine digits.
    EXPECT_EQ(Shown(IDC_NUMBER), QStringLiteral("000000041"));
    EXPECT_EQ(Shown(5143), QStringLiteral("14/12/26"));
    EXPECT_EQ(m.f.repurchaseDate, QStringLiteral("13/01/27"));
    EXPECT_EQ(Shown(IDC_SETTLE), QStringLiteral("13 Jan 2027"));
    EXPECT_EQ(m.f.newRepurchaseDate, QStringLiteral("20/01/27"));
    EXPECT_EQ(Shown(IDC_NEWSETTLE), QStringLiteral("20 Jan 2027"));
    EXPECT_EQ(Shown(IDC_DAYS), QStringLiteral("30"));
    EXPECT_EQ(m.f.rate, QStringLiteral("7.25"));
    // The repurchase price is taken from the new price 99.1 and written with five decimals, not
    // from the report's first price of 98.5.
    EXPECT_EQ(m.f.repurchasePrice, QStringLiteral("99.10000"));
    EXPECT_EQ(m.f.contra, QStringLiteral("BETA"));
    EXPECT_EQ(m.f.customer, QStringLiteral("ALF01"));
    EXPECT_EQ(m.f.memo, QStringLiteral("desk one"));
    EXPECT_EQ(m.f.contraMemo, QStringLiteral("desk two"));
    EXPECT_EQ(m.f.extId, QStringLiteral("111"));
    // These captions depend on the new terms: the initiator is being asked to take or refuse what
    // the counterparty proposed. The model's caption test has the same case as texts 425 and 426.
    EXPECT_EQ(Shown(IDOK), QStringLiteral("&Accept"));
    EXPECT_EQ(Shown(IDC_EDIT), QStringLiteral("Reject"));
    // Without new terms the report shows none.
    ASSERT_EQ(HandOver(RepoReport(19)), 1);
    // The previous fill left 20/01/27 here, so an empty field proves that a fill clears what the
    // new report doesn't carry.
    EXPECT_TRUE(p.Model().f.newRepurchaseDate.isEmpty());
    EXPECT_TRUE(Shown(IDC_NEWSETTLE).isEmpty());
}

// The question asked while dragging and the drop itself must agree for each status, otherwise the
// page would invite a drop it then refuses.
TEST_F(RepoFillTest, EachStatusOpensItsModeAndAStatusWithoutOneIsRefusedChangingNothing)
{
    ScriptedRepoDlg& p = MakeRepo();
    const struct {
        int status;
        int mode;  // -1: refused
    } cases[] = {{1, kRepoUNC},  {11, kRepoDEL}, {14, kRepoUNI}, {18, kRepoCOB}, {19, kRepoBAC}, {21, kRepoBAA},
                 {22, kRepoBAX}, {23, kRepoBAY}, {2, -1},        {12, -1},       {32, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status);
        // Reset brings the page back to Blank before each case. A refused report must then leave
        // it Blank, which would not be visible if the mode of the last accepted report were still
        // there.
        Click(IDCANCEL);
        const CDataDriver report = RepoReport(c.status);
        EXPECT_EQ(Accepts(report), c.mode >= 0);
        EXPECT_EQ(HandOver(report), c.mode >= 0 ? 1 : 0);
        EXPECT_EQ(p.Model().mode, c.mode >= 0 ? c.mode : kRepoBlank);
        if (c.mode < 0) {
            EXPECT_TRUE(p.Model().f.instrument.isEmpty());
            EXPECT_TRUE(Shown(IDC_NUMBER).isEmpty());
        }
    }
    // A status text outside the table, and a report that is no repo.
    CDataDriver unknown = RepoReport(14);
    // The exported status is a text, so a code outside the table can be made by overwriting that
    // column. The rest of the record stays a valid report of status 14.
    unknown.SetString(0, unknown.FindColumn(QStringLiteral("status")), QStringLiteral("XYZ"));
    EXPECT_FALSE(Accepts(unknown));
    EXPECT_EQ(HandOver(unknown), 0);
    CDataDriver trade = RepoReport(14);
    // With type_ext blanked instead of 'R' the same record is an ordinary trade, and the page must
    // leave it alone.
    trade.SetString(0, trade.FindColumn(QStringLiteral("type_ext")), QStringLiteral(" "));
    EXPECT_FALSE(Accepts(trade));
    EXPECT_EQ(HandOver(trade), 0);
    EXPECT_EQ(p.Model().mode, kRepoBlank);
}

// When both sides are the user's, the page has to choose one, and it opens as the confirming
// account. The direction is therefore the reverse of the initiator's: action '6' is lending money
// for the initiator and borrowing money here.
TEST_F(RepoFillTest, AReportBetweenTwoOwnAccountsOpensOnTheCounterpartysSideOfItsRepoAction)
{
    ScriptedRepoDlg& p = MakeRepo();
    const struct {
        char action;
        int direction;
        int side;
    } cases[] = {{'1', kRepoDirLendSecurities, 0}, {'2', kRepoDirBorrowSecurities, 1}, {'5', kRepoDirLendMoney, 1},
                 {'6', kRepoDirBorrowMoney, 0}};
    // Statuses 14 and 1 open different modes, UNI and UNC, and the choice of side must be the same
    // in both.
    for (const int status : {14, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "status " << status << " action " << c.action);
            ASSERT_EQ(HandOver(RepoReport(status, 3, c.action)), 1);
            const CRepoReportModel& m = p.Model();
            EXPECT_EQ(m.direction, c.direction);
            EXPECT_EQ(m.side, c.side);
            EXPECT_FALSE(m.IsInitiatorView());
            // Own and contra data swap with the view. The customer and memo come from the
            // confirming half of the report, and the initiator's memo moves to the contra field.
            EXPECT_EQ(m.f.customer, QStringLiteral("ALF02")) << "the confirming account's side";
            EXPECT_EQ(m.f.memo, QStringLiteral("desk two"));
            EXPECT_EQ(m.f.contraMemo, QStringLiteral("desk one"));
            EXPECT_EQ(Item(kRepoDirectionId(c.direction))->SendMessage(BM_GETCHECK), BST_CHECKED);
        }
}

// The sign of the issue name picks the kind of repo, '+' for securities and '-' for money, and the
// side of the quote picks the role, 'A' to borrow and 'B' to lend.
TEST_F(RepoFillTest, AQuoteGivesTheDirectionOfItsSignAndSideAndAPayConditionOfSeveralCurrenciesLeavesNone)
{
    ScriptedRepoDlg& p = MakeRepo();
    const struct {
        const char* issue;
        char side;
        int direction;
        const char* label;
    } cases[] = {{"+BOND26", 'A', kRepoDirBorrowSecurities, "Borrow securities"},
                 {"+BOND26", 'B', kRepoDirLendSecurities, "Lend securities"},
                 {"-BOND26", 'A', kRepoDirBorrowMoney, "Borrow money"},
                 {"-BOND26", 'B', kRepoDirLendMoney, "Lend money"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issue) + ' ' + c.side);
        const CDataDriver quote = TradeFillQuote(c.issue, "HVN", 0, 'U', c.side, "6.25000", "15");
        EXPECT_TRUE(Accepts(quote));
        ASSERT_EQ(HandOver(quote), 1);
        const CRepoReportModel& m = p.Model();
        EXPECT_EQ(m.mode, kRepoEntry);
        EXPECT_EQ(m.direction, c.direction);
        EXPECT_EQ(Shown(kRepoDirectionId(c.direction)), QString::fromLatin1(c.label));
        EXPECT_EQ(Item(kRepoDirectionId(c.direction))->SendMessage(BM_GETCHECK), BST_CHECKED);
        // The sign has done its work and must be stripped, as the instrument list knows the bond
        // by its plain name.
        EXPECT_EQ(m.f.instrument, QStringLiteral("BOND26"));
        EXPECT_EQ(m.f.contra, QStringLiteral("BETA"));
        EXPECT_EQ(m.f.rate, QStringLiteral("6.25"));
        EXPECT_EQ(m.f.quantity, QStringLiteral("15"));
        // Pay condition U lists a single currency, so the page can take USD from it without asking
        // the customer's pair.
        EXPECT_EQ(m.f.currency, QStringLiteral("USD"));
        EXPECT_EQ(m.initQuoteId, 812u);
    }
    // W lists USD and EUR. The last quote of the loop left USD on the page, so the empty currency
    // also shows that the old value isn't kept.
    ASSERT_EQ(HandOver(TradeFillQuote("-BOND26", "HVN", 0, 'W')), 1);
    EXPECT_TRUE(p.Model().f.currency.isEmpty()) << "the customer's pair gives the currency";
    // No sign, an unknown instrument, or no scheme: refused, nothing changes.
    for (const CDataDriver& refused : {TradeFillQuote("BOND26", "HVN"), TradeFillQuote("+NOPE", "HVN"),
                                       TradeFillQuoteWithoutScheme("+BOND26")}) {
        EXPECT_FALSE(Accepts(refused));
        EXPECT_EQ(HandOver(refused), 0);
        // BOND26 is still there from the last accepted quote: a refusal must come before the page
        // clears or writes a field.
        EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    }
}

// Follows one order through pricing, quantity, default customer and list filter, then lifts the
// filter and drops an order that can't be priced.
TEST_F(RepoFillTest, ARepoOrderFillsTheTermsPricesItFromTheMarketAndNarrowsTheInstruments)
{
    customers->SetDefault(QStringLiteral("BOND26"), QStringLiteral("ALF01"));
    ScriptedRepoDlg& p = MakeRepo();
    // BOND29 is added so that the list has something to lose. Without it the check of the narrowed
    // list would prove little.
    AddBond29();
    EXPECT_TRUE(Listed().contains(QStringLiteral("BOND29")));
    // Borrowing money against BOND26 at a 10% haircut: the market price 100 less 10%, the nominal 1000.
    const CDataDriver order = RepoOrder("BOND26", '6', "BOND26,ORCA27");
    EXPECT_TRUE(Accepts(order));
    ASSERT_EQ(HandOver(order), 1);
    const CRepoReportModel& m = p.Model();
    EXPECT_EQ(m.mode, kRepoEntry);
    EXPECT_EQ(m.direction, kRepoDirBorrowMoney);
    EXPECT_EQ(m.f.contra, QStringLiteral("BETA"));
    EXPECT_EQ(m.f.memo, QStringLiteral("their order"));
    EXPECT_EQ(m.f.rate, QStringLiteral("6.50"));
    EXPECT_EQ(m.f.currency, QStringLiteral("USD"));
    // The field must equal what the model computes from the order and the market price: 100 less
    // the 10% haircut gives 90.
    EXPECT_EQ(m.f.price, m.ComputeQuotePrice());
    EXPECT_TRUE(m.f.price.startsWith(QStringLiteral("90"))) << m.f.price.toStdString();
    EXPECT_EQ(m.f.quantity, QStringLiteral("56")) << "50000 / 900, rounded half up";
    EXPECT_EQ(m.f.amount, QStringLiteral("5040.00"));
    EXPECT_EQ(m.f.customer, QStringLiteral("ALF01")) << "the instrument's default customer";
    // The order also names ORCA27, which does not appear: the order's list narrows what the page
    // already offers and adds nothing to it.
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("BOND26")}) << "the order's instruments only";
    // Reset lifts the filter.
    Click(IDCANCEL);
    // Lifting the filter refills the list asynchronously, so the test waits for BOND29 to come
    // back instead of reading the list at once.
    EXPECT_TRUE(WaitUntil([&] { return Listed().contains(QStringLiteral("BOND29")); }));

    // An instrument without a market price keeps the order's quantity and volume.
    ASSERT_EQ(HandOver(RepoOrder("BOND29", '2', "", "HVN")), 1);
    // BOND29 has a market price of zero, so there is no price to divide the volume by, and the 12
    // of the order stands.
    EXPECT_EQ(p.Model().f.quantity, QStringLiteral("12"));
    EXPECT_EQ(p.Model().direction, kRepoDirBorrowSecurities);
}

// Each case passes the first checks but ends with an instrument the page's list doesn't offer. The
// page has to wait for the list once, then tell the user and go Blank.
TEST_F(RepoFillTest, AnInstrumentTheListLacksAfterTheWaitIsNoAccessAndBlank)
{
    ScriptedRepoDlg& p = MakeRepo();
    AddBond29();
    const struct {
        const char* what;
        CDataDriver records;
        bool listAnswers;
    } cases[] = {
        {"an order whose list leaves its instrument out", RepoOrder("BOND26", '5', "BOND29"), true},
        {"the list not synchronized in time", RepoOrder("BOND26", '5'), false},
        {"an instrument that may not be repo'd", TradeFillQuote("+ACME", "HVN"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> waits;
        bool lockHeld = false;
        // Replaces the page's own wait. Returning false plays a list that didn't synchronize in
        // time, so that case costs no real five seconds. The hook also records the requested time
        // and whether this thread held the table lock.
        p.waitHook = [&](std::uint32_t ms) {
            waits.push_back(ms);
            lockHeld = lockHeld || TableLock::HeldByThisThread();
            return c.listAnswers && WaitUntil([&] { return p.Instruments().IsSynchronized(); });
        };
        BoxRecorder boxes;
        EXPECT_EQ(HandOver(c.records), 0);
        EXPECT_EQ(waits, std::vector<std::uint32_t>{5000});
        // Waiting with the table lock held could keep the list from being filled by another
        // thread, so the page must have released it before it waits.
        EXPECT_FALSE(lockHeld);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No access to this instrument"));
        EXPECT_EQ(p.Model().mode, kRepoBlank);
        EXPECT_TRUE(p.Model().f.instrument.isEmpty());
    }
    // The hook holds references to locals of the loop body, which are gone by now, so it must be
    // cleared before the page can wait again.
    p.waitHook = nullptr;
    // An order of an instrument that is not in the issues table: refused before the wait.
    BoxRecorder boxes;
    EXPECT_FALSE(Accepts(RepoOrder("NOPE", '5')));
    EXPECT_EQ(HandOver(RepoOrder("NOPE", '5')), 0);
    // One box for both calls: asking whether the data is acceptable stays silent, and the drop
    // alone tells the user.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No access to this instrument"));
}

// Uses a real row of the exchange, since the page follows a report by its id and refills when the
// row changes.
TEST_F(RepoFillTest, TheWatchedReportRefillsWhenChangedKeepingTheStatusLineAndItsDeletionOnlyRefreshes)
{
    ScriptedRepoDlg& p = MakeRepo();
    std::uint32_t id = 0;
    std::string error;
    ASSERT_TRUE(Exchange().InsertRow("Trade",
                                     {{"type", "B"}, {"type_ext", "R"}, {"status", "14"}, {"issueID", "3"},
                                      {"issue_name", "BOND26"}, {"price", "98.50000"}, {"qty", "10"},
                                      {"volume", "9850.00"}, {"repo_action", "6"}, {"payment_currency", "USD"},
                                      {"dcc", "HVN"}, {"trade_moment", "2026/12/14 10:10:00.00"},
                                      {"delivery_date", "2027/01/13 00:00:00.00"}, {"init_ID", "1"},
                                      {"init_name", "ALFA"}, {"init_action", "P"}, {"init_pair", "ALF01"},
                                      {"conf_ID", "2"}, {"conf_name", "BETA"}, {"conf_action", "S"}, {"visible", "1"}},
                                     &id, &error))
        << error;
    // The dropped record carries the id the exchange gave the row. With the default id 41 the
    // watcher would follow a different report.
    ASSERT_EQ(HandOver(RepoReport(14, 1, '6', false, id)), 1);
    // The watcher attaches asynchronously. A change made before it follows the row might not be
    // seen as a change.
    ASSERT_TRUE(WaitUntil([&] { return static_cast<std::uint32_t>(p.ReportWatcher().GetObjectId()) == id; }));
    // A reply line is put on the page by hand, so the later checks can tell a refill that keeps it
    // from one that rebuilds the page from nothing.
    p.Model().f.statusLine = QStringLiteral("Trade reported");
    p.PushControls();
    ASSERT_TRUE(Exchange().ChangeRow("Trade", id, {{"status", "18"}, {"conf_memo", "affirmed"}}, &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return p.Model().mode == kRepoCOB; }));
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("COB"));
    // The user's side is the initiator, so the confirming side's new memo arrives in the contra
    // field.
    EXPECT_EQ(p.Model().f.contraMemo, QStringLiteral("affirmed"));
    EXPECT_EQ(Shown(IDC_REPLY), QStringLiteral("Trade reported"));
    ASSERT_TRUE(Exchange().DeleteRow("Trade", id, &error)) << error;
    CReportItem gone;
    // The watcher losing its object is the sign that the deletion has arrived. Checking the page
    // earlier would pass without testing anything.
    ASSERT_TRUE(WaitUntil([&] { return !p.ReportWatcher().GetObject(gone); }));
    EXPECT_EQ(p.Model().mode, kRepoCOB);
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    EXPECT_EQ(Shown(IDC_REPLY), QStringLiteral("Trade reported"));
}

// The instrument drop depends on the combo's content, so the combo is opened and its list awaited
// before the drop.
TEST_F(RepoFillTest, AnInstrumentDroppedEntersItAndThePageFilledFromARepoOrderIsPictured)
{
    ScriptedRepoDlg& p = MakeRepo();
    // The page takes a dropped instrument that its combo lists, which the trader's visit to the combo fills.
    Window& combo = OpenInstruments();
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BOND26"), combo) >= 0; }));
    CIssuesWideItem bond(QStringLiteral("BOND26"));
    CDataDriver instrument;
    bond.ExportRecord(instrument, 0);
    EXPECT_TRUE(Accepts(instrument));
    ASSERT_EQ(HandOver(instrument), 1);
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    EXPECT_EQ(p.Model().mode, kRepoEntry);
    EXPECT_EQ(p.Model().f.reg, QStringLiteral("HVN"));

    // The order is dropped on a page already in Entry with the same instrument, and its fill is
    // what the picture shows.
    ASSERT_EQ(HandOver(RepoOrder("BOND26", '6')), 1);
    host.ShowWindow(SW_SHOWNA);
    p.ShowWindow(SW_SHOWNA);
    // The result of this first grab is dropped. It makes the widget lay itself out and paint once
    // before the picture is saved.
    p.GetWidget()->grab();
    QImage shot;
    SaveScreenshot(p.GetWidget(), QStringLiteral("repo-report-from-order.png"), &shot);
    EXPECT_FALSE(shot.isNull());
}

}  // namespace
}  // namespace trade_dlg_test
