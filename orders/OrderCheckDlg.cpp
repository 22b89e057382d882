/*
 * Lets the trader edit the rule table held by the header window, and writes it to the file only on
 * OK. New, edit, delete and a click on a check box each change the table directly, working on a
 * copy of the rule that is then inserted, updated or deleted by its id. Whether the table was
 * loaded decides what is allowed: without it the buttons are off and OK closes without saving. The
 * size information and the header draw a band of double height over the list.
 */
#include "orders/OrderCheckDlg.h"

#include "orders/EditOrderCheckRuleDlg.h"
#include "orders/NewOrderCheckRuleDlg.h"
#include "orders/resources/OrderCheckSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinDefs.h"

#include <array>

namespace {

constexpr int kOrderCheckListFlags = 68;
constexpr UINT kOrderCheckHeaderId = 1000;
constexpr UINT kStrOrderCheckCaptions = 427;
constexpr UINT kStrOrderCheckWarning = 577;
constexpr UINT kStrOrderCheckReject = 585;

// The order is that of COrderCheckItem::GetColumnText: check box, name, then the three warning and
// the three reject limits. PaintHeader also relies on these positions for its two groups.
constexpr ColumnDefinition kOrderCheckColumns[] = {
    {u"00", 3, DT_LEFT, u"Act"},
    {u"XXXXXXXXXX", 3, DT_LEFT, u"List/Group"},
    {u"XXXXXX", 3, DT_RIGHT, u"Price(%)"},
    {u"XXXXXXXXXX", 3, DT_RIGHT, u"Amount(USD)"},
    {u"XXXXXXXXXX", 3, DT_RIGHT, u"Quantity(pcs)"},
    {u"XXXXXX", 3, DT_RIGHT, u"Price(%)"},
    {u"XXXXXXXXXX", 3, DT_RIGHT, u"Amount(USD)"},
    {u"XXXXXXXXXX", 3, DT_RIGHT, u"Quantity(pcs)"},
};

}  // namespace

COrderCheckDlg::COrderCheckSizeInfo::COrderCheckSizeInfo()
{
    InitColumnsFromTable(kOrderCheckColumns);
    LoadCaptions(kStrOrderCheckCaptions);
    SetHeaderHeight(2 * GetHeaderHeight());
}

// The base class handles the new font first, and the doubling then acts on the height it leaves.
// Without this step the band would lose the room for its upper row.
void COrderCheckDlg::COrderCheckSizeInfo::OnFontChanged(const LOGFONT& font)
{
    CSizeInfo::OnFontChanged(font);
    SetHeaderHeight(2 * GetHeaderHeight());
}

