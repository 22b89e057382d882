#include "toolkit/controls/KeyCombo.h"

#include "platform/ui/post/Post.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>

// Qt gives the keys typed while the list is dropped to the list, which searches its items its own way;
// the letters belong to the combo's type-ahead.
class DroppedListKeys final : public QObject {
public:
    DroppedListKeys(Hwnd combo, QObject* parent) : QObject(parent), m_combo(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const UINT vk = VirtualKeyFromQt(key->key(), key->modifiers());
        if (CTypeAhead::KeyCharacter(vk, key->modifiers() & Qt::ShiftModifier).isNull())
            return false;
        auto* combo = dynamic_cast<CKeyCombo*>(Window::FromHandle(m_combo));
        if (!combo)
            return false;
        combo->OnDroppedListKey(vk);
        return true;
    }

private:
    Hwnd m_combo;
};

void CKeyCombo::PreSubclassWindow()
{
    ComboBox::PreSubclassWindow();
    // The list is made when it first drops down, not with every combo.
    const Hwnd self = m_hWnd;
    WhenListMade([self](QAbstractItemView* list) { list->installEventFilter(new DroppedListKeys(self, list)); });
}

void CKeyCombo::OnDroppedListKey(UINT vk)
{
    SendMessage(WM_KEYDOWN, vk, 1);
    QComboBox* combo = Combo();
    if (!combo || combo->currentIndex() < 0)
        return;
    const QModelIndex shown = combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    combo->view()->setCurrentIndex(shown);
    combo->view()->scrollTo(shown);
}

void CKeyCombo::OnKeyDown(UINT vk, UINT, UINT)
{
    const bool noticePending = m_nSelectionTimer != 0;
    const int selected = GetCurSel();
    if (noticePending) {
        KillTimer(m_nSelectionTimer);
        m_nSelectionTimer = 0;
    }
    const CTypeAhead::Result result =
        m_typeAhead.OnKeyDown(*this, vk, false, [this](const QString& prefix) { return SelectString(-1, prefix); });
    if (result == CTypeAhead::Result::Default)
        Default();
    // The parent must hear of the item the combo shows. A key that leaves the typed selection in place (a
    // refused letter, or Shift going down before a capital) keeps its notice; a key whose own handling
    // moved the selection has told the parent itself.
    if (result == CTypeAhead::Result::Matched || (noticePending && GetCurSel() == selected))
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
