// The volume axis's conditional number formats, and the language file's malformed ones.
#include "platform/ui/chart/ChartNumberFormat.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

TEST(ChartNumberFormat, WritesValuesByTheFirstSectionWhoseConditionHolds)
{
    // 1500 meets the first condition and is scaled to 1.5, giving "1.5M". 999 misses it but is
    // above 0, giving "999.0T". 0 and -5 fall through to "#", which writes nothing for zero.
    const char* thousands = "[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#";
    // The larger threshold has to come first: 2500000 meets both conditions, and the first match
    // wins.
    const char* millions = "[>=1000000][multiplier 0.000001]0.0\\M;[>=1000][multiplier 0.001]0.0\\T;#";
    const FormatCase cases[] = {
        {thousands, 1500, "1.5M"},        {thousands, 1000, "1.0M"},         {thousands, 999, "999.0T"},
        {thousands, 0.26, "0.3T"},        {thousands, 0, ""},                {thousands, -5, "-5"},
        {millions, 2500000, "2.5M"},      {millions, 1000000, "1.0M"},       {millions, 1500, "1.5T"},
        {millions, 999, "999"},           {millions, 0, ""},                 {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.0#", 2.5, "2.5"},             {"0.0#", 2.567, "2.57"},           {"000", 7, "007"},
        {"0\" lots\"", 5, "5 lots"},      {"[<0]\\(0\\);0", -3, "(-3)"},     {"[=0]\"none\";0", 0, "none"},
        {"[<>0]0;\"zero\"", 0, "zero"},   {"[<=10]\"low\";\"high\"", 10, "low"}, {"[>5]0", 3, "3"},
    };
    for (const FormatCase& c : cases) {
        ChartNumberFormat format;
        // The assert ends the whole test at the first format that fails to parse, while a wrong
        // text below lets the later cases run.
        ASSERT_TRUE(format.Parse(QString::fromUtf8(c.format))) << c.format;
        EXPECT_EQ(format.Format(c.value), QString::fromUtf8(c.text)) << c.format << " " << c.value;
    }
}

TEST(ChartNumberFormat, AMalformedFormatWritesPlainNumbers)
{
    const char* malformed[] = {"[>=abc]0", "[colour]0.0", "0.0\\", "[>=1000", "\"open", "0]", "0.0.0",
                               "[>1][<2]0", "0 x 0", "[multiplier]0", "000000000000000000000000000000000000000"};
    for (const char* text : malformed) {
        ChartNumberFormat format;
        EXPECT_FALSE(format.Parse(QString::fromUtf8(text))) << text;
        // A failed parse must still leave a usable object, so 1500 comes out unscaled and
        // undecorated.
        EXPECT_TRUE(format.IsPlain()) << text;
        EXPECT_EQ(format.Format(1500), QStringLiteral("1500")) << text;
    }
    ChartNumberFormat empty;
    // Parsing a null string succeeds yet leaves the format plain, so IsPlain alone does not reveal
    // a parse failure.
    EXPECT_TRUE(empty.Parse(QString()));
    EXPECT_TRUE(empty.IsPlain());
    // A good format replaced by a bad one is plain again.
    ChartNumberFormat replaced;
    ASSERT_TRUE(replaced.Parse(QStringLiteral("0.0\\M")));
    EXPECT_FALSE(replaced.Parse(QStringLiteral("[?]")));
    // Had the first format survived, this would read "2.5M".
    EXPECT_EQ(replaced.Format(2.5), QStringLiteral("2.5"));
}

}  // namespace
