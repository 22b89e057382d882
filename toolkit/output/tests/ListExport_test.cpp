// The list export: file names, cell names, the CSV text and bytes, the workbook read back, and the
// spreadsheet application failing at each step, with the dialogs and boxes answered through the hook.
#include "toolkit/tests/ListOutputSupport.h"
#include "toolkit/tests/XlsxReader.h"

#include "toolkit/output/ExcelAutomation.h"
#include "toolkit/output/ExcelCellNames.h"
#include "toolkit/lists/ListColumnSets.h"
#include "toolkit/output/ListExport.h"
#include "toolkit/output/XlsxWorkbook.h"

#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteDataSource.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>

namespace {

using namespace list_output_test;

// The steps of the application's use, in the order the export takes them.
enum class Step { None, Resolve, Create, Workbooks, Add, Sheet, Cell, Save };

// The built-in application that fails at one step, and a record of the calls it got.
class ScriptedApplication final : public ExcelApplication {
public:
    ScriptedApplication(Step failAt, QStringList& calls) : m_failAt(failAt), m_calls(calls) {}

    // The call is recorded first, and the inner application is not reached when this is the step
    // that fails.
    bool GetWorkbooks() override { return Call(Step::Workbooks, "Workbooks") && m_inner.GetWorkbooks(); }
    bool AddWorkbook(int templateKind) override
    {
        return Call(Step::Add, "Add " + QString::number(templateKind)) && m_inner.AddWorkbook(templateKind);
    }
    bool GetSheet(int index) override { return Call(Step::Sheet, "Sheets " + QString::number(index)) && m_inner.GetSheet(index); }
    bool SetRangeText(const QString& range, const QString& text) override
    {
        m_calls << "Range " + range;
        // A3 is the first cell of the second data row, since row 1 holds the captions. The failure
        // therefore comes after some cells have been written.
        if (m_failAt == Step::Cell && range == u"A3:A3")
            return Refuse("the cell is locked");
        return m_inner.SetRangeText(range, text);
    }
    bool SetDisplayAlerts(bool show) override { return m_inner.SetDisplayAlerts(show); }
    bool SetDefaultSaveFormat(int fileFormat) override { return m_inner.SetDefaultSaveFormat(fileFormat); }
    bool SaveAs(const QString& path, int fileFormat) override
    {
        // This step leaves a reason, unlike the steps before the cells, because its message box
        // quotes LastError.
        if (!Call(Step::Save, "SaveAs " + QString::number(fileFormat)))
            return Refuse("the disk is full");
        return m_inner.SaveAs(path, fileFormat);
    }
    void Quit() override
    {
        m_calls << "Quit";
        m_inner.Quit();
    }
    // A scripted reason goes before that of the inner application, which knows nothing of the
    // pretended failure.
    QString LastError() const override { return m_error.isEmpty() ? m_inner.LastError() : m_error; }

private:
    // Notes the call even when it is about to fail. With Step::None no call matches, so everything
    // goes on to the inner application.
    bool Call(Step step, const QString& name)
    {
        m_calls << name;
        return step != m_failAt;
    }
    bool Refuse(const char* reason)
    {
        m_error = QString::fromLatin1(reason);
        return false;
    }

    Step m_failAt;
    QStringList& m_calls;
    CXlsxApplication m_inner;
    QString m_error;
};

// Put in place of the spreadsheet application for the test's life.
class ScriptedExcel final : public ExcelProvider {
public:
    // SetExcelProvider hands back the provider it replaces, which the destructor puts back, so
    // nested or successive tests do not see this one.
    explicit ScriptedExcel(Step failAt = Step::None) : m_failAt(failAt), m_previous(SetExcelProvider(this)) {}
    ~ScriptedExcel() override { SetExcelProvider(m_previous); }

