#pragma once

#include "toolkit/localisation/LocalizedWnd.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"

#include <QPolygon>
#include <QString>

#include <vector>

class Dc;

// One folder tab: its text, where it lies, its two shapes and its colour.
struct CFolderTab {
    QString text;
    RECT rect;          // the normal tab
    RECT rectEnlarged;  // the selected tab: 2 pixels more to the left, top and right
    QPolygon normalShape;
    QPolygon selectedShape;
    COLORREF color = 0;
};

// WM_NOTIFY code 1 of the folder tabs: the user chose another tab.
inline constexpr UINT FTN_TABCHANGED = 1;
struct NMFOLDERTAB {
    NMHDR hdr;
    int iItem = -1;
    const CFolderTab* pItem = nullptr;
};

// A row of folder-style tabs drawn by the program (class "SFFolderTab"): the current tab drawn last,
// raised and open towards the page below; a click on another tab selects it and tells the parent.
// Tabs past the right edge are not drawn (there is no scrolling), and the keyboard does not move
// between tabs.
class CFolderTabCtrl : public CLocalizedWnd {
public:
    static constexpr int kRaisedFrame = 1;  // style flag: a raised frame below the tab row

    CFolderTabCtrl();

    // Registers the window class once and creates the window with it; fonts of the menu-button height.
    virtual BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id, int styleFlags = 0);
    // The tabs from a localised string, one per line; false for an empty string.
    virtual BOOL LoadTabs(UINT stringId);
    // In place of the dialog's placeholder control (its rectangle, its id, a raised frame); 0 without
    // the placeholder.
    BOOL CreateFromPlaceholder(Window* dialog, UINT control = IDC_FOLDERTAB);
    // The background and every tab take the colour.
    void SetTarget(COLORREF color);

    int GetCurrentTab() const { return m_nCurrent; }
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const CFolderTab& GetTab(int index) const { return m_tabs[static_cast<std::size_t>(index)]; }
    int GetTabsRight() const { return m_nTabsRight; }
    // The font the captions are measured and drawn in.
    const Font& GetTabFont() const { return m_fontNormal; }

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    // One tab in its normal or (current) selected shape.
    virtual void DrawTab(Dc& dc, const CFolderTab& tab, bool current) const;

private:
    void Layout();
    void InvalidateTab(int index);

    std::vector<CFolderTab> m_tabs;
    int m_nStyleFlags = 0;
    int m_nCurrent = 0;
    Font m_fontNormal;
    Font m_fontSelected;
    int m_nTabsRight = 0;
    COLORREF m_crBack;
};
