// The accepted-drop rules of the receivers, and records on the window layer's clipboard and in its drags.
#include "ToolkitBaseSupport.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ToolkitRecordTransfer.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using namespace toolkit_base_test;

// Follows a record set from its serialised block to a receiver: which sets the drop tables let
// through, how a block becomes a record set again, and how blocks travel by clipboard and drag.
// The table tests work on blocks in memory, while the later fixture uses the real clipboard
// through an installed CToolkitRecordTransfer. Free functions such as GetTransferBlock(nullptr) go
// through that installed object, so it has to be in place before they are called and taken out
// before it dies.
TEST(AcceptedDrops, EachReceiverTakesTheRecordSetsOfItsTable)
{
    const DataBlock damaged = [] {
        DataBlock block = RecordSet("Issue", "", 1).Serialize();
        // Half a block keeps the beginning of a real Issue set, whose whole block the first case
        // accepts; the refusal below is therefore due to the damage and not to an unlisted name.
        block.resize(block.size() / 2);
        return block;
    }();
    // Table name and class tag must both match one entry to the letter: "quote" misses "Quote",
    // and the tag ONLY_ISSUE misses an entry without a tag. The row count matters only above one:
    // two quote rows fail with multiRows false and pass with it true on the same table, while an
    // empty set with listed names passes.
    const struct {
        const char* what;
        const AcceptedDrop* table;
        bool multiRows;
        std::optional<DataBlock> block;
        bool accepted;
    } cases[] = {
        {"an instrument row at the order dialog", kIssueTradeQuoteDrops, false, RecordSet("Issue", "", 1).Serialize(), true},
        {"an instrument row at the repo order dialog", kRepoOrderDrops, false, RecordSet("Issue", "", 1).Serialize(), true},
        {"an instrument row at the chat dialog", kChatDrops, false, RecordSet("Issue", "", 1).Serialize(), false},
        {"a trade row where its class is listed", kIssueTradeQuoteDrops, false, RecordSet("Trade", "class_CTradeItem", 1).Serialize(), true},
        {"a trade row at the trade report dialog", kTradeReportDrops, false, RecordSet("Trade", "class_CTradeItem", 1).Serialize(), false},
        {"a trade row at the reports page", kReportsPageDrops, false, RecordSet("Trade", "class_CTradeItem", 1).Serialize(), true},
        {"an alert quote at the aggregate detail", kAggregateDetailDrops, false, RecordSet("Quote", "Alert", 1).Serialize(), false},
        {"a quote row in another letter case", kIssueTradeQuoteDrops, false, RecordSet("quote", "class_CQuoteItem", 1).Serialize(), false},
        {"a class tag where the entry has none", kRepoOrderDrops, false, RecordSet("Issue", "ONLY_ISSUE", 1).Serialize(), false},
        {"two quote rows at a single-row receiver", kIssueTradeQuoteDrops, false, RecordSet("Quote", "class_CQuoteItem", 2).Serialize(), false},
        {"two quote rows at the market-view list", kIssueTradeQuoteDrops, true, RecordSet("Quote", "class_CQuoteItem", 2).Serialize(), true},
        {"an empty record set with listed names", kFirmMinderDrops, false, RecordSet("Firm", "", 0).Serialize(), true},
        {"a base window's empty table", kNoDrops, false, RecordSet("Issue", "", 1).Serialize(), false},
        {"no table at all", nullptr, false, RecordSet("Issue", "", 1).Serialize(), false},
        {"a damaged block", kIssueTradeQuoteDrops, false, damaged, false},
        {"no block", kIssueTradeQuoteDrops, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const MemoryRecords data(c.block);
        // EXPECT rather than ASSERT lets the loop go through the remaining cases after a failure,
        // with the case's text telling which one failed.
        EXPECT_EQ(AcceptsRecordSet(c.table, c.multiRows, &data), c.accepted) << c.what;
    }
}

TEST(AcceptedDrops, TablesEndWithTagZeroAndEveryEntryHasTagOne)
{
    // The counts leave out the closing entry, so a row added to or removed from a table needs its
    // number changed here too.
    const struct {
        const AcceptedDrop* table;
        int entries;
    } tables[] = {
        {kNoDrops, 0}, {kIssueTradeQuoteDrops, 11}, {kNewsFilterDrops, 8}, {kAggregateDetailDrops, 9}, {kTradeReportDrops, 12},
        {kReportsPageDrops, 13}, {kNewsWindowDrops, 6}, {kFirmMinderDrops, 6}, {kParticipantsDrops, 4},
        {kChatDrops, 5}, {kMarketMakingDrops, 2}, {kAssetWithdrawalDrops, 10}, {kAssetsHistoryDrops, 1},
        {kRepoOrderDrops, 2}, {kRepoReportDrops, 6},
    };
    for (const auto& t : tables) {
        int n = 0;
        // The tag is the only end mark, so a table without its zero entry would be read past its
        // end. kNoDrops starts with that entry, which gives n = 0.
        for (const AcceptedDrop* e = t.table; e->tag != 0; ++e, ++n) {
            EXPECT_EQ(e->tag, 1);
            EXPECT_NE(e->tableName, nullptr);
            // An entry that expects no class tag still needs a string here, an empty one; a null
            // pointer fails.
            EXPECT_NE(e->classTag, nullptr);
        }
        EXPECT_EQ(n, t.entries);
    }
}

TEST(AcceptedDrops, TheReceiverGetsTheLoadedRecordSetAndNothingFromABrokenBlock)
{
    const CDataDriver sent = RecordSet("Quote", "class_CQuoteItem", 1, "ACME");
    std::vector<CDataDriver> received;
    const auto receiver = [&](CDataDriver* records) {
        // The receiver is handed a pointer for the length of the call, so it keeps a copy for the
        // checks that follow.
        received.push_back(*records);
        // Any value but 0 would do: it shows that TakeRecordSet passes on the receiver's own
        // result, as 0 is what a block that cannot be loaded gives.
        return 7;
    };
    const MemoryRecords data(sent);
    EXPECT_EQ(TakeRecordSet(&data, receiver), 7);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].GetCellText(0, 0), QStringLiteral("ACME"));
    // Three bytes do not load as a record set, so the receiver is not called: the result is 0 and
    // received stays at one entry.
    const MemoryRecords broken(DataBlock{1, 2, 3});
    EXPECT_EQ(TakeRecordSet(&broken, receiver), 0);
    EXPECT_EQ(received.size(), 1u);
}

