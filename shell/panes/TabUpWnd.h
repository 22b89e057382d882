#pragma once

#include "alerts/AlertsList.h"
#include "shell/panes/PageFactory.h"
#include "shell/panes/TabSetCtrl.h"

#include "news/HotLine.h"

#include <QString>

#include <array>
#include <map>

class CDataDriver;
class CmdUI;
class StreamRegistry;

// The upper tab strip of the main window's middle pane: the main lists of the workstation (order books,
// orders, instruments, trades, news, ...), one page per tab, with the trader's own choice and order of tabs
// kept in [TabUpWnd] VisibleTabs. Each tab is painted in the "Stripe" and "Text" colours of its page's
// colour folder. Under the pages it shows the alert box and, at the very bottom, the hot line; it owns the
// whole alert system.
//
// The pages come from the upper rows of the page factory. The strip does not write VisibleTabs while it
// lives (only when it is destroyed), and it runs no Tabs order dialog itself: whoever changes its tabs
// rebuilds them with InsertTab and calls ReapplyGridLayouts.
class CTabUpWnd : public CTabSetCtrl {
public:
    static constexpr UINT kAlertBoxId = 1002;
    static constexpr int kMaxTabs = 65;

    explicit CTabUpWnd(StreamRegistry& registry);
    // Saves the alert settings, then the tab list, then lets the alert system and the hot line go.
    ~CTabUpWnd() override;

    // The tab control (owner-drawn tabs), then the tab set, with the hot line and the alert box made right
    // after the "Info" page; FALSE when the control cannot be made (no page then exists).
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CTabSetCtrl::Create;

    // Appends a tab item with the caption and the page, and records caption and colour folder under the
    // new item's index; the index, -1 on failure.
    int InsertTab(const QString& caption, Window* page, int colorFolder);
    // The widest and the tallest page, plus the hot line and the alert box (its whole rows, or one row
    // while it has no window).
    SIZE CalcMinSize();
    // Lays out the order-book grids of the Quote Retrieval and Aggregated Orders pages again (after a Tabs
    // order change and on the pane's Arrange).
    void ReapplyGridLayouts();
    // The two grid pages hand a failed quick order over to the lower strip's order pages (also pages
    // made again later).
    void LinkGridPages();
    // Brings the News tab forward and hands it a news record set (kind 6); 0 (and nothing done) for
    // another kind or a strip without window.
    static int ShowNewsRecord(CTabUpWnd* strip, int kind, CDataDriver* records);

    // The page of a name; null when the strip has none.
    Window* GetPageByName(const QString& name) const;
    // Makes the page of an offered name with that order (also for a tab the Tabs order dialog shows).
    TabPageEntry CreatePage(const QString& name, int order) override;

    CHotLine& GetHotLine() { return m_hotLine; }
    CAlertsList& GetAlertsList() { return m_alertsList; }
    CAlertsListWnd& GetAlertBox() { return m_alertsList.GetImpl().GetBox(); }
    // The caption and colour folder recorded for a tab item (empty, 0 for an index never appended).
    QString GetTabCaption(int index) const;
    int GetTabColorFolder(int index) const;

    UINT GetNewWindowCommand() override;
    bool DrawItem(DRAWITEMSTRUCT* item) override;

protected:
    QString ReadVisibleTabs() override;
    void OnTabOffered(const QString& name) override;
    void AppendTab(const TabPageEntry& entry) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // The hot line and the alert box, made once, after the Info page.
    void CreateFooter();
    // The tab of a name's page becomes current, then the message goes to the page when it has a window.
    LRESULT ShowPageAndPost(const QString& name, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMainForward(WPARAM wParam, LPARAM lParam);
    void OnShowAlertBox();
    void OnUpdateShowAlertBox(CmdUI* ui);
    void OnSaveRestoreOrders(UINT id);

    PageContext m_context;
    CHotLine m_hotLine;
    CAlertsList m_alertsList;
    std::map<int, QString> m_captions;
    std::array<int, kMaxTabs> m_colorFolders{};
    bool m_footerMade = false;
    bool m_gridPagesLinked = false;
    RECT m_createRect{};
};