    int ResolveProgId(const QString& progId) override
    {
        calls << "Resolve " + progId;
        return m_failAt == Step::Resolve ? kNotRegistered : 0;
    }
    std::unique_ptr<ExcelApplication> CreateApplication(int& error) override
    {
        calls << "Create";
        error = m_failAt == Step::Create ? kAccessDenied : 0;
        // A failing creation returns no application, so nothing is there to quit and "Create"
        // stays the last call.
        if (error)
            return nullptr;
        return std::make_unique<ScriptedApplication>(m_failAt, calls);
    }

    // As decimal ints the two codes are -2147221005 and -2147024891, the numbers shown in the
    // message boxes.
    static constexpr int kNotRegistered = static_cast<int>(0x800401F3u);
    static constexpr int kAccessDenied = static_cast<int>(0x80070005u);
    // Shared by reference with the application made here, so the calls to both stand in one
    // sequence. The provider has to outlive that application.
    QStringList calls;

private:
    Step m_failAt;
    ExcelProvider* m_previous;
};

// Gives each test an empty table named "Quote" and a layout showing Code and Price. Tests add the
// rows they need.
class ListExport : public ListOutputTest {
protected:
    void SetUp() override
    {
        ListOutputTest::SetUp();
        table_ = MakeTable(QStringLiteral("Quote"));
        layout_ = MakeLayout({QStringLiteral("Code"), QStringLiteral("Price")});
    }
    // Points at the fixture's table and layout without owning them, so rows added later are seen
    // through it as well.
    ListContents List() { return ListContents{table_.get(), layout_.get(), nullptr, nullptr}; }

    std::unique_ptr<TextTable> table_;
    std::unique_ptr<CSizeInfoEx> layout_;
};

// A reader of the CSV text as a spreadsheet reads it: fields end at ';', lines at a line feed, a
// field in double quotes may hold both and "" for a quote.
std::vector<QStringList> ReadCsv(const QString& text)
{
    std::vector<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the index steps over the second:
            // "say ""hi""" in its outer quotes reads back as say "hi".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            // A field is stored at its semicolon, not here. This fits the exported text, where the
            // last field of a line has a semicolon too; storing here would add an empty field to
            // each line.
            lines.push_back(fields);
            fields.clear();
        } else {
            field += c;
        }
    }
    return lines;
}

TEST(ExcelCellNames, ColumnsAreBijectiveBase26Letters)
{
    // The letters have no zero digit, so AA follows Z. There are 26 names of one letter and 676 of
    // two, which makes 701 the last of two letters (ZZ) and 702 the first of three.
    const struct {
        int column;
        const char* name;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExcelColumnName(c.column), QString::fromLatin1(c.name)) << c.column;
        EXPECT_EQ(ExcelColumnIndex(QString::fromLatin1(c.name)), c.column) << c.name;
    }
    // Naming a column and reading the name back must give the same index, well past the last
    // worksheet column, XFD (16383).
    for (int column = 0; column < 20000; ++column)
        ASSERT_EQ(ExcelColumnIndex(ExcelColumnName(column)), column);
    EXPECT_EQ(ExcelColumnName(-1), QString());
    // Refused are the empty name, a small letter, a digit, a letter outside A to Z and a name
    // whose index is too large for an int.
    for (const char* bad : {"", "a", "A1", "ÄB", "AAAAAAAAAAAAAAAA"})
        EXPECT_EQ(ExcelColumnIndex(QString::fromUtf8(bad)), -1) << bad;
    int row = 0;
    int column = 0;
    // The row comes back as written, counted from 1, and the column counted from 0: AA27 gives 27
    // and 26.
    EXPECT_TRUE(ParseExcelCell(u"AA27", row, column));
    EXPECT_EQ(row, 27);
    EXPECT_EQ(column, 26);
    // Among these are a row zero, a leading zero, a sign, letters after the digits and a row
    // number too large for an int.
    for (const char16_t* bad : {u"", u"A", u"7", u"A0", u"A07", u"A-1", u"a1", u"A1B", u"A99999999999"})
        EXPECT_FALSE(ParseExcelCell(bad, row, column)) << QString::fromUtf16(bad).toStdString();
}