class RecordTransferTest : public ::testing::Test {
protected:
    // The clipboard outlives a single test, so what an earlier one left there is removed before
    // the next reads it.
    void SetUp() override
    {
        SetRecordTransfer(&transfer);
        if (OpenClipboard()) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    // The installed pointer refers to the fixture's own member and has to be withdrawn before the
    // fixture is destroyed.
    void TearDown() override { SetRecordTransfer(nullptr); }
    CToolkitRecordTransfer transfer;
};

TEST_F(RecordTransferTest, TheUniversalFormatIsRegisteredOnceByItsName)
{
    const UINT format = UniversalClipboardFormat();
    // Registered clipboard formats have numbers from 0xC000 up; lower ones belong to predefined
    // and private formats.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(UniversalClipboardFormat(), format);
    // Names of formats are compared without regard to letter case, so the lower-case spelling
    // finds the same number, and the name read back keeps its first spelling.
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("kvz universal format")), format);
    EXPECT_EQ(GetClipboardFormatName(format), QStringLiteral("KVZ Universal Format"));
}

TEST_F(RecordTransferTest, ACopyPutsTheBlockWithItsPlainTextBesideAndReadsBack)
{
    const DataBlock block = RecordSet("Issue", "", 1).Serialize();
    ASSERT_TRUE(transfer.PutOnClipboardWithText(block, QStringLiteral("NWND\tNorthwind Ltd")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("NWND\tNorthwind Ltd"));
    EXPECT_EQ(transfer.ReadClipboard(), block);
    EXPECT_EQ(GetTransferBlock(nullptr), block) << "through the installed transfer";

    // The second copy brings no text. If it only added its block to what was there, the Northwind
    // line would still be offered beside it.
    ASSERT_TRUE(transfer.PutOnClipboard(block));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "a copy without text empties the clipboard first";
    QString table, tag;
    EXPECT_TRUE(GetTransferNames(nullptr, table, tag));
    EXPECT_EQ(table, QStringLiteral("Issue"));

    // Text set by way of Qt replaces the whole clipboard content, the block included, so the read
    // finds nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    EXPECT_EQ(transfer.ReadClipboard(), std::nullopt);
    // The test itself holds the clipboard open here, which makes both the copy and the read fail
    // without waiting for it. It must be closed again, or the next SetUp could not empty it.
    ASSERT_TRUE(OpenClipboard());
    EXPECT_FALSE(transfer.PutOnClipboard(block)) << "the clipboard is held by another";
    EXPECT_EQ(transfer.ReadClipboard(), std::nullopt);
    CloseClipboard();
}

TEST_F(RecordTransferTest, ADragOffersTheBlockForCopyingOnly)
{
    const DataBlock block = RecordSet("Quote", "class_CQuoteItem", 2).Serialize();
    DROPEFFECT offered = DROPEFFECT_NONE;
    std::optional<QByteArray> carried;
    // The hook takes the place of the interactive drag: it notes what is offered, reads the block
    // while the data is still valid, and answers as a target that copied, which DragCopy reports
    // as true.
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        offered = allowed;
        carried = TakeClipboardBlock(&data, UniversalClipboardFormat());
        return DROPEFFECT_COPY;
    });
    EXPECT_TRUE(transfer.DragCopy(block));
    EXPECT_EQ(offered, DROPEFFECT_COPY);
    ASSERT_TRUE(carried);
    EXPECT_EQ(DataBlock(carried->begin(), carried->end()), block);
}

}  // namespace
