// The IPO participants' rights dialog offscreen over the sandbox, logged in as an administrator:
// choosing an instrument, the pending lists and their commands, the processing and the message each
// firm gets, the direct changes under the rights lists, and what the reply line shows.
#include "ipo/IPOParticipDlg.h"
#include "ipo/resources/IPOParticipSymbols.h"
#include "toolkit/tests/UserInputSupport.h"

#include "orders/tests/OrderSandboxTest.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/tests/ControlHost.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/tests/TransactionTestSupport.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using quote_test::WaitUntil;

// Ids of the sandbox's firms BETA, GAMMA and DELTA. They go into both the inserted rights rows and
// the expected messages, so they must match the firm names used beside them.
constexpr std::uint32_t kBeta = 2;
constexpr std::uint32_t kGamma = 3;
constexpr std::uint32_t kDelta = 4;

// A rights message as the exchange must receive it.
std::string RightsBody(char action, std::uint32_t id, std::uint32_t issueId, const char* issue, std::uint32_t firmId,
                       const char* firm, char sale, char purchase)
{
    // The order of these calls is the layout of the message: action, record id, instrument id and
    // name, firm id and name, then the two rights. Swapping two calls would change every expected
    // body.
    Golden g;
    g.b1(static_cast<unsigned char>(action)).b4(id).b4(issueId).text(issue).b4(firmId).text(firm);
    // The sale right comes before the purchase right, the same order as the function's last two
    // parameters.
    g.b1(static_cast<unsigned char>(sale)).b1(static_cast<unsigned char>(purchase));
    // Built from the byte range because the body contains zero bytes, for instance in a record id
    // of 0. Construction from a C string would stop at the first of them.
    return std::string(g.bytes().begin(), g.bytes().end());
}

