#pragma once

#include "shell/admin/AdminBondFilterPanel.h"
#include "shell/admin/AdminBondHeader.h"
#include "shell/panes/StripPageWnd.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/Bond.h"

class StreamRegistry;

// The "Admin Bonds" page: the exchange's bond delivery data (instrument, delivery date, nkd values) for
// administrators, in a list of its own that a click on a caption sorts, narrowed to one instrument by the
// filter strip above it. Only the filter's use flag is kept ([AdminBondFilter] UseFilter); the instrument
// is asked for again in each new window. While the list shows a percent-quoted ("PCT") instrument its
// menus and the strip's offer no view currencies.
class CAdminBondWnd : public CStripPageWnd {
public:
    using CAdminBondComposite = THeaderWnd<CFEListWnd, CAdminBondFilteredDataObject, CAdminBondSizeInfo, CAdminBondHeader>;

    static constexpr int kListFlags = 0x40;
    static constexpr const char* kFilterSection = "AdminBondFilter";

    explicit CAdminBondWnd(StreamRegistry& registry);
    ~CAdminBondWnd() override;

    // The page window, its list composite (id 1000) and the filter strip (6098); FALSE when any fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CAdminBondWnd"); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    // The menu flags the filter calls for: no view currencies (0x80) while it is in use and names an
    // instrument quoted in "PCT", else none.
    int FilterMenuFlags() const;

    CAdminBondFilter& GetFilter() { return m_filter; }
    CAdminBondFilterPanel& GetFilterPanel() { return m_panel; }
    CAdminBondComposite& GetListComposite() { return m_header; }

protected:
    Window& StripWindow() override { return m_panel; }
    Window& ListCompositeWindow() override { return m_header; }

private:
    LRESULT OnFilterChanged(WPARAM wParam, LPARAM lParam);
    void ApplyMenuFlags();

    // Before the composite: its table object reads the filter until the composite is gone.
    CAdminBondFilter m_filter;
    CAdminBondFilterPanel m_panel;
    CAdminBondComposite m_header;
};
