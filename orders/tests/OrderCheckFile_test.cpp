// The rules file: how each line is read, how a rule is written back, the ids, and what a file that
// cannot be read or written does to the rules.
#include "orders/OrderCheckDSource.h"
#include "orders/OrderCheckItem.h"

#include "orders/tests/OrderCheckTestSupport.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using order_check_test::OrderCheckFileTest;

// Parses bytes held in memory and writes each rule back, so one comparison covers reading and
// writing, and also the number and order of the rules. What the written form rounds away cannot be
// seen here: 1.23456 and 1.23 give the same line.
std::vector<std::string> FormattedLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (const COrderCheckItem& rule : COrderCheckDSource::ParseFile(bytes))
        lines.push_back(rule.FormatLine());
    return lines;
}

// Each case gives the file's bytes and the lines its rules are written back as. An empty list
// means that no rule came out, while a rule without limits still gives its name, a blank and CR
// LF.
TEST(OrderCheckFile, ReadsEachLineAsTheRulesFileHasAlwaysBeenRead)
{
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because one case holds a NUL byte in its
        // middle and the length has to survive it.
        std::string file;
        std::vector<std::string> rules;  // each rule as it is written back
    };
    // Eight characters over the 32 that a name keeps.
    const std::string forty(40, 'N');
    // In the first case everything is one line: the LF does not end it, "B" is no key, and PW=2
    // replaces PW=1. In the NUL case 7 characters, the NUL and 24 z's make exactly 32 bytes, so
    // the z's are lost with their piece and " AW=2" opens the next one, which is read. The X after
    // \xC4 is no hex digit, so the escape ends there.
    const Case cases[] = {
        {"LF alone ends no line", "\"A\" PW=1\n\"B\" PW=2\n", {"\"A\"  PriceWarning=2.00\r\n"}},
        {"a semicolon before the quote disables", ";\"A\" PW=5", {";\"A\"  PriceWarning=5.00\r\n"}},
        {"a blank after the semicolon leaves no name", "; \"A\" PW=5", {}},
        {"an unquoted name before a blank", "ALFA PW=5", {"\"ALFA\"  PriceWarning=5.00\r\n"}},
        {"a lone word has no blank after it", "ALFA", {}},
        {"a quoted name keeps its blank", "\"Group 1\" PW=5", {"\"Group 1\"  PriceWarning=5.00\r\n"}},
        {"an unclosed quote gives no name", "\"Group 1 PW=5", {}},
        {"an empty quoted name", "\"\" PW=5", {}},
        {"40 characters are cut to 32", forty + " QW=1", {"\"" + std::string(32, 'N') + "\"  QuantityWarning=1\r\n"}},
        {"a key twice keeps the later", "A PW=5 PW=7", {"\"A\"  PriceWarning=7.00\r\n"}},
        {"a value that is no number sets nothing", "A PW=5x AW=1", {"\"A\"  AmountWarning=1.00\r\n"}},
        {"a bad later value keeps the earlier", "A PW=5 PW=x", {"\"A\"  PriceWarning=5.00\r\n"}},
        {"two equals signs set nothing", "A PW==5 QW=1=2", {"\"A\" \r\n"}},
        {"keys are exact in case", "A pw=5 PriceWARNING=5", {"\"A\" \r\n"}},
        {"other keys are ignored", "A Price=5 QR=9", {"\"A\"  QuantityReject=9\r\n"}},
        {"short keys are read and written long", "A PW=1 AW=2 QW=3 PR=4 AR=5 QR=6",
         {"\"A\"  PriceWarning=1.00 AmountWarning=2.00 QuantityWarning=3 PriceReject=4.00 AmountReject=5.00 "
          "QuantityReject=6\r\n"}},
        {"a price with more decimals is written with two", "A PW=1.23456", {"\"A\"  PriceWarning=1.23\r\n"}},
        {"a comma is a point", "A PW=1,5", {"\"A\"  PriceWarning=1.50\r\n"}},
        {"half a piece rounds up", "A QW=12.5", {"\"A\"  QuantityWarning=13\r\n"}},
        {"a negative amount keeps its sign", "A AR=-5", {"\"A\"  AmountReject=-5.00\r\n"}},
        {"a negative price is no number", "A PR=-5", {"\"A\" \r\n"}},
        {"blanks around the line", "  \t\"A\"   PW=5  \t", {"\"A\"  PriceWarning=5.00\r\n"}},
        {"empty and ignored lines", "\r\n\r\n; \r\nA\r\n", {}},
        {"the code page's characters", "\"\xC4X\" PW=1", {"\"\xC4X\"  PriceWarning=1.00\r\n"}},
        {"a NUL ends its 32-byte piece only", std::string("A PW=1 ", 7) + std::string(1, '\0') + std::string(24, 'z') +
                                                  " AW=2",
         {"\"A\"  PriceWarning=1.00 AmountWarning=2.00\r\n"}},
    };
    // EXPECT lets the remaining cases run after one fails, and the case's own words say which it
    // was.
    for (const Case& c : cases)
        EXPECT_EQ(FormattedLines(c.file), c.rules) << c.what;
}

