// The fields of a record another program made: each reader takes its own kind of column, reads any other
// by its text, and gives the empty value for a missing column or a cell that holds no such value.
#include "tables/RecordFields.h"

#include "tables/DataDriver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

QString Text(const std::uint8_t* value, BcdFormat format, int decimals)
{
    char text[64] = {};
    BcdToTextA(text, value, format, decimals);
    return QString::fromLatin1(text);
}

// One row: an integer, texts of a number, of no number and of a name, a packed amount and a moment.
CDataDriver Record()
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Asset"));
    records.AddColumn(QStringLiteral("Credit"), kColInt, 0, 0);
    records.AddColumn(QStringLiteral("qty"), kColTextA, 0, 0);
    records.AddColumn(QStringLiteral("memo"), kColTextA, 0, 0);
    records.AddColumn(QStringLiteral("name"), kColTextA, 0, 0);
    records.AddColumn(QStringLiteral("free"), static_cast<std::int32_t>(kBcdMoney), 26, 2);
    records.AddColumn(QStringLiteral("moment"), kColMoment, 0, 0);
    records.AddRows(1);
    records.SetInt(0, 0, 7);
    records.SetString(0, 1, QStringLiteral(" 250.5 "));
    records.SetString(0, 2, QStringLiteral("n/a"));
    records.SetString(0, 3, QStringLiteral("KRNX"));
    std::uint8_t free[16] = {};
    EXPECT_EQ(BcdFromTextA(free, kBcdMoney, "1234.56"), 0u);
    records.SetBCD(0, 4, free, kBcdMoney);
    Moment moment{};
    moment.year = 2026;
    moment.month = 12;
    moment.day = 15;
    records.SetMoment(0, 5, &moment);
    return records;
}

TEST(RecordFieldsTest, IntegersAndTextsByTheirColumnOrTheirText)
{
    const CDataDriver records = Record();
    EXPECT_EQ(RecordInt(records, "Credit"), 7);
    EXPECT_EQ(RecordInt(records, "name"), 0) << "a text that is no number";
    EXPECT_EQ(RecordInt(records, "missing"), 0);
    EXPECT_EQ(RecordText(records, "name"), QStringLiteral("KRNX"));
    EXPECT_TRUE(RecordText(records, "missing").isEmpty());
    EXPECT_TRUE(RecordHas(records, "memo"));
    EXPECT_FALSE(RecordHas(records, "missing"));
    EXPECT_EQ(RecordMoment(records, "moment").day, 15);
    EXPECT_EQ(RecordMoment(records, "missing").year, 0);
}

TEST(RecordFieldsTest, DecimalsAreTheColumnsOwnOrTheirTextAndZeroWhenNoNumber)
{
    const CDataDriver records = Record();
    const struct {
        const char* column;
        BcdFormat format;
        bool read;
        const char* value;
    } cases[] = {
        {"free", kBcdMoney, true, "1234.56"},       // packed in the format asked for
        {"qty", kBcdMoney, true, "250.50"},         // a text, blanks around it
        {"Credit", kBcdMoney, true, "7.00"},        // another kind of column: by its text
        {"memo", kBcdMoney, false, "0.00"},         // no number
        {"name", kBcdQuantity, false, "0"},
        {"missing", kBcdMoney, false, "0.00"},
    };
    for (const auto& c : cases) {
        std::uint8_t value[16];
        std::memset(value, 0x99, sizeof value);
        EXPECT_EQ(RecordDecimal(records, c.column, value, c.format), c.read) << c.column;
        EXPECT_EQ(Text(value, c.format, c.format == kBcdMoney ? 2 : 0), QString::fromLatin1(c.value)) << c.column;
    }
}

}  // namespace
