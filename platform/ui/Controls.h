#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinDefs.h"

class QPainter;
class Window;

// Registers the standard control classes ("BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX",
// "ComboBoxEx32", "SysListView32", "msctls_progress32", "SysDateTimePick32", "RichEdit20W",
// "msctls_updown32", "SysTabControl32", "msctls_statusbar32"): each a Qt widget with the control's
// notifications to its parent. Done once, before the first window is made.
void RegisterStandardControls();

// Owner drawing: the control asks its owner (WM_DRAWITEM, reflected to the control first) to draw an
// item; hDC is the painter the item is drawn with (wrap it in a Dc).
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODT_TAB = 101;
inline constexpr UINT ODT_STATUSBAR = 102;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    Hwnd hwndItem;
    QPainter* hDC = nullptr;
    RECT rcItem;
    std::uintptr_t itemData = 0;
};

// Sends WM_DRAWITEM for the control to its parent (the parent reflects it back to the control's
// DrawItem when the control draws itself). True when somebody drew.
bool SendDrawItem(Window* control, DRAWITEMSTRUCT& item);
