#pragma once

#include <QString>

#include <memory>

// Excel's object model as the list export drives it, and where the program finds the spreadsheet
// application. The application built in writes the workbook file itself (XlsxWorkbook.h); tests put a
// stand-in of their own in its place.

// Excel's constants the export uses.
inline constexpr int xlWBATWorksheet = -4167;   // Workbooks.Add: a workbook of one worksheet
inline constexpr int xlWorkbookNormal = -4143;  // SaveAs: the application's own workbook format

// The application object as automation reaches it: each operation is one call of the object model
// and answers whether it succeeded. One workbook at a time.
class ExcelApplication {
public:
    virtual ~ExcelApplication() = default;

    // Application.Workbooks.
    virtual bool GetWorkbooks() = 0;
    // Workbooks.Add(Template): the new workbook.
    virtual bool AddWorkbook(int templateKind) = 0;
    // Workbook.Sheets(index): the worksheet, 1 for the first.
    virtual bool GetSheet(int index) = 0;
    // Worksheet.Range(range).Value: one cell ("B7:B7") holding the text as text, never as a number or
    // a date.
    virtual bool SetRangeText(const QString& range, const QString& text) = 0;
    virtual bool SetDisplayAlerts(bool show) = 0;
    virtual bool SetDefaultSaveFormat(int fileFormat) = 0;
    // Workbook.SaveAs(Filename, FileFormat).
    virtual bool SaveAs(const QString& path, int fileFormat) = 0;
    // Application.Quit: the workbook goes, saved or not.
    virtual void Quit() = 0;
    // Why the last call failed, in the words of the system or of the application.
    virtual QString LastError() const = 0;
};

// The system's class registry and server as far as automation needs them.
class ExcelProvider {
public:
    virtual ~ExcelProvider() = default;
    // 0 when the program id names a class, else the error code.
    virtual int ResolveProgId(const QString& progId) = 0;
    // The application started as a server of its own; null, with the error code, when it cannot be.
    virtual std::unique_ptr<ExcelApplication> CreateApplication(int& error) = 0;
};

inline constexpr const char* kExcelProgId = "Excel.Application";

// The provider in use: the built-in one unless another was installed. UI thread only.
ExcelProvider& GetExcelProvider();
// Installs a provider (null: the built-in one again) and returns the one it replaces.
ExcelProvider* SetExcelProvider(ExcelProvider* provider);
// "Excel.Application" resolves: the list's export writes a workbook rather than a CSV file.
bool IsExcelApplicationAvailable();
