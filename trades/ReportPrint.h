#pragma once
// Printing a report page: one page of a header, a rule and the report's lines on the printer, or the
// report's title and lines appended to the print file. Both report pages print through it, each with
// its own lines.
#include "platform/ui/GdiTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class PrinterDc;
class Window;

// A format of the string table with its "%s" filled from the values in order ("%%" is one '%'); a
// value is never read as a format. A missing value fills as empty.
QString FillReportFormat(const QString& format, const QStringList& values);

// Where the printed page puts its texts, for a line height h and an average character width w: the
// header at (2w, 0), a rule from (0, h + 1) to (32w, h + 1), the lines at x 0 from y 2h down.
struct ReportPageText {
    int x = 0;
    int y = 0;
    QString text;
};
struct ReportPageLayout {
    std::vector<ReportPageText> texts;
    POINT ruleFrom{};
    POINT ruleTo{};
};
ReportPageLayout LayOutReportPage(const QString& header, const QStringList& lines, int h, int w);

// Prints the page as one document in the print font, under the wait cursor. A failure writes
// `errorTrace` (a whole line) to the messaging library's log and aborts the document; false then.
bool PrintReportPage(PrinterDc& dc, const QString& docName, const QString& header, const QStringList& lines,
                     const char* errorTrace);
// The print dialog (no page numbers, no selection, no print to file), then the page on the chosen
// printer; false when cancelled or failed.
bool PrintReportWithDialog(Window* owner, const QString& docName, const QString& header, const QStringList& lines,
                           const char* errorTrace);
// The title and the lines, each ended by CR LF, appended to the print file. A file that cannot be
// written shows "can't open file" over the owner; false then, and what was written stays.
bool AppendReportToPrintFile(Window* owner, const QString& title, const QStringList& lines);

// The "Trade" report of a report page: printed after the print dialog as the document "Karvel Trade"
// under the header "Trade [firm user]", or appended to the print file under the title "Trade".
bool PrintTradeReport(Window* owner, const QStringList& lines);
bool AppendTradeReportToPrintFile(Window* owner, const QStringList& lines);
// As [Print] says: appended to the print file, printed, or both.
void PrintTradeReportAsSet(Window* owner, const QStringList& lines);
