/*
 * Builds the three panes and wraps each in callbacks, so that the frame needs none of their
 * classes. BuildMainFramePanes uses the replacement factory when one is set, else
 * MakeMainFramePanes.
 */
#include "shell/panes/MainFramePanes.h"

#include "shell/panes/Pane1.h"
#include "shell/panes/Pane2.h"
#include "shell/panes/Pane3.h"

#include "link/DSDataSource.h"

namespace {

MainFramePaneFactory& Factory()
{
    static MainFramePaneFactory factory;
    return factory;
}

}  // namespace

MainFramePanes MakeMainFramePanes()
{
    MainFramePanes panes;
    auto left = std::make_unique<CPane1>();
    auto middle = std::make_unique<CPane2>(TheStreamRegistry());
    auto right = std::make_unique<CPane3>();
    // The plain pointers are taken before the moves below empty the owners. Moving the array later
    // leaves the pane objects where they are, so the callbacks hold as long as the window beside
    // them lives; none may be called after it.
    CPane1* pane1 = left.get();
    CPane2* pane2 = middle.get();
    CPane3* pane3 = right.get();
    panes[0].arrange = [pane1] { pane1->Arrange(); };
    panes[0].appendWindowMenu = [pane1](Menu& menu) { pane1->AppendWindowMenu(menu); };
    panes[1].arrange = [pane2] { pane2->Arrange(); };
    panes[1].appendWindowMenu = [pane2](Menu& menu) { pane2->AppendWindowMenu(menu); };
    panes[1].setWindowMenuHandler = [pane2](std::function<void()> rebuild) { pane2->SetWindowMenuHandler(std::move(rebuild)); };
    panes[2].arrange = [pane3] { pane3->Arrange(); };
    panes[0].firstRunWidth = [pane1] { return pane1->GetFirstRunWidth(); };
    panes[2].firstRunWidth = [pane3] { return pane3->GetFirstRunWidth(); };
    panes[0].window = std::move(left);
    panes[1].window = std::move(middle);
    panes[2].window = std::move(right);
    return panes;
}

void SetMainFramePaneFactory(MainFramePaneFactory factory)
{
    Factory() = std::move(factory);
}

MainFramePanes BuildMainFramePanes()
{
    return Factory() ? Factory()() : MakeMainFramePanes();
}
