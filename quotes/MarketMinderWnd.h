#pragma once

#include "quotes/MarketViewWnd.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/MarketMinder.h"

class StreamRegistry;

// A Market Minder list: as the Market View's, several records dropped or pasted at once add their
// instruments.
class CMMListWnd : public CMarketViewListWnd {
public:
    using CMarketViewListWnd::CMarketViewListWnd;
};

// The header over one tab's list. Its layout is kept under "CMMHeaderWnd<tab>"; its sort is every
// market list's (MarketSortState), so a sort here re-sorts the Market View too.
class CMMHeaderWnd : public THeaderWnd<CMMListWnd, CMMDataObject, CMMSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 485;

    CMMHeaderWnd(const QString& settingsKey, StreamRegistry& registry);

    QString GetSettingsKey() override { return m_strKey; }
    void Sort(int columnId, int direction) override { SetSort(columnId, direction); }
    // Column := the column; code 0 ascending, 1 descending, any other keeps the direction; the rows
    // sorted and reset, the header repainted.
    void SetSort(int column, int code);

private:
    QString m_strKey;
};

// One tab of the Market Minder: the header and list of the tab's instruments. Its list, view currency
// and "View Stop Orders" flag are kept per tab index ([MM<i>], [ViewRate] CMarketMinderWnd<i>,
// [CMarketMinderWnd<i>] ViewStop). Its font is the Market Minder's, which hands it over.
class CMarketMinderWnd : public CFECurWnd {
public:
    static constexpr UINT kHeaderId = 1000;
    static constexpr int kHelpContext = 25;

    CMarketMinderWnd(int index, StreamRegistry& registry);
    ~CMarketMinderWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    const AcceptedDrop* GetAcceptedDrops() override;
    bool AcceptsMultiRows() override { return true; }
    // The records' instruments go to the tab's list; the point plays no part.
    int OnDataDropped(CDataDriver* records, int x, int y) override;

    // The tab's list, view currency and flag from the settings of tab i.
    void LoadSettings(int i);
    void SaveSettings(int i);

    int GetIndex() const { return m_nIndex; }
    CMMHeaderWnd& GetHeader() { return m_header; }
    CMMListWnd& GetList() { return m_header.GetListWindow(); }
    CMMDataObject& GetDataObject() { return *m_header.GetDataObject(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;

private:
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    int m_nIndex;
    CMMHeaderWnd m_header;
};