TEST(OrderCheckFile, WritesTheLineOfAPriceWarningExactly)
{
    COrderCheckItem rule;
    rule.name = QStringLiteral("ALFA");
    ASSERT_TRUE(rule.SetLimitText(COrderCheckItem::kPriceWarning, QStringLiteral("5")));
    EXPECT_EQ(rule.FormatLine(), "\"ALFA\"  PriceWarning=5.00\r\n");
    // Disabling only puts the semicolon in front; the limit stays in the rule and is still
    // written.
    rule.enabled = 0;
    EXPECT_EQ(rule.FormatLine(), ";\"ALFA\"  PriceWarning=5.00\r\n");
}

// Writing and reading back is not lossless: 0.004 counts as a set limit in memory, is written as
// 0.00, and a zero read from the file is an unset limit, so the second pass writes the name alone.
TEST(OrderCheckFile, APriceBelowHalfACentIsWrittenAsZeroAndReadBackUnset)
{
    const std::vector<std::string> written = FormattedLines("A PW=0.004");
    // ASSERT, because written[0] is used next and must exist.
    ASSERT_EQ(written, (std::vector<std::string>{"\"A\"  PriceWarning=0.00\r\n"}));
    EXPECT_EQ(FormattedLines(written[0]), (std::vector<std::string>{"\"A\" \r\n"}));
}

TEST(OrderCheckFile, ShowsEachLimitAsTheFileWritesItAndNothingWhenUnset)
{
    const std::vector<COrderCheckItem> rules = COrderCheckDSource::ParseFile(";\"G1\" PW=1.005 AR=1234.5 QR=7");
    ASSERT_EQ(rules.size(), 1u);
    // Column 0 is a blank for this disabled rule, column 1 the name, and columns 2 to 7 the limits
    // in the order the file writes them: the three warnings, then the three rejects. 1.005 shows
    // as 1.01, since a half rounds up.
    const char* expected[] = {" ", "G1", "1.01", "", "", "", "1234.50", "7"};
    for (int column = 0; column < 8; ++column) {
        // A new string for each column, so no text carries over from the one before.
        QString text;
        rules[0].GetColumnText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(expected[column])) << column;
    }
    // Column 8 is past the last one; the caller's text must stay as it was rather than be emptied.
    QString untouched = QStringLiteral("kept");
    rules[0].GetColumnText(8, untouched);
    EXPECT_EQ(untouched, QStringLiteral("kept"));
}

TEST_F(OrderCheckFileTest, TheRulesFileStaysInTheStartDirectoryWhenTheCurrentDirectoryChanges)
{
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // Has to run while the test's directory is the current one, since that is the directory the
    // path must keep.
    ResolveOrderCheckFilePath();
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QDir::setCurrent(dir_.filePath(QStringLiteral("elsewhere"))));
    // Asked for while "elsewhere" is current: a path worked out only now would lie in that folder
    // and differ from RulesPath().
    const QString resolved = GetOrderCheckFilePath();
    QDir::setCurrent(previous);
    EXPECT_EQ(resolved, RulesPath());
}

TEST_F(OrderCheckFileTest, RuleIdsAreLinePositionsWithTheirGapsAndANewRuleComesAfterTheLargest)
{
    // Positions count from 0 and skipped lines count too: the empty line is 0, A is 1, ";junk" is
    // 2 and gives no rule, the next empty line is 3 and B is 4. The next id is therefore 5, not 3.
    WriteRules("\r\nA PW=1\r\n;junk\r\n\r\nB PW=2\r\n");
    WholeTable<COrderCheckDSource> rules;
    ASSERT_TRUE(rules.IsLoaded());
    std::vector<int> ids;
    for (const COrderCheckItem& rule : rules.Rows())
        ids.push_back(rule.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));
    EXPECT_EQ(rules.NextRuleId(), 5);
    // With no rows there is no largest id, and numbering starts at 1.
    rules.Release();
    EXPECT_EQ(rules.NextRuleId(), 1) << "no rules";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OrderCheckFileTest, SaveWritesTheRulesNormalisedAndAMissingFileIsCreated)
{
    {
        // The inner block ends this table before the file is rewritten below, so the second table
        // starts from the new contents.
        WholeTable<COrderCheckDSource> rules;
        EXPECT_TRUE(rules.IsLoaded()) << "a missing file is an empty rule table";
        EXPECT_EQ(rules.GetCount(), 0);
        ASSERT_TRUE(rules.Save());
    }
    EXPECT_TRUE(QFile::exists(RulesPath()));
    EXPECT_EQ(ReadRules(), QByteArray());

    // Saving keeps only what the reader understood: "junk" goes, the second line goes because the
    // blank after its semicolon leaves no name, and the price is cut to two decimals. The last
    // line ends in LF alone and is written with CR LF.
    WriteRules("ALFA PW=1.23456 QW=3 junk\r\n; \"B\" PR=2\r\n\"G 1\" AR=1000\n");
    WholeTable<COrderCheckDSource> rules;
    ASSERT_TRUE(rules.Save());
    EXPECT_EQ(ReadRules(), QByteArray("\"ALFA\"  PriceWarning=1.23 QuantityWarning=3\r\n\"G 1\"  AmountReject=1000.00\r\n"));
    // A successful save empties the table, so rules needed afterwards have to be loaded again.
    EXPECT_FALSE(rules.IsLoaded()) << "a saved table is done with";
    EXPECT_EQ(rules.GetCount(), 0);
    EXPECT_FALSE(QFile::exists(RulesPath() + QStringLiteral(".new")));
}

