/*
 * Runs the column settings dialog on a copy of the items, so that edits reach the caller's list
 * only through OK. The check list and m_edited run in parallel: line i of one is item i of the
 * other. One item at a time is in the controls, named by m_currentIndex; LoadItem fills them from
 * it and StoreCurrentItem reads them back. A change of selection therefore stores the old item
 * first and loads the new one after. Check marks live in the list box until they are copied into
 * the items.
 */
#include "toolkit/lists/ColSettingsDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The mode values are positions in the radio group that starts at IDC_WIDTH_SPECIFIC, so they must
// follow the order of its buttons.
constexpr int kWidthModeSpecific = 0;
constexpr int kWidthModeBestFit = 1;
constexpr double kMinWidthChars = 2;
constexpr double kMaxWidthChars = 1024;
constexpr int kWidthTextLimit = 5;

}  // namespace

CColSettingsDlg::CColSettingsDlg(Window* parent) : CLocalizedDialog(IDD_COLUMN_SETTINGS, parent)
{
    MapControl(LBN_SELCHANGE, IDC_COLUMN_LIST, &CColSettingsDlg::OnSelChange);
    MapControl(BN_CLICKED, IDC_SHOW_COLUMN, [this] { ShowSelected(true); });
    MapControl(BN_CLICKED, IDC_HIDE_COLUMN, [this] { ShowSelected(false); });
    MapControl(BN_CLICKED, IDC_MOVE_UP, [this] { MoveSelected(-1); });
    MapControl(BN_CLICKED, IDC_MOVE_DOWN, [this] { MoveSelected(+1); });
}

void CColSettingsDlg::AddItem(const QString& name, const QString& caption, bool checked, int width, int alignment,
                              bool fixed)
{
    m_items.push_back({name, caption, checked, fixed, width, alignment});
}

bool CColSettingsDlg::GetItem(int index, QString& name, QString& caption, bool& checked, int& width,
                              int& alignment) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    const Item& item = m_items[static_cast<std::size_t>(index)];
    name = item.name;
    caption = item.caption;
    checked = item.checked;
    width = item.width;
    alignment = item.alignment;
    return true;
}

void CColSettingsDlg::SetCharUnit(int pixels)
{
    // LoadItem divides by this unit, so zero or a negative value must not get in.
    m_charUnit = std::max(1, pixels);
}

BOOL CColSettingsDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_COLUMN_SETTINGS, this);
    m_edited = m_items;
    for (const Item& item : m_edited) {
        const int line = m_list.AddString(item.caption);
        // State 2 marks a fixed item; ShowSelected refuses to change it, and LoadItem turns both
        // the show and hide buttons off for it.
        m_list.SetCheck(line, item.fixed ? 2 : item.checked ? 1 : 0);
    }
    m_currentIndex = -1;
    if (!m_edited.empty()) {
        m_list.SetCurSel(0);
        LoadItem(0);
    }
    SendDlgItemMessage(IDC_COLUMN_WIDTH, EM_LIMITTEXT, kWidthTextLimit);
    return TRUE;
}

void CColSettingsDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_COLUMN_LIST, m_list);
    DDX_Radio(dx, IDC_WIDTH_SPECIFIC, m_widthMode);
    DDX_Radio(dx, IDC_ALIGN_LEFT, m_alignment);
    // This direction fills the controls. Four significant digits are written, so 14.2857 appears
    // as 14.29.
    if (!dx->m_bSaveAndValidate) {
        dx->PrepareEditCtrl(IDC_COLUMN_WIDTH);
        SetDlgItemText(IDC_COLUMN_WIDTH, QString::number(m_widthChars, 'g', 4));
        return;
    }
    // A best-fit width is not read: its text is not used.
    if (m_widthMode == kWidthModeBestFit)
        return;
    DDX_Text(dx, IDC_COLUMN_WIDTH, m_widthChars);
    DDV_MinMaxDouble(dx, m_widthChars, kMinWidthChars, kMaxWidthChars);
}

void CColSettingsDlg::LoadItem(int index)
{
    const Item& item = m_edited[static_cast<std::size_t>(index)];
    if (item.width == -1) {
        m_widthMode = kWidthModeBestFit;
        m_widthChars = 0;
    } else {
        m_widthMode = kWidthModeSpecific;
        // With 7 pixels per character, 100 pixels load as 14.2857 and show as 14.29; storing gives
        // 100.03, which rounds back to 100.
        m_widthChars = static_cast<double>(item.width) / m_charUnit;
    }
    m_alignment = item.alignment;
    UpdateData(FALSE);
    // Set before EnableMoveButtons, which works from this index.
    m_currentIndex = index;
    const int check = m_list.GetCheck(index);
    EnableControl(IDC_SHOW_COLUMN, check == 0);
    EnableControl(IDC_HIDE_COLUMN, check == 1);
    EnableMoveButtons();
}

