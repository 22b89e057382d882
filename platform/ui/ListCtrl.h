#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

class ImageList;
class QListView;
class QTreeWidget;

// The view styles (LVS_TYPEMASK): only report and list are shown as such.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr int LVNI_ALL = 0x0000;
inline constexpr int LVNI_FOCUSED = 0x0001;
inline constexpr int LVNI_SELECTED = 0x0002;
// What LVN_ITEMCHANGED and LVN_COLUMNCLICK tell the parent: the item (-1 for a column click), the column, and
// for a change the item's new and old state with the mask of what changed.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
};

// SetColumnWidth: fit the column to its texts, or to its texts and its heading.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
// SetImageList: the large icons, the small images beside the items, the state images.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;

// A list view ("SysListView32") in report mode (columns with headings, rows of texts) or list mode
// (LVS_LIST: one text per item, in columns that wrap left to right), with item data, small images
// from an image list, and selection. Sends LVN_ITEMCHANGED, NM_DBLCLK and LVN_COLUMNCLICK (WM_NOTIFY).
// The mode is the one the control is created with. Not supported: icon modes, state images, virtual
// lists, in-place label editing.
class ListCtrl : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int InsertItem(int index, const QString& text);
    // An item with its image (an index in the small image list).
    int InsertItem(int index, const QString& text, int image);
    BOOL SetItemText(int index, int subItem, const QString& text);
    QString GetItemText(int index, int subItem) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    BOOL SetItemImage(int index, int image);
    // -1 for an item without an image.
    int GetItemImage(int index) const;
    // The list shows the images of the small list (LVSIL_SMALL) beside its items; the list is not
    // owned and must outlive its use here. The previous list of that kind.
    ImageList* SetImageList(ImageList* images, int kind);
    ImageList* GetImageList(int kind) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    BOOL EnsureVisible(int index, BOOL partialOk = FALSE);
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const { return m_exStyle; }
    BOOL SetCheck(int index, BOOL check = TRUE);
    BOOL GetCheck(int index) const;
    // The colours of the list's background, of the texts' background and of the texts.
    BOOL SetBkColor(COLORREF color);
    BOOL SetTextBkColor(COLORREF color);
    BOOL SetTextColor(COLORREF color);

private:
    QTreeWidget* Tree() const;
    // The view of list mode; null in report mode.
    QListView* ListFace() const;
    void ShowItemImage(int index) const;
    DWORD m_exStyle = 0;
    ImageList* m_images[3] = {};
};
