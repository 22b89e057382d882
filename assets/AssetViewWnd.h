#pragma once
// The Assets page of the upper strip: the filter strip on top, and under it a splitter with the firm's
// settlement pairs on the left and, on the right, the money and securities of the pair in focus with the
// day's own trades per asset.
#include "assets/AssetStat_DO.h"
#include "assets/SAFilterPanel.h"
#include "assets/SPViewDO.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/SizeInfoEx.h"

#include <QString>

class StreamRegistry;

// How the pair side and the filter reach the asset list.
class IFilterdGrid {
public:
    virtual void SetSPFilter(const CGridFilterBySP& filter) = 0;
    virtual void SetIssueFilter(const CIssFilter& filter) = 0;
    virtual QString GetSettingsKey() = 0;

protected:
    ~IFilterdGrid() = default;
};

// The pair pane's width kept in "CCATreeViewWnd" (m_SPWndWidthInitial): 150 when absent or negative.
int ReadPairPaneWidth();

// Customer, Depo Account, Bank Account. A stored layout that lacks a column added since is shown with it.
class CSPSizeInfo : public CSizeInfoEx {
public:
    CSPSizeInfo();
    bool LoadColumns(const QString& section) override;
};

// Instr .. Sell Am, in the assets' colours.
class CAssetStatSizeInfo : public CSizeInfoEx {
public:
    CAssetStatSizeInfo();
    int GetColorFolder() const override { return 66; }
};

// A list that keeps the focus on the record last clicked while its rows change and move (row 0 once that
// record is gone). Before any click it follows no record.
class CFEListWnd_Ext : public CFEListWnd {
public:
    explicit CFEListWnd_Ext(int flags);

    // The record last clicked, -1 before any click.
    int GetClickedId() const { return Locked(m_nClickedId); }
    // The focus to the row of the record last clicked (row 0 when it is gone), scrolled into view.
    void FocusClickedRecord();

    static const ListenerRoutines ExtListenerRoutines;

protected:
    const ListenerRoutines& GetListenerRoutines() const override { return ExtListenerRoutines; }
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    // The state lock held; `going`: the row about to be removed (-1 none).
    void RefocusClicked(int going);

    static void ExtReset(void* context);
    static void ExtRowsMoved(void* context, int lower, int higher);
    static void ExtRowInserted(void* context, int row);
    static void ExtRowDeleted(void* context, int row);
    static void ExtRowChanged(void* context, int row);

    int m_nClickedId = -1;
};

// The settlement pairs of the page; the focused one decides the asset list.
class CSettlPairsList : public THeaderWnd<CFEListWnd, CSPViewDO, CSPSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 100;

    explicit CSettlPairsList(StreamRegistry& registry);

    void SetAssetGrid(IFilterdGrid* grid) { m_pAssetGrid = grid; }
    QString GetSettingsKey() override { return QStringLiteral("CSettlPairsViewWnd"); }
    void Sort(int columnId, int direction) override;
    // The asset list to the focused pair's accounts; to no asset when no pair is focused.
    void FollowFocusedPair();

private:
    IFilterdGrid* m_pAssetGrid = nullptr;
};

// The assets of the focused pair with their statistics of the day.
class CAssetStatList : public THeaderWnd<CFEListWnd_Ext, CAssetStat_DO, CAssetStatSizeInfo, CDragHeaderWnd>,
                       public IFilterdGrid {
public:
    static constexpr int kFlags = 36 | HDR_SORT;

    explicit CAssetStatList(StreamRegistry& registry);

    void SetPairList(CSettlPairsList* pairs) { m_pPairList = pairs; }
    void SetSPFilter(const CGridFilterBySP& filter) override;
    void SetIssueFilter(const CIssFilter& filter) override;
    QString GetSettingsKey() override { return QStringLiteral("CAssetStatViewWnd"); }
    void Sort(int columnId, int direction) override;

private:
    // The top row back to the first, the rows counted and painted again.
    void ShowFromTop();

    CSettlPairsList* m_pPairList = nullptr;
};

// The splitter with the two lists; keeps the pair pane's width in "CCATreeViewWnd".
class CCATreeViewWnd : public CFECurWnd {
public:
    static constexpr int kDefaultPairWidth = 150;

    explicit CCATreeViewWnd(StreamRegistry& registry);
    ~CCATreeViewWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    QString QuerySettingsKey() override { return QStringLiteral("CCATreeViewWnd"); }

    // The pair list rebuilt by the filter's customers and accounts; the asset list by its instruments when
    // the filter is on, else by the focused pair alone.
    void ApplyFilter(CIssueCustomerFilter filter);

    CFESplitter& GetSplitter() { return m_splitter; }
    CSettlPairsList& GetPairList() { return m_pairs; }
    CAssetStatList& GetAssetList() { return m_assets; }
    int GetPairWidth() const { return m_nPairWidth; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    CFESplitter m_splitter;
    CSettlPairsList m_pairs;
    CAssetStatList m_assets;
    int m_nPairWidth = kDefaultPairWidth;
};

class CAssetViewWnd : public CFECurWnd {
public:
    explicit CAssetViewWnd(StreamRegistry& registry);
    ~CAssetViewWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CAssetViewWnd"); }
    Window* GetListWnd() override { return &m_tree.GetAssetList().GetListWindow(); }

    CSAFilterPanel& GetFilterPanel() { return m_panel; }
    CCATreeViewWnd& GetTreeView() { return m_tree; }
    int GetPanelHeight() const { return m_nPanelHeight; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    // The page's font into both lists, each measuring its rows again.
    void ShareFont();

    CSAFilterPanel m_panel;
    CCATreeViewWnd m_tree;
    int m_nPanelHeight = 0;
};
