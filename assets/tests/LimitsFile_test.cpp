// The limits file: its lines as the parser reads them, the whole file as the import checks it, and the
// export and the import against the sandbox exchange's Limit table.
#include "assets/LimitsFile.h"
#include "assets/tests/LimitsSandboxTest.h"

#include "link/MomentText.h"
#include "tables/ItemGroup.h"

namespace {

// Firms are keyed by their case-folded name and hold the table's spelling, while groups are keyed
// by the exact name. That is why "gAmMa" is read as GAMMA below but "banks" fails.
LimitsFileNames LimitsSampleNames()
{
    LimitsFileNames names;
    for (const char* firm : {"ALFA", "BETA", "GAMMA"})
        names.firms.emplace(QString::fromLatin1(firm).toCaseFolded(), QString::fromLatin1(firm));
    names.groups.emplace(QStringLiteral("Banks"),
                         std::vector<QString>{QStringLiteral("BETA"), QStringLiteral("GAMMA")});
    return names;
}

// Formats a value under the fixed firm name X, so the expected texts depend on the value alone and
// start with "X," whichever firm or group the parsed line named.
std::string LimitLineText(const CLimitData& v)
{
    CLimitItem item(QStringLiteral("ALFA"), QStringLiteral("X"));
    // Assigns only the CLimitData part of the item; the two firm names given above stay.
    static_cast<CLimitData&>(item) = v;
    return FormatLimitsLine(item);
}

}  // namespace

