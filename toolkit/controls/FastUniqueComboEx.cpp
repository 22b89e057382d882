#include "toolkit/controls/FastUniqueComboEx.h"

#include "tables/FEDataObject.h"

#include "platform/ui/Dc.h"
#include "platform/ui/InputState.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include <algorithm>

CFastUniqueComboEx::CFastUniqueComboEx(CFEDataObject* data, int column) : m_pDataObject(data), m_nColumn(column)
{
    MapMessage(WM_FE_CONTROLCMD, [this](WPARAM code, LPARAM startRow) -> LRESULT {
        if (code != kControlCmdRefill)
            return 0;
        Refill(static_cast<int>(startRow));
        return 1;
    });
}

CFastUniqueComboEx::~CFastUniqueComboEx()
{
    if (m_hWnd)
        DestroyWindow();
}

void CFastUniqueComboEx::PreSubclassWindow()
{
    ComboBoxEx::PreSubclassWindow();
    // Case-sensitive, as the texts are: a confirmed text picks the item of its own case, never
    // another that differs only in case.
    if (QComboBox* combo = Combo(); combo && combo->completer())
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    m_listener.Attach(m_pDataObject, m_hWnd);
    Refill(0);
}

void CFastUniqueComboEx::OnDestroy()
{
    m_listener.Detach();
    ComboBoxEx::OnDestroy();
}

void CFastUniqueComboEx::SetBackColor(COLORREF color)
{
    if (color == m_crBack)
        return;
    m_crBack = color;
    m_brBack = Brush(color);
    Invalidate();
    if (QComboBox* combo = Combo(); combo && combo->lineEdit())
        combo->lineEdit()->update();
}

const Brush* CFastUniqueComboEx::CtlColor(Dc* dc, UINT)
{
    if (!dc)
        return nullptr;
    dc->SetBkColor(m_crBack);
    dc->SetTextColor(0x000000);
    dc->SetBkMode(TRANSPARENT);
    return &m_brBack;
}

void CFastUniqueComboEx::Refill(int startRow)
{
    if (!m_hWnd || !m_pDataObject)
        return;
    const QString kept = GetWindowText();
    if (startRow == 0) {
        ResetContent();
        m_texts.clear();
        // Emptying the list empties the edit too; what the user is typing stays, also when the
        // list fills in several passes.
        SetWindowText(kept);
    }
    std::vector<QString> added;
    bool reachedEnd = true;
    {
        const TableLock lock = m_pDataObject->LockRows();
        QString text;
        for (int row = startRow; m_pDataObject->SelectItem(row); ++row) {
            if (row == startRow + kRowsPerPass && GetInputState()) {
                PostMessage(WM_FE_CONTROLCMD, kControlCmdRefill, row);
                reachedEnd = false;
                break;
            }
            m_pDataObject->GetDisplayText(m_nColumn, text);
            const auto at = std::lower_bound(m_texts.begin(), m_texts.end(), text);
            if (at != m_texts.end() && *at == text)
                continue;
            m_texts.insert(at, text);
            added.push_back(text);
        }
    }
    // The list follows the set: each new text at its place, in ascending order so that every text
    // before it is in the list already.
    std::sort(added.begin(), added.end());
    for (const QString& text : added) {
        const auto at = std::lower_bound(m_texts.begin(), m_texts.end(), text);
        InsertItem(static_cast<int>(at - m_texts.begin()), text, -1);
    }
    if (reachedEnd && std::binary_search(m_texts.begin(), m_texts.end(), kept))
        SetWindowText(kept);
}
