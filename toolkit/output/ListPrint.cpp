/*
 * Prints a list as separated text to a print file, as pages to a printer, or both, as the settings
 * say. For paper, all rows are measured first, the columns are cut into bands that fit the page
 * width, and each band then runs through every row on pages of its own. Each of these passes
 * selects rows from 0 again, moving the table's one current item. A refused page is thrown as an
 * exception up to PrintListPages, which aborts the document and answers an empty result.
 */
#include "toolkit/output/ListPrint.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/output/PrintFile.h"
#include "toolkit/output/PrintFont.h"
#include "toolkit/output/PrintSettings.h"
#include "toolkit/lists/SizeInfoBase.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/MomentText.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Print.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "tables/ExchangeClock.h"
#include "tables/FEDataObject.h"
#include "tables/QuoteItem.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kDocumentName = QStringLiteral("KVZ List");

// DT_NOPREFIX prints an ampersand as itself instead of underlining the next letter. DT_NOCLIP lets
// a centred caption run slightly over its cell without being cut.
constexpr unsigned kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
constexpr unsigned kCellFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// A caption wider than the page itself: its start shown, the rest cut off inside the page.
constexpr unsigned kCutCaptionFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// A page the printer would not start or end stops the document as any other failure does.
void Check(int result)
{
    if (result == SP_ERROR)
        throw std::runtime_error("the printer refused a page");
}

// The widths in characters of the printed columns and, measured with dc when one is given, the widest
// text of each in pixels.
void MeasureColumns(const ListContents& list, const Dc* dc, std::vector<int>& chars, std::vector<int>& pixels)
{
    // Columns past the limit are not measured, and since the bands are built from these widths,
    // they are not printed either.
    const std::size_t columns = static_cast<std::size_t>(std::clamp(list.ShownColumnCount(), 0, kMaxPrintColumns));
    chars.assign(columns, 0);
    pixels.assign(columns, 0);
    const auto measure = [&](std::size_t i, const QString& text) {
        chars[i] = std::max(chars[i], static_cast<int>(text.size()));
        if (dc && !text.isEmpty())
            pixels[i] = std::max(pixels[i], static_cast<int>(dc->GetTextExtent(text).cx));
    };
    for (std::size_t i = 0; i < columns; ++i)
        measure(i, list.Caption(static_cast<int>(i)));
    // No row count is taken: the walk ends at the first row that cannot be selected. It reads
    // every cell, so on a long list this is a full extra pass.
    for (int row = 0; list.data->SelectItem(row); ++row)
        for (std::size_t i = 0; i < columns; ++i)
            measure(i, list.DisplayText(static_cast<int>(i)));
}

// The first page of a band: the clock and the user, the band's captions and the rule under them.
void PrintBandHeader(PrinterDc& dc, const ListContents& list, const PrintBand& band, int lineHeight)
{
    dc.TextOut(0, 0, FormatMomentDateTimeShort(ExchangeClockNow()) + QStringLiteral("   ") + GetLoginUserId());
    for (const PrintedColumn& c : band) {
        RECT cell{c.left, 2 * lineHeight, c.right, 3 * lineHeight};
        const QString caption = list.Caption(c.column);
        const bool wider = dc.GetTextExtent(caption).cx > c.right - c.left;
        dc.DrawText(caption, &cell, wider ? kCutCaptionFormat : kCaptionFormat);
    }
    dc.MoveTo(0, 3 * lineHeight + 1);
    // A band without columns has no last element to ask, so its rule gets no length.
    dc.LineTo(band.empty() ? 0 : band.back().right, 3 * lineHeight + 1);
}

// Every row in the band's columns, from line 4 of a new page; a full page goes on at line 0 of the next.
void PrintBandPages(PrinterDc& dc, const ListContents& list, const PrintBand& band, std::vector<int>& rowsPerPage)
{
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    const int charWidth = dc.GetTextExtent(QStringLiteral("X")).cx;
    const int pageHeight = dc.GetDeviceCaps(VERTRES);

    Check(dc.StartPage());
    rowsPerPage.push_back(0);
    PrintBandHeader(dc, list, band, lineHeight);
    int line = 4;
    for (int row = 0; list.data->SelectItem(row); ++row) {
        if (line * lineHeight > pageHeight - lineHeight) {
            Check(dc.EndPage());
            Check(dc.StartPage());
            rowsPerPage.push_back(0);
            line = 0;
        }
        const int top = line * lineHeight;
        for (std::size_t i = 0; i < band.size(); ++i) {
            const PrintedColumn& c = band[i];
            if (i > 0) {
                // Half a character to the left of the column is the middle of the one-character
                // gap between columns.
                dc.MoveTo(c.left - charWidth / 2, top);
                dc.LineTo(c.left - charWidth / 2, top + lineHeight);
            }
            RECT cell{c.left, top, c.right, top + lineHeight};
            // Only the alignment bits go through; anything else in the column format would be
            // taken for a DrawText flag.
            const unsigned alignment = list.layout->GetColumnFormat(c.column) & kColumnAlignmentBits;
            dc.DrawText(list.DisplayText(c.column), &cell, alignment | kCellFormat);
        }
        ++line;
        ++rowsPerPage.back();
    }
    Check(dc.EndPage());
}

