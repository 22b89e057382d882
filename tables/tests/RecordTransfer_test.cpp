// Records copied, dragged and pasted through the record transfer: an in-memory clipboard for the
// paste rules, the window layer's real clipboard for the round trip.
#include "tables/tests/TableTestSupport.h"

#ifdef VANTOR_TABLES_WITH_UI
#include "platform/ui/Clipboard.h"
#include "tables/WholeTable.h"

#include <QApplication>
#endif

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace table_test;

// A clipboard and a drag that keep the last block.
class MemoryTransfer : public RecordTransfer {
public:
    // A refused copy leaves the earlier block in place, because the lock is checked before the
    // assignment.
    bool PutOnClipboard(const DataBlock& block) override
    {
        if (locked)
            return false;
        clipboard = block;
        return true;
    }
    // A locked clipboard and one that was never filled both read as nullopt, so a paste sees no
    // difference between them.
    std::optional<DataBlock> ReadClipboard() override { return locked ? std::nullopt : clipboard; }
    // Drags ignore the lock and go to a member of their own, so a drag never replaces what was
    // copied.
    bool DragCopy(const DataBlock& block) override
    {
        dragged = block;
        return true;
    }
    std::optional<DataBlock> clipboard;
    std::optional<DataBlock> dragged;
    bool locked = false;
};

// Stands in for the object dropped on a table; while the block is unset, the object carries no
// records.
struct BlockData : RecordDataObject {
    std::optional<DataBlock> block;
    std::optional<DataBlock> GetRecordBlock() const override { return block; }
};

// A table that takes pasted quotes and keeps what it was given.
class PasteTable : public QuoteTable {
public:
    PasteTable(StreamRegistry& registry, bool multi) : QuoteTable(registry), multi_(multi) {}
    bool AllowMultiRowPaste() const override { return multi_; }
    const PasteFormat* GetPasteFormats() const override
    {
        // The array is static because its address outlives the call, and it is returned without a
        // length, so the empty last entry marks the end.
        static const PasteFormat formats[] = {{1, "Quote", "class_CQuoteItem"}, {}};
        return formats;
    }
    int OnPaste(CDataDriver& container, int, int) override
    {
        // Clearing first makes the member hold the rows of the latest paste only, which lets the
        // tests compare it whole.
        pasted.clear();
        for (int r = 0; r < container.GetRowCount(); ++r)
            pasted.push_back(QuoteRow::FromContainer(container, r));
        // This value comes back from PasteFromClipboard and Drop. It reports that the paste was
        // taken and is no row count: two pasted rows still give 1.
        return 1;
    }
    std::vector<QuoteRow> pasted;

private:
    bool multi_;
};

class RecordTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableLock lock(source.Lock());
        source.OnStreamBegin();
        source.OnStreamReset();
        // The third name holds one character above ASCII as a single Latin-1 byte, so the round
        // trips also show that such bytes survive.
        for (const QuoteRow& r : std::vector<QuoteRow>{{1, "ALFA", "101.5", "300"}, {2, "BETA", "99", "10"},
                                                      {3, QString::fromUtf8("\u00c9TA").toLatin1().toStdString(), "100"}})
            source.InsertItem(r);
        source.OnSynchronized();
        SetRecordTransfer(&memory);
    }
    // The transfer is installed as a bare pointer to a member of the fixture, so it has to be
    // taken out before that member is destroyed.
    void TearDown() override { SetRecordTransfer(nullptr); }

    // The order of these members matters: the registry takes the address of the watch and the
    // table is built on the registry, so destruction in reverse order ends the table first.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<QuoteTable> source{registry};
    MemoryTransfer memory;
};

TEST_F(RecordTransferTest, CopiedRowsPasteBackEqualWhereMultiRowPasteIsAllowed)
{
    // Rows 0 and 2 leave a gap, so a copy that took the first two rows instead would fail the
    // comparison below.
    ASSERT_TRUE(source.CopyRowsToClipboard({0, 2}, 0));
    WholeTable<PasteTable> single(registry, false);
    WholeTable<PasteTable> multi(registry, true);
    EXPECT_FALSE(single.CanPasteFromClipboard()) << "two rows for a single-row table";
    ASSERT_TRUE(multi.CanPasteFromClipboard());
    EXPECT_EQ(multi.PasteFromClipboard(), 1);
    const std::vector<QuoteRow> rows = source.Rows();
    EXPECT_EQ(multi.pasted, (std::vector<QuoteRow>{rows[0], rows[2]}));

    ASSERT_TRUE(source.CopyRowToClipboard(1, 0));
    EXPECT_TRUE(single.CanPasteFromClipboard());
    single.PasteFromClipboard();
    EXPECT_EQ(single.pasted, (std::vector<QuoteRow>{rows[1]}));
    EXPECT_FALSE(source.CopyRowToClipboard(3, 0)) << "no such row";
}