TEST_F(ListExport, ProposesTheTablesNameOrTableWithEachFormatsExtensionAndFilter)
{
    WholeTable<CQuoteBidDataSource> book;
    CQuoteSizeInfo bookLayout;
    // Made without a name, so the proposal falls back to "Table".
    const auto unnamed = MakeTable();
    const struct {
        CFEDataObject* data;
        const CSizeInfoBase* layout;
        const char* csv;
        const char* workbook;
    } cases[] = {
        {&book, &bookLayout, "Quote.csv", "Quote.xlsx"},
        {unnamed.get(), layout_.get(), "Table.csv", "Table.xlsx"},
    };
    // Stands in for the application just to record calls; its list must still be empty after both
    // exports were cancelled in the file dialog.
    ScriptedExcel excel;
    for (const auto& c : cases) {
        const ListContents list{c.data, c.layout, nullptr, nullptr};
        // Built without a path, it answers the file dialogs with a cancel and keeps what they
        // proposed.
        DialogAnswers cancel;
        EXPECT_FALSE(ExportCsv(list));
        EXPECT_FALSE(ExportXls(list));
        ASSERT_EQ(cancel.proposed.size(), 2u);
        EXPECT_EQ(cancel.proposed[0], QString::fromLatin1(c.csv));
        EXPECT_EQ(cancel.filters[0], QStringLiteral("CSV|*.csv||"));
        EXPECT_EQ(cancel.proposed[1], QString::fromLatin1(c.workbook));
        EXPECT_EQ(cancel.filters[1], QStringLiteral("XLSX|*.xlsx||"));
        EXPECT_TRUE(cancel.boxes.empty()) << "a cancelled dialog ends the export silently";
    }
    EXPECT_TRUE(excel.calls.isEmpty()) << "nothing is started before a file is chosen";
}

TEST_F(ListExport, CsvOfCodeAndPriceIsTwoLinesOfUtf16WithASemicolonAfterEveryField)
{
    table_->Add({QStringLiteral("NWND"), QStringLiteral("101.25")});
    const QString path = FilePath(QStringLiteral("Quote.csv"));
    DialogAnswers answers(path);
    ASSERT_TRUE(ExportCsv(List()));
    // The expected bytes cover the whole file, so a byte-order mark, a carriage return or a
    // missing last semicolon would each show as a difference.
    EXPECT_EQ(ReadBytes(path), Utf16Le(QStringLiteral("Code;Price;\nNWND;101.25;\n")))
        << "UTF-16LE, no byte-order mark, no carriage return";
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(ListExport, CellsThatWouldShiftOrSplitARowAreQuotedAndReadBackWhole)
{
    // A semicolon, a line feed, a carriage return or a quote brings the quotes on. The comma in
    // the last case does not, because it separates nothing here.
    const struct {
        const char16_t* cell;
        const char16_t* written;
    } cases[] = {
        {u"plain", u"plain"},
        {u"a;b", u"\"a;b\""},
        {u"two\nlines", u"\"two\nlines\""},
        {u"cr\rhere", u"\"cr\rhere\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"", u""},
        {u"Zürich, 5%", u"Zürich, 5%"},
    };
    for (const auto& c : cases) {
        const auto table = MakeTable();
        table->Add({QString::fromUtf16(c.cell), QStringLiteral("1")});
        QString text;
        BuildText(ListContents{table.get(), layout_.get(), nullptr, nullptr}, text, QLatin1Char(';'));
        const QString expected = QStringLiteral("Code;Price;\n") + QString::fromUtf16(c.written) + QStringLiteral(";1;\n");
        EXPECT_EQ(text, expected) << QString::fromUtf16(c.cell).toStdString();
        // Reading the text back shows that the cell stays one field and the row one line, whatever
        // the cell holds.
        const std::vector<QStringList> lines = ReadCsv(text);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], QStringList({QString::fromUtf16(c.cell), QStringLiteral("1")}));
    }
}

