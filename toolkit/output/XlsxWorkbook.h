#pragma once

#include "toolkit/output/ExcelAutomation.h"

#include <QTemporaryDir>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;

// The spreadsheet application built into the program: it writes an Office Open XML workbook (.xlsx)
// with libxlsxwriter instead of driving a spreadsheet program. Rows are written as they come, in row
// order, and kept in temporary files, so that a long list costs little memory; a cell written above a
// row already left is refused. The workbook is assembled in a private temporary folder and moved into
// place by SaveAs, so a failed save leaves the chosen path as it was. Cells are text; it reads no
// workbook and writes no .xls.
class CXlsxApplication final : public ExcelApplication {
public:
    CXlsxApplication();
    ~CXlsxApplication() override;

    bool GetWorkbooks() override { return true; }
    bool AddWorkbook(int templateKind) override;
    bool GetSheet(int index) override;
    bool SetRangeText(const QString& range, const QString& text) override;
    bool SetDisplayAlerts(bool show) override;
    bool SetDefaultSaveFormat(int fileFormat) override;
    bool SaveAs(const QString& path, int fileFormat) override;
    void Quit() override;
    QString LastError() const override { return m_error; }

private:
    bool Fail(const QString& reason);
    bool MoveIntoPlace(const QString& from, const QString& to);

    std::unique_ptr<QTemporaryDir> m_folder;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QString m_error;
};

// "Excel.Application" always resolves to the built-in application.
ExcelProvider& BuiltInExcelProvider();
