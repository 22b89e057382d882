#pragma once

#include "toolkit/FETabCtrl.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CmdUI;

// One page of a tab strip.
struct TabPageEntry {
    std::unique_ptr<Window> page;  // the page window, owned by the strip; null for a name without a page
    QString name;                  // the internal tab name
    int colorFolder = 0;           // the colour folder that paints the tab (upper strip only)
    int order = 0;                 // the index of the page's tab item
};

// What the main window's two tab strips share (the tab set): the strip offers a fixed list of internal tab
// names; the user's "VisibleTabs" of the strip's section of USER.ini says which of them are made and in what
// order (empty or missing: every offered tab, in offered order, but those offered only on request); each
// name has a command that selects its page; the list is written back once, when the strip is destroyed,
// and never while it lives. A page the value does not name is never created. A right click on the strip
// offers "&Tabs Order..." (command 1976), whose dialog changes which pages exist and their order.
//
// After a build the page list is in tab order: entry i has order i and is tab item i. RemovePage takes an
// entry out without touching the tab items; whoever removes pages lays the tabs out again. A strip makes
// its pages in CreatePage and says which names it offers when it builds the set.
class CTabSetCtrl : public CFETabCtrl {
public:
    // section: the strip's section of USER.ini.
    explicit CTabSetCtrl(QString section);
    // Saves VisibleTabs, unless the strip has done so.
    ~CTabSetCtrl() override;

    const QString& GetSection() const { return m_section; }
    const std::vector<QString>& GetOfferedTabs() const { return m_offered; }
    const std::vector<TabPageEntry>& GetPageList() const { return m_pages; }

    // The position of the name's entry in the page list; -1 when none.
    int FindPageIndex(const QString& name) const;
    // Destroys and deletes the name's page and removes its entry (and its font registry entry); false
    // when the name has no entry.
    bool RemovePage(const QString& name);
    // Writes VisibleTabs ('Quote Update,Buy Order' in tab order; "" for no page) through the profile writer
    // and deletes every page. Once: later calls do nothing.
    void SaveVisibleTabs();
    // What a page command does: the name's tab becomes current and its page is shown; nothing when the
    // name has no page.
    void SelectPage(const QString& name);

    // Command 1976: the Tabs order dialog over the offered tabs (shown ones keyed by their order, hidden ones
    // after them in offered order); OK applies its result, Cancel changes nothing.
    void OnTabsOrder();
    // A Tabs order result: the hidden names' pages go, the shown names' pages are made where missing and
    // take their new orders, the tab items are rebuilt in that order, the pages laid out again and the
    // first tab shown; then the handler runs. VisibleTabs is not written here.
    void ApplyTabsOrder(const std::vector<QString>& shown, const std::vector<QString>& hidden);
    // Run after a Tabs order result was applied (the pane lays itself out again, the frame rebuilds its
    // Window menu).
    void SetTabsOrderHandler(std::function<void()> handler) { m_tabsOrderHandler = std::move(handler); }

protected:
    // Builds the page list and the tab items from VisibleTabs, with the names the strip offers in its
    // fixed order; the names offered on request follow them and are made only when VisibleTabs names them
    // (an empty value leaves them out). Called once, by the strip's creation, after the window exists.
    void BuildTabSet(const std::vector<QString>& offered, const std::vector<QString>& onRequest = {});
    // Makes the page of an offered name with that order (an entry without a page for a name the strip
    // cannot make).
    virtual TabPageEntry CreatePage(const QString& name, int order) = 0;
    // The value as the strip uses it; the base reads [section] VisibleTabs ("" when missing).
    virtual QString ReadVisibleTabs();
    // Called after each offered name is considered, in offered order.
    virtual void OnTabOffered(const QString& name);
    // Appends the tab item of an entry: the name's caption, and the page as the item's page.
    virtual void AppendTab(const TabPageEntry& entry);
    // Before a page command selects its page.
    virtual void PrepareSelectPage();
    // The strip's pop-up menu with its one item "&Tabs Order...".
    void OnRButtonDown(UINT flags, POINT point) override;
    // The pages' font registry entries go while the pages still have their windows (the pages are
    // destroyed with the strip's window, before the strip object).
    void OnDestroy() override;

    // The command that selects the name's page, and its update: a radio mark on the current page's command
    // (a command whose page does not exist is left as it is).
    void MapPageCommand(UINT id, const QString& name);

private:
    void OnUpdatePageCommand(CmdUI* ui, const QString& name);

    QString m_section;
    std::vector<QString> m_offered;
    std::vector<TabPageEntry> m_pages;
    bool m_saved = false;
    std::function<void()> m_tabsOrderHandler;
};
