/*
 * Checks printing into PDF files through a printer device context. The fixture points the printer
 * set-up at a file in a temporary folder, and the tests make the calls in the order a document
 * needs: StartDoc, then StartPage and EndPage around each page, then EndDoc. Results are judged by
 * return values and by the file itself, through its page count or its absence. A separate test
 * covers the choice of a default file name.
 */
#include "platform/ui/Print.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Searches the raw file for page objects. The lookahead keeps out "/Type /Pages", the node that
// groups them. A file that cannot be opened gives -1, which differs from a document with 0 pages.
int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so binary streams in the file cannot upset the
    // search.
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(text.count(page));
}

// A printer set-up that prints into a PDF file in a fresh folder.
struct PdfPrinting : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setup.outputFileName = folder.filePath(QStringLiteral("list.pdf"));
    }
    QTemporaryDir folder;
    PrinterSetup setup;
};

Font PrinterFont(const Dc& dc)
{
    // The list's printer font: 10 points of Courier New, in tenths of a point for the printer.
    LOGFONT lf;
    lf.lfHeight = 100;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(lf, QStringLiteral("Courier New"));
    Font font;
    // The font is made for the given device, so its size follows the printer's resolution.
    font.CreatePointFontIndirect(lf, dc.Device());
    return font;
}

}  // namespace

TEST_F(PdfPrinting, AListLongerThanAPageBreaksIntoPagesAsTheLinesRunOut)
{
    auto dc = CreatePrinterDC(setup);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(dc->IsPrintingToFile());
    ASSERT_GT(dc->StartDoc(QStringLiteral("KVZ List")), 0);
    // The font must be selected before measuring, since the line height and character width below
    // come from it.
    dc->SelectObject(PrinterFont(*dc));
    TEXTMETRIC tm;
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    const int lh = tm.tmHeight + tm.tmExternalLeading;
    const int cw = dc->GetTextExtent(QStringLiteral("X")).cx;
    const int pageHeight = dc->GetDeviceCaps(VERTRES);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), dc->GetDeviceCaps(LOGPIXELSX));
    ASSERT_GT(lh, 0);
    ASSERT_GT(pageHeight, 20 * lh);

    // Title, a header band, then one row per line from line 4; a new page when the next line
    // would not fit, continuing at line 0.
    const int rows = 200;
    ASSERT_GT(dc->StartPage(), 0);
    RECT title{0, 0, 40 * cw, lh};
    dc->DrawText(QStringLiteral("14/12/26 10:00   trader"), &title, DT_SINGLELINE | DT_NOPREFIX);
    RECT header{0, 2 * lh, 10 * cw, 3 * lh};
    dc->DrawText(QStringLiteral("Code"), &header, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    dc->MoveTo(0, 3 * lh + 1);
    dc->LineTo(10 * cw, 3 * lh + 1);
    int line = 4;
    int pages = 1;
    for (int row = 0; row < rows; ++row) {
        if (line * lh > pageHeight - lh) {
            ASSERT_GT(dc->EndPage(), 0);
            ASSERT_GT(dc->StartPage(), 0);
            line = 0;
            ++pages;
        }
        RECT cell{0, line * lh, 10 * cw, (line + 1) * lh};
        dc->DrawText(QStringLiteral("ROW%1").arg(row), &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ++line;
    }
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    // The lines a page holds, from the page height alone.
    const int linesPerPage = (pageHeight - lh) / lh + 1;
    const int firstPageRows = linesPerPage - 4;
    // The first page loses four lines to the title and header, and the rest is rounded up. With 50
    // lines a page, 46 rows go on the first page and 154 remain: (154 + 49) / 50 = 4, so 5 pages.
    const int expected = 1 + (rows - firstPageRows + linesPerPage - 1) / linesPerPage;
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(dc->PagesEnded(), expected);
    EXPECT_EQ(CountPdfPages(setup.outputFileName), expected);
}

TEST_F(PdfPrinting, PageCallsOutsideADocumentFail)
{
    PrinterDc dc(setup);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    EXPECT_EQ(dc.EndPage(), SP_ERROR);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    ASSERT_GT(dc.StartDoc(QStringLiteral("doc")), 0);
    EXPECT_EQ(dc.StartDoc(QStringLiteral("again")), SP_ERROR);
    EXPECT_EQ(dc.EndPage(), SP_ERROR);  // no page started
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);  // one page at a time
    EXPECT_GT(dc.EndDoc(), 0);           // ends the open page too
    // One page in the file shows that the refused calls added none.
    EXPECT_EQ(CountPdfPages(setup.outputFileName), 1);
}

