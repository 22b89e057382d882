#pragma once

#include "toolkit/lists/ListContents.h"

#include <vector>

class Dc;
class PrinterDc;

// Printing a list (ID_FILE_PRINT, Ctrl+P), as [Print] says: appended to the print file as separated
// text ("File") and printed on paper as a table ("Hardcopy"), both when both are set. The rows are
// read one at a time through the table object's current item, from row 0 until one cannot be
// selected; the paper print reads them twice (measure, then print). UI thread.

// The paper print covers this many shown columns at most; the rest of a wider list is left off.
inline constexpr int kMaxPrintColumns = 64;

// ID_FILE_PRINT: PrintToFile when [Print] "File" is set, then PrintList when "Hardcopy" is.
void PrintListCommand(const ListContents& list);

// Appends to the print file a header line (each caption followed by the separator, then the exchange
// clock), a line per row (each display text followed by the separator) and an empty line, every line
// ended by CR LF. A file error shows "Can't open file" and ends the print; lines written stay. True
// when the whole list was appended.
bool PrintToFile(const ListContents& list);

// The print dialog, then the list printed on the printer chosen. False when the user cancelled, no
// printer could be made or the printing failed.
bool PrintList(const ListContents& list);

// The document "KVZ List" on the printer: the clock and the user on the first line, the captions
// centred on the third with a rule under them, then a row a line with rules between the columns, each
// column as wide as its caption or its longest text. A new page continues at its first line without
// the header. A list wider than the page is printed in bands of whole columns: the columns that fit
// side by side, all rows, then the next columns from a new page, each band starting with the clock
// line and its own captions. Any failure writes "List printing error" to the log and abandons the
// document. Returns the rows printed on each page; empty when nothing was printed.
std::vector<int> PrintListPages(PrinterDc& dc, const ListContents& list);

// The widths in characters of the first kMaxPrintColumns shown columns: the caption's length or the
// longest display text's, whichever is longer.
std::vector<int> PrintColumnWidths(const ListContents& list);

// One printed column on its page: which shown column, and its cell from left to right in device
// pixels.
struct PrintedColumn {
    int column = 0;
    int left = 0;
    int right = 0;
};
// The columns of one band, left to right, from the page's left edge.
using PrintBand = std::vector<PrintedColumn>;

// How the columns lie on the pages with the font selected into dc: each as wide as its width in
// characters of the font's "X", or as its caption or longest text measured in the font where a
// character is wider, never wider than the page; one character between two columns; as many
// whole columns side by side as the page holds.
std::vector<PrintBand> PrintColumnBands(const Dc& dc, const ListContents& list);

// The same for known cell widths in pixels (gap: the room between two cells).
std::vector<PrintBand> PrintColumnBands(const std::vector<int>& cellWidths, int gap, int pageWidth);
