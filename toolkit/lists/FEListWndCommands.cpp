// The list's record commands (copy, cut, paste, delete, select all, drag), its printing and export, and the
// clipboard texts of outside test tools.
#include "toolkit/lists/FEListWnd.h"

#include "toolkit/output/ExcelAutomation.h"
#include "toolkit/lists/ListAutomationText.h"
#include "toolkit/output/ListExport.h"
#include "toolkit/output/ListPrint.h"
#include "toolkit/output/PrintSettings.h"
#include "toolkit/lists/SizeInfoBase.h"

#include "platform/os/CodePage.h"
#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

// Texts of the clipboard's CF_TEXT are in the program's code page.
std::string ToCodePage(const QString& text)
{
    return Utf16ToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())));
}

// Opens the clipboard for the window, empties it and puts the text; nothing when it cannot be opened.
void PutClipboardText(Hwnd owner, const QString& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    const std::string bytes = ToCodePage(text);
    QByteArray block(bytes.data(), static_cast<qsizetype>(bytes.size()));
    block.append('\0');
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

}  // namespace

// --- the record wrappers

void CFEListWnd::CutRowAt(int row)
{
    if (m_pDataObject)
        m_pDataObject->CutRow(row, 0);
}

BOOL CFEListWnd::CopyRowAt(int row)
{
    return m_pDataObject && m_pDataObject->CopyRowToClipboard(row, &m_rate) ? TRUE : FALSE;
}

void CFEListWnd::PasteAt(int)
{
    // Records the table object takes are its own paste; records only the window accepts go where a
    // drop goes, to OnDataDropped.
    if (m_pDataObject && m_pDataObject->CanPasteFromClipboard()) {
        m_pDataObject->PasteFromClipboard();
        return;
    }
    if (CanAcceptData(nullptr, 0, 0, 0))
        DropData(nullptr, DROPEFFECT_COPY, 0, 0);
}

void CFEListWnd::DeleteRowAt(int row)
{
    if (m_pDataObject)
        m_pDataObject->DeleteRow(row);
}

BOOL CFEListWnd::CanCutRows()
{
    return m_pDataObject && m_pDataObject->CanCut() ? TRUE : FALSE;
}

BOOL CFEListWnd::HasRows()
{
    return CountShownRows() > 0 ? TRUE : FALSE;
}

BOOL CFEListWnd::CanPasteRows()
{
    if (CanAcceptData(nullptr, 0, 0, 0))
        return TRUE;
    return m_pDataObject && m_pDataObject->CanPasteFromClipboard() ? TRUE : FALSE;
}

BOOL CFEListWnd::CanDeleteRows()
{
    return m_pDataObject && m_pDataObject->CanDelete() ? TRUE : FALSE;
}

BOOL CFEListWnd::DragSelection(RowSet rows)
{
    return m_pDataObject && m_pDataObject->DragRows(std::move(rows), &m_rate) ? TRUE : FALSE;
}

BOOL CFEListWnd::DragRowAt(int row)
{
    return m_pDataObject && m_pDataObject->DragRow(row, &m_rate) ? TRUE : FALSE;
}

// --- the commands (each checks its condition again: keys call them directly)

void CFEListWnd::OnEditCopy()
{
    if (!m_bHasFocus || !HasRows())
        return;
    if (m_nFlags & FE_MULTISELECT) {
        m_pDataObject->CopyRowsToClipboard(GetSelection(), &m_rate);
        return;
    }
    CopyRowAt(GetFocusRow());
}

void CFEListWnd::OnEditCut()
{
    if (!m_bHasFocus || !CanCutRows())
        return;
    RemoveRows([this](const RowSet& rows) { m_pDataObject->CutRows(rows, 0); }, [this](int row) { CutRowAt(row); });
}

void CFEListWnd::RemoveRows(const std::function<void(const RowSet&)>& selected, const std::function<void(int)>& one)
{
    if (m_nFlags & FE_MULTISELECT) {
        selected(GetSelection());
        StateLock lock(*this);
        m_nFocusRow = 0;
        m_selection.clear();
    } else {
        const int focus = GetFocusRow();
        one(focus);
        StateLock lock(*this);
        m_nFocusRow = std::max(focus - 1, 0);
    }
    OnViewRateChanged();
}

