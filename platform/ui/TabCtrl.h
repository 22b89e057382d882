#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <QIcon>

#include <vector>

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEM {
    UINT mask = 0;
    QString pszText;
    int iImage = -1;
    LPARAM lParam = 0;
};

// The tab control ("SysTabControl32"): tabs along the top (TCS_BOTTOM: the bottom) over a display
// area that the owner fills with its pages (AdjustRect). Sends TCN_SELCHANGING (a non-zero answer
// keeps the current tab) and TCN_SELCHANGE when the user changes the tab; SetCurSel notifies
// nothing. TCS_OWNERDRAWFIXED tabs are drawn by the owner (WM_DRAWITEM, ODT_TAB).
class TabCtrl : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    int InsertItem(int index, const QString& text, int image = -1);
    int InsertItem(int index, const TCITEM& item);
    BOOL SetItem(int index, const TCITEM& item);
    BOOL GetItem(int index, TCITEM* item) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    BOOL GetItemRect(int index, RECT* rect) const;
    // larger FALSE: the window rectangle in, the display area out; TRUE: the reverse.
    void AdjustRect(BOOL larger, RECT* rect) const;
    int HitTest(POINT point) const;
    void SetImageList(std::vector<QIcon> images) { m_images = std::move(images); }

private:
    std::vector<QIcon> m_images;
};