TEST_F(ListExport, CaptionsAreQuotedAsCellsAreAndHiddenColumnsStayOut)
{
    auto layout = MakeLayout({QStringLiteral("Code"), QStringLiteral("Bid;Ask"), QStringLiteral("Memo")});
    // Takes Memo out of the shown columns while the row still carries its text, so "hidden" would
    // appear if the export went by cells instead of shown columns.
    layout->GetShownColumns().erase(layout->GetShownColumns().begin() + 2);
    table_->Add({QStringLiteral("NWND"), QStringLiteral("1;2"), QStringLiteral("hidden")});
    QString text;
    BuildText(ListContents{table_.get(), layout.get(), nullptr, nullptr}, text, QLatin1Char(';'));
    EXPECT_EQ(text, QStringLiteral("Code;\"Bid;Ask\";\nNWND;\"1;2\";\n"));
}

TEST_F(ListExport, WithoutTheSpreadsheetApplicationTheCommandWritesCsvNeverAWorkbook)
{
    ScriptedExcel missing(Step::Resolve);
    EXPECT_FALSE(IsExcelApplicationAvailable());
    // The question above has itself resolved the name. The record is emptied so that the last
    // check counts the command's own calls.
    missing.calls.clear();
    table_->Add({QStringLiteral("NWND"), QStringLiteral("101.25")});
    // No extension is given, so the file is looked for at "out.csv".
    const QString path = FilePath(QStringLiteral("out"));
    DialogAnswers answers(path);
    ExportList(List());
    ASSERT_EQ(answers.filters.size(), 1u);
    EXPECT_EQ(answers.filters[0], QStringLiteral("CSV|*.csv||"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".csv")), Utf16Le(QStringLiteral("Code;Price;\nNWND;101.25;\n")))
        << "the default extension is added";
    // One resolve and no "Create": the command asks whether the application exists and then takes
    // the CSV way.
    EXPECT_EQ(missing.calls, QStringList{QStringLiteral("Resolve Excel.Application")}) << "never started";
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(ListExport, TheCommandNeedsRowsAndTheBuiltInApplicationWritesAWorkbook)
{
    EXPECT_TRUE(IsExcelApplicationAvailable());
    const QString path = FilePath(QStringLiteral("Quote.xlsx"));
    DialogAnswers answers(path);
    // The table has no rows yet, and the command must then not even open the file dialog.
    EXPECT_FALSE(CanExportList(List()));
    ExportList(List());
    EXPECT_TRUE(answers.proposed.empty()) << "an empty list exports nothing";
    EXPECT_FALSE(CanExportList(ListContents{table_.get(), nullptr, nullptr, nullptr}));

    table_->Add({QStringLiteral("NWND"), QStringLiteral("101.25")});
    ASSERT_TRUE(CanExportList(List()));
    ExportList(List());
    ASSERT_EQ(answers.filters.size(), 1u);
    EXPECT_EQ(answers.filters[0], QStringLiteral("XLSX|*.xlsx||"));
    const xlsx_test::Worksheet sheet = xlsx_test::ReadFirstWorksheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_EQ(sheet.Text(QStringLiteral("A1")), QStringLiteral("Code"));
    // B2 is the Price of the first data row, one below the captions.
    EXPECT_EQ(sheet.Text(QStringLiteral("B2")), QStringLiteral("101.25"));
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(ListExport, EachFailingStepOfTheApplicationShowsItsBoxAndWritesNothing)
{
    for (int i = 0; i < 3; ++i)
        table_->Add({QStringLiteral("C%1").arg(i), QStringLiteral("%1.5").arg(i)});
    const QString path = FilePath(QStringLiteral("Quote.xlsx"));
    const struct {
        Step step;
        const char* box;
        UINT icon;
        // Resolve and Create fail before an application exists, so they end the record themselves.
        // From Workbooks on, the application has been made and must be quit.
        const char* lastCall;
    } cases[] = {
        {Step::Resolve, "Excel.Application not found. (-2147221005)", MB_ICONERROR, "Resolve Excel.Application"},
        {Step::Create, "Can't load Excel. (-2147024891)", MB_ICONERROR, "Create"},
        {Step::Workbooks, "Can't get  Exel.Workbooks", MB_ICONERROR, "Quit"},
        {Step::Add, "Can't add WorkSheet to Workbooks.", MB_ICONERROR, "Quit"},
        {Step::Sheet, "Can't activate Exel.Workbooks.", MB_ICONERROR, "Quit"},
        {Step::Cell, "Can't write to file <%1>\r\nthe cell is locked\r\n", 0, "Quit"},
        {Step::Save, "Can't write to file <%1>\r\nthe disk is full\r\n", 0, "Quit"},
    };
    for (const auto& c : cases) {
        ScriptedExcel excel(c.step);
        DialogAnswers answers(path);
        EXPECT_FALSE(ExportXls(List()));
        ASSERT_EQ(answers.boxes.size(), 1u) << static_cast<int>(c.step);
        const QString box = QString::fromLatin1(c.box);
        // Two of the texts name the file. Calling arg on a text without a place for it would print
        // a Qt warning.
        EXPECT_EQ(answers.boxes[0].text, box.contains(QStringLiteral("%1")) ? box.arg(path) : box);
        // Compares just the icon bits: the boxes for a failed start carry the error icon, those
        // for a failed write do not.
        EXPECT_EQ(answers.boxes[0].type & MB_ICONERROR, c.icon);
        EXPECT_EQ(answers.boxes[0].caption, QStringLiteral("Karvel Vantor"));
        EXPECT_FALSE(QFileInfo::exists(path)) << static_cast<int>(c.step);
        ASSERT_FALSE(excel.calls.isEmpty());
        EXPECT_EQ(excel.calls.back(), QString::fromLatin1(c.lastCall)) << "the application is quit";
        // Relies on the order of the enum: the steps up to Sheet come before the first cell.
        if (c.step <= Step::Sheet) {
            EXPECT_FALSE(excel.calls.join(QLatin1Char(',')).contains(QStringLiteral("Range")))
                << "no cell is written after a failed start";
        }
    }
    // The same export with no failing step, to show that the failures above came from the script
    // and that the calls run in the expected order.
    ScriptedExcel excel;
    DialogAnswers answers(path);
    EXPECT_TRUE(ExportXls(List()));
    EXPECT_EQ(excel.calls.mid(0, 6), (QStringList{"Resolve Excel.Application", "Create", "Workbooks", "Add -4167",
                                                  "Sheets 1", "Range A1:A1"}));
    EXPECT_TRUE(excel.calls.contains(QStringLiteral("SaveAs -4143")));
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ListExport, AWorkbookThatCannotBeSavedThereSaysWhyAndLeavesTheOldFile)
{
    table_->Add({QStringLiteral("NWND"), QStringLiteral("101.25")});
    // The parent folder does not exist, so the workbook is assembled in the temporary folder and
    // fails when it is moved to its place.
    const QString missingFolder = FilePath(QStringLiteral("gone/Quote.xlsx"));
    DialogAnswers answers(missingFolder);
    EXPECT_FALSE(ExportXls(List()));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.startsWith(QStringLiteral("Can't write to file <%1>\r\n").arg(missingFolder)));
    // The text compared with has an empty reason, so a longer box must hold one. The wording
    // itself depends on the system and is not compared.
    EXPECT_GT(answers.boxes[0].text.size(), QStringLiteral("Can't write to file <%1>\r\n\r\n").arg(missingFolder).size())
        << "with the system's reason";

    // A folder stands at the chosen path, which a rename of a file cannot replace.
    const QString folder = FilePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkpath(folder));
    answers.SetPath(folder);
    answers.boxes.clear();
    EXPECT_FALSE(ExportXls(List()));
    EXPECT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "a folder is never replaced";

    // The CSV export must report a missing folder in the same form, although it writes without the
    // spreadsheet application.
    const QString csv = FilePath(QStringLiteral("gone/Quote.csv"));
    answers.SetPath(csv);
    answers.boxes.clear();
    EXPECT_FALSE(ExportCsv(List()));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.startsWith(QStringLiteral("Can't write to file <%1>\r\n").arg(csv)));
    EXPECT_TRUE(answers.boxes[0].text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(ListExport, TheBuiltInApplicationWritesOneCellAtATimeInRowOrder)
{
    CXlsxApplication excel;
    EXPECT_FALSE(excel.SetRangeText(QStringLiteral("A1:A1"), QStringLiteral("x"))) << "no workbook yet";
    EXPECT_FALSE(excel.AddWorkbook(1)) << "only a workbook of one worksheet";
    ASSERT_TRUE(excel.AddWorkbook(xlWBATWorksheet));
    EXPECT_FALSE(excel.GetSheet(2));
    ASSERT_TRUE(excel.GetSheet(1));
    // Row 2 is begun here. Its cells may come in any column order, as A2 after B2 shows, but row 1
    // counts as left although nothing was written to it.
    EXPECT_TRUE(excel.SetRangeText(QStringLiteral("B2:B2"), QStringLiteral("b")));
    EXPECT_TRUE(excel.SetRangeText(QStringLiteral("A2:A2"), QStringLiteral("a"))) << "the same row, further left";
    EXPECT_FALSE(excel.SetRangeText(QStringLiteral("A1:A1"), QStringLiteral("late"))) << "a row already left";
    EXPECT_FALSE(excel.LastError().isEmpty());
    // Two ranges of two cells, a malformed name, the row after the last (1048576) and the column
    // after the last (XFD).
    for (const char* range : {"A3:B3", "A3:A4", "3A", "A1048577:A1048577", "XFE3:XFE3"})
        EXPECT_FALSE(excel.SetRangeText(QString::fromLatin1(range), QStringLiteral("x"))) << range;
    EXPECT_TRUE(excel.SetRangeText(QStringLiteral("XFD1048576:XFD1048576"), QStringLiteral("corner")));
    // The format is refused before the workbook is closed, so the save that follows still finds it
    // open.
    EXPECT_FALSE(excel.SaveAs(FilePath(QStringLiteral("old.xls")), 56)) << "no other file format";
    const QString path = FilePath(QStringLiteral("cells.xlsx"));
    ASSERT_TRUE(excel.SaveAs(path, xlWorkbookNormal));
    EXPECT_FALSE(excel.SaveAs(path, xlWorkbookNormal)) << "the workbook went with its first save";
    const xlsx_test::Worksheet sheet = xlsx_test::ReadFirstWorksheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // Just B2, A2 and the corner cell; the refused writes have left nothing behind.
    EXPECT_EQ(sheet.cells.size(), 3);
    EXPECT_EQ(sheet.Text(QStringLiteral("A2")), QStringLiteral("a"));
    EXPECT_EQ(sheet.Text(QStringLiteral("XFD1048576")), QStringLiteral("corner"));
}

TEST_F(ListExport, TextsThatLookLikeNumbersDatesOrFormulasArriveAsText)
{
    // Each of these would change if a spreadsheet interpreted it: "0012" would lose its zeros,
    // "=1+2" would be calculated. The last holds a control character, which the library escapes,
    // and a literal "_x0041_", which must not come back as "A".
    const QStringList odd = {QStringLiteral("0012"),    QStringLiteral("1/2/2031"),  QStringLiteral("=1+2"),
                             QStringLiteral("'quoted"), QStringLiteral("a<b&c>\"d"), QStringLiteral("Zürich Ωmega"),
                             QStringLiteral("two\nlines"), QStringLiteral(" padded "), QStringLiteral("bell\x01tab\t_x0041_")};
    for (const QString& text : odd)
        table_->Add({text, QStringLiteral("-5.00")});
    table_->Add({QString(), QStringLiteral("empty code")});
    const QString path = FilePath(QStringLiteral("odd.xlsx"));
    DialogAnswers answers(path);
    ASSERT_TRUE(ExportXls(List()));
    const xlsx_test::Worksheet sheet = xlsx_test::ReadFirstWorksheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    for (qsizetype i = 0; i < odd.size(); ++i) {
        // The captions take row 1, so text i stands in row i + 2.
        const QString a = QStringLiteral("A%1").arg(i + 2);
        EXPECT_EQ(sheet.Text(a), odd[i]);
        // "n" is the type of a numeric cell. The price column is checked as well, since "-5.00"
        // reads as a number.
        EXPECT_NE(sheet.cells.value(a).type, QStringLiteral("n")) << a.toStdString();
        EXPECT_NE(sheet.cells.value(QStringLiteral("B%1").arg(i + 2)).type, QStringLiteral("n"));
    }
    const QString last = QString::number(odd.size() + 2);
    // The library writes no cell for an empty text without a format, so the reference is absent
    // and not merely blank.
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("A") + last)) << "an empty text leaves the cell empty";
    EXPECT_EQ(sheet.Text(QStringLiteral("B") + last), QStringLiteral("empty code"));
}

