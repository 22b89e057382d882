#pragma once

#include "toolkit/lists/ListContents.h"

#include <QChar>
#include <QString>

#include <functional>

class CFEDataObject;

// The "Export" command of a list (ID_GRIDEXPORT): the rows the user watches, in the columns shown,
// saved where the user chooses, as a workbook (.xlsx) when the spreadsheet application resolves, else
// as a semicolon-separated text file in UTF-16LE. Both run on the user-interface thread and read the
// rows one at a time through the table object's current item; the count is taken once, at the start,
// and rows that go meanwhile end the export early. Cancelling a file dialog ends an export silently;
// every failure is told in a box and leaves no half-written workbook.

// "<table name>.<extension>", "Table.<extension>" for a table object without a name.
QString ProposedExportFileName(const CFEDataObject& data, const QString& extension);

// The list as text: the captions of the shown columns, then each row's display texts; every field is
// followed by the separator and every line by a line feed alone. A field holding the separator, a
// double quote, a carriage return or a line feed is enclosed in double quotes, its quotes doubled.
void BuildText(const ListContents& list, QString& text, QChar separator);

// ID_GRIDEXPORT is enabled while the table object has rows.
bool CanExportList(const ListContents& list);
// ID_GRIDEXPORT: ExportXls when "Excel.Application" resolves, else ExportCsv.
void ExportList(const ListContents& list);

// Each answers whether a file was written.
bool ExportCsv(const ListContents& list);
// writesRow, when given, is asked after each row has become the current item; a row it refuses takes
// no worksheet row (the Registry list writes only rows with something in them). The progress bar
// counts the rows written.
bool ExportXls(const ListContents& list, const std::function<bool()>& writesRow = {});
