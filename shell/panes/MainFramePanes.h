#pragma once

#include "toolkit/FECurWnd.h"

#include <array>
#include <functional>
#include <memory>

class Menu;

// The main window's three panes, left to right, as the frame uses them: the toolkit window it creates in
// its splitter, the pane's own Arrange, and the items the pane adds to the Window menu. The frame knows
// the panes only through this, so that they can be built (and tested) on their own.
struct MainFramePane {
    std::unique_ptr<CFECurWnd> window;  // constructed, not created; null: no pane in this column
    std::function<void()> arrange;
    std::function<void(Menu& windowMenu)> appendWindowMenu;  // null: adds no items
    // Given the frame's rebuild of its Window menu, for a pane whose items change while it lives.
    std::function<void(std::function<void()> rebuild)> setWindowMenuHandler;
    // The width the pane's rows need, which a side pane starts at when no width is kept (null: its minimum).
    std::function<int()> firstRunWidth;
};
using MainFramePanes = std::array<MainFramePane, 3>;

// The shell's panes.
MainFramePanes MakeMainFramePanes();

// What the frame builds its panes with; null restores MakeMainFramePanes. For tests.
using MainFramePaneFactory = std::function<MainFramePanes()>;
void SetMainFramePaneFactory(MainFramePaneFactory factory);
MainFramePanes BuildMainFramePanes();
