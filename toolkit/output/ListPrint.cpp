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
#include <stdexcept>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kDocumentName = QStringLiteral("KVZ List");

constexpr unsigned kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
constexpr unsigned kCellFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// A page the printer would not start or end stops the document as any other failure does.
void Check(int result)
{
    if (result == SP_ERROR)
        throw std::runtime_error("the printer refused a page");
}

// Lays the cells of one line out from the left: cell i is widths[i] characters wide, one character
// apart from the next.
template <class DrawCell>
int ForEachCell(const std::vector<int>& widths, int charWidth, DrawCell draw)
{
    int x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        draw(static_cast<int>(i), x, x + widths[i] * charWidth);
        x += (widths[i] + 1) * charWidth;
    }
    return x;
}

void PrintPages(PrinterDc& dc, const ListContents& list, std::vector<int>& rowsPerPage)
{
    const std::vector<int> widths = PrintColumnWidths(list);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    const int charWidth = dc.GetTextExtent(QStringLiteral("X")).cx;
    const int pageHeight = dc.GetDeviceCaps(VERTRES);

    Check(dc.StartPage());
    rowsPerPage.push_back(0);
    dc.TextOut(0, 0, FormatMomentDateTimeShort(ExchangeClockNow()) + QStringLiteral("   ") + GetLoginUserId());
    const int right = ForEachCell(widths, charWidth, [&](int i, int left, int end) {
        RECT cell{left, 2 * lineHeight, end, 3 * lineHeight};
        dc.DrawText(list.Caption(i), &cell, kCaptionFormat);
    });
    dc.MoveTo(0, 3 * lineHeight + 1);
    dc.LineTo(std::max(0, right - charWidth), 3 * lineHeight + 1);

    int line = 4;
    for (int row = 0; list.data->SelectItem(row); ++row) {
        if (line * lineHeight > pageHeight - lineHeight) {
            Check(dc.EndPage());
            Check(dc.StartPage());
            rowsPerPage.push_back(0);
            line = 0;
        }
        const int top = line * lineHeight;
        ForEachCell(widths, charWidth, [&](int i, int left, int end) {
            if (i > 0) {
                dc.MoveTo(left - charWidth / 2, top);
                dc.LineTo(left - charWidth / 2, top + lineHeight);
            }
            RECT cell{left, top, end, top + lineHeight};
            const unsigned alignment = list.layout->GetColumnFormat(i) & kColumnAlignmentBits;
            dc.DrawText(list.DisplayText(i), &cell, alignment | kCellFormat);
        });
        ++line;
        ++rowsPerPage.back();
    }
    Check(dc.EndPage());
}

}  // namespace

void PrintListCommand(const ListContents& list)
{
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
        file.Write(line + FormatMomentDateTime(ExchangeClockNow()) + kLineEnd);
        for (int row = 0; list.data->SelectItem(row); ++row) {
            line.clear();
            list.AppendCurrentRow(line, separator, ListContents::Quoting::None);
            file.Write(line + kLineEnd);
        }
        file.Write(kLineEnd);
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
    PrintDialog dialog(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_NOPAGENUMS,
                       list.owner ? list.owner->GetWidget() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    const std::unique_ptr<PrinterDc> dc = dialog.CreatePrinterDC();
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
    const CPrintFont font(dc);
    const Font previous = dc.SelectObject(font);
    try {
        PrintPages(dc, list, rowsPerPage);
        dc.SelectObject(previous);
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
    const int columns = std::min(list.ShownColumnCount(), kMaxPrintColumns);
    std::vector<int> widths(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        widths[static_cast<std::size_t>(i)] = static_cast<int>(list.Caption(i).size());
    for (int row = 0; list.data->SelectItem(row); ++row)
        for (int i = 0; i < columns; ++i)
            widths[static_cast<std::size_t>(i)] =
                std::max(widths[static_cast<std::size_t>(i)], static_cast<int>(list.DisplayText(i).size()));
    return widths;
}
