/*
 * Keeps the checks, the default item and the market maker marks of a list of table keys, and draws
 * them. The marks are held as texts rather than indexes, so they outlive a refill, which empties
 * the list and adds each key again through AddKey. AddKey sees only what m_checked holds, and a
 * user's click does not change that set, so CollectChecked has to run before a refill for clicked
 * checks to come back.
 */
#include "toolkit/controls/DataCheckList.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SysColors.h"

#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

constexpr COLORREF kDisabledText = 0x808080;

}  // namespace

CDataCheckList::CDataCheckList(CFEDataObject* dataObject)
{
    // Three states are needed because check value 2 marks a partly checked item.
    SetCheckStyle(BS_AUTO3STATE);
    SetDataObject(dataObject);
    SetColumns(0, 1);
}

// Gives -1 when no default is set or its text is not in the list. SetAllChecks relies on that: no
// row has index -1, so then every item is changed.
int CDataCheckList::DefaultIndex() const
{
    if (m_strDefault.isEmpty())
        return -1;
    return FindStringExact(-1, m_strDefault);
}

template <class Rule>
void CDataCheckList::SetAllChecks(Rule rule)
{
    // Looked up once before the loop, since setting checks moves no items.
    const int skip = DefaultIndex();
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (i != skip)
            SetCheck(i, rule(GetCheck(i)));
    }
    CollectChecked();
    m_bModified = true;
}

void CDataCheckList::OnCheckAll()
{
    SetAllChecks([](int) { return 1; });
}

void CDataCheckList::OnUncheckAll()
{
    SetAllChecks([](int) { return 0; });
}

void CDataCheckList::OnInvertChecking()
{
    // Both 1 and 2 become 0, so a second inversion does not bring a partly checked item back: 2
    // turns into 0 and then into 1.
    SetAllChecks([](int check) { return check == 0 ? 1 : 0; });
}

bool CDataCheckList::OnSetAsMM()
{
    const int selected = GetCurSel();
    if (selected < 0)
        return false;
    m_bModified = true;
    Invalidate();
    const QString text = GetText(selected);
    // The removal doubles as the test: it succeeds only when the text was marked, so a single
    // lookup decides between taking the mark away and adding it. The modified flag is already set
    // for both outcomes.
    if (m_marketMakers.remove(text))
        return false;
    m_marketMakers.insert(text);
    return true;
}

void CDataCheckList::CollectChecked()
{
    m_checked.clear();
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (GetCheck(i) != 0)
            m_checked.insert(GetText(i));
    }
}

void CDataCheckList::ResetMarks()
{
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (GetCheck(i) == 2)
            SetCheck(i, 1);
    }
    m_strDefault.clear();
    Invalidate();
}

int CDataCheckList::AddKey(const QString& key)
{
    // The item must be in the list before it can be checked, and the index returned says where it
    // landed. A negative index means there is no item to check.
    const int index = CDataKeyList<CheckListBox>::AddKey(key);
    if (index >= 0 && ((!m_strDefault.isEmpty() && key == m_strDefault) || m_checked.contains(key)))
        SetCheck(index, 1);
    return index;
}

// The proposed state is ignored. The three-state style would otherwise let clicks reach 2, while
// here they go from 0 to 1 and back to 0.
int CDataCheckList::OnUserCheck(int, int current, int)
{
    // A partly checked item is one the page gave; the user cannot take it back.
    if (current == 2)
        return 2;
    return current == 1 ? 0 : 1;
}

// The marks are added for display only. The item's own text stays the bare key, which the sets and
// the searches compare with.
QString CDataCheckList::ItemLabel(int index) const
{
    const QString text = GetText(index);
    const bool isDefault = !m_strDefault.isEmpty() && text.compare(m_strDefault, Qt::CaseInsensitive) == 0;
    const bool isMM = m_marketMakers.contains(text);
    if (isDefault && isMM)
        return text + QStringLiteral(" (Default, MM)");
    if (isDefault)
        return text + QStringLiteral(" (Default)");
    if (isMM)
        return text + QStringLiteral(" (MM)");
    return text;
}

bool CDataCheckList::DrawItem(DRAWITEMSTRUCT* item)
{
    QListWidget* list = List();
    const int index = static_cast<int>(item->itemID);
    // An owner-drawn list with no items can ask for item -1 to show its focus, so the index is
    // checked before it is used.
    if (!list || !item->hDC || index < 0 || index >= GetCount())
        return false;
    const bool enabled = IsWindowEnabled() && IsEnabled(index);
    const bool selected = enabled && (item->itemState & ODS_SELECTED);
    const RECT& r = item->rcItem;
    Dc dc(item->hDC);
    dc.FillSolidRect(r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    // The check box where the list's own click test looks for it.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const int check = GetCheck(index);
    // The style reads the check from the option's state flags as well as from checkState, so both
    // are derived from the same value.
    option.checkState = check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    option.state = enabled ? (option.state | QStyle::State_Enabled) : (option.state & ~QStyle::State_Enabled);
    option.state |= check == 1 ? QStyle::State_On : check == 2 ? QStyle::State_NoChange : QStyle::State_Off;
    QStyle* style = list->style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    // The copy is narrowed to the box, while the full option was needed to work out where the box
    // lies in the row.
    QStyleOptionViewItem boxOption = option;
    boxOption.rect = box;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &boxOption, item->hDC, list);

    RECT text{box.right() + 4, r.top, r.right, r.bottom};
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(!enabled ? kDisabledText : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // DT_NOPREFIX draws an ampersand in a key as it is instead of underlining the next letter.
    dc.DrawText(ItemLabel(index), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item->itemState & ODS_FOCUS)
        dc.DrawFocusRect(r);
    return true;
}