// Each test prepares instruments and rights at the exchange, opens the dialog, works it by clicks
// and compares the messages the exchange received byte for byte. Sent both reads and clears those
// messages, so tests call it once before a command to drop older traffic and once after it to get
// the result.
class IPOParticipTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        // The base SetUp may have failed fatally, which returns only from that function. Without
        // this check the exchange would be used before it exists.
        if (HasFatalFailure())
            return;
        RegisterIPOParticipResources();
        // The trader has to be an administrator before the dialog opens and sends its first
        // change.
        Exchange().SetAdministrators({"ALFA@trader1"});
    }
    void TearDown() override
    {
        // The dialog uses the registry and the exchange of the base class, so it must be gone
        // before they are taken down.
        dialog.reset();
        OrderSandboxTest::TearDown();
    }

    // An instrument open for IPO participation, known to the global instruments table.
    std::uint32_t AddIPO(const char* name)
    {
        // The property CLIPO and the blank in deleted are what make the combo offer the
        // instrument; the combo test shows rows that lack one or the other left out. The full name
        // becomes "Offering " and the name.
        const std::uint32_t id = InsertIssue({{"name", name},
                                              {"properties", "CLIPO"},
                                              {"full_name", std::string("Offering ") + name},
                                              {"type", "2"},
                                              {"deleted", " "}});
        // The row reaches the global instruments table some time after the insert. Returning
        // earlier would let a test choose an instrument that cannot be looked up yet.
        EXPECT_TRUE(WaitUntil([&] {
            CIssuesWideItem issue{QString::fromLatin1(name)};
            return LookupIssue(issue);
        }));
        return id;
    }
    // Stores a rights record as if it had been granted earlier and returns its id, which a later
    // 'U' message must carry. If the insert fails, the failure is recorded and 0 is returned.
    std::uint32_t AddRights(std::uint32_t issueId, const char* issue, std::uint32_t firmId, const char* firm, char sale,
                            char purchase)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("RightSale",
                                         {{"issueID", std::to_string(issueId)},
                                          {"issue_name", issue},
                                          {"firmID", std::to_string(firmId)},
                                          {"firm_name", firm},
                                          {"r_sale", std::string(1, sale)},
                                          {"r_purchase", std::string(1, purchase)}},
                                         &id, &error))
            << error;
        return id;
    }

    CIPOParticipDlg& Open()
    {
        dialog = std::make_unique<CIPOParticipDlg>(registry);
        EXPECT_TRUE(dialog->Create(IDD_IPO_PARTICIP, nullptr));
        dialog->ShowWindow(SW_SHOW);
        // Both lists must have loaded: the firms for the add commands and the instruments for the
        // combo.
        EXPECT_TRUE(WaitUntil([&] { return dialog->Firms().IsSynchronized() && dialog->Issues().IsSynchronized(); }));
        return *dialog;
    }
    // The instrument picked from the combo's list.
    void Choose(const char* name)
    {
        ASSERT_TRUE(WaitUntil([&] { return dialog->Issues().FindByName(QString::fromLatin1(name), 0) >= 0; })) << name;
        CDataKeyCombo& combo = dialog->IssueCombo();
        // The wait above looks at the data behind the combo. The refill brings its drop-down up to
        // date with that data.
        combo.Refill();
        ASSERT_TRUE(user_input::ChooseComboItem(combo, QString::fromLatin1(name)));
        // Picking the text is not enough; the dialog must also have resolved it to an instrument
        // id.
        ASSERT_EQ(dialog->IssueId() != 0, true) << name;
    }
    void Press(UINT id)
    {
        // The button is checked for null before the click, so a wrong id gives a readable failure.
        Window* button = dialog->GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(user_input::ClickButton(button)) << id;
    }
    // The row of a list clicked; the dialog hears of it by a post.
    template <class W>
    void Focus(W& list, int row)
    {
        // Posts still waiting could rebuild or refocus the list after the click, so they are
        // delivered first.
        ASSERT_TRUE(DeliverPosts());
        ASSERT_TRUE(WaitUntil([&] { return list.GetListWindow().GetRowCount() > row; })) << "the row is shown";
        user_input::ClickRow(list.GetListWindow(), row);
        // The second delivery lets the dialog hear of the click. The commands act on the row it
        // knows as focused, so pressing a button earlier would use the previous one.
        ASSERT_TRUE(DeliverPosts());
        ASSERT_EQ(list.GetListWindow().GetFocusRow(), row);
    }
    // Negative when the firm is not in the list, which AddFirm turns into a failure naming the
    // firm.
    int FirmRow(const char* name) { return dialog->Firms().FindByName(QString::fromLatin1(name), 0); }
    // The add commands take the firm focused in the firms list, so the row is clicked before the
    // button is pressed.
    void AddFirm(const char* name, UINT button)
    {
        const int row = FirmRow(name);
        ASSERT_GE(row, 0) << name;
        Focus(dialog->FirmsWnd(), row);
        Press(button);
    }
    // The names in list order. Tests compare whole vectors, so the sorting and the absence of
    // doubles are checked along with the contents.
    static std::vector<std::string> Names(const CIPOParticipHelpDataObject& list)
    {
        std::vector<std::string> names;
        for (const CIPOParticipHelpItem& e : list.Rows())
            names.push_back(e.firm_name.toStdString());
        return names;
    }
    // The rights messages the exchange received since the last call.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> bodies;
        // Other messages may arrive at the same address, so only the rights messages are
        // collected, and each must carry the usual transaction flags.
        for (const SandboxMessage& m : Exchange().ReceivedAt("ROOT.BackServ"))
            if (m.type == kMsgTypeRightSale) {
                EXPECT_EQ(m.flags, kTransactionFlags);
                bodies.push_back(m.body);
            }
        // Everything received is dropped, including messages of other types, so the next call
        // reports only what came later.
        Exchange().ClearReceived();
        return bodies;
    }
    std::string Reply() const { return dialog->GetDlgItem(IDC_IPO_REPLY)->GetWindowText().toStdString(); }
    std::string Cell(std::uint32_t id, const char* column)
    {
        return Exchange().CellText("RightSale", id, column).value_or("<none>");
    }

    std::unique_ptr<CIPOParticipDlg> dialog;
};

// --- the rights views

