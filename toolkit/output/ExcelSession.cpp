/*
 * Takes one spreadsheet application from start to end for an export. Open goes through its steps
 * in order, and a failure at any of them ends the application again and shows a box. m_bWorksheet
 * turns true only after the last step, and writing and saving depend on it, so before Open or
 * after Quit they answer false without touching the null application.
 */
#include "toolkit/output/ExcelSession.h"

#include "toolkit/output/ExcelAutomation.h"
#include "toolkit/lists/ListContents.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/WinDefs.h"

CExcelSession::CExcelSession() = default;

CExcelSession::~CExcelSession()
{
    Quit();
}

bool CExcelSession::Open()
{
    // Opening again first ends the earlier application, along with whatever it had not saved.
    Quit();
    ExcelProvider& provider = GetExcelProvider();
    if (const int error = provider.ResolveProgId(QString::fromLatin1(kExcelProgId)); error != 0)
        return FailOpen(IDS_NOEXEL, QString::number(error));
    int error = 0;
    m_application = provider.CreateApplication(error);
    if (!m_application)
        return FailOpen(IDS_ERRLOADEXEL, QString::number(error));
    if (!m_application->GetWorkbooks())
        return FailOpen(IDS_ERRWORKBOOK);
    if (!m_application->AddWorkbook(xlWBATWorksheet))
        return FailOpen(IDS_ERRWORKSHEET);
    if (!m_application->GetSheet(1))
        return FailOpen(IDS_WORKSHEETDOESNTWORK);
    m_bWorksheet = true;
    return true;
}

bool CExcelSession::SetRangeValue(int row, int column, const QString& text)
{
    if (!m_bWorksheet)
        return false;
    // Row 7 and column 1 become "B7:B7", a range of one cell.
    const QString cell = ExcelColumnName(column) + QString::number(row);
    return m_application->SetRangeText(cell + QLatin1Char(':') + cell, text);
}

bool CExcelSession::SaveAs(const QString& path)
{
    if (!m_bWorksheet)
        return false;
    // The results of these two settings are not looked at; SaveAs alone decides the answer.
    m_application->SetDisplayAlerts(false);
    m_application->SetDefaultSaveFormat(xlWorkbookNormal);
    return m_application->SaveAs(path, xlWorkbookNormal);
}

void CExcelSession::Quit()
{
    m_bWorksheet = false;
    if (!m_application)
        return;
    m_application->Quit();
    m_application.reset();
}

QString CExcelSession::GetLastError() const
{
    return m_application ? m_application->LastError() : QString();
}

bool CExcelSession::FailOpen(unsigned stringId, const QString& code)
{
    // The application is ended before the box opens, so it does not keep running while the user
    // reads.
    Quit();
    ShowAppMessageBox(nullptr, FormatLocalizedString(stringId, code), MB_OK | MB_ICONERROR);
    return false;
}
