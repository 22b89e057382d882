#pragma once

#include "news/EventFilterDlg.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/FilteringHeader.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/EventsDataObject.h"

class StreamRegistry;

// The Events page: the exchange's event log of a time range, narrowed by the filter panel above it.
// Each applied filter fetches the events of its range as a snapshot and keeps those whose fields match;
// the list does not follow later events until the filter is applied again. Nothing is listed before
// the first filter. The upper strip never offers this page; it is made by its command only.
class CEventWnd : public CFECurWnd {
public:
    using CEventHeader = TFilteringHeader<CFEListWnd, CEventsDataObject, CEventSizeInfo, CEventFilter, CDragHeaderWnd>;
    static constexpr UINT kHeaderId = 1000;

    explicit CEventWnd(StreamRegistry& registry);
    ~CEventWnd() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CEventWnd"); }
    Window* GetListWnd() override;
    LOGFONT* GetLogFont() override;

    CEventFilterDlg& GetFilterPanel() { return m_filterDlg; }
    CEventHeader& GetHeader() { return m_header; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    // A filter from the panel: copied into the table object, whose snapshot is fetched again.
    LRESULT OnFilter(WPARAM filter, LPARAM);

    int m_nPanelHeight = 0;
    CEventFilterDlg m_filterDlg;
    CEventHeader m_header;
};