TEST_F(IPOParticipTest, TheRightsViewsKeyRangesChooseTheirRows)
{
    // The views are never opened here. Only the keys they would ask the exchange for are computed,
    // from the instrument id and the flag.
    WholeTable<CIPOParticipDataObjectSale> sale(registry);
    WholeTable<CIPOParticipDataObjectNoPurchase> noPurchase(registry);
    struct Case {
        const char* what;
        // Used only to tell which of the two views a case means; its keys are read through the
        // concrete objects below.
        const CFEDataObject* view;
        char flag;
        const char* from;
        const char* to;
    };
    // A key is the instrument id, a byte of value 1 and the flag. From "17", 1, N to "17", 1, Y
    // covers both values, so the lookup view gets every record of instrument 17. Equal ends leave
    // only the records with that flag. Without a flag the sell view's type spans both values,
    // while the buy view's type stays on N.
    const Case cases[] = {
        {"lookup view: every row", &sale, 0, "17\x01N", "17\x01Y"},
        {"sell view: offers allowed", &sale, 'Y', "17\x01Y", "17\x01Y"},
        {"buy view without a flag: bids forbidden", &noPurchase, 0, "17\x01N", "17\x01N"},
        {"buy view", &noPurchase, 'N', "17\x01N", "17\x01N"},
    };
    for (const Case& c : cases) {
        // Both objects get the case's values, though only one is read, so nothing is left over
        // from the case before.
        sale.issueID = noPurchase.issueID = 17;
        sale.flag = noPurchase.flag = c.flag;
        char from[1024];
        char to[1024];
        const bool isSale = c.view == &sale;
        const std::string lower = isSale ? sale.GetKeyFrom(from) : noPurchase.GetKeyFrom(from);
        const std::string upper = isSale ? sale.GetKeyTo(to) : noPurchase.GetKeyTo(to);
        EXPECT_EQ(lower, c.from) << c.what;
        EXPECT_EQ(upper, c.to) << c.what;
    }
    EXPECT_EQ(sale.GetTableName(), QStringLiteral("RightSale"));
}

// --- the processing

TEST_F(IPOParticipTest, ProcessingSendsEachFirmTheRightsOfItsListsAndItsRecord)
{
    // One row gives the lists BETA is put on, the record it already has and the message expected
    // from that.
    struct Case {
        const char* what;
        bool buy, sell;
        char recordSale, recordPurchase;  // 0: no record
        char action, sale, purchase;
    };
    // The buy list forces purchase to 'N' and the sell list forces sale to 'Y'. A right that
    // neither list sets comes from the record: with sale 'N' and purchase 'Y' on record, the buy
    // list sends 'N', 'N'. Without a record the buy list alone gives sale 'N' and the sell list
    // alone gives purchase 'Y'. An existing record makes the action 'U', otherwise it is 'N'.
    const Case cases[] = {
        {"buy list, no record", true, false, 0, 0, 'N', 'N', 'N'},
        {"buy list, record allowing offers", true, false, 'Y', 'Y', 'U', 'Y', 'N'},
        {"buy list, record forbidding offers", true, false, 'N', 'Y', 'U', 'N', 'N'},
        {"sell list, no record", false, true, 0, 0, 'N', 'Y', 'Y'},
        {"sell list, record forbidding bids", false, true, 'N', 'N', 'U', 'Y', 'N'},
        {"sell list, record allowing bids", false, true, 'N', 'Y', 'U', 'Y', 'Y'},
        {"both lists, no record", true, true, 0, 0, 'N', 'Y', 'N'},
        {"both lists, record allowing everything", true, true, 'Y', 'Y', 'U', 'Y', 'N'},
        {"both lists, record forbidding everything", true, true, 'N', 'N', 'U', 'Y', 'N'},
    };
    Open();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has an instrument of its own, IPO40 up to IPO48, so no rights left by one case
        // can be taken for the record of the next.
        const std::string issue = "IPO4" + std::to_string(n++);
        const std::uint32_t issueId = AddIPO(issue.c_str());
        // Stays 0 when the case has no record, and 0 is also the id that an 'N' message must
        // carry.
        const std::uint32_t record = c.recordSale ? AddRights(issueId, issue.c_str(), kBeta, "BETA", c.recordSale,
                                                              c.recordPurchase)
                                                  : 0;
        Choose(issue.c_str());
        if (c.buy)
            AddFirm("BETA", IDC_ADD_BUY);
        if (c.sell)
            AddFirm("BETA", IDC_ADD_SELL);
        // Drops what the preparation produced, so that the comparison sees the processing alone.
        Sent();
        Press(ID_PROCESS);
        // The vector has one element even when BETA is on both lists: the two wishes are merged
        // into a single message.
        EXPECT_EQ(Sent(), std::vector<std::string>{RightsBody(c.action, record, issueId, issue.c_str(), kBeta, "BETA",
                                                              c.sale, c.purchase)});
        // An entry leaves its pending list once its message has succeeded.
        EXPECT_TRUE(Names(dialog->BuyList()).empty());
        EXPECT_TRUE(Names(dialog->SellList()).empty());
        // The views follow the change live.
        EXPECT_TRUE(WaitUntil([&] {
            // The sell view holds the firms with sale 'Y' and the buy view those with purchase
            // 'N'. After 'Y', 'N' BETA must appear in both, after 'N', 'Y' in neither. The change
            // comes back through the exchange, hence the wait.
            return (dialog->SellView().FindByName(QStringLiteral("BETA"), 0) >= 0) == (c.sale == 'Y') &&
                   (dialog->BuyView().FindByName(QStringLiteral("BETA"), 0) >= 0) == (c.purchase == 'N');
        }));
    }
}

