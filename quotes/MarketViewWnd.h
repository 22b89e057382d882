#pragma once

#include "toolkit/FECurWnd.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/FilterSection.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "tables/DataFilter.h"
#include "tables/MarketView.h"

class StreamRegistry;

// The Market View's criterion: a part of the instrument's name and a listing, kept in [MVFilter] under
// "MarketViewInstr" and "MarketViewList". It describes itself as nothing.
class CMVFilterSection : public CFilterSection {
public:
    explicit CMVFilterSection(const QString& name) : CFilterSection(name) {}

    void Save(const QString& section) override;
    void Load(const QString& section) override;
    QString Describe() override { return {}; }
    void Clear() override;
    bool Match(const QString&) override { return true; }

    QString m_strInstr;
    QString m_strList;
};

// The Market View's filter: always active; an instrument passes when its name contains the text (in
// any case) and, with a listing chosen, it belongs to that listing.
class CMVFilter : public ItfDataFilter {
public:
    CMVFilter();

    bool Accept(const void* record) override;
    void SaveSettings(const char* section) override;
    void LoadSettings(const char* section) override;
    void Reset() override;
    bool EditDialog() override { return false; }
    QString GetDescription() override { return m_section.Describe(); }

    CMVFilterSection m_section;
};

// The bar above the Market View's list (6277): every keystroke in "Filter:" and every choice in
// "List:" goes into the filter and the rows are filtered again.
class CMVFilterPanel : public CFECurDlg {
public:
    CMVFilterPanel();
    ~CMVFilterPanel() override;

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CMVFilterPanel"); }

    // The table object's filtered interface and the filter the controls show (null detaches).
    void SetFiltered(CMVDataObject* data, CMVFilter* filter);
    CDataKeyCombo& GetListCombo() { return m_listCombo; }

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnFilterChanged();

    CDataKeyCombo m_listCombo;
    CMVDataObject* m_pData = nullptr;
    CMVFilter* m_pFilter = nullptr;
};

// The 31 market columns under string 310, in the Market View's folder.
class CMVSizeInfo : public CSizeInfoEx {
public:
    CMVSizeInfo();
    int GetColorFolder() const override { return market_colors::kFolder; }
};

// The Market View's list: records dropped or pasted on it are added to the list.
class CMarketViewListWnd : public CFEListWnd {
public:
    using CFEListWnd::CFEListWnd;
    const AcceptedDrop* GetAcceptedDrops() override;
    bool AcceptsMultiRows() override { return true; }
    int OnDataDropped(CDataDriver* records, int x, int y) override;
};

// The header over the Market View's list; its sort is every market list's (MarketSortState).
class CMarketViewHeader : public THeaderWnd<CMarketViewListWnd, CMVDataObject, CMVSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 357;

    explicit CMarketViewHeader(StreamRegistry& registry);

    void Sort(int columnId, int direction) override { SetSort(columnId, direction); }
    // Column := the column; code 0 ascending, 1 descending, any other keeps the direction; the rows
    // sorted and reset, the header repainted.
    void SetSort(int column, int code);

private:
    LRESULT OnSelChanged(WPARAM row, LPARAM);
};

// The Market View page: the filter bar over the user's instruments with the 31 market columns,
// refreshed every five seconds (timer 107). The list, the filter, the sort and the view currency are
// read when the window is made and written when it goes.
class CMarketViewWnd : public CFECurWnd {
public:
    static constexpr UINT kHeaderId = 1000;
    static constexpr UINT_PTR kRefreshTimer = 107;
    static constexpr UINT kRefreshPeriod = 5000;

    explicit CMarketViewWnd(StreamRegistry& registry);
    ~CMarketViewWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CMarketViewWnd"); }
    Window* GetListWnd() override;
    LOGFONT* GetLogFont() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    bool AcceptsMultiRows() override { return true; }
    int OnDataDropped(CDataDriver* records, int x, int y) override;

    CMVFilter& GetFilter() { return m_filter; }
    CMVFilterPanel& GetFilterPanel() { return m_filterPanel; }
    CMarketViewHeader& GetHeader() { return m_header; }
    CMVDataObject& GetDataObject() { return *m_header.GetDataObject(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnTimer(UINT_PTR id) override;

private:
    LRESULT OnControlCmd(WPARAM code, LPARAM);
    LRESULT OnSettingsChangedHere(WPARAM code, LPARAM);
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    CMVFilter m_filter;
    CMVFilterPanel m_filterPanel;
    CMarketViewHeader m_header;
    int m_nPanelHeight = 0;
};