bool CColSettingsDlg::StoreCurrentItem()
{
    if (m_currentIndex < 0)
        return true;
    // A failed read leaves the item untouched and puts the selection back, since the list may
    // already have moved to another line.
    if (!UpdateData(TRUE)) {
        m_list.SetCurSel(m_currentIndex);
        return false;
    }
    Item& item = m_edited[static_cast<std::size_t>(m_currentIndex)];
    if (m_widthMode == kWidthModeBestFit)
        item.width = -1;
    else if (m_widthMode == kWidthModeSpecific)
        item.width = static_cast<int>(std::lround(m_widthChars * m_charUnit));
    // State 2 counts as checked, so a fixed item is stored as shown.
    item.checked = m_list.GetCheck(m_currentIndex) != 0;
    // A radio group with no button chosen reads as -1; the item then keeps its alignment.
    if (m_alignment >= 0)
        item.alignment = m_alignment;
    return true;
}

void CColSettingsDlg::OnSelChange()
{
    // The list is already on the new line while m_currentIndex still names the old one, whose
    // edits must be stored before LoadItem overwrites the controls.
    const int selected = m_list.GetCurSel();
    if (!StoreCurrentItem())
        return;
    if (selected >= 0)
        LoadItem(selected);
}

void CColSettingsDlg::ShowSelected(bool show)
{
    const int selected = m_list.GetCurSel();
    if (selected < 0 || m_list.GetCheck(selected) == 2)
        return;
    // Only the list box changes here; the item's own flag follows in StoreCurrentItem or OnOK.
    m_list.SetCheck(selected, show ? 1 : 0);
    EnableControl(IDC_SHOW_COLUMN, !show);
    EnableControl(IDC_HIDE_COLUMN, show);
}

void CColSettingsDlg::MoveSelected(int step)
{
    const int from = m_list.GetCurSel();
    const int to = from + step;
    // With nothing selected, from is -1 and a step down would give a valid-looking 0, so both ends
    // are tested.
    if (from < 0 || to < 0 || to >= static_cast<int>(m_edited.size()))
        return;
    // The buttons are off next to a fixed item; a command that comes anyway moves nothing either.
    if (m_edited[static_cast<std::size_t>(from)].fixed || m_edited[static_cast<std::size_t>(to)].fixed)
        return;
    const int check = m_list.GetCheck(from);
    const QString text = m_list.GetText(from);
    // Deleting a line loses its text and check, hence the copies above. Inserting at the target
    // index works both ways: in A B C, moving A down gives B C and then B A C.
    m_list.DeleteString(from);
    m_list.InsertString(to, text);
    m_list.SetCheck(to, check);
    // Keeps the items parallel to the list lines just moved.
    std::swap(m_edited[static_cast<std::size_t>(from)], m_edited[static_cast<std::size_t>(to)]);
    m_list.SetCurSel(to);
    LoadItem(to);
}

void CColSettingsDlg::EnableMoveButtons()
{
    const int i = m_currentIndex;
    const int last = static_cast<int>(m_edited.size()) - 1;
    const auto fixed = [this](int index) { return m_edited[static_cast<std::size_t>(index)].fixed; };
    // The range tests come first, so fixed() is not called with an index outside the items. If
    // item 0 is fixed, item 1 cannot move up but may still move down past an unfixed item 2.
    EnableControl(IDC_MOVE_UP, i > 0 && i <= last && !fixed(i) && !fixed(i - 1));
    EnableControl(IDC_MOVE_DOWN, i >= 0 && i < last && !fixed(i) && !fixed(i + 1));
}

void CColSettingsDlg::EnableControl(int id, bool enable)
{
    if (Window* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void CColSettingsDlg::OnOK()
{
    if (!StoreCurrentItem())
        return;
    // Every line as its box shows it, also one toggled while another line was being edited.
    for (int i = 0; i < static_cast<int>(m_edited.size()); ++i)
        m_edited[static_cast<std::size_t>(i)].checked = m_list.GetCheck(i) != 0;
    if (!UpdateData(TRUE))
        return;
    // The one place where the edited copy replaces the items that GetItem returns; every earlier
    // return leaves them and the dialog as they were.
    m_items = m_edited;
    EndDialog(IDOK);
}