TEST_F(IPOParticipTest, ANameTooLongForItsFieldIsRefusedAndStaysPendingWithTheReason)
{
    AddIPO("IPO31");
    Open();
    Choose("IPO31");
    // A firm the exchange does not have is put straight into the pending list, since the add
    // commands take only firms from the firms list.
    CIPOParticipHelpItem outside(99);
    outside.firmID = 99;
    // Nine characters, two more than the seven the field can take.
    outside.firm_name = QStringLiteral("LONGFIRM9");
    {
        // The rows are locked for the insertion, and the block ends before the processing, so the
        // lock is no longer held when the command works on the list.
        auto lock = dialog->BuyList().LockRows();
        dialog->BuyList().InsertItem(outside);
    }
    Sent();
    Press(ID_PROCESS);
    // The message could not be built, so nothing was sent. The entry stays with status 'N' and the
    // reason in its note.
    EXPECT_TRUE(Sent().empty());
    const auto rows = dialog->BuyList().Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, 'N');
    EXPECT_EQ(rows[0].note, QStringLiteral("Firm (firm_name) too long (max 7)"));
}

TEST_F(IPOParticipTest, AFailedFirmStaysMarkedShowsWhyWhenFocusedAndIsSentAgain)
{
    const std::uint32_t issueId = AddIPO("IPO32");
    Open();
    Choose("IPO32");
    AddFirm("BETA", IDC_ADD_SELL);
    AddFirm("GAMMA", IDC_ADD_SELL);
    // One failing reply is prepared. BETA comes first in name order and takes it; GAMMA gets the
    // exchange's normal answer.
    Exchange().ScriptReply("ROOT.BackServ", SandboxExchange::ScriptedReply{1, 0, "", "Rights closed", 0, 0, {}});
    Sent();
    Press(ID_PROCESS);
    // BETA failed; GAMMA, next in name order, went through.
    EXPECT_EQ(Sent().size(), 2u);
    // A failure does not stop the run: GAMMA was processed and has left the list, and only BETA is
    // still pending.
    ASSERT_EQ(Names(dialog->SellList()), std::vector<std::string>{"BETA"});
    EXPECT_EQ(dialog->SellList().Rows()[0].status, 'N');
    EXPECT_EQ(Reply(), "") << "the processing leaves the outcome to the entries";
    // The reason is kept with the entry and reaches the reply line when the entry's row is
    // focused.
    Focus(dialog->SellListWnd(), 0);
    EXPECT_EQ(Reply(), "Rights closed");
    Press(ID_PROCESS);
    // Still an 'N' with id 0, because the failed attempt created no record. GAMMA is not sent
    // again.
    EXPECT_EQ(Sent(), std::vector<std::string>{RightsBody('N', 0, issueId, "IPO32", kBeta, "BETA", 'Y', 'Y')});
    EXPECT_TRUE(Names(dialog->SellList()).empty());
}

