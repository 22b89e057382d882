#include "toolkit/controls/KeyCombo.h"

#include "platform/ui/post/Post.h"

#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>

void CKeyCombo::OnKeyDown(UINT vk, UINT, UINT)
{
    const bool noticePending = m_nSelectionTimer != 0;
    if (noticePending) {
        KillTimer(m_nSelectionTimer);
        m_nSelectionTimer = 0;
    }
    const CTypeAhead::Result result =
        m_typeAhead.OnKeyDown(*this, vk, false, [this](const QString& prefix) { return SelectString(-1, prefix); });
    if (result == CTypeAhead::Result::Default)
        Default();
    // A refused key keeps the notice of the selection the keys before it made: the parent must hear of
    // the item the combo shows.
    if (result == CTypeAhead::Result::Matched || (result == CTypeAhead::Result::NoMatch && noticePending))
        m_nSelectionTimer = SetTimer(kSelectionNoticeTimer, kSelectionNoticeMs);
}

void CKeyCombo::OnChar(UINT, UINT, UINT)
{
    // The type-ahead took the key; its character goes nowhere.
    if (m_typeAhead.CharIsDefault())
        Default();
}

void CKeyCombo::OnTimer(UINT_PTR id)
{
    if (id == kTypeAheadTimer) {
        KillTimer(kTypeAheadTimer);
        m_typeAhead.Clear();
        return;
    }
    if (id == kSelectionNoticeTimer) {
        KillTimer(kSelectionNoticeTimer);
        // Once per typed selection, however often the timer is reported.
        if (!m_nSelectionTimer)
            return;
        m_nSelectionTimer = 0;
        if (Window* parent = GetParent())
            ::PostMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), m_hWnd.ToParam());
        return;
    }
    ComboBox::OnTimer(id);
}

void CKeyCombo::ReplaceItems(QStringList& items)
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    // The user locale's string order, ignoring case.
    if (GetStyle() & CBS_SORT) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(items.begin(), items.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    const QSignalBlocker block(combo);
    // Plain texts need no item objects: a string list model takes the whole list at once.
    auto* model = qobject_cast<QStringListModel*>(combo->model());
    if (!model) {
        model = new QStringListModel(combo);
        combo->setModel(model);
    }
    model->setStringList(items);
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}
