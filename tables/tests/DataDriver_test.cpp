// The record container and its block.
#include "tables/DataDriver.h"
#include "tables/ValueText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks a container of typed columns and rows and the binary block that carries it. EveryKind
// fills a container with many column kinds; the tests measure its cells, serialize it, load the
// block into a second container and demand the same bytes back, then cut or damage the block and
// expect Load to refuse it. Utf16Block writes a block by hand, so the layout is also held against
// something other than Serialize. Numbers in the block are stored low byte first, and U32At reads
// them that way on any machine.
std::uint32_t U32At(const DataBlock& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A container with one column of every kind and one row filled.
CDataDriver EveryKind()
{
    CDataDriver d;
    d.SetClassTag("class_CQuoteItem");
    d.SetTableName("Quote");
    d.AddColumn("id", kColUint, 0, 0);
    d.AddColumn("flag", kColFlag, 0, 0);
    d.AddColumn("call", kColCallId, 0, 0);
    d.AddColumn("f", kColFloat, 0, 0);
    d.AddColumn("d", kColDouble, 0, 0);
    d.AddColumn("x16", kColFixed16, 0, 0);
    d.AddColumn("x19", kColFixed19, 0, 0);
    d.AddColumn("moment", kColMoment, 0, 0);
    d.AddColumn("x8", kColFixed8, 0, 0);
    d.AddColumn("firm_name", kColTextA, 0, 0);
    d.AddColumn("memo", kColTextW, 0, 0);
    // The two extra numbers, 7 and -9, come back as column properties 4 and 5 after a round trip.
    d.AddColumnEx("bytes", kColBytes, 0, 0, 7, -9);
    d.AddColumn("price", static_cast<std::int32_t>(kBcdPrice), 16, 5);
    d.AddColumn("money", static_cast<std::int32_t>(kBcdMoney), 26, 2);
    d.AddColumn("nokind", 17, 0, 0);
    // Rows are added after the last column, because adding a column frees the rows already there.
    d.AddRows(2);
    const std::uint8_t bytes[19] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const Moment m{2026, 12, 14, 10, 5, 0, 50};
    std::uint8_t price[8];
    BcdFromTextA(price, kBcdPrice, "101.25");
    std::uint8_t money[13];
    BcdFromTextA(money, kBcdMoney, "-12345.67");
    EXPECT_EQ(d.SetInt(0, 0, 42), 1);
    d.SetInt(0, 1, 1);
    d.SetRawValue(0, 2, bytes, kColCallId);
    d.SetFloat(0, 3, 1.5f);
    d.SetDouble(0, 4, -2.25);
    d.SetFixed16(0, 5, bytes);
    d.SetFixed19(0, 6, bytes);
    d.SetMoment(0, 7, &m);
    d.SetFixed8(0, 8, bytes);
    d.SetString(0, 9, QString::fromUtf8("Caf\u00e9"));
    d.SetString(0, 10, QString::fromUtf8("\u0416\u0443\u043a"));
    // Only 5 of the 19 bytes are stored, and the cell size is later expected to be 5.
    d.SetBytes(0, 11, bytes, 5);
    d.SetBCD(0, 12, price, kBcdPrice);
    d.SetBCD(0, 13, money, kBcdMoney);
    // The second row gets nothing but two empty texts, so it holds both kinds of emptiness: cells
    // never set, and texts that are present with no characters.
    d.SetString(1, 9, "");
    d.SetString(1, 10, "");
    return d;
}

TEST(DataDriverTest, EmptyContainerIsFiftyEightBytes)
{
    // The fixed part takes 22 bytes: the version (4), two empty texts (5 each: a length that
    // counts the terminator, hence 1, and the terminator itself), the column count (4) and the row
    // count (4). The remaining 36 bytes are zero.
    const DataBlock b = CDataDriver().Serialize();
    ASSERT_EQ(b.size(), 58u);
    EXPECT_EQ(U32At(b, 0), 1u);
    EXPECT_EQ(U32At(b, 4), 1u);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(U32At(b, 9), 1u);
    EXPECT_EQ(b[13], 0);
    EXPECT_EQ(U32At(b, 14), 0u);
    EXPECT_EQ(U32At(b, 18), 0u);
    for (std::size_t i = 22; i < 58; ++i)
        EXPECT_EQ(b[i], 0) << i;
}

TEST(DataDriverTest, CellSizesFollowTheirKinds)
{
    const CDataDriver d = EveryKind();
    struct Case {
        int column;
        int row0;
        int row1;
    };
    // Each entry is a column with its cell size in row 0 and in row 1. Text sizes include the
    // terminator: four one-byte characters give 4 + 1 = 5, and three UTF-16 units give (3 + 1) * 2
    // = 8. An empty text therefore still takes 1 or 2 bytes, while an unset cell takes 0.
    const Case cases[] = {{0, 4, 0},   {1, 4, 0},  {2, 8, 0},   {3, 4, 0},  {4, 8, 0},  {5, 16, 0}, {6, 19, 0}, {7, 8, 0},
                          {8, 8, 0},   {9, 5, 1},  {10, 8, 2},  {11, 5, 0}, {12, 8, 0}, {13, 13, 0}, {14, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(d.GetCellSize(0, c.column), c.row0) << "column " << c.column;
        EXPECT_EQ(d.GetCellSize(1, c.column), c.row1) << "column " << c.column;
    }
    // IsCellNull takes the column first and the row second, the reverse of GetCellSize.
    EXPECT_EQ(d.IsCellNull(12, 1), 1);
    EXPECT_EQ(d.IsCellNull(9, 1), 0) << "an empty text is not null";
}

TEST(DataDriverTest, SerializeLoadSerializeIsByteIdentical)
{
    const CDataDriver d = EveryKind();
    const DataBlock first = d.Serialize();
    // The 58 bytes of an empty block already hold both terminators, so the names add just their
    // characters: 16 for "class_CQuoteItem" and 5 for "Quote".
    EXPECT_EQ(first.size(), static_cast<std::size_t>(d.GetHeaderSize() + d.GetRowsSize()) + 16 + 5 + 58);
    CDataDriver loaded;
    std::string error;
    ASSERT_EQ(loaded.Load(first, &error), 1) << error;
    EXPECT_EQ(loaded.Serialize(), first);
    EXPECT_EQ(loaded.ClassTag(), "class_CQuoteItem");
    EXPECT_EQ(loaded.TableName(), "Quote");
    // The property number comes first and the column second.
    EXPECT_EQ(loaded.GetColumnProperty(4, 11), 7);
    EXPECT_EQ(loaded.GetColumnProperty(5, 11), -9);
    EXPECT_EQ(loaded.GetCellText(0, 9), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(loaded.GetCellText(0, 10), QString::fromUtf8("\u0416\u0443\u043a"));
    EXPECT_EQ(loaded.GetCellText(0, 12), "101.25000");
    EXPECT_EQ(loaded.GetCellText(0, 13), "-12345.67");
    // The text form of a moment leaves out the hundredths; GetMoment below shows that the block
    // did carry them.
    EXPECT_EQ(loaded.GetCellText(0, 7), "14/12/26 10:05:00");
    Moment m{};
    EXPECT_EQ(loaded.GetMoment(0, 7, m), 1);
    EXPECT_EQ(m.hundredths, 50);
    double v = 0;
    EXPECT_EQ(loaded.GetDouble(0, 4, v), 1);
    EXPECT_EQ(v, -2.25);
    std::uint8_t raw[8];
    EXPECT_EQ(loaded.GetRawValue(0, 2, raw, kColCallId), 1);
    EXPECT_EQ(raw[7], 8);
}

TEST(DataDriverTest, EdgeCasesOfColumnsRowsAndTypes)
{
    CDataDriver d;
    EXPECT_EQ(d.AddRows(1), -1) << "no columns";
    d.AddColumn("n", kColInt, 0, 0);
    EXPECT_EQ(d.AddRows(0), -1);
    // AddRows answers the index of the last row, so three rows in an empty container give 2.
    // Failure is -1, whether there are no columns or no rows were asked for.
    EXPECT_EQ(d.AddRows(3), 2);
    d.AddColumn("price", static_cast<std::int32_t>(kBcdPrice), 16, 5);
    EXPECT_EQ(d.GetRowCount(), 0) << "a column added after rows frees them";
    d.AddRows(1);

    // Row -1 is accepted as standing for an existing row: with a single row present, the value
    // appears in row 0.
    EXPECT_EQ(d.SetInt(-1, 0, -5), 1);
    EXPECT_EQ(d.GetCellText(0, 0), "-5");
    // The setter answers 1 although nothing was stored, so the result does not tell whether the
    // value was taken.
    EXPECT_EQ(d.SetString(0, 0, "text"), 1);
    EXPECT_EQ(d.GetCellText(0, 0), "-5") << "a text setter leaves an integer cell";
    EXPECT_EQ(d.SetInt(1, 0, 1), 0) << "no such row";
    EXPECT_EQ(d.SetInt(0, 2, 1), 0) << "no such column";

    std::uint8_t zero[8];
    SetBcdZero(zero, kBcdPrice);
    EXPECT_EQ(d.SetBCD(0, 1, zero, kBcdPrice), 1);
    EXPECT_EQ(d.IsCellNull(1, 0), 1) << "a zero price is not stored";
    std::uint8_t out[8];
    // The fill pattern tells bytes that GetBCD wrote from bytes it left alone; a buffer of zeros
    // would hide the difference.
    std::memset(out, 0x77, sizeof out);
    EXPECT_EQ(d.GetBCD(0, 1, out, kBcdPrice), 1);
    EXPECT_TRUE(IsBcdZero(out, kBcdPrice));
    std::memset(out, 0x77, sizeof out);
    // The answer is 1 even though the buffer was not filled, so a caller must ask for the column's
    // own format and not rely on the result.
    EXPECT_EQ(d.GetBCD(0, 1, out, kBcdQuantity), 1);
    EXPECT_EQ(out[0], 0x77) << "another format leaves the output as it was";
    std::uint8_t wide[13];
    std::memset(wide, 0x55, sizeof wide);
    EXPECT_EQ(d.GetBCD(0, 1, wide, kBcdMoney), 1);
    EXPECT_EQ(wide[12], 0x55) << "a wider buffer's format is never written over";
    EXPECT_EQ(d.GetBCD(0, 0, out, kBcdPrice), 0) << "an integer column holds no decimal";

    EXPECT_EQ(d.FindColumn("N"), -1);
    EXPECT_EQ(d.FindColumn("n"), 0);
    QString name;
    EXPECT_EQ(d.GetColumnName(5, name), 0);
    EXPECT_TRUE(name.isEmpty());
    // Property numbers 0 and 6 are out of range and give -1; property 1 is the column's type.
    EXPECT_EQ(d.GetColumnProperty(0, 0), -1);
    EXPECT_EQ(d.GetColumnProperty(6, 0), -1);
    EXPECT_EQ(d.GetColumnProperty(1, 0), kColInt);

    CDataDriver e;
    e.AddColumn("d", kColDouble, 0, 0);
    e.AddRows(1);
    e.SetDouble(0, 0, 3.5);
    QString text = "x";
    EXPECT_EQ(e.GetCellText(0, 0, text), 1);
    EXPECT_TRUE(text.isEmpty()) << "a floating-point cell has no text";
    std::int32_t i = 9;
    // Reading a floating-point cell as an integer succeeds and gives 0, replacing the 9, with no
    // conversion of 3.5.
    EXPECT_EQ(e.GetInt(0, 0, i), 1);
    EXPECT_EQ(i, 0);
}

TEST(DataDriverTest, LoadRefusesAnotherVersionAndKeepsWhatItHeld)
{
    CDataDriver d = EveryKind();
    DataBlock other = CDataDriver().Serialize();
    // The version's low byte comes first, so this turns version 1 into version 2.
    other[0] = 2;
    EXPECT_EQ(d.Load(other), 0);
    EXPECT_EQ(d.GetColumnCount(), 15);
    EXPECT_EQ(d.GetRowCount(), 2);
    // The columns and rows stay as they were, but Version reports the number from the refused
    // block.
    EXPECT_EQ(d.Version(), 2);
}

TEST(DataDriverTest, LoadRefusesEveryTruncationAndDamagedLengthWithoutReadingPastTheBlock)
{
    const DataBlock good = EveryKind().Serialize();
    // The loop stops where the content ends, because a cut inside the trailing slack would leave
    // all the content in place.
    const std::size_t content = good.size() - kDataBlockSlack;
    // Every truncation of the content is refused (each is read in a buffer of exactly its size).
    for (std::size_t n = 0; n < content; ++n) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        CDataDriver d;
        std::string error;
        EXPECT_EQ(d.Load(cut.data(), cut.size(), &error), 0) << n;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(d.GetColumnCount(), 0);
    }
    // Huge lengths and counts at each length field.
    const std::size_t fields[] = {4, 8 + 17};  // L1, L2
    for (std::size_t at : fields) {
        DataBlock bad = good;
        // This is the highest byte of the length. With 0x7F there the length exceeds two billion
        // yet stays positive even as a signed number, so a check for negative values alone would
        // not catch it.
        bad[at + 3] = 0x7F;
        CDataDriver d;
        EXPECT_EQ(d.Load(bad), 0) << at;
    }
    DataBlock columns = CDataDriver().Serialize();
    // Here the high byte makes the column count huge, or negative when taken as signed.
    columns[14 + 3] = 0xFF;  // N
    EXPECT_EQ(CDataDriver().Load(columns), 0);
}

TEST(DataDriverTest, TransferNamesComeFromTheHeader)
{
    QString table, tag;
    ASSERT_TRUE(ReadTransferNames(EveryKind().Serialize(), table, tag));
    EXPECT_EQ(table, "Quote");
    EXPECT_EQ(tag, "class_CQuoteItem");
    DataBlock v2 = EveryKind().Serialize();
    // The strings still hold the first answer, so the empty table name below proves that a version
    // 2 block clears it, while the tag is still read.
    v2[0] = 2;
    ASSERT_TRUE(ReadTransferNames(v2, table, tag));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(tag, "class_CQuoteItem");
    // Three bytes are too few even for the version number.
    EXPECT_FALSE(ReadTransferNames(DataBlock{1, 0, 0}, table, tag));
}

// A block of UTF-16 columns (type 20) and one row, written byte by byte as another program would.
DataBlock Utf16Block(const std::vector<std::u16string>& names, const std::vector<std::u16string>& cells)
{
    DataBlock b;
    const auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The length is in bytes and includes the terminator: "plain" gives 2 * (5 + 1) = 12, followed
    // by six units, low byte first.
    const auto text = [&b, &u32](const std::u16string& t) {
        u32(static_cast<std::uint32_t>(2 * (t.size() + 1)));
        for (const char16_t unit : t + u'\0') {
            b.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            b.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    };
    // The order is fixed: version, two empty texts of length 1 with their terminators, then the
    // column count.
    u32(1);
    u32(1);
    b.push_back(0);
    u32(1);
    b.push_back(0);
    u32(static_cast<std::uint32_t>(names.size()));
    for (const std::u16string& name : names) {
        text(name);
        // Five numbers follow each column name: the type and four zeros, which is what AddColumn
        // with two zero arguments must serialize to.
        for (const std::uint32_t p : {std::uint32_t{kColTextW}, 0u, 0u, 0u, 0u})
            u32(p);
    }
    u32(1);
    for (const std::u16string& cell : cells)
        text(cell);
    b.resize(b.size() + kDataBlockSlack, 0);
    return b;
}

struct MarkCase {
    const char* what;
    std::u16string name;
    std::u16string cell;
};

TEST(DataDriverTest, Utf16NamesAndCellsBeginningWithAByteOrderMarkRoundTripByteForByte)
{
    // Text decoders commonly take a leading U+FEFF or U+FFFE as a byte order mark and drop it or
    // swap the bytes after it, and they replace lone surrogates. Here the units must survive
    // unchanged. Two literals are split before "a" and "b" because a hex escape would swallow
    // those letters as further digits.
    const MarkCase cases[] = {
        {"U+FEFF before a name and a cell", u"\xFEFFissue_name", u"\xFEFFmemo"},
        {"U+FFFE before a name and a cell", u"\xFFFEissue_name", u"\xFFFE\x0416\x0443\x043A"},
        {"the mark alone", u"\xFEFF", u"\xFFFE"},
        {"two marks", u"\xFFFE\xFEFF" u"a", u"\xFEFF\xFFFE" u"b"},
        {"marks that are not first", u"a\xFFFE", u"b\xFEFF"},
        {"a lone surrogate", u"\xD800name", u"\xDC00"},
    };
    for (const MarkCase& c : cases) {
        // The second cell begins with a mark too, so a cell that is not the first in its row is
        // also tested.
        const DataBlock block = Utf16Block({c.name, u"plain"}, {c.cell, u"\xFFFEx"});
        CDataDriver d;
        std::string error;
        ASSERT_EQ(d.Load(block, &error), 1) << c.what << ": " << error;
        QString name;
        ASSERT_EQ(d.GetColumnName(0, name), 1) << c.what;
        EXPECT_EQ(name.toStdU16String(), c.name) << c.what;
        EXPECT_EQ(d.FindColumn(TextFromUnits(c.name)), 0) << c.what;
        EXPECT_EQ(d.GetCellText(0, 0).toStdU16String(), c.cell) << c.what;
        EXPECT_EQ(d.GetCellText(0, 1).toStdU16String(), u"\xFFFEx") << c.what;
        EXPECT_EQ(d.Serialize(), block) << c.what;

        // And the same made by a record's export.
        CDataDriver exported;
        exported.AddColumn(TextFromUnits(c.name), kColTextW, 0, 0);
        exported.AddColumn("plain", kColTextW, 0, 0);
        exported.AddRows(1);
        exported.SetString(0, 0, TextFromUnits(c.cell));
        exported.SetString(0, 1, TextFromUnits(u"\xFFFEx"));
        EXPECT_EQ(exported.Serialize(), block) << c.what;
    }
}

}  // namespace
