#pragma once
// The list of one repo order kind: a group order's "Instr" cell reads "Group" with a drop button, and a
// click on it lists the group's instruments in a pop-up (CRepoTip). Without the pop-up the list works as
// any other; the click then only selects the row.
#include "orders/RepoTip.h"

#include "toolkit/lists/FEListWnd.h"

#include <QString>

// The settings key of the list of kind N: "CBorrowMoneyWnd", "CLendMoneyWnd", "CBorrowSecurWnd",
// "CLendSecurWnd"; the grid's sort state is in the key's "Hdr" section.
const char* RepoListKey(int kind);

// The column id of "Instr".
inline constexpr int kRepoInstrColumn = 7;

class CRepoListBase : public CFEListWnd {
public:
    using CFEListWnd::CFEListWnd;

    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id) override;
    void CopyCell(ListCellCopy& cell) override;
    void DrawCellText(int column, Dc& dc, const RECT& rect) override;

    CRepoTip& GetTip() { return m_tip; }
    // The cell of shown column `column` on table row `row`, in client coordinates (before clipping).
    RECT CellRect(int column, int row) const;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnDestroy() override;

private:
    // The list_issues of table row `row` (empty when there is none).
    QString GroupListAt(int row) const;

    CRepoTip m_tip;
};

template <int N>
class CRepoList : public CRepoListBase {
public:
    static constexpr int kKind = N;
    using CRepoListBase::CRepoListBase;

    QString QuerySettingsKey() override { return QLatin1String(RepoListKey(N)); }
};
