/*
 * Turns finished lines of text into a printed page or print file entry. The trade functions add
 * the title and login names, the dialog step supplies a printer DC, and the page step lays out the
 * texts and draws them. Positions are worked out apart from the drawing, from line height and
 * character width. Printer and file failures come back as false, with a log line or a message box.
 */
#include "trades/ReportPrint.h"

#include "trades/TradePageHelpers.h"

#include "toolkit/lists/ListContents.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/output/PrintFile.h"
#include "toolkit/output/PrintFont.h"
#include "toolkit/output/PrintSettings.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "platform/comm/LarnixLog.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/Print.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"

#include <stdexcept>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The spooler calls answer zero or less on failure; throwing sends each of them to the one catch
// in PrintReportPage that aborts the document.
void CheckPrint(int result)
{
    if (result <= 0)
        throw std::runtime_error("print");
}

}  // namespace

QString FillReportFormat(const QString& format, const QStringList& values)
{
    QString out;
    out.reserve(format.size() + 64);
    qsizetype next = 0;
    // Only the format is scanned, never a value already filled in: "%s 5%%" with the value "a%s"
    // gives "a%s 5%". A '%' before another character, or at the very end, is copied as it stands;
    // surplus values are ignored.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'%' && i + 1 < format.size()) {
            const QChar kind = format.at(i + 1);
            if (kind == u's') {
                out += next < values.size() ? values.at(next) : QString();
                ++next;
                ++i;
                continue;
            }
            if (kind == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// With h 16 and w 7 the header stands at (14, 0), the rule runs at y 17 to x 224, and the first
// two lines start at y 32 and 48.
ReportPageLayout LayOutReportPage(const QString& header, const QStringList& lines, int h, int w)
{
    ReportPageLayout layout;
    layout.texts.push_back({2 * w, 0, header});
    layout.ruleFrom = POINT{0, h + 1};
    layout.ruleTo = POINT{32 * w, h + 1};
    for (qsizetype i = 0; i < lines.size(); ++i)
        layout.texts.push_back({0, static_cast<int>(i + 2) * h, lines.at(i)});
    return layout;
}

bool PrintReportPage(PrinterDc& dc, const QString& docName, const QString& header, const QStringList& lines,
                     const char* errorTrace)
{
    const WaitCursor wait;
    if (dc.StartDoc(docName) == SP_ERROR) {
        larnix::WriteLog(errorTrace);
        return false;
    }
    const CPrintFont font(dc);
    const Font previous = dc.SelectObject(font);
    try {
        TEXTMETRIC tm{};
        // Metrics describe the font selected in the DC, so they are read after SelectObject;
        // earlier they would space the lines for another font.
        dc.GetTextMetrics(&tm);
        const ReportPageLayout layout =
            LayOutReportPage(header, lines, tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth);
        CheckPrint(dc.StartPage());
        for (const ReportPageText& t : layout.texts)
            dc.TextOut(t.x, t.y, t.text);
        dc.MoveTo(layout.ruleFrom.x, layout.ruleFrom.y);
        dc.LineTo(layout.ruleTo.x, layout.ruleTo.y);
        CheckPrint(dc.EndPage());
        CheckPrint(dc.EndDoc());
        dc.SelectObject(previous);
        dc.SelectStockObject(DEVICE_DEFAULT_FONT);
        return true;
    } catch (const std::exception&) {
        // A failed EndDoc ends here too. The print font is local to this function, so the DC gets
        // its previous font back on this path as well.
        larnix::WriteLog(errorTrace);
        dc.AbortDoc();
        dc.SelectObject(previous);
        return false;
    }
}

bool PrintReportWithDialog(Window* owner, const QString& docName, const QString& header, const QStringList& lines,
                           const char* errorTrace)
{
    PrintDialog dialog(false, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                       owner ? owner->GetWidget() : nullptr);
    // Cancelling is no error: false without a log line, unlike a missing printer DC.
    if (dialog.DoModal() != IDOK)
        return false;
    const std::unique_ptr<PrinterDc> dc = dialog.CreatePrinterDC();
    if (!dc) {
        larnix::WriteLog(errorTrace);
        return false;
    }
    return PrintReportPage(*dc, docName, header, lines, errorTrace);
}

bool AppendReportToPrintFile(Window* owner, const QString& title, const QStringList& lines)
{
    try {
        CPrintFile file;
        file.Write(title + kLineEnd);
        for (const QString& line : lines)
            file.Write(line + kLineEnd);
        // Closed inside the try, so a CFileException raised on closing is reported like one on
        // writing.
        file.Close();
        return true;
    } catch (const CFileException&) {
        ShowAppMessageBox(owner, MakeLocalizedString(IDS_CANTOPENFILE), MB_OK);
        return false;
    }
}

bool PrintTradeReport(Window* owner, const QStringList& lines)
{
    const QString header =
        TradeString(271) + QStringLiteral(" [") + GetLoginFirstName() + u' ' + GetLoginSecondName() + u']';
    return PrintReportWithDialog(owner, TradeString(433), header, lines, "Trade printing error\n");
}

bool AppendTradeReportToPrintFile(Window* owner, const QStringList& lines)
{
    return AppendReportToPrintFile(owner, TradeString(271), lines);
}

void PrintTradeReportAsSet(Window* owner, const QStringList& lines)
{
    // The settings are independent and the results are dropped: a failed file does not stop the
    // printing, and with neither set nothing happens.
    if (IsPrintToFileSet())
        AppendTradeReportToPrintFile(owner, lines);
    if (IsPrintHardcopySet())
        PrintTradeReport(owner, lines);
}
