// Printing a list: the print file's bytes (byte-order mark once, lines appended), a file that cannot be
// opened, the printer's pages in a PDF (rows per page, no second header), the column widths, the
// print command as [Print] chooses, the print dialog and a failing print.
#include "toolkit/tests/ListOutputSupport.h"

#include "toolkit/output/ListPrint.h"
#include "toolkit/output/PrintFile.h"
#include "toolkit/output/PrintFont.h"
#include "toolkit/output/PrintFontSettings.h"
#include "toolkit/output/PrintSettings.h"

#include "link/Link.h"
#include "link/XHandle.h"
#include "platform/comm/LarnixLog.h"
#include "platform/ui/Print.h"
#include "tables/ExchangeClock.h"
#include "tables/QuoteItem.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>

namespace {

using namespace list_output_test;

// A fixed time, so the stamp in the printed header can be compared byte for byte: these values
// come out as "06/01/31 09:05:07", day first and the year in two digits.
Moment TestClock()
{
    return Moment{2031, 1, 6, 9, 5, 7, 0};
}

// Each test starts with a table of two rows, a layout of two columns and a print file path in the
// settings. The fixture owns the table and layout; List() hands out raw pointers to them, so its
// result must not outlive the test.
class ListPrint : public ListOutputTest {
protected:
    void SetUp() override
    {
        ListOutputTest::SetUp();
        // The clock is set globally, not per list, so TearDown has to put it back to null or later
        // tests would print with the fixed time.
        SetExchangeClock(&TestClock);
        table_ = MakeTable(QStringLiteral("Quote"));
        layout_ = MakeLayout({QStringLiteral("Code"), QStringLiteral("Price")}, {0, DT_RIGHT | DT_NOCLIP});
        table_->Add({QStringLiteral("NWND"), QStringLiteral("101.25")});
        table_->Add({QStringLiteral("ACME"), QStringLiteral("54.10")});
        printFile_ = FilePath(QStringLiteral("print.txt"));
        // PrintToFile takes no path. It finds the file through this setting, which is how later
        // tests redirect a print or make it fail.
        Set(PRINT_SECTION, QStringLiteral("Filename"), printFile_);
    }
    void TearDown() override
    {
        SetExchangeClock(nullptr);
        ListOutputTest::TearDown();
    }
    ListContents List() { return ListContents{table_.get(), layout_.get(), nullptr, nullptr}; }