// Each accepted line is parsed and then written out again, so the table shows both what is let
// through and the form it is normalised to.
TEST(LimitsLine, AcceptsWhatTheExportWritesAndRefusesWhatWouldBeMisapplied)
{
    const LimitsFileNames names = LimitsSampleNames();
    const auto firm = LimitsLineKind::Firm;
    const auto group = LimitsLineKind::Group;
    // The edges lie close together. 1234567890123.00 has 16 characters and passes,
    // 12345678901234.00 has 17 and fails. -0 is read as 0.00 but -5.00 is refused, and 1.005 has
    // one decimal too many. Surplus text after the flags is dropped, so "+-+x" counts as "+-+",
    // and so are fields after the seventh, while too few flags or fields fail the line.
    const struct {
        LimitsLineKind kind;
        const char* line;
        const char* name;  // null: the line fails
        const char* asWritten;
    } cases[] = {
        {firm, "BETA,U,1000000.00,++-,0.00,U,++", "BETA", "X,U,1000000.00,++-,0.00,U,++"},
        {firm, "BETA,u,1000000.00,++-,0.00,U,++", nullptr, nullptr},
        {firm, "BETA,1234567890123.00,0,---,0,0,--", "BETA", "X,1234567890123.00,0.00,---,0.00,0.00,--"},
        {firm, "BETA,12345678901234.00,0,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,0,-5.00,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,-0,0,---,0,0,--", "BETA", "X,0.00,0.00,---,0.00,0.00,--"},
        {firm, "BETA,0,7,---,0,0.5,--", "BETA", "X,0.00,7.00,---,0.00,0.50,--"},
        {firm, "BETA,,0,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,-.,0,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,1.005,0,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,1.2.3,0,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,1e3,0,---,0,0,--", nullptr, nullptr},
        {firm, "BETA,0,0,+-+x,0,0,-+y", "BETA", "X,0.00,0.00,+-+,0.00,0.00,-+"},
        {firm, "BETA,0,0,+-,0,0,--", nullptr, nullptr},
        {firm, "BETA,0,0,+*+,0,0,--", nullptr, nullptr},
        {firm, "BETA,0,0,---,0,0,-", nullptr, nullptr},
        {firm, "BETA,0,0,---,0,0", nullptr, nullptr},
        {firm, "BETA,0,0,---,0,0,--,extra,fields", "BETA", "X,0.00,0.00,---,0.00,0.00,--"},
        {group, "Banks,U,U,+++,U,U,++", "Banks", "X,U,U,+++,U,U,++"},
        {group, "banks,U,U,+++,U,U,++", nullptr, nullptr},
        {group, "Brokers,U,U,+++,U,U,++", nullptr, nullptr},
        {firm, "gAmMa,1,2,+++,3,4,++", "GAMMA", "X,1.00,2.00,+++,3.00,4.00,++"},
        {firm, "GAM,1,2,+++,3,4,++", nullptr, nullptr},
        {firm, ",1,2,+++,3,4,++", nullptr, nullptr},
        {firm, "ZETA,1,2,+++,3,4,++", nullptr, nullptr},
        {firm, "Banks,1,2,+++,3,4,++", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts with a text no case expects, so an accepted line passes only if the parser really
        // wrote the name.
        QString name = QStringLiteral("before");
        CLimitData value;
        const bool parsed = ParseLimitsLine(c.line, c.kind, names, name, value);
        // An assertion rather than an expectation: a line that parsed against the table would
        // otherwise go on to compare with a null name.
        ASSERT_EQ(parsed, c.name != nullptr);
        if (!parsed)
            continue;
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(LimitLineText(value), c.asWritten);
    }
}

TEST(LimitsLine, WritesAmountsWithAPointAndTwoDecimals)
{
    EXPECT_EQ(LimitLineText(MakeLimit("U", "1000000", "++-", "0", "U", "++")), "X,U,1000000.00,++-,0.00,U,++");
    EXPECT_EQ(LimitLineText(MakeLimit("0.5", "12.34", "---", "7", "100", "--")), "X,0.50,12.34,---,7.00,100.00,--");
}

TEST(LimitsFileCheck, ReadsCrLfAndLfLinesSkipsCommentsAndStopsAtAnEmptyLine)
{
    const LimitsFileNames names = LimitsSampleNames();
    // Four lines give three entries, because the one starting with an apostrophe is a comment. The
    // endings are mixed on purpose, and the last line has none at all.
    LimitsFileCheck check = CheckLimitsFile("'a comment\r\nBETA,1,2,+++,3,4,++\n#Banks,U,U,+++,U,U,++\r\n"
                                            "GAMMA,U,U,---,U,U,--",
                                            names);
    EXPECT_FALSE(check.readError);
    EXPECT_TRUE(check.failedLines.empty());
    ASSERT_EQ(check.entries.size(), 3u);
    EXPECT_EQ(check.entries[0].name, QStringLiteral("BETA"));
    EXPECT_EQ(check.entries[1].kind, LimitsLineKind::Group);
    // The entry already carries the group's members, taken from the names passed in, so later
    // steps need not look the group up again.
    EXPECT_EQ(check.entries[1].members, (std::vector<QString>{QStringLiteral("BETA"), QStringLiteral("GAMMA")}));
    EXPECT_EQ(check.entries[2].name, QStringLiteral("GAMMA"));

    check = CheckLimitsFile("BET,1,2,+++,3,4,++\r\n#Brokers,U,U,+++,U,U,++\r\nGAMMA,U,U,---,U,U,--\r\n", names);
    EXPECT_FALSE(check.readError);
    // Failed lines are kept in file order without their line ending and without the "#" of a group
    // line. They are no read error, and the check goes on past them: the second bad line is found
    // too.
    EXPECT_EQ(check.failedLines, (std::vector<std::string>{"BET,1,2,+++,3,4,++", "Brokers,U,U,+++,U,U,++"}));

    // The empty line counts wherever it stands: between two lines, alone, at the end or at the
    // start. A single line ending after the last line is no empty line, as the input above shows.
    for (const char* file : {"BETA,1,2,+++,3,4,++\r\n\r\nGAMMA,U,U,---,U,U,--\r\n", "\n", "BETA,1,2,+++,3,4,++\r\n\r\n",
                             "\r\nBET,bad\r\n"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(CheckLimitsFile(file, names).readError);
    }
    EXPECT_TRUE(CheckLimitsFile("", names).entries.empty());
    EXPECT_FALSE(CheckLimitsFile("", names).readError);
}

// The tests replace the global g_FirmGroup, so it is saved and restored around each of them.
class LimitsFileTest : public LimitsSandboxTest {
protected:
    void SetUp() override
    {
        LimitsSandboxTest::SetUp();
        m_savedGroups = g_FirmGroup;
    }
    void TearDown() override
    {
        g_FirmGroup = m_savedGroups;
        LimitsSandboxTest::TearDown();
    }

    // Only builds the name and creates nothing, which lets a test ask for a file that does not
    // exist.
    QString PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QString Write(const char* name, const QByteArray& bytes) const
    {
        const QString path = PathOf(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    static QByteArray Golden(const char* name)
    {
        return ReadFileBytes(QStringLiteral(VANTOR_TESTDATA_DIR "/limits/") + QString::fromLatin1(name));
    }

    // What an import showed: its message boxes' texts and how often the limits error dialog came up.
    struct Shown {
        QStringList boxes;
        int errorDialogs = 0;
    };
    // The given answer goes to every message box, the closing one included, and the error dialog
    // is always cancelled. Received messages are not cleared here, so a test with several imports
    // sees their limit changes added up.
    Shown Import(const QString& path, int answer = IDOK)
    {
        Shown shown;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::MessageBox) {
                shown.boxes << r.text;
                return answer;
            }
            if (r.kind == ModalKind::Dialog && r.id == IDD_LIMITS_ERR) {
                ++shown.errorDialogs;
                return IDCANCEL;
            }
            return std::nullopt;
        });
        ImportLimits(path, sentNames);
        return shown;
    }

    // Filled by ImportLimits. A name here does not mean the exchange received a change: the round
    // trip below leaves BETA and GAMMA in it with nothing sent.
    std::vector<QString> sentNames;

private:
    std::vector<CItemGroup> m_savedGroups;
};

// Both texts are compared whole with what the program shows, spacing included, so they must change
// together with it.
const QString kQuestion = QStringLiteral("Changing records make take several minutes.");
const QString kSucceeded = QStringLiteral("Import  succeeded");

TEST_F(LimitsFileTest, ExportWritesTheGoldenFileOfTheUsersOwnLimitsAndImportingItBackSendsNothing)
{
    // A fixed time, given to the export and to the expected text alike, so the creation line does
    // not depend on when the test runs.
    const std::time_t now = 1797500000;
    const QString path = PathOf("Limits.csv");
    ExportLimits(path, now);
    QByteArray golden = Golden("ExportALFA.csv");
    // The golden file holds a placeholder for the date, filled in at run time through the
    // program's own formatter.
    golden.replace("@CREATED@", FormatDateTimeText(QStringLiteral("%A, %B %d, %Y, %H:%M"), now).toLatin1());
    EXPECT_EQ(ReadFileBytes(path), golden);
    EXPECT_FALSE(ReadFileBytes(path).contains("ALFA,750000")) << "the counterparty's limit to us stays out";

    const Shown shown = Import(path);
    EXPECT_EQ(shown.boxes, (QStringList{kQuestion, kSucceeded}));
    EXPECT_EQ(shown.errorDialogs, 0);
    // Each line equals what the live table already holds, and an unchanged limit is not sent.
    EXPECT_TRUE(SentLimits().empty());
    EXPECT_EQ(sentNames, (std::vector<QString>{QStringLiteral("BETA"), QStringLiteral("GAMMA")}));
}

TEST_F(LimitsFileTest, AFileAsTheOldWorkstationExportsItImportsWithTheValuesItHolds)
{
    const Shown shown = Import(Write("Old.csv", Golden("OldWorkstation.csv")));
    EXPECT_EQ(shown.boxes, (QStringList{kQuestion, kSucceeded}));
    EXPECT_EQ(SentLimits().size(), 1u) << "GAMMA holds its value already";
    // With one change received in all, this shows that it was BETA's and that the amounts came
    // through with their kopeck-sized digits, 125000.50 and not 125000.
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("2500000.00", "U", "+-+", "0.00", "125000.50", "-+")));
}