TEST_F(OrderCheckFileTest, AFailedSaveReportsItKeepsTheRulesAndLeavesTheOldFileWhole)
{
    // Short keys on purpose: a save would turn them into the long form, so equal bytes at the end
    // prove the old file was not rewritten.
    const QByteArray old("A PW=1\r\nB PW=2\r\n");
    WriteRules(old);
    WholeTable<COrderCheckDSource> rules;
    // The rules are in memory before the save is blocked, so the count after it shows that they
    // were kept.
    ASSERT_EQ(rules.GetCount(), 2);
    // The new file cannot be made where it must go.
    ASSERT_TRUE(QDir().mkdir(RulesPath() + QStringLiteral(".new")));
    QString error;
    EXPECT_FALSE(rules.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    // Unlike after a successful save, the rules stay loaded and nothing entered is lost.
    EXPECT_EQ(rules.GetCount(), 2);
    EXPECT_TRUE(rules.IsLoaded());
    EXPECT_EQ(ReadRules(), old);
}

// A missing file counts as an empty rule table, so a path that merely does not exist would not
// fail. One case puts a directory at the path, the other puts a plain file where the path needs a
// folder.
TEST_F(OrderCheckFileTest, AFileThatCannotBeReadLeavesTheTableNotLoadedAndSaysSoOnce)
{
    struct Case {
        const char* what;
        bool directory;  // read fails; else open fails
    };
    for (const Case c : {Case{"the read fails", true}, Case{"the open fails", false}}) {
        // The counts below are for one case, so the boxes of the previous one must go.
        boxes.clear();
        const QString path = c.directory ? dir_.filePath(QStringLiteral("rules-dir"))
                                         : dir_.filePath(QStringLiteral("plain/OrderCheck.txt"));
        if (c.directory)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            WriteFileBytes(dir_.filePath(QStringLiteral("plain")), "not a folder");
        SetOrderCheckFilePath(path);
        WholeTable<COrderCheckDSource> shown;
        EXPECT_FALSE(shown.IsLoaded()) << c.what;
        EXPECT_FALSE(shown.IsSynchronized()) << c.what;
        EXPECT_FALSE(shown.LoadError().isEmpty()) << c.what;
        // Asking for the state and the error several times above adds no further box.
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, shown.LoadError());
        // With Keep the table fails in the same way but stays silent, so the count is still the 1
        // left by the table before it.
        WholeTable<COrderCheckDSource> kept(COrderCheckDSource::FileErrors::Keep);
        EXPECT_FALSE(kept.IsLoaded()) << c.what;
        EXPECT_EQ(boxes.size(), 1u) << "a check shows no box: " << c.what;
    }
}

TEST_F(OrderCheckFileTest, AnAmountLimitOverAGroupOfTwoPriceCurrenciesIsDroppedWithItsLine)
{
    UseIssues({{"ALFA1", "A", "USD"}, {"BETA2", "A", "EUR"}, {"GAMA3", "B", "USD"}});
    // Only "Mixed" spans two price currencies. "Dollars" spans two listings but one currency, and
    // a group of one member or none cannot be mixed.
    AddGroup("Mixed", {QStringLiteral("ALFA1"), QStringLiteral("BETA2")});
    AddGroup("Dollars", {QStringLiteral("ALFA1"), QStringLiteral("GAMA3")});
    AddGroup("One", {QStringLiteral("BETA2")});
    AddGroup("None", {});
    WriteRules("  \"Mixed\" AW=100 \r\n\"Mixed\" PW=5 AR=0\r\n\"Dollars\" AR=100\r\n\"One\" AW=1\r\n\"None\" AW=1\r\n"
               "\"Mixed\" AR=-3\r\n");
    WholeTable<COrderCheckDSource> rules;
    QStringList names;
    for (const COrderCheckItem& rule : rules.Rows())
        names << rule.name + QString::number(rule.id);
    EXPECT_EQ(names, (QStringList{"Mixed1", "Dollars2", "One3", "None4", "Mixed5"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error: Heterogeneous Group"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error when reading OrderCheck.txt:\n   \"Mixed\" AW=100 \n\nGroup includes "
                                            "instruments with different quotation currency. String ignored."));
    // Masked, because the type may carry other flags, such as the buttons, beside the icon.
    EXPECT_EQ(boxes[0].type & MB_ICONWARNING, MB_ICONWARNING);
}

}  // namespace