TEST_F(IPOParticipTest, ProcessingSendsNothingWithoutAnInstrumentOrWithoutPendingFirms)
{
    AddIPO("IPO33");
    Open();
    // A firm can be put on a pending list before an instrument is chosen. It stays there when the
    // processing declines to run.
    AddFirm("BETA", IDC_ADD_BUY);
    Sent();
    Press(ID_PROCESS);
    EXPECT_TRUE(Sent().empty()) << "no instrument chosen";
    EXPECT_EQ(Reply(), "");
    EXPECT_EQ(Names(dialog->BuyList()), std::vector<std::string>{"BETA"});
    // Choosing an instrument empties the pending lists, so the second press meets the other
    // condition: an instrument, but no firms.
    Choose("IPO33");
    Press(ID_PROCESS);
    EXPECT_TRUE(Sent().empty()) << "both lists empty";
}

TEST_F(IPOParticipTest, ProcessingWaitsForTheInstrumentsRightsAndSendsNothingWhileTheyAreHeld)
{
    const std::uint32_t issueId = AddIPO("IPO34");
    const std::uint32_t record = AddRights(issueId, "IPO34", kBeta, "BETA", 'Y', 'Y');
    Open();
    // The loads are held after the dialog has its firms and instruments but before the choice, so
    // what is kept back is the chosen instrument's rights.
    Exchange().HoldLoads(0);
    Choose("IPO34");
    EXPECT_FALSE(dialog->LookupView().IsSynchronized());
    AddFirm("BETA", IDC_ADD_BUY);
    Sent();
    // The refusal is made known by one beep and a reply, and BETA stays pending so that the
    // command can simply be repeated.
    const std::size_t beeps = quote_test::VoiceBeepsDuring(Exchange(), [&] { Press(ID_PROCESS); });
    EXPECT_TRUE(Sent().empty()) << "BETA's record is not known yet: an 'N' would make it a second one";
    EXPECT_EQ(beeps, 1u);
    EXPECT_FALSE(Reply().empty());
    EXPECT_EQ(Names(dialog->BuyList()), std::vector<std::string>{"BETA"});
    Exchange().ReleaseLoads();
    Press(ID_PROCESS);
    // With the rights loaded, the record is found: the action is 'U' with its id, the sale right
    // 'Y' is kept from it and the buy list sets purchase to 'N'.
    EXPECT_EQ(Sent(), std::vector<std::string>{RightsBody('U', record, issueId, "IPO34", kBeta, "BETA", 'Y', 'N')});
}

// --- the dialog's commands

TEST_F(IPOParticipTest, ChoosingAnInstrumentEmptiesBothPendingListsAndShowsItsFullName)
{
    AddIPO("IPO35");
    AddIPO("IPO36");
    Open();
    Choose("IPO35");
    AddFirm("BETA", IDC_ADD_BUY);
    AddFirm("GAMMA", IDC_ADD_SELL);
    // Makes sure there was something to empty; otherwise the checks after the second choice would
    // pass on lists that were never filled.
    ASSERT_FALSE(Names(dialog->BuyList()).empty());
    Choose("IPO36");
    EXPECT_TRUE(Names(dialog->BuyList()).empty());
    EXPECT_TRUE(Names(dialog->SellList()).empty());
    EXPECT_EQ(dialog->GetDlgItem(IDC_ISSUENAME)->GetWindowText(), QStringLiteral("Offering IPO36"));
}

TEST_F(IPOParticipTest, TheMoveCommandsFillAndEmptyThePendingLists)
{
    AddIPO("IPO37");
    Open();
    Choose("IPO37");
    // Nothing has been clicked in the firms list yet, so the command has no firm to add and must
    // do nothing.
    Press(IDC_ADD_BUY);
    EXPECT_TRUE(Names(dialog->BuyList()).empty()) << "no firm focused";
    AddFirm("GAMMA", IDC_ADD_BUY);
    // Adding GAMMA again must not double it. BETA, added last, has to come out first, because the
    // pending list is in name order.
    AddFirm("GAMMA", IDC_ADD_BUY);
    AddFirm("BETA", IDC_ADD_BUY);
    EXPECT_EQ(Names(dialog->BuyList()), (std::vector<std::string>{"BETA", "GAMMA"}));
    Focus(dialog->BuyListWnd(), 0);
    EXPECT_EQ(Reply(), "") << "an entry that never failed has no note";
    // Removes the entry focused above, row 0, which is BETA.
    Press(IDC_REMOVE_BUY);
    EXPECT_EQ(Names(dialog->BuyList()), std::vector<std::string>{"GAMMA"});

    // The expected contents are read from the firms list itself, so the test does not depend on
    // which firms the sandbox has.
    std::vector<std::string> firms;
    for (const CParticipantItem& firm : dialog->Firms().Rows())
        firms.push_back(firm.name.toStdString());
    // GAMMA is already on the buy list and must still appear only once after everything is added.
    Press(IDC_ADD_BUY_ALL);
    Press(IDC_ADD_SELL_ALL);
    EXPECT_EQ(Names(dialog->BuyList()), firms);
    EXPECT_EQ(Names(dialog->SellList()), firms);
    // Each command touches its own list: the sell list keeps all its firms while the buy list is
    // emptied.
    Press(IDC_REMOVE_BUY_ALL);
    EXPECT_TRUE(Names(dialog->BuyList()).empty());
    EXPECT_EQ(Names(dialog->SellList()), firms);
    Press(IDC_REMOVE_SELL_ALL);
    EXPECT_TRUE(Names(dialog->SellList()).empty());
}