TEST_F(LimitsFileTest, AFirmWithoutALineIsClearedUnlessBothFirmsAreBqOrBqbParticipants)
{
    const QByteArray file = "BETA,1000000.00,500000.00,++-,U,250000.00,++\r\n";
    Shown shown = Import(Write("Only.csv", file));
    // value(1) yields an empty text when the second box never came, so a failed import shows up as
    // a mismatch instead of an index out of range.
    EXPECT_EQ(shown.boxes.value(1), kSucceeded);
    // The file repeats the limit BETA already has, so the single change can only be the clearing
    // of GAMMA.
    ASSERT_EQ(SentLimits().size(), 1u);
    EXPECT_TRUE(LimitArrives("GAMMA", CLimitData()));

    // Both BQB: GAMMA's limit stays as it is (set again through the exchange first).
    ASSERT_TRUE(SendLimitChange(MakeLimit("U", "0", "---", "U", "0", "--"), QStringLiteral("GAMMA")));
    // GAMMA must hold a limit again before the second import. Were it still clear, there would be
    // nothing to clear and the check below would pass without testing the exception.
    ASSERT_TRUE(LimitArrives("GAMMA", MakeLimit("U", "0", "---", "U", "0", "--")));
    // BQB stands last in one list and first in the other, so its place among the comma-separated
    // properties must not matter.
    SetFirmProperties("ALFA", "T,BQB");
    SetFirmProperties("GAMMA", "BQB,TM");
    // The change that set GAMMA's limit again was received as well; without this it would be
    // counted as the import's.
    Exchange().ClearReceived();
    shown = Import(Write("Only.csv", file));
    EXPECT_EQ(shown.boxes.value(1), kSucceeded);
    EXPECT_TRUE(SentLimits().empty());
}

