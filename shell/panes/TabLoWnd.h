#pragma once

#include "shell/panes/PageFactory.h"
#include "shell/panes/TabSetCtrl.h"

#include <QString>

#include <memory>

class CDataDriver;
class QObject;
class StreamRegistry;

// What the lower strip asks of the middle pane that holds it: its lower row at the full height the strip
// needs, or collapsed to the tab row.
class ILowerRowPane {
public:
    virtual void ExpandLowerRow() = 0;
    virtual void SetLowerRowExpanded(bool expand) = 0;

protected:
    ~ILowerRowPane() = default;
};

// The lower tab strip of the main window's middle pane: the entry dialogs (quote update, buy and sell
// orders, trade and repo reports, market making, asset withdrawal, communications, repo order), one page
// per tab, with the trader's own choice and order of tabs kept in [TabLoWnd] VisibleTabs. Other windows
// bring an entry page forward prefilled with records through OpenEntryPage. Choosing a page, clicking the
// tab row or dropping records on it gives the pane's lower row its full height.
//
// The pages come from the lower rows of the page factory. The strip does not write VisibleTabs while it
// lives, and runs no Tabs order dialog itself.
class CTabLoWnd : public CTabSetCtrl {
public:
    explicit CTabLoWnd(StreamRegistry& registry);
    ~CTabLoWnd() override;

    // The tab control, then the tab set; FALSE when the control cannot be made (no page then exists).
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CTabSetCtrl::Create;

    // The pane that holds the strip (null: nobody to expand).
    void SetPane(ILowerRowPane* pane) { m_pPane = pane; }
    ILowerRowPane* GetPane() const { return m_pPane; }

    // The page of a name; null when the strip has none.
    Window* GetPageByName(const QString& name) const;
    // Brings the entry page of the kind forward (1 Quote Update, 2 Trade Report, 3 Sell Order, 4 Buy
    // Order, 5 Communications: prefilled from the records; 7 Market Making: without them). 0 for a strip
    // without window or an unknown kind (the caller may offer the records elsewhere); 1 otherwise, also
    // when the page is hidden, which then changes nothing.
    static int OpenEntryPage(CDataDriver* records, CTabLoWnd* strip, int kind);
    // The widest page, and the tallest page plus the tab row and 15.
    SIZE CalcMinSize();
    // Makes the page of an offered name with that order (also for a tab the Tabs order dialog shows).
    TabPageEntry CreatePage(const QString& name, int order) override;

    BOOL DropOnCurrentTab(DataObject* data, DROPEFFECT effect, int x, int y) override;
    UINT GetNewWindowCommand() override;

protected:
    void PrepareSelectPage() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    int OnCreate(CREATESTRUCT* cs) override;

private:
    friend class TabRowPressWatch;
    // A left press on the strip or its tab row.
    void OnTabRowPressed();

    PageContext m_context;
    ILowerRowPane* m_pPane = nullptr;
    std::unique_ptr<QObject> m_rowWatch;
};
