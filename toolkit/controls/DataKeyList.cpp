/*
 * Fills a list box with the distinct texts of a table's key column and shows a description pop-up
 * for the selected key. A refill arrives as a control command, reads the table under its lock and
 * then hands each key to AddKey, which a derived list can override to add its own state to the
 * item. The pop-up is closed when the focus leaves, its timer fires or the window is destroyed.
 */
#include "toolkit/controls/DataKeyList.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/FEDataObject.h"

#include <QSet>
#include <QStringList>

namespace {

const QString& ListAnyText()
{
    // Static because the command handler returns the address of this string to the sender, which
    // reads it after the call has ended.
    static const QString blank = QStringLiteral(" ");
    return blank;
}

}  // namespace

template <class Base>
CDataKeyList<Base>::CDataKeyList()
{
    // The focus notices stay with the list; losing the focus closes the pop-up.
    this->MapReflectCommand(LBN_SETFOCUS, [] { return true; });
    this->MapReflectCommand(LBN_KILLFOCUS, [this] {
        m_infoPopup.Close(*this);
        return true;
    });
    this->MapMessage(WM_FE_CONTROLCMD, [this](WPARAM command, LPARAM) -> LRESULT {
        if (command == kControlRefill)
            Refill();
        else if (command == kControlAnyText)
            return reinterpret_cast<LRESULT>(&ListAnyText());
        return 0;
    });
    this->MapCommand(ID_DESCRIBE, [this] { Describe(); });
}

template <class Base>
QString CDataKeyList<Base>::CurrentText() const
{
    const int selected = this->GetCurSel();
    return selected >= 0 ? this->GetText(selected) : QString();
}

template <class Base>
void CDataKeyList<Base>::Refill()
{
    if (!this->GetSafeHwnd() || !m_pDataObject)
        return;
    // Read before the list is emptied, as the selection is lost with the items.
    const QString kept = CurrentText();
    this->ResetContent();
    if (m_bAnyItem)
        this->AddString(ListAnyText());
    // The keys read under the table's lock, the items added after it: the table's thread never waits
    // for the list.
    QStringList keys;
    {
        const TableLock lock = m_pDataObject->LockRows();
        // The list's own exact search ignores case: so does the set of keys already in.
        QSet<QString> seen;
        seen.reserve(m_pDataObject->GetCount() + 1);
        // Seeded so that a table key consisting of one blank does not add the 'any' item a second
        // time.
        if (m_bAnyItem)
            seen.insert(ListAnyText());
        QString text;
        for (int row = 0; m_pDataObject->SelectItem(row); ++row) {
            m_pDataObject->GetDisplayText(m_nKeyColumn, text);
            const qsizetype before = seen.size();
            // A set that did not grow shows a duplicate. With "ABC" in an early row and "Abc" in a
            // later one, both fold to "abc", so the second is skipped and the first spelling is
            // the one listed.
            seen.insert(text.toCaseFolded());
            if (seen.size() != before)
                keys << text;
        }
    }
    for (const QString& key : keys)
        AddKey(key);
    if (!kept.isEmpty())
        this->SelectString(-1, kept);
}

template <class Base>
void CDataKeyList<Base>::OnTimer(UINT_PTR id)
{
    // Only the pop-up's own timer is handled here; the base gets the others.
    if (id == kInfoPopupTimer) {
        m_infoPopup.Close(*this);
        return;
    }
    CKeyList<Base>::OnTimer(id);
}

template <class Base>
void CDataKeyList<Base>::OnContextMenu(Window*, POINT point)
{
    ShowDescribeMenu(*this, point);
}

template <class Base>
void CDataKeyList<Base>::OnDestroy()
{
    m_infoPopup.Close(*this);
    CKeyList<Base>::OnDestroy();
}

template <class Base>
void CDataKeyList<Base>::Describe()
{
    if (!this->GetSafeHwnd() || !m_pDataObject)
        return;
    m_infoPopup.Show(*this, CurrentText(), *m_pDataObject, m_nDescriptionColumn,
                     [this](const QString& text) { this->SelectString(-1, text); });
}

// The member bodies are visible only here, so a list over another base class needs its own line or
// it will not link.
template class CDataKeyList<ListBox>;
template class CDataKeyList<CheckListBox>;