TEST_F(IPOParticipTest, TheDirectCommandsChangeTheFocusedRecordsRights)
{
    const std::uint32_t issueId = AddIPO("IPO38");
    const std::uint32_t beta = AddRights(issueId, "IPO38", kBeta, "BETA", 'Y', 'N');
    const std::uint32_t gamma = AddRights(issueId, "IPO38", kGamma, "GAMMA", 'Y', 'N');
    Open();
    Choose("IPO38");
    // Sale 'Y' puts both records in the sell view and purchase 'N' puts them in the buy view as
    // well, so each view has two rows to choose from.
    ASSERT_TRUE(WaitUntil([&] { return dialog->BuyView().GetCount() == 2 && dialog->SellView().GetCount() == 2; }));
    Sent();
    Press(IDC_DELETE_BUY);
    Press(IDC_DELETE_SELL);
    EXPECT_TRUE(Sent().empty()) << "no row focused since the instrument was chosen";

    Focus(dialog->BuyViewWnd(), 0);
    Press(IDC_DELETE_BUY);
    // Deleting from the buy view lifts the ban on bids: purchase goes from 'N' to 'Y', while sale
    // is sent back as the record has it.
    EXPECT_EQ(Sent(), std::vector<std::string>{RightsBody('U', beta, issueId, "IPO38", kBeta, "BETA", 'Y', 'Y')});
    EXPECT_EQ(Reply(), "Rights changed");
    ASSERT_TRUE(WaitUntil([&] { return dialog->BuyView().GetCount() == 1; }));

    // Row 1 of the sell view is GAMMA, after BETA in name order. Deleting it there turns its sale
    // right to 'N' and leaves purchase at 'N'.
    Focus(dialog->SellViewWnd(), 1);
    Press(IDC_DELETE_SELL);
    EXPECT_EQ(Sent(), std::vector<std::string>{RightsBody('U', gamma, issueId, "IPO38", kGamma, "GAMMA", 'N', 'N')});
    EXPECT_TRUE(WaitUntil([&] { return dialog->SellView().GetCount() == 1; }));
    // Read from the exchange's own table, which shows that the change was stored and not only
    // taken out of the view.
    EXPECT_EQ(Cell(gamma, "r_sale"), "N");
}