TEST_F(LimitsFileTest, AnyLineThatFailsMeansNothingIsSentAndTheErrorDialogShowsTheLoggedLines)
{
    // The BETA line is good and still goes unsent, because the whole file is checked before the
    // first change leaves.
    const Shown shown = Import(Write("Bad.csv", "'header\r\nBETA,1,2,+++,3,4,++\r\nBET,1,2,+++,3,4,++\r\n"
                                                "#Brokers,U,U,+++,U,U,++\r\nGAMMA,u,U,+++,U,U,++\r\n"));
    EXPECT_EQ(shown.boxes, QStringList{kQuestion});
    EXPECT_EQ(shown.errorDialogs, 1);
    EXPECT_TRUE(SentLimits().empty());
    // One log line for each failed line, in file order, with the group line shown without its "#".
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"Can't parse line <BET,1,2,+++,3,4,++>\r\n",
                                            u"Can't parse line <Brokers,U,U,+++,U,U,++>\r\n",
                                            u"Can't parse line <GAMMA,u,U,+++,U,U,++>\r\n"}));
}

TEST_F(LimitsFileTest, AnEmptyLineStopsTheImportBeforeAnythingIsSent)
{
    // The line before the gap is valid, yet not even that one is sent.
    const Shown shown = Import(Write("Gap.csv", "BETA,1,2,+++,3,4,++\r\n\r\nGAMMA,1,2,+++,3,4,++\r\n"));
    EXPECT_EQ(shown.boxes, (QStringList{kQuestion, QStringLiteral("Can't read from file")}));
    EXPECT_EQ(shown.errorDialogs, 0);
    EXPECT_TRUE(SentLimits().empty());
}