void PrintPages(PrinterDc& dc, const ListContents& list, std::vector<int>& rowsPerPage)
{
    std::vector<PrintBand> bands = PrintColumnBands(dc, list);
    if (bands.empty())
        bands.emplace_back();  // a list without columns still prints its clock line
    for (const PrintBand& band : bands)
        PrintBandPages(dc, list, band, rowsPerPage);
}

}  // namespace

void PrintListCommand(const ListContents& list)
{
    // The two settings are independent: with both set the file is written first, and its failure
    // does not keep the list from the printer.
    if (IsPrintToFileSet())
        PrintToFile(list);
    if (IsPrintHardcopySet())
        PrintList(list);
}

bool PrintToFile(const ListContents& list)
{
    if (!list.IsComplete())
        return false;
    const QString separator = ReadPrintSeparator();
    try {
        CPrintFile file;
        QString line;
        list.AppendCaptions(line, separator, ListContents::Quoting::None);
        // The time goes on the caption line itself, after the last separator.
        file.Write(line + FormatMomentDateTime(ExchangeClockNow()) + kLineEnd);
        for (int row = 0; list.data->SelectItem(row); ++row) {
            line.clear();
            list.AppendCurrentRow(line, separator, ListContents::Quoting::None);
            file.Write(line + kLineEnd);
        }
        file.Write(kLineEnd);
        // Closed inside the try, so that a CFileException raised on closing reaches the box below
        // and is not reported as success.
        file.Close();
        return true;
    } catch (const CFileException&) {
        ShowAppMessageBox(list.owner, MakeLocalizedString(IDS_CANTOPENFILE), MB_OK);
        return false;
    }
}

bool PrintList(const ListContents& list)
{
    if (!list.IsComplete())
        return false;
    // Selection and page range are disabled because the whole list is always printed. Copies and
    // collation are left to the printer driver, so the document is sent once.
    PrintDialog dialog(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_NOPAGENUMS,
                       list.owner ? list.owner->GetWidget() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    const std::unique_ptr<PrinterDc> dc = dialog.CreatePrinterDC();
    // An empty result means failure, since a printed document has at least one page even for a
    // list without rows.
    return dc && !PrintListPages(*dc, list).empty();
}

std::vector<int> PrintListPages(PrinterDc& dc, const ListContents& list)
{
    if (!list.IsComplete())
        return {};
    const WaitCursor wait;
    if (dc.StartDoc(kDocumentName) == SP_ERROR) {
        LarnixPrint("List printing error\n");
        return {};
    }
    std::vector<int> rowsPerPage;
    // The font must outlive its selection into the device, so both paths below select the previous
    // one again before this object is destroyed.
    const CPrintFont font(dc);
    const Font previous = dc.SelectObject(font);
    try {
        PrintPages(dc, list, rowsPerPage);
        dc.SelectObject(previous);
        // A refused end of the document is handled like a refused page: it is aborted and the
        // pages counted so far are not returned.
        Check(dc.EndDoc());
        return rowsPerPage;
    } catch (...) {
        LarnixPrint("List printing error\n");
        dc.AbortDoc();
        dc.SelectObject(previous);
        return {};
    }
}

std::vector<int> PrintColumnWidths(const ListContents& list)
{
    if (!list.IsComplete())
        return {};
    std::vector<int> chars, pixels;
    // With no device the pixel widths stay 0 and only the character counts are of use.
    MeasureColumns(list, nullptr, chars, pixels);
    return chars;
}

std::vector<PrintBand> PrintColumnBands(const Dc& dc, const ListContents& list)
{
    if (!list.IsComplete())
        return {};
    const int charWidth = dc.GetTextExtent(QStringLiteral("X")).cx;
    // Every caption and cell is measured, in a fixed-pitch font too: a face whose advances are fractional
    // makes a text wider than its characters times the rounded width of "X", and the caption would be cut.
    std::vector<int> chars, pixels;
    MeasureColumns(list, &dc, chars, pixels);
    std::vector<int> cells(chars.size());
    // The larger of both measures: 10 characters at 8 pixels give 80, but a text measured at 83
    // gets 83.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = std::max(chars[i] * charWidth, pixels[i]);
    return PrintColumnBands(cells, charWidth, dc.GetDeviceCaps(HORZRES));
}

// Fills bands from left to right. With a page of 100, a gap of 10 and widths 40, 30 and 50, the
// first column takes 0 to 40 and the second 50 to 80; the third would start at 90, past 100 - 50,
// so it opens a new band at 0.
std::vector<PrintBand> PrintColumnBands(const std::vector<int>& cellWidths, int gap, int pageWidth)
{
    // A device that tells no width holds every column.
    const int page = pageWidth > 0 ? pageWidth : std::numeric_limits<int>::max();
    std::vector<PrintBand> bands;
    int x = 0;
    for (std::size_t i = 0; i < cellWidths.size(); ++i) {
        // A column wider than the page is cut to the page width, so no column can reach beyond the
        // edge.
        const int width = std::clamp(cellWidths[i], 0, page);
        if (bands.empty() || (!bands.back().empty() && x > page - width)) {
            bands.emplace_back();
            x = 0;
        }
        bands.back().push_back(PrintedColumn{static_cast<int>(i), x, x + width});
        // Compared by subtraction because page may be the largest int, where adding the gap first
        // could overflow. When the gap no longer fits, x stops at the page edge and the next
        // column with any width starts a new band.
        x = x + width > page - gap ? page : x + width + gap;
    }
    return bands;
}