TEST_F(IPOParticipTest, DeletingAllSendsEachFirmOfTheViewOnceAndNothingForAnEmptyView)
{
    const std::uint32_t issueId = AddIPO("IPO39");
    // Listed in name order, BETA, DELTA, GAMMA, because the messages below are expected in that
    // order. Only DELTA may offer, so the sell view has one row and the buy view three.
    const std::uint32_t ids[] = {AddRights(issueId, "IPO39", kBeta, "BETA", 'N', 'N'),
                                 AddRights(issueId, "IPO39", kDelta, "DELTA", 'Y', 'N'),
                                 AddRights(issueId, "IPO39", kGamma, "GAMMA", 'N', 'N')};
    Open();
    Choose("IPO39");
    ASSERT_TRUE(WaitUntil([&] { return dialog->BuyView().GetCount() == 3; }));
    Sent();
    Press(IDC_DELETE_SELL_ALL);
    EXPECT_EQ(Sent(), std::vector<std::string>{RightsBody('U', ids[1], issueId, "IPO39", kDelta, "DELTA", 'N', 'N')});
    // The next run sends each record's sale right as the views have it. If DELTA's change had not
    // arrived, its message would carry the old 'Y' instead of 'N'.
    ASSERT_TRUE(WaitUntil([&] { return dialog->SellView().GetCount() == 0; })) << "the change reached the views";
    // The run takes the view as it stands when it begins and never reads it again.
    Press(IDC_DELETE_BUY_ALL);
    EXPECT_EQ(Sent(), (std::vector<std::string>{RightsBody('U', ids[0], issueId, "IPO39", kBeta, "BETA", 'N', 'Y'),
                                                RightsBody('U', ids[1], issueId, "IPO39", kDelta, "DELTA", 'N', 'Y'),
                                                RightsBody('U', ids[2], issueId, "IPO39", kGamma, "GAMMA", 'N', 'Y')}));
    // The view must really be empty before the last press, which then has nothing to send.
    ASSERT_TRUE(WaitUntil([&] { return dialog->BuyView().GetCount() == 0; }));
    Press(IDC_DELETE_BUY_ALL);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(IPOParticipTest, TheComboOffersOnlyLiveNamedIPOInstruments)
{
    AddIPO("IPO50");
    // Differs from IPO50 in its deletion mark, and the next row in having no CLIPO property. Each
    // shows one condition of the combo's choice by itself.
    InsertIssue({{"name", "IPO51"}, {"properties", "CLIPO"}, {"type", "2"}, {"deleted", "*"}});
    InsertIssue({{"name", "PLAIN"}, {"properties", ""}, {"type", "2"}, {"deleted", " "}});
    Open();
    dialog->IssueCombo().Refill();
    const QStringList offered = ComboTexts(dialog->IssueCombo());
    EXPECT_TRUE(offered.contains(QStringLiteral("IPO50")));
    EXPECT_FALSE(offered.contains(QStringLiteral("IPO51")));
    EXPECT_FALSE(offered.contains(QStringLiteral("PLAIN")));
    // Not even an empty entry is offered.
    EXPECT_FALSE(offered.contains(QString()));
}

TEST_F(IPOParticipTest, ScreenshotShowsPendingEntriesAndAFailedOne)
{
    const std::uint32_t issueId = AddIPO("IPO52");
    AddRights(issueId, "IPO52", kBeta, "BETA", 'Y', 'N');
    AddRights(issueId, "IPO52", kGamma, "GAMMA", 'N', 'N');
    // The program's colour scheme, read by the lists when they are made.
    CAppColorTable colors;
    // Set before Open, because the lists take their colours when they are created.
    g_pAppColorTable = &colors;
    // Clears the global on every way out, including a failed ASSERT. It is declared after colors
    // and so destroyed before it, which means the pointer never outlives the table.
    struct Forget {
        ~Forget() { g_pAppColorTable = nullptr; }
    } forget;
    Open();
    Choose("IPO52");
    AddFirm("BETA", IDC_ADD_SELL);
    // The reply is used up by the single firm pending at this moment. GAMMA and ALFA are added
    // after the processing and stay plain pending entries.
    Exchange().ScriptReply("ROOT.BackServ",
                           SandboxExchange::ScriptedReply{1, 0, "", "Offer period closed for BETA", 0, 0, {}});
    Press(ID_PROCESS);
    AddFirm("ALFA", IDC_ADD_BUY);
    AddFirm("GAMMA", IDC_ADD_SELL);
    // Purchase 'N' puts both firms in the buy view, but only BETA has sale 'Y' for the sell view.
    ASSERT_TRUE(WaitUntil([&] { return dialog->BuyView().GetCount() == 2 && dialog->SellView().GetCount() == 1; }));
    // BETA precedes GAMMA in the sell list, so row 0 is the failed entry and its reason appears in
    // the picture.
    Focus(dialog->SellListWnd(), 0);
    ASSERT_EQ(Reply(), "Offer period closed for BETA");
    ASSERT_TRUE(DeliverPosts());
    SaveScreenshot(dialog->GetWidget(), QStringLiteral("ipo-participants.png"));
}

}  // namespace