void CFEListWnd::OnEditPaste()
{
    if (!m_bHasFocus)
        return;
    PasteAt(GetFocusRow());
    OnViewRateChanged();
}

void CFEListWnd::OnEditDelete()
{
    if (!m_bHasFocus || !CanDeleteRows())
        return;
    RemoveRows(
        [this](const RowSet& rows) {
            // From the highest row down: the numbers of the rows still to delete stay valid.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                DeleteRowAt(*it);
        },
        [this](int row) { DeleteRowAt(row); });
}

void CFEListWnd::OnSelectAll()
{
    if (!(m_nFlags & FE_MULTISELECT))
        return;
    {
        StateLock lock(*this);
        for (int row = 0; row < m_nRowCount; ++row)
            m_selection.insert(m_selection.end(), row);
    }
    OnViewRateChanged();
}

// --- printing and export

void CFEListWnd::OnFilePrint()
{
    if (IsPrintToFileSet())
        PrintToFile();
    if (IsPrintHardcopySet())
        Print();
}

void CFEListWnd::Print()
{
    PrintList(Contents());
}

void CFEListWnd::PrintToFile()
{
    ::PrintToFile(Contents());
}

void CFEListWnd::OnGridExport()
{
    if (!CanExportList(Contents()))
        return;
    if (IsExcelApplicationAvailable())
        ExportXls();
    else
        ExportCsv();
}

void CFEListWnd::BuildText(QString& text, QChar separator)
{
    ::BuildText(Contents(), text, separator);
}

BOOL CFEListWnd::ExportCsv()
{
    return ::ExportCsv(Contents()) ? TRUE : FALSE;
}

BOOL CFEListWnd::ExportXls()
{
    return ::ExportXls(Contents()) ? TRUE : FALSE;
}

// --- the clipboard texts of outside test tools

void CFEListWnd::OnGetCount()
{
    PutClipboardText(GetSafeHwnd(), ListCountText(CountShownRows()));
}

void CFEListWnd::OnGetData()
{
    int focus = 0;
    int top = 0;
    {
        StateLock lock(*this);
        focus = m_nFocusRow;
        top = (m_nFocusRow - m_nTopRow) * m_nRowHeight;
    }
    // A list without rows gives its captions with empty texts, not a row selected before.
    const bool selected = m_pDataObject && m_pDataObject->SelectItem(focus);
    std::vector<std::pair<QString, QString>> cells;
    const int columns = m_pSizeInfo ? m_pSizeInfo->GetColumnCount() : 0;
    for (int i = 0; i < columns; ++i) {
        QString text;
        if (selected)
            m_pDataObject->GetDisplayText(m_pSizeInfo->GetColumnId(i), text, &m_rate);
        cells.emplace_back(m_pSizeInfo->GetCaption(i), text);
    }
    PutClipboardText(GetSafeHwnd(), ListDataText(top, cells));
}

void CFEListWnd::OnSetKey()
{
    if (!m_pDataObject || !m_pSizeInfo || !IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(GetSafeHwnd()))
        return;
    const std::optional<QByteArray> block = GetClipboardData(CF_TEXT);
    CloseClipboard();
    if (!block)
        return;
    const std::optional<std::vector<ListKeyPair>> pairs =
        ParseListKeyText(std::string_view(block->constData(), static_cast<std::size_t>(block->size())));
    if (!pairs)
        return;
    // The value wanted in each shown column a name matches; a later pair for a column replaces an earlier.
    std::map<int, std::string> wanted;
    for (const ListKeyPair& pair : *pairs) {
        for (int i = 0; i < m_pSizeInfo->GetColumnCount(); ++i) {
            if (ToCodePage(AutomationCaption(m_pSizeInfo->GetCaption(i))) == pair.name) {
                wanted[i] = pair.value;
                break;
            }
        }
    }
    QString text;
    for (int row = 0; m_pDataObject->SelectItem(row); ++row) {
        bool equal = true;
        for (const auto& [column, value] : wanted) {
            m_pDataObject->GetDisplayText(m_pSizeInfo->GetColumnId(column), text, &m_rate);
            if (ToCodePage(text) != value) {
                equal = false;
                break;
            }
        }
        if (equal) {
            SetFocusRow(row, TRUE);
            return;
        }
    }
}