    std::unique_ptr<TextTable> table_;
    std::unique_ptr<CSizeInfoEx> layout_;
    QString printFile_;
};

// Every cell is followed by the separator, the last one too, hence the blank before each row's
// line end. The header has its time stamp after the last separator and nothing behind it. An empty
// line closes each print, so appended prints stay apart.
const QString kPrintedList = QStringLiteral("Code Price 06/01/31 09:05:07\r\nNWND 101.25 \r\nACME 54.10 \r\n\r\n");

TEST_F(ListPrint, AnEmptyPrintFileGetsTheByteOrderMarkBeforeTheFirstHeaderAndASecondPrintAppends)
{
    BoxRecorder boxes;
    ASSERT_TRUE(PrintToFile(List()));
    // The length 2 is given because these are raw bytes, the UTF-16 little-endian mark. The text
    // after it is encoded the same way, so the whole file is compared and not just its readable
    // part.
    const QByteArray once = QByteArray("\xFF\xFE", 2) + Utf16Le(kPrintedList);
    EXPECT_EQ(ReadBytes(printFile_), once);
    ASSERT_TRUE(PrintToFile(List()));
    EXPECT_EQ(ReadBytes(printFile_), once + Utf16Le(kPrintedList)) << "appended, without a second mark";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ListPrint, TheSeparatorComesFromTheSettingsWithoutItsQuotes)
{
    // The stored value keeps its quotes so that a lone blank or an empty separator can be told
    // from a missing one. With the two quotes and nothing between them, the cells run together as
    // "NWND101.25" and no blank trails.
    const struct {
        const char* stored;
        const char* line;
    } cases[] = {{"\";\"", "NWND;101.25;\r\n"}, {"\" \"", "NWND 101.25 \r\n"}, {"\"\"", "NWND101.25\r\n"}};
    for (const auto& c : cases) {
        // Printing appends, so without the removal the file would still hold the lines of the
        // cases before.
        QFile::remove(printFile_);
        Set(PRINT_SECTION, QStringLiteral("Separator"), QString::fromLatin1(c.stored));
        ASSERT_TRUE(PrintToFile(List()));
        EXPECT_TRUE(ReadBytes(printFile_).contains(Utf16Le(QString::fromLatin1(c.line)))) << c.stored;
    }
    // A missing key differs from an empty quoted value: it falls back to one blank, while the
    // quoted one above gives no separator at all.
    GetProfileWriter().DeleteProfileKey(PRINT_SECTION, QStringLiteral("Separator"));
    EXPECT_EQ(ReadPrintSeparator(), QStringLiteral(" ")) << "one blank without the key";
}

TEST_F(ListPrint, APrintFileThatCannotBeOpenedShowsCantOpenFileAndLeavesWhatWasWritten)
{
    ASSERT_TRUE(PrintToFile(List()));
    const QByteArray before = ReadBytes(printFile_);
    ASSERT_TRUE(QDir().mkpath(FilePath(QStringLiteral("folder"))));
    // Four ways to fail: no name, a name that is a folder, a file in a folder that does not exist,
    // and a file that is already open. The last must stay last, as the check for it compares with
    // the path of the good file.
    const QString cases[] = {QString(), FilePath(QStringLiteral("folder")), FilePath(QStringLiteral("gone/print.txt")),
                             printFile_};
    for (const QString& name : cases) {
        Set(PRINT_SECTION, QStringLiteral("Filename"), name);
        // The last case: the file held by another print meanwhile.
        std::unique_ptr<CPrintFile> holder;
        // The constructor opens whatever file the settings name, so it has to run after Set. The
        // holder lives until the end of the pass and keeps the file open while PrintToFile tries
        // it.
        if (name == printFile_)
            holder = std::make_unique<CPrintFile>();
        // A new recorder in each pass makes the count of one box hold for that case alone.
        BoxRecorder boxes;
        EXPECT_FALSE(PrintToFile(List())) << name.toStdString();
        ASSERT_EQ(boxes.boxes.size(), 1u) << name.toStdString();
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Can't open file"));
        EXPECT_EQ(boxes.boxes[0].type, MB_OK);
    }
    // Neither the failed prints nor the holder's opening and closing of the file added a byte. An
    // open without a print leaves a file that already has content as it was.
    EXPECT_EQ(ReadBytes(printFile_), before);
    // The file class itself reports a failed open by throwing; the message box and the false
    // result seen above come from PrintToFile.
    EXPECT_THROW(
        {
            Set(PRINT_SECTION, QStringLiteral("Filename"), QString());
            CPrintFile none;
        },
        CFileException);
}

TEST_F(ListPrint, AColumnIsAsWideAsItsCaptionOrItsLongestTextAndOnly64ArePrinted)
{
    auto layout = MakeLayout({QStringLiteral("Instr"), QStringLiteral("A long caption"), QStringLiteral("P")});
    auto table = MakeTable();
    table->Add({QStringLiteral("NWND"), QStringLiteral("x"), QStringLiteral("101.25")});
    table->Add({QStringLiteral("BOND2031"), QStringLiteral(""), QStringLiteral("9")});
    // Widths are counted in characters, the larger of caption and longest cell: "BOND2031" gives 8
    // over "Instr" with 5, "A long caption" gives 14 over "x", and "101.25" gives 6 over "P".
    EXPECT_EQ(PrintColumnWidths(ListContents{table.get(), layout.get(), nullptr, nullptr}),
              (std::vector<int>{8, 14, 6}));

    QStringList many;
    for (int i = 0; i < 70; ++i)
        many << QStringLiteral("C%1").arg(i);
    auto wide = MakeLayout(many);
    EXPECT_EQ(PrintColumnWidths(ListContents{table.get(), wide.get(), nullptr, nullptr}).size(), 64u);
}

// The pages of a PDF file: Qt writes each page as a dictionary of type /Page.
int PdfPageCount(const QString& path)
{
    // Latin-1 turns each byte into one character, so the binary streams in the PDF cannot upset
    // the search.
    const QString pdf = QString::fromLatin1(ReadBytes(path));
    // The excluded "s" keeps the /Pages node, the root of the page tree, out of the count.
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// A PDF printer whose page holds exactly `lines` lines of the print font, without margins.
std::unique_ptr<PrinterDc> PrinterOfLines(const QString& pdf, int lines)
{
    auto dc = std::make_unique<PrinterDc>(PrinterSetup{QString(), pdf, 1, true, false});
    const CPrintFont font(*dc);
    const Font previous = dc->SelectObject(font);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    // The print font is a local that goes away on return while the device context lives on, so the
    // old font must be selected again first.
    dc->SelectObject(previous);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    const double dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // The extra half line absorbs the rounding from pixels to points in either direction. With a
    // line of 100 pixels at 600 dpi, 50 lines give 50.5 * 100 * 72 / 600 = 606 points.
    const double heightPoints = (lines + 0.5) * lineHeight * 72.0 / dpi;
    dc->Printer()->setPageLayout(QPageLayout(QPageSize(QSizeF(400, heightPoints), QPageSize::Point),
                                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const int height = dc->GetDeviceCaps(VERTRES);
    // These two checks prove that exactly the wanted number of whole lines fits. They are EXPECT
    // and not ASSERT because gtest's ASSERT macros can only be used in functions returning void.
    EXPECT_GE(height, lines * lineHeight);
    EXPECT_LT(height, (lines + 1) * lineHeight);
    return dc;
}

TEST_F(ListPrint, OneHundredTwentyRowsOnPagesOfFiftyLinesPrint46Then50WithoutASecondHeader)
{
    auto table = MakeTable();
    for (int i = 0; i < 120; ++i)
        table->Add({QStringLiteral("R%1").arg(i), QString::number(i)});
    const QString pdf = FilePath(QStringLiteral("list.pdf"));
    const auto dc = PrinterOfLines(pdf, 50);
    SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
    const std::vector<int> pages = PrintListPages(*dc, ListContents{table.get(), layout_.get(), nullptr, nullptr});
    SetLoginNames(QString(), QString());
    EXPECT_EQ(pages, (std::vector<int>{46, 50, 24})) << "lines 4 to 49, then 0 to 49 of the next page";
    EXPECT_EQ(dc->PagesEnded(), 3);
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

TEST(ListPrintBands, ColumnsGoSideBySideWhileThePageHoldsThemWhole)
{
    using Cells = std::vector<std::vector<int>>;  // per band: left, right of each column in turn
    // The gap counts only between columns, not after the last: 10 + 2 + 10 + 2 + 10 = 34 fits a
    // page of 34, and at 33 the third column opens a new band at 0. A column wider than the page
    // is cut to it and shares its band with no other.
    const struct {
        const char* what;
        std::vector<int> widths;
        int gap;
        int page;
        Cells bands;
    } cases[] = {
        {"three fit exactly", {10, 10, 10}, 2, 34, {{0, 10, 12, 22, 24, 34}}},
        {"a pixel short: the third goes on", {10, 10, 10}, 2, 33, {{0, 10, 12, 22}, {0, 10}}},
        {"a column wider than the page alone, cut to it", {5, 50, 5}, 1, 20, {{0, 5}, {0, 20}, {0, 5}}},
        {"no page width: one band", {300, 300}, 4, 0, {{0, 300, 304, 604}}},
        {"no columns", {}, 4, 100, {}},
    };
    for (const auto& c : cases) {
        Cells got;
        // The counter runs on across the bands, so a column that is skipped, repeated or out of
        // order fails here.
        int column = 0;
        for (const PrintBand& band : PrintColumnBands(c.widths, c.gap, c.page)) {
            got.emplace_back();
            for (const PrintedColumn& printed : band) {
                EXPECT_EQ(printed.column, column++) << c.what;
                got.back().push_back(printed.left);
                got.back().push_back(printed.right);
            }
        }
        EXPECT_EQ(got, c.bands) << c.what;
    }
}

// A list as wide as a trades list on a narrow page, in a monospaced print font and in a proportional one
// (where "X" is narrower than a "W"): every caption whole inside the page, each column once, the bands
// printed one after the other with all their rows.
TEST_F(ListPrint, AListWiderThanThePageIsPrintedInBandsOfWholeColumns)
{
    const QStringList captions{QStringLiteral("Moment"),   QStringLiteral("Instr"),     QStringLiteral("Act"),
                               QStringLiteral("Quantity"), QStringLiteral("Price"),     QStringLiteral("Amount"),
                               QStringLiteral("Firm"),     QStringLiteral("WWWW"),      QStringLiteral("Settlement"),
                               QStringLiteral("Customer"), QStringLiteral("Trade No"),  QStringLiteral("Info")};
    auto layout = MakeLayout(captions);
    auto table = MakeTable();
    for (int i = 0; i < 60; ++i) {
        QStringList row;
        for (int c = 0; c < captions.size(); ++c)
            row << (c == 0 ? QStringLiteral("06/01/31 09:%1").arg(i, 2, 10, QLatin1Char('0')) : QStringLiteral("%1").arg(i * 7 + c));
        table->Add(row);
    }
    const ListContents list{table.get(), layout.get(), nullptr, nullptr};
    // Faces the project installs, so that the test measures the same on every machine.
    for (const char* face : {"DejaVu Sans Mono", "DejaVu Sans"}) {
        // The face must be set before the printer is made, since PrinterOfLines sizes the page by
        // the line height of the font the settings give.
        Set(PRINT_SECTION, QStringLiteral("Font"), QString::fromLatin1(face));
        const QString pdf = FilePath(QStringLiteral("wide %1.pdf").arg(QString::fromLatin1(face)));
        const auto dc = PrinterOfLines(pdf, 50);
        const int pageWidth = dc->GetDeviceCaps(HORZRES);

        std::vector<PrintBand> bands;
        {
            // The font is selected while the bands are computed and the captions measured, so both
            // use the same widths. The inner scope ends before PrintListPages, which is called
            // with the previous font back in place.
            const CPrintFont font(*dc);
            const Font previous = dc->SelectObject(font);
            bands = PrintColumnBands(*dc, list);
            int next = 0;
            for (const PrintBand& band : bands) {
                ASSERT_FALSE(band.empty()) << face;
                for (const PrintedColumn& c : band) {
                    EXPECT_EQ(c.column, next++) << face;
                    const QString caption = captions[c.column];
                    EXPECT_GE(c.left, 0) << face << " " << caption.toStdString();
                    EXPECT_LE(c.right, pageWidth) << face << " " << caption.toStdString();
                    EXPECT_LE(dc->GetTextExtent(caption).cx, c.right - c.left)
                        << face << " " << caption.toStdString() << " cut in its cell";
                }
            }
            EXPECT_EQ(next, captions.size()) << face << ": every column printed";
            dc->SelectObject(previous);
        }
        // Guards the test itself: if all columns fitted in one band, the checks on splitting would
        // pass without testing anything.
        EXPECT_GT(bands.size(), 1u) << face << ": the list is wider than the page";

        const std::vector<int> pages = PrintListPages(*dc, list);
        std::vector<int> expected;
        // Each band starts on a new page with its own header, so its 60 rows fall into 46 and 14.
        // Two bands would give 46, 14, 46, 14.
        for (std::size_t b = 0; b < bands.size(); ++b)
            expected.insert(expected.end(), {46, 14});
        EXPECT_EQ(pages, expected) << face << ": each band's rows from line 4 of its first page";
        EXPECT_EQ(PdfPageCount(pdf), static_cast<int>(expected.size())) << face;
    }
}

// A fixed-pitch face whose advance on the printer is a fraction of a pixel: "Average" is wider than seven
// times the rounded width of "X". Every caption and cell still fits its column, which a column sized as
// characters times that width does not.
TEST_F(ListPrint, AFixedPitchFaceWithFractionalAdvancesKeepsEveryCaptionAndCellWhole)
{
    const QStringList captions{QStringLiteral("Tick"), QStringLiteral("Average"), QStringLiteral("Instr")};
    auto layout = MakeLayout(captions);
    auto table = MakeTable();
    table->Add({QStringLiteral("1"), QStringLiteral("101.250"), QStringLiteral("BQANO33")});
    table->Add({QStringLiteral("12"), QStringLiteral("99.5"), QStringLiteral("NWND")});
    const ListContents list{table.get(), layout.get(), nullptr, nullptr};
    Set(PRINT_SECTION, QStringLiteral("Font"), QStringLiteral("DejaVu Sans Mono"));

    bool fractional = false;
    // Whether an advance is fractional depends on size and resolution, so the sizes are tried in
    // turn up to the first that shows it.
    for (int size = 7; size <= 16 && !fractional; ++size) {
        Set(PRINT_SECTION, QStringLiteral("Size"), QString::number(size));
        const auto dc = PrinterOfLines(FilePath(QStringLiteral("fractional.pdf")), 50);
        const CPrintFont font(*dc);
        const Font previous = dc->SelectObject(font);
        const int charWidth = dc->GetTextExtent(QStringLiteral("X")).cx;
        // With an advance of 10.4 pixels, for example, "X" measures 10 but the seven letters of
        // "Average" about 73, more than 7 * 10 = 70.
        for (const QString& text : {captions[0], captions[1], QStringLiteral("BQANO33")})
            fractional = fractional || dc->GetTextExtent(text).cx > text.size() * charWidth;
        if (fractional) {
            for (const PrintBand& band : PrintColumnBands(*dc, list)) {
                for (const PrintedColumn& c : band) {
                    EXPECT_LE(dc->GetTextExtent(captions[c.column]).cx, c.right - c.left)
                        << "size " << size << ": caption " << captions[c.column].toStdString() << " cut";
                    // SelectItem makes the row current for DisplayText and returns false past the
                    // last one, which ends the loop.
                    for (int row = 0; list.data->SelectItem(row); ++row)
                        EXPECT_LE(dc->GetTextExtent(list.DisplayText(c.column)).cx, c.right - c.left)
                            << "size " << size << ": row " << row << " of " << captions[c.column].toStdString();
                }
            }
        }
        dc->SelectObject(previous);
    }
    // Without this the test would pass unchecked if no size had a fractional advance, because the
    // column checks run only when one is found.
    ASSERT_TRUE(fractional) << "no size from 7 to 16 points gave this face a fractional advance on the printer";
}

TEST_F(ListPrint, TheCommandPrintsWhereThePrintSettingsSay)
{
    // The two settings are independent: with both on, the list is appended to the file and the
    // dialog comes up as well; with both off, nothing happens.
    const struct {
        int file;
        int hardcopy;
        bool appended;
        bool printDialog;
    } cases[] = {{1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}, {0, 0, false, false}};
    for (const auto& c : cases) {
        QFile::remove(printFile_);
        Set(PRINT_SECTION, QStringLiteral("File"), QString::number(c.file));
        Set(PRINT_SECTION, QStringLiteral("Hardcopy"), QString::number(c.hardcopy));
        int printDialogs = 0;
        // The hook counts the print dialog and cancels it, so no case reaches a printer. Other
        // modal requests get no answer from it.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::CommonDialog && r.name == u"Print") {
                ++printDialogs;
                return IDCANCEL;
            }
            return std::nullopt;
        });
        PrintListCommand(List());
        EXPECT_EQ(QFileInfo::exists(printFile_), c.appended) << c.file << c.hardcopy;
        EXPECT_EQ(printDialogs, c.printDialog ? 1 : 0) << c.file << c.hardcopy;
    }
}

TEST_F(ListPrint, ThePrintDialogsPrinterGetsTheListAndCancelPrintsNothing)
{
    const QString pdf = FilePath(QStringLiteral("chosen.pdf"));
    DWORD flags = 0;
    bool confirm = false;
    // One hook serves both prints: it cancels while confirm is false and accepts once the test
    // sets it. The flags are stored before that choice, so the cancelled print already delivers
    // them.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::CommonDialog || r.name != u"Print")
            return std::nullopt;
        flags = r.type;
        if (!confirm)
            return IDCANCEL;
        // The reply already carries the dialog's values, so it is copied and only the output file
        // is replaced.
        QVariantMap chosen = r.reply.toMap();
        chosen[QStringLiteral("outputFile")] = pdf;
        r.reply = chosen;
        return IDOK;
    });
    EXPECT_FALSE(PrintList(List()));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(flags & PD_NOSELECTION) << "no choice of printing a selection";
    EXPECT_TRUE(flags & PD_USEDEVMODECOPIESANDCOLLATE);
    confirm = true;
    EXPECT_TRUE(PrintList(List()));
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// A table object whose second row cannot be shown: its display text throws as a bad rate does.
class BrokenTable : public TextTable {
public:
    void GetDisplayText(int column, QString& text) const override
    {
        // The first row still prints, so the failure comes in the middle of a document that has
        // already been started.
        if (m_current.id == 2)
            throw XHandle(2, 22, "CurRate");
        TextTable::GetDisplayText(column, text);
    }
};

TEST_F(ListPrint, AFailingPrintWritesTheDiagnosticAndAbandonsTheDocument)
{
    const QString log = FilePath(QStringLiteral("larnix.log"));
    larnix::SetLogFile(log.toStdString());
    WholeTable<BrokenTable> table;
    table.Add({QStringLiteral("NWND"), QStringLiteral("1")});
    table.Add({QStringLiteral("ACME"), QStringLiteral("2")});
    const QString pdf = FilePath(QStringLiteral("broken.pdf"));
    PrinterDc dc(PrinterSetup{QString(), pdf, 1, true, false});
    // The exception does not leave PrintListPages. It returns an empty list, not the count of rows
    // printed before the failure.
    EXPECT_TRUE(PrintListPages(dc, ListContents{&table, layout_.get(), nullptr, nullptr}).empty());
    // Logging is turned away from the file before it is read, which also keeps later tests from
    // writing to it.
    larnix::SetLogFile({});
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(log)).contains(QStringLiteral("List printing error\n")));
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "the abandoned document leaves no file";
}

}  // namespace
