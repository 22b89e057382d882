#pragma once

#include "toolkit/output/ExcelCellNames.h"

#include <QString>

#include <memory>

class ExcelApplication;

// The client of the spreadsheet application (ExcelAutomation.h) for one export: Open starts it and
// makes a workbook of one worksheet, SetRangeValue writes one text cell, SaveAs saves the workbook,
// Quit (or the destructor) ends the application. Open tells the user itself why it failed (boxes 587,
// 573, 579, 588 and 589, error icon); the other calls answer false and leave the reason in
// GetLastError. The application is never shown.
class CExcelSession {
public:
    CExcelSession();
    ~CExcelSession();
    CExcelSession(const CExcelSession&) = delete;
    CExcelSession& operator=(const CExcelSession&) = delete;

    bool Open();
    // The cell at row (from 1) and column (from 0), as text.
    bool SetRangeValue(int row, int column, const QString& text);
    bool SaveAs(const QString& path);
    void Quit();
    QString GetLastError() const;

private:
    bool FailOpen(unsigned stringId, const QString& code = {});

    std::unique_ptr<ExcelApplication> m_application;
    bool m_bWorksheet = false;
};