TEST_F(ListExport, TheProgressBarCountsTheRowsAndAFilteredRowTakesNoWorksheetRow)
{
    // More rows than 16 bits can count: a truncated maximum would be 70000 - 65536 = 4464.
    for (int i = 0; i < 70000; ++i)
        table_->Add({QStringLiteral("C%1").arg(i), QString::number(i % 3)});
    const QString path = FilePath(QStringLiteral("big.xlsx"));
    DialogAnswers answers(path);
    int asked = 0;
    QPointer<QProgressBar> bar;
    int barMaximum = 0;
    int barValue = 0;
    // The filter is called once for each row while the export runs, which also lets the test look
    // at the progress dialog from inside.
    ASSERT_TRUE(ExportXls(List(), [&] {
        // The dialog is up by the first question, so the search through the top-level windows is
        // made once.
        if (asked++ == 0) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!bar && top->isVisible())
                    bar = top->findChild<QProgressBar*>();
        }
        if (bar) {
            // Copied at each call because the bar no longer exists when the export has returned.
            barMaximum = bar->maximum();
            barValue = bar->value();
        }
        // Refuses the rows whose Price is 0, those where i is divisible by 3: 0, 3 and so on to
        // 69999, 23334 in number.
        return table_->Current().cells.value(1) != u"0";
    }));
    EXPECT_EQ(asked, 70000);
    // Carries out deletions put off with deleteLater, which otherwise wait for the event loop; the
    // pointer is null once the bar is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(bar.isNull()) << "the progress dialog is gone when the export ends";
    EXPECT_EQ(barMaximum, 70000) << "the whole count, not its low 16 bits";
    // Row 69999 is itself refused, so at that last question the 46666 kept rows have been written
    // already.
    EXPECT_EQ(barValue, 70000 - 23334) << "every row written when the last one (refused) was asked";
    const xlsx_test::Worksheet sheet = xlsx_test::ReadFirstWorksheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // C0 is refused, so C1 takes the first row under the captions. C3 is refused as well, and C4
    // follows C2 without a gap.
    EXPECT_EQ(sheet.Text(QStringLiteral("A2")), QStringLiteral("C1"));
    EXPECT_EQ(sheet.Text(QStringLiteral("A3")), QStringLiteral("C2"));
    EXPECT_EQ(sheet.Text(QStringLiteral("A4")), QStringLiteral("C4"));
    const int kept = 70000 - 23334;
    // The 46666 kept rows end in worksheet row 46667 with C69998, the last one not divisible by 3.
    EXPECT_EQ(sheet.Text(QStringLiteral("A%1").arg(kept + 1)), QStringLiteral("C69998"));
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("A%1").arg(kept + 2)));
}

