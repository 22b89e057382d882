#pragma once
// The "Money Repo" and "Securities Repo" pages of the upper strip: a filter bar over two panes side by
// side, each a caption bar over a sortable list of one repo order kind (borrow beside lend). Rows are
// drawn in the fresh colour for [QuoteRetreival] ColorTime seconds after their moment by the exchange's
// clock, refreshed every 10 seconds; a double click hands a row to the repo order or repo report page.
//
// Both pages keep their font under "CRepoOrdersWnd", each list its sort state under its own key, and the
// filter (one for both panes) in the section of the page's title.
#include "orders/RepoListBase.h"
#include "orders/RepoOrderFilter.h"
#include "orders/RepoOrderSizeInfo.h"
#include "orders/RepoOrdersDataObject.h"
#include "orders/RepoOrdersFilterPanel.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/HeaderWnd.h"

#include "link/DSDataSource.h"

#include <QString>

class StreamRegistry;

inline constexpr UINT_PTR kRepoFreshTimer = 109;
inline constexpr UINT kRepoFreshPeriod = 10000;
inline constexpr int kRepoCaptionHeight = 20;

// [QuoteRetreival] ColorTime into g_quoteColorTime, which both the rows' arrival and the refresh use, and
// UseAbbreviation into g_quoteUseAbbreviation.
void ReadRepoPageSettings();
// [QuoteRetreival] UseAbbreviation into g_quoteUseAbbreviation.
void ReadRepoUseAbbreviation();
// The caption of kind N: "Borrow Money", "Lend Money", "Borrow Securities", "Lend Securities".
UINT RepoCaptionId(int kind);

// The list of one kind with its captions. A caption click sorts every table object of the kind; the
// sort state is read from the settings when the grid is made and saved when it goes.
template <class List, class DataObject, class SizeInfo>
class CRepoGrid : public THeaderWnd<List, DataObject, SizeInfo, CDragHeaderWnd> {
    using Base = THeaderWnd<List, DataObject, SizeInfo, CDragHeaderWnd>;

public:
    static constexpr int kKind = List::kKind;
    static constexpr int kFlags = HDR_SORT | FE_NOFONTMENU;

    explicit CRepoGrid(StreamRegistry& registry) : Base(kFlags, registry) {}

    using Base::Create;
    // The sort state is read once the layout's shown columns are.
    BOOL Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id)
    {
        if (!Base::Create(windowName, style, rect, parent, id))
            return FALSE;
        this->LoadSorting();
        const int shown = this->GetSortColumn();
        SetRepoSortState(kKind, shown >= 0 ? this->GetSizeInfo()->GetColumnId(shown) : -1, this->GetSortDirection());
        this->GetDataObject()->Resort();
        return TRUE;
    }
    void Sort(int columnId, int direction) override
    {
        SetRepoSortState(kKind, columnId, direction);
        this->GetDataObject()->Resort();
        this->m_list.Invalidate();
    }

protected:
    void OnDestroy() override
    {
        this->SaveSorting();
        Base::OnDestroy();
    }
};

// The caption bar of a pane: the kind's caption centred on the colour of "PCT".
template <class List>
class CRepoOrdersInfoPanel : public CFECurWnd {
public:
    CRepoOrdersInfoPanel() : CFECurWnd(96) {}
    BOOL PaintWindow() override;
};

// One pane: the caption bar above the grid.
template <class List, class DataObject, class SizeInfo>
class CRepoOrdersHeaderWnd : public CFECurWnd {
public:
    using Grid = CRepoGrid<List, DataObject, SizeInfo>;

    explicit CRepoOrdersHeaderWnd(StreamRegistry& registry);

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    Grid& GetGrid() { return m_grid; }
    List& GetList() { return m_grid.GetListWindow(); }
    DataObject& GetData() { return *m_grid.GetDataObject(); }
    CRepoOrdersInfoPanel<List>& GetCaptionBar() { return m_caption; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;

private:
    CRepoOrdersInfoPanel<List> m_caption;
    Grid m_grid;
};

template <class PaneA, class PaneB>
class CRepoOrdersWnd : public CFECurWnd {
public:
    CRepoOrdersWnd(UINT titleId, StreamRegistry& registry);
    ~CRepoOrdersWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    UINT GetNewWindowCommand() override { return m_nTitleId; }
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CRepoOrdersWnd"); }
    LOGFONT* GetLogFont() override { return m_paneA.GetGrid().GetListFont(); }
    Window* GetListWnd() override { return &m_paneA.GetList(); }

    // Timer 109: the fresh flags of both panes by g_quoteColorTime; a pane's list repaints only when one
    // of its flags changed.
    void RefreshFresh();

    PaneA& GetPaneA() { return m_paneA; }
    PaneB& GetPaneB() { return m_paneB; }
    CRepoOrdersFilterPanel& GetFilterPanel() { return m_panel; }
    CRepoOrderFilter& GetFilter() { return m_filter; }
    const QString& GetTitle() const { return m_strTitle; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);

    CRepoOrderFilter m_filter;
    CRepoOrdersFilterPanel m_panel;
    PaneA m_paneA;
    PaneB m_paneB;
    const UINT m_nTitleId;
    // The page's title as the resource has it (not localised): the filter's settings section.
    const QString m_strTitle;
    int m_nPanelHeight = 0;
};

using CBorrowMoneyPane = CRepoOrdersHeaderWnd<CRepoList<kRepoBorrowMoney>, CBorrowMoneyDataObject, CMoneySizeInfo>;
using CLendMoneyPane = CRepoOrdersHeaderWnd<CRepoList<kRepoLendMoney>, CLendMoneyDataObject, CMoneySizeInfo>;
using CBorrowSecurPane = CRepoOrdersHeaderWnd<CRepoList<kRepoBorrowSecur>, CBorrowSecurDataObject, CSecurSizeInfo>;
using CLendSecurPane = CRepoOrdersHeaderWnd<CRepoList<kRepoLendSecur>, CLendSecurDataObject, CSecurSizeInfo>;

// "Money Repo": borrow money beside lend money.
class CMoneyRepoOrdersWnd : public CRepoOrdersWnd<CBorrowMoneyPane, CLendMoneyPane> {
public:
    explicit CMoneyRepoOrdersWnd(StreamRegistry& registry = TheStreamRegistry());
};

// "Securities Repo": borrow securities beside lend securities.
class CSecurRepoOrdersWnd : public CRepoOrdersWnd<CBorrowSecurPane, CLendSecurPane> {
public:
    explicit CSecurRepoOrdersWnd(StreamRegistry& registry = TheStreamRegistry());
};

extern template class CRepoOrdersHeaderWnd<CRepoList<kRepoBorrowMoney>, CBorrowMoneyDataObject, CMoneySizeInfo>;
extern template class CRepoOrdersHeaderWnd<CRepoList<kRepoLendMoney>, CLendMoneyDataObject, CMoneySizeInfo>;
extern template class CRepoOrdersHeaderWnd<CRepoList<kRepoBorrowSecur>, CBorrowSecurDataObject, CSecurSizeInfo>;
extern template class CRepoOrdersHeaderWnd<CRepoList<kRepoLendSecur>, CLendSecurDataObject, CSecurSizeInfo>;
extern template class CRepoOrdersWnd<CBorrowMoneyPane, CLendMoneyPane>;
extern template class CRepoOrdersWnd<CBorrowSecurPane, CLendSecurPane>;