TEST_F(LimitsFileTest, CancelAtTheQuestionAndAMissingFileSendNothing)
{
    EXPECT_EQ(Import(Write("Any.csv", "BETA,1,2,+++,3,4,++\r\n"), IDCANCEL).boxes, QStringList{kQuestion});
    // The file is opened before the question is put, so a missing one gives this box alone.
    EXPECT_EQ(Import(PathOf("Missing.csv")).boxes, QStringList{QStringLiteral("Can't open file")});
    EXPECT_TRUE(Import(QString()).boxes.isEmpty());
    EXPECT_TRUE(SentLimits().empty());
}

TEST_F(LimitsFileTest, TheFirstLineForAFirmWinsAndAFirmLineBeatsALaterGroupLine)
{
    // The import resolves "#Banks" through this global, so the group has to be in place before the
    // file is read.
    g_FirmGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("BETA"), QStringLiteral("GAMMA")}}};
    // "beta" claims BETA with 1, 2, 3 and 4 in spite of its case, so the second BETA line with its
    // nines is passed over. Banks then finds BETA taken and gives its fives to GAMMA only, which
    // makes two changes.
    const Shown shown = Import(Write("Order.csv", "beta,1,2,+++,3,4,++\r\nBETA,9,9,+++,9,9,++\r\n"
                                                  "#Banks,5,5,---,5,5,--\r\n"));
    EXPECT_EQ(shown.boxes.value(1), kSucceeded);
    EXPECT_EQ(SentLimits().size(), 2u);
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("1", "2", "+++", "3", "4", "++"))) << "sent as the table spells it";
    EXPECT_TRUE(LimitArrives("GAMMA", MakeLimit("5", "5", "---", "5", "5", "--")));
}

TEST_F(LimitsFileTest, AForbiddenFirmLineIsSkippedSilentlyButAGroupMemberIsRefusedAndLogged)
{
    SetFirmProperties("ALFA", "T,BQ");
    SetFirmProperties("BETA", "T,BQ");
    SetFirmProperties("GAMMA", "T,BQ");
    // Only GAMMA is in the group, so each firm is reached by one kind of line: BETA by its own,
    // GAMMA through Banks. The single log entry can then be told apart by firm.
    g_FirmGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("GAMMA")}}};
    const Shown shown =
        Import(Write("Bq.csv", "BETA,1,2,+++,3,4,++\r\n#Banks,1,2,+++,3,4,++\r\n"));
    EXPECT_EQ(shown.errorDialogs, 1);
    EXPECT_TRUE(SentLimits().empty()) << "BETA skipped, GAMMA refused, neither cleared";
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"<GAMMA>\tGAMMA BQ participant\r\n"}));
}

TEST_F(LimitsFileTest, AnExportedAmountOverSixteenCharactersFailsOnImport)
{
    const std::vector<std::uint32_t> ids = Exchange().FindRows("Limit", "contra_firm", "BETA");
    ASSERT_FALSE(ids.empty());
    std::string error;
    ASSERT_TRUE(Exchange().ChangeRow("Limit", ids[0], {{"total_vol", "12345678901234.00"}}, &error)) << error;
    // The export reads the live table, so the change must have come back from the exchange first;
    // otherwise the old amount would be written.
    ASSERT_TRUE(WaitUntil([&] { return LimitOf("ALFA", "BETA") && LimitOf("ALFA", "BETA")->total_vol[5] != 0; }));
    const QString path = PathOf("Big.csv");
    ExportLimits(path);
    // Fourteen digits, a point and two decimals make 17 characters, one more than the parser
    // takes: the export writes an amount that the import refuses.
    EXPECT_TRUE(ReadFileBytes(path).contains("BETA,12345678901234.00,"));
    const Shown shown = Import(path);
    EXPECT_EQ(shown.errorDialogs, 1);
    EXPECT_TRUE(SentLimits().empty());
}

TEST_F(LimitsFileTest, AnExportThatCannotBeWrittenSaysSo)
{
    BoxRecorder boxes;
    // The folders in between do not exist, so the file cannot be created.
    const QString path = PathOf("no/such/folder/Limits.csv");
    ExportLimits(path);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Can't write to file <%1>").arg(path));
}