// The instruments of the sandbox exchange in the instruments list's 36 columns.
class WaitableIssues : public CIssuesWideDataObject {
public:
    explicit WaitableIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

// Runs a sandbox exchange on the test data for each test, with a session opened and logged in. The
// order in SetUp matters: the exchange must be running before the session opens, and the login
// comes last.
class SandboxListExport : public ListOutputTest {
protected:
    void SetUp() override
    {
        ListOutputTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox_.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session_.Open(registry_, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox_.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override
    {
        sandbox_.Stop();
        ListOutputTest::TearDown();
    }

    // Declared before the registry, which keeps its address, and therefore destroyed after it.
    AddressWatch watch_;
    StreamRegistry registry_{{}, &watch_};
    SandboxPeer sandbox_{SandboxPeer::ReadAddresses("")};
    stream_test::Session session_;
};

TEST_F(SandboxListExport, WorkbookHoldsTheCaptionsThenTheDisplayTextsAsTextWithColumn27InAA)
{
    WholeTable<WaitableIssues> issues(registry_);
    // The instruments arrive from the exchange after the table is opened; the row count below
    // means nothing before they are complete.
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    CIssueSizeInfo layout;
    layout.LoadColumns(QStringLiteral("ExportTestIssues"));
    ASSERT_EQ(layout.GetColumnCount(), 36);
    const ListContents list{&issues, &layout, nullptr, nullptr};
    const int rows = issues.GetCount();
    ASSERT_GE(rows, 3);

    const QString path = FilePath(QStringLiteral("Issue.xlsx"));
    DialogAnswers answers(path);
    ExportList(list);
    ASSERT_EQ(answers.proposed, std::vector<QString>{QStringLiteral("Issue.xlsx")});
    EXPECT_TRUE(answers.boxes.empty());

    const xlsx_test::Worksheet sheet = xlsx_test::ReadFirstWorksheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // Index 26 is the 27th column, the first whose name has two letters. The literal caption in
    // the next check guards against both sides being wrong alike.
    EXPECT_EQ(sheet.Text(QStringLiteral("AA1")), layout.GetDefinitionCaption(26));
    EXPECT_EQ(sheet.Text(QStringLiteral("AA1")), QStringLiteral("Range rule"));
    int textCells = 0;
    for (int column = 0; column < 36; ++column)
        EXPECT_EQ(sheet.Text(ExcelColumnName(column) + QStringLiteral("1")), list.Caption(column)) << column;
    for (int row = 0; row < rows; ++row) {
        // DisplayText reads the table's current item, so the row has to be selected before its
        // texts are compared.
        ASSERT_TRUE(issues.SelectItem(row));
        for (int column = 0; column < 36; ++column) {
            const QString reference = ExcelColumnName(column) + QString::number(row + 2);
            const QString shown = list.DisplayText(column);
            EXPECT_EQ(sheet.Text(reference), shown) << reference.toStdString();
            // An empty text has no cell in the file and so no type to check.
            if (shown.isEmpty())
                continue;
            ++textCells;
            // A text may stand in the cell itself (inlineStr) or in the table of shared strings
            // (s); both are text to a spreadsheet.
            EXPECT_TRUE(sheet.cells.value(reference).type == u"inlineStr" || sheet.cells.value(reference).type == u"s")
                << reference.toStdString();
        }
    }
    // Without this the comparisons above would also pass on a table of empty texts.
    EXPECT_GT(textCells, rows * 10) << "the instruments fill most of the columns";
    // The rows end in worksheet row rows + 1, so the one after it must hold nothing in column A.
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("A%1").arg(rows + 2)));
}

}  // namespace