TEST_F(RecordTransferTest, PasteChecksTheFormatAndRefusesDamagedBlocks)
{
    WholeTable<PasteTable> multi(registry, true);
    WholeTable<QuoteTable> noFormats(registry);
    source.CopyRowToClipboard(0, 0);
    EXPECT_FALSE(noFormats.CanPasteFromClipboard()) << "the default accepts nothing";

    // Half a block keeps the names at its front but loses record data, so the names can still be
    // read while the paste is refused with 0.
    DataBlock damaged = *memory.clipboard;
    damaged.resize(damaged.size() / 2);
    memory.clipboard = damaged;
    EXPECT_FALSE(multi.CanPasteFromClipboard());
    EXPECT_EQ(multi.PasteFromClipboard(), 0);
    QString table, tag;
    EXPECT_TRUE(GetTransferNames(nullptr, table, tag)) << "the names stand before the damage";
    EXPECT_EQ(tag, "class_CQuoteItem");

    memory.locked = true;
    EXPECT_FALSE(source.CopyRowToClipboard(0, 0)) << "a clipboard that cannot be opened";
    EXPECT_FALSE(multi.CanPasteFromClipboard());
    SetRecordTransfer(nullptr);
    EXPECT_FALSE(source.CopyRowsToClipboard({0}, 0));
}

TEST_F(RecordTransferTest, DraggedRowsDropOnATableThatTakesThem)
{
    // Row 7 does not exist, yet the drag succeeds with the two rows before it.
    ASSERT_TRUE(source.DragRows({1, 2, 7}, 0));
    ASSERT_TRUE(memory.dragged);
    BlockData drop;
    drop.block = memory.dragged;
    WholeTable<PasteTable> multi(registry, true);
    ASSERT_TRUE(multi.CanDrop(&drop));
    EXPECT_EQ(multi.Drop(&drop, 1, 0), 1);
    const std::vector<QuoteRow> rows = source.Rows();
    EXPECT_EQ(multi.pasted, (std::vector<QuoteRow>{rows[1], rows[2]})) << "stops at the first missing row";

    ASSERT_TRUE(source.DragRow(0, 0));
    drop.block = memory.dragged;
    EXPECT_TRUE(multi.CanDrop(&drop));
    BlockData empty;
    EXPECT_FALSE(multi.CanDrop(&empty));
    EXPECT_EQ(multi.Drop(&empty, 1, 0), 0);
}

#ifdef VANTOR_TABLES_WITH_UI
// The window layer's clipboard under the registered record format, as the toolkit installs it.
class ClipboardTransfer : public RecordTransfer {
public:
    // Putting and reading use the one id registered here, so both sides agree on the format.
    ClipboardTransfer() : format_(RegisterClipboardFormat(QString::fromLatin1(kUniversalFormatName))) {}
    bool PutOnClipboard(const DataBlock& block) override
    {
        if (!OpenClipboard())
            return false;
        EmptyClipboard();
        SetClipboardData(format_, QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
        CloseClipboard();
        return true;
    }
    std::optional<DataBlock> ReadClipboard() override
    {
        if (!OpenClipboard())
            return std::nullopt;
        // The data is taken out while the clipboard is open, and the close comes before the check
        // so that both outcomes release it.
        const std::optional<QByteArray> data = GetClipboardData(format_);
        CloseClipboard();
        if (!data)
            return std::nullopt;
        return DataBlock(data->begin(), data->end());
    }
    bool DragCopy(const DataBlock&) override { return false; }

private:
    UINT format_;
};

TEST_F(RecordTransferTest, RecordsGoThroughTheWindowLayersClipboardAndComeBackEqual)
{
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // like the application itself. One that already exists is reused, since a process may hold
    // only one.
    static int argc = 1;
    static char name[] = "tables_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    ClipboardTransfer clipboard;
    SetRecordTransfer(&clipboard);
    ASSERT_TRUE(source.CopyRowsToClipboard({0, 1, 2}, 0));
    WholeTable<PasteTable> multi(registry, true);
    ASSERT_TRUE(multi.CanPasteFromClipboard());
    EXPECT_EQ(multi.PasteFromClipboard(), 1);
    EXPECT_EQ(multi.pasted, source.Rows());
}
#endif

}  // namespace
