#pragma once

#include "trades/AllQuotesFilterDlg.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/FilteringHeader.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/AllOrders.h"
#include "tables/ItemGroup.h"

class StreamRegistry;

// The orders list of the Orders page.
class CAllQuotesListWnd : public CFEListWnd {
public:
    using CFEListWnd::CFEListWnd;
};

// The selection the page applied last, as its header keeps it.
using CAllQuotesFilter = CItemGroup;

// The orders list with its captions: a caption click sorts every orders list of the process by that
// column (the shared g_nAllQuotesSortColumn and g_nAllQuotesSortDirection).
class CAllQuotesHeader : public TFilteringHeader<CAllQuotesListWnd, CAllQuotesDataObject, CAllQuotesSizeInfo,
                                                 CAllQuotesFilter, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 97;

    explicit CAllQuotesHeader(StreamRegistry& registry);

    void Sort(int columnId, int direction) override { SortByColumn(columnId, direction); }
    // Code 0 ascending, 1 descending, any other keeps the direction; the rows sorted anew.
    void SortByColumn(int column, int code);
};

// The "Orders" page (F12): every live order of the user's firm, for one instrument, an instrument group
// or all instruments as the panel on top chooses; a double click opens the order's sell, buy or quote
// update page. A dropped instrument, trade or quote selects its instrument. [OrdersWnd] "ViewRate"
// keeps the view currency.
class CAllQuotesWnd : public CFECurWnd {
public:
    explicit CAllQuotesWnd(StreamRegistry& registry);
    ~CAllQuotesWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CAllQuotesWnd"); }
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    Window* GetListWnd() override;
    LOGFONT* GetLogFont() override;

    // Applies a selection: shown in the panel, given to the table object, which reopens; the price
    // display follows the instrument; a non-zero flag also switches the panel to the instrument.
    void OnFilterNotify(const CItemGroup& selection, int flag);

    CAllQuotesHeader& GetHeader() { return m_header; }
    CAllQuotesFilterDlg& GetFilterPanel() { return m_filterDlg; }
    CAllQuotesDataObject& GetDataObject() { return *m_header.GetDataObject(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnDestroy() override;

private:
    static const ListenerRoutines kNoListener;

    int m_nPanelHeight = 0;
    CAllQuotesFilterDlg m_filterDlg;
    CAllQuotesHeader m_header;
};
