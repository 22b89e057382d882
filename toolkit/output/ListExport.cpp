/*
 * Saves a list as separated text or as a workbook. WriteListText walks the rows and hands pieces
 * of text to a sink, a string for BuildText and a file for ExportCsv; ExportXls makes its own walk
 * and writes cell by cell through a session. Both walks move the table's current item, so a row's
 * texts are read straight after SelectItem and nothing in between may select another. Each export
 * asks for the path before it creates a file or starts the application.
 */
#include "toolkit/output/ListExport.h"

#include "toolkit/output/ExcelAutomation.h"
#include "toolkit/output/ExcelSession.h"
#include "toolkit/dialogs/ProgressDlg.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Window.h"
#include "tables/FEDataObject.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

// The text goes out in pieces of about this many characters: a long list never stands whole in memory
// beside its file.
constexpr qsizetype kChunkCharacters = 32 * 1024;
// The file error's own words are cut here in the box.
constexpr qsizetype kReasonLimit = 255;

// Pairs of description and pattern separated by bars, with a double bar closing the list.
const QString kCsvFilter = QStringLiteral("CSV|*.csv||");
const QString kWorkbookFilter = QStringLiteral("XLSX|*.xlsx||");

// Writes the list's text piece by piece; false from the sink stops it.
bool WriteListText(const ListContents& list, QChar separator, const std::function<bool(const QString&)>& sink)
{
    const QString separatorText(separator);
    QString chunk;
    // The size is tested only after a whole row has been added, so a piece can pass the limit by a
    // row; the extra room takes up the usual overshoot without a new allocation.
    chunk.reserve(kChunkCharacters + 1024);
    list.AppendCaptions(chunk, separatorText, ListContents::Quoting::Csv);
    chunk += QLatin1Char('\n');
    const int count = list.data->GetCount();
    // The count taken above also keeps out rows that arrive during the walk; a row that can no
    // longer be selected ends it without counting as a failure.
    for (int row = 0; row < count && list.data->SelectItem(row); ++row) {
        list.AppendCurrentRow(chunk, separatorText, ListContents::Quoting::Csv);
        chunk += QLatin1Char('\n');
        if (chunk.size() >= kChunkCharacters) {
            if (!sink(chunk))
                return false;
            // resize(0) keeps the reserved memory for the next piece, where clear() would give it
            // up.
            chunk.resize(0);
        }
    }
    // Sends what is left after the last full piece. A list without rows gets here with its caption
    // line, so that is still written.
    return chunk.isEmpty() || sink(chunk);
}

bool WriteUtf16Le(QSaveFile& file, const QString& text)
{
    // Two bytes for each UTF-16 unit. A little-endian machine already holds them in file order, so
    // the text is written straight from memory; others swap into a copy first.
    const qint64 bytes = static_cast<qint64>(text.size()) * 2;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return file.write(reinterpret_cast<const char*>(text.utf16()), bytes) == bytes;
    QByteArray converted(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), converted.data());
    return file.write(converted) == bytes;
}

void ShowCannotWrite(const ListContents& list, const QString& path, const QString& reason)
{
    ShowAppMessageBox(list.owner,
                      FormatLocalizedString(IDS_CANTWRITE2FILE, path) + QStringLiteral("\r\n") +
                          reason.left(kReasonLimit) + QStringLiteral("\r\n"),
                      MB_OK);
}

// The path chosen in the save dialog; empty when the user cancelled.
QString AskSavePath(const ListContents& list, const QString& extension, const QString& filter)
{
    FileDialog dialog(false, extension, ProposedExportFileName(*list.data, extension),
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, nullptr);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : QString();
}

