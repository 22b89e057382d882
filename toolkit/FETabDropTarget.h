#pragma once

#include "platform/ui/DragDrop.h"

#include <functional>

class IDragDropClient;
class TabCtrl;

// The drop target of a toolkit tab control: a move over a tab other than the current one selects that tab
// (the control shows its page), then the current page's client answers; a drop goes to the current page.
// A page without a client refuses. The tab control registers it at creation.
class CFETabDropTarget : public DropTarget {
public:
    // selectTab(index) selects a tab and shows its page; currentPage() is the client of the page shown
    // (null: none).
    CFETabDropTarget(TabCtrl& tabs, std::function<void(int)> selectTab, std::function<IDragDropClient*()> currentPage);

    DROPEFFECT OnDragOver(QWidget* window, DataObject* data, DWORD keyState, POINT point) override;
    BOOL OnDrop(QWidget* window, DataObject* data, DROPEFFECT effect, POINT point) override;

private:
    TabCtrl& m_tabs;
    std::function<void(int)> m_selectTab;
    std::function<IDragDropClient*()> m_currentPage;
};