void COrderCheckDlg::COrderCheckSizeInfo::PaintHeader(Dc& dc, COLORREF colour) const
{
    const int height = GetHeaderHeight();
    const int half = height / 2;
    const int count = GetColumnCount();
    // Nine edges for eight columns: edge i is the left side of column i and edge i + 1 its right.
    // Widths of 30, 80 and 60 give edges 0, 30, 110 and 170. They are summed unscrolled and then
    // shifted together, so the band moves with the list.
    std::array<int, 9> x{};
    for (int i = 0; i < count && i < 8; ++i)
        x[i + 1] = x[i] + GetColumnWidth(i);
    for (int& edge : x)
        edge = ScrollPoint(edge, false);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    const Pen old = dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    // The upper row: the two groups of limits.
    RECT warning{x[2], 0, x[5], half};
    dc.DrawText(MakeLocalizedString(kStrOrderCheckWarning), &warning, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT reject{x[5], 0, x[8], half};
    dc.DrawText(MakeLocalizedString(kStrOrderCheckReject), &reject, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.MoveTo(x[2], half);
    dc.LineTo(x[8], half);
    // The lower row: each column's caption.
    for (int i = 0; i < count && i < 8; ++i) {
        RECT cell{x[i] + 1, half + 1, x[i + 1], height - 1};
        dc.FillSolidRect(cell, colour);
        dc.DrawText(GetCaption(i), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    for (int i = 1; i < count && i < 8; ++i) {
        // Edges 1, 2 and 5 border the check box, the name and the two groups, so their lines run
        // the full height. The others start at the middle, or they would cut through the group
        // titles.
        const bool full = i == 1 || i == 2 || i == 5;
        dc.MoveTo(x[i], full ? 0 : half);
        dc.LineTo(x[i], height);
    }
    dc.MoveTo(0, height - 1);
    dc.LineTo(x[8], height - 1);
    dc.SelectObject(old);
}

void COrderCheckDlg::COrderCheckListWnd::OnLButtonDown(UINT flags, POINT point)
{
    // A click inside the check box column of a row switches the rule on or off, then selects the row.
    auto* rules = dynamic_cast<COrderCheckDSource*>(m_pDataObject);
    if (rules && m_pSizeInfo && m_pSizeInfo->GetColumnCount() > 0) {
        const int left = m_pSizeInfo->ScrollPoint(0, false);
        // The click's height gives the visible row, and the top row adds what is scrolled away: at
        // y 50 with rows of 20 and top row 3, this is row 5. Below the last rule the index fails
        // the count test and nothing is switched.
        const int row = point.y / GetRowHeight() + GetTopRow();
        if (point.x >= left && point.x < left + m_pSizeInfo->GetColumnWidth(0) && row >= 0 && row < rules->GetCount()) {
            COrderCheckItem rule;
            if (rules->CopyItemById(rules->GetItemId(row), rule)) {
                rule.enabled = rule.enabled ? 0 : 1;
                rules->UpdateItem(rule);
            }
        }
    }
    CFEListWnd::OnLButtonDown(flags, point);
}

// The base class is not called, so a press starts no column action; it only hands the keyboard
// focus to the list.
void COrderCheckDlg::COrderCheckHeader::OnLButtonDown(UINT, POINT)
{
    if (CFEListWnd* list = GetList(); list && list->GetSafeHwnd())
        list->SetFocus();
}

COrderCheckDlg::COrderCheckDlg(Window* parent)
    : CLocalizedDialog(IDD_ORDERCHECK, parent), m_header(kOrderCheckListFlags, COrderCheckDSource::FileErrors::Show)
{
    MapCommand(IDC_OC_NEW, [this] { OnNew(); });
    MapCommand(IDC_OC_EDIT, [this] { OnEdit(); });
    MapCommand(ID_DELETE, [this] { OnDelete(); });
}

BOOL COrderCheckDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_ORDERCHECK, this);
    RECT frame{};
    // The static control marks the place for the list. Its rectangle comes in screen coordinates
    // and must be converted before it can position a child; the list then sits one pixel inside it
    // on each side.
    if (Window* place = GetDlgItem(IDC_STATIC)) {
        place->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    m_header.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, frame, this, kOrderCheckHeaderId);
    m_header.MoveWindow(RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1});
    EnableRuleButtons();
    return TRUE;
}

// Must run after each change in the number of rules, since Edit and Delete need at least one. New
// needs only a loaded table, which may be empty.
void COrderCheckDlg::EnableRuleButtons()
{
    const bool readable = Rules().IsLoaded();
    const bool any = readable && Rules().GetCount() > 0;
    if (Window* button = GetDlgItem(IDC_OC_NEW))
        button->EnableWindow(readable);
    if (Window* button = GetDlgItem(IDC_OC_EDIT))
        button->EnableWindow(any);
    if (Window* button = GetDlgItem(ID_DELETE))
        button->EnableWindow(any);
}

void COrderCheckDlg::OnOK()
{
    // A table whose file could not be read was never loaded: there is nothing of the trader's to write.
    if (Rules().IsLoaded()) {
        QString error;
        // On failure the return skips EndDialog, and Save has kept the rows, so the trader can try
        // again or cancel without losing the edits.
        if (!Rules().Save(&error)) {
            ShowMessageBox(this, error, QString(), MB_OK | MB_ICONERROR);
            return;
        }
    }
    EndDialog(IDOK);
}

void COrderCheckDlg::OnNew()
{
    if (!Rules().IsLoaded())
        return;
    CNewOrderCheckRuleDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    COrderCheckItem rule;
    rule.id = Rules().NextRuleId();
    rule.enabled = 1;
    rule.name = dialog.m_strName;
    dialog.ApplyLimits(rule);
    Rules().InsertItem(rule);
    m_header.Invalidate(TRUE);
    EnableRuleButtons();
}

void COrderCheckDlg::OnEdit()
{
    const int row = List().GetFocusRow();
    COrderCheckItem rule;
    // The row is tested before its id is asked for, and a rule that can no longer be found ends
    // the command quietly. The dialog gets a copy, so cancelling it leaves the table as it was.
    if (row < 0 || row >= Rules().GetCount() || !Rules().CopyItemById(Rules().GetItemId(row), rule))
        return;
    CEditOrderCheckRuleDlg dialog(rule, this);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.ApplyLimits(rule);
    Rules().UpdateItem(rule);
}

void COrderCheckDlg::OnDelete()
{
    const int row = List().GetFocusRow();
    COrderCheckItem rule;
    if (row < 0 || row >= Rules().GetCount() || !Rules().CopyItemById(Rules().GetItemId(row), rule))
        return;
    // The copy serves to name the rule to the table. The buttons follow at once, as this may have
    // been the last rule.
    Rules().DeleteItem(rule);
    EnableRuleButtons();
}