// The progress dialog of a workbook export: over the list's client area, its bar counting rows.
void ShowProgress(CProgressDlg& progress, const ListContents& list, int rowCount)
{
    // Without the dialog the export still goes on; only the placing and the bar's range are
    // skipped.
    if (!progress.Create(IDD_PROGRESS_DIALOG, list.owner))
        return;
    progress.Bar().SetRange32(0, rowCount);
    RECT own{};
    progress.GetWindowRect(&own);
    POINT centre{0, 0};
    if (list.owner && list.owner->GetSafeHwnd()) {
        const RECT client = list.owner->GetClientRect();
        centre = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        list.owner->ClientToScreen(&centre);
    } else {
        // With no owner window the dialog's own centre is used, so the move below leaves it where
        // it was created.
        centre = POINT{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
    }
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // The two zeros are a size that SWP_NOSIZE makes the call ignore.
    progress.SetWindowPos(nullptr, centre.x - width / 2, centre.y - height / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

}  // namespace

QString ProposedExportFileName(const CFEDataObject& data, const QString& extension)
{
    QString name = data.GetTableName();
    if (name.isEmpty())
        name = QStringLiteral("Table");
    return name + QLatin1Char('.') + extension;
}

void BuildText(const ListContents& list, QString& text, QChar separator)
{
    // Cleared before the check, so an incomplete list gives an empty text and not the caller's old
    // one.
    text.clear();
    if (!list.IsComplete())
        return;
    WriteListText(list, separator, [&text](const QString& chunk) {
        text += chunk;
        return true;
    });
}

bool CanExportList(const ListContents& list)
{
    return list.IsComplete() && list.data->GetCount() > 0;
}

void ExportList(const ListContents& list)
{
    if (!CanExportList(list))
        return;
    if (IsExcelApplicationAvailable())
        ExportXls(list);
    else
        ExportCsv(list);
}

bool ExportCsv(const ListContents& list)
{
    if (!list.IsComplete())
        return false;
    const QString path = AskSavePath(list, QStringLiteral("csv"), kCsvFilter);
    if (path.isEmpty())
        return false;
    // Put in place whole or not at all: a failed export leaves an earlier file as it was.
    QSaveFile file(path);
    // Where no temporary file can be made beside the target, QSaveFile then writes into the target
    // directly instead of failing to open.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowCannotWrite(list, path, file.errorString());
        return false;
    }
    const bool written = WriteListText(list, QLatin1Char(';'), [&file](const QString& chunk) {
        return WriteUtf16Le(file, chunk);
    });
    // After a failed write commit is not called, and the file object drops its temporary file when
    // it goes out of scope.
    if (!written || !file.commit()) {
        ShowCannotWrite(list, path, file.errorString());
        return false;
    }
    return true;
}

bool ExportXls(const ListContents& list, const std::function<bool()>& writesRow)
{
    if (!list.IsComplete())
        return false;
    const QString path = AskSavePath(list, QStringLiteral("xlsx"), kWorkbookFilter);
    if (path.isEmpty())
        return false;
    const int count = list.data->GetCount();
    CProgressDlg progress(list.owner, QString());
    ShowProgress(progress, list, count);

    // Its destructor ends the application on every way out below, after a failure as after a save.
    CExcelSession excel;
    if (!excel.Open())
        return false;
    bool written = true;
    const int columns = list.ShownColumnCount();
    for (int i = 0; written && i < columns; ++i)
        written = excel.SetRangeValue(1, i, list.Caption(i));
    // Counts worksheet rows apart from list rows. Captions take row 1, so the first row written
    // goes to 2; if list row 1 of rows 0 to 2 is refused, rows 0 and 2 land in worksheet rows 2
    // and 3 with no gap.
    int rowsWritten = 0;
    for (int row = 0; written && row < count && list.data->SelectItem(row); ++row) {
        // A refused row also leaves the bar still, so the bar can end short of its range.
        if (writesRow && !writesRow())
            continue;
        for (int j = 0; written && j < columns; ++j)
            written = excel.SetRangeValue(rowsWritten + 2, j, list.DisplayText(j));
        progress.Bar().SetPos(++rowsWritten);
    }
    // Taken down before saving, so it is gone by the time an error box may appear.
    progress.DestroyWindow();
    if (!written || !excel.SaveAs(path)) {
        // The reason has to be read while the session is open; after Quit there is no application
        // left to ask.
        ShowCannotWrite(list, path, excel.GetLastError());
        return false;
    }
    return true;
}