TEST_F(PdfPrinting, AnAbortedOrEmptyDocumentLeavesNoFile)
{
    {
        // Each context lives in its own block, so it is destroyed before the file is looked for.
        PrinterDc dc(setup);
        ASSERT_GT(dc.StartDoc(QStringLiteral("doc")), 0);
        dc.StartPage();
        dc.TextOut(0, 0, QStringLiteral("half"));
        EXPECT_GT(dc.AbortDoc(), 0);
    }
    EXPECT_FALSE(QFile::exists(setup.outputFileName));
    {
        PrinterDc dc(setup);
        ASSERT_GT(dc.StartDoc(QStringLiteral("doc")), 0);
        dc.EndDoc();
    }
    EXPECT_FALSE(QFile::exists(setup.outputFileName));
    {
        PrinterDc dc(setup);  // dropped in the middle: aborted
        ASSERT_GT(dc.StartDoc(QStringLiteral("doc")), 0);
        dc.StartPage();
    }
    EXPECT_FALSE(QFile::exists(setup.outputFileName));
}

TEST_F(PdfPrinting, AnOutputThatCannotBeWrittenFailsTheDocument)
{
    setup.outputFileName = folder.filePath(QStringLiteral("missing/folder/list.pdf"));
    PrinterDc dc(setup);
    EXPECT_EQ(dc.StartDoc(QStringLiteral("doc")), SP_ERROR);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
}

TEST(Print, TheDefaultPdfFileNeverOverwritesAnEarlierPrintAndIsAPlainName)
{
    // A home without a documents folder: the files go to the home folder.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The environment belongs to the whole process, so the old value is put back at the end.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const QString first = DefaultPdfFileName(QStringLiteral("KVZ List"));
    EXPECT_TRUE(first.endsWith(QStringLiteral("/KVZ List.pdf")));
    // Creates an empty file under the first name, so that the next call has to choose another.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_TRUE(DefaultPdfFileName(QStringLiteral("KVZ List")).endsWith(QStringLiteral("/KVZ List (2).pdf")));
    // The leading dots go, and the slashes and the colon become underscores.
    const QString odd = DefaultPdfFileName(QStringLiteral("../a/b:c"));
    EXPECT_TRUE(odd.endsWith(QStringLiteral("/_a_b_c.pdf"))) << odd.toStdString();
    EXPECT_TRUE(DefaultPdfFileName(QString()).endsWith(QStringLiteral("/Document.pdf")));
    qputenv("HOME", oldHome);
}

TEST_F(PdfPrinting, ThePrinterFontIsFixedPitchSoThatColumnsMeasuredInCharactersLineUp)
{
    PrinterDc dc(setup);
    dc.SelectObject(PrinterFont(dc));
    EXPECT_EQ(dc.GetTextExtent(QStringLiteral("iiii")).cx, dc.GetTextExtent(QStringLiteral("WWWW")).cx);
    // 10 points at the printer's resolution.
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Height without internal leading is the em size. The 100 is in tenths of a point, 720 to the
    // inch: at 600 dots per inch, 100 * 600 / 720 rounds to 83.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, MulDiv(100, dc.GetDeviceCaps(LOGPIXELSY), 720));
}
