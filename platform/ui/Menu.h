#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;
class Window;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// A menu: a menu bar or a popup, built at run time or loaded from a menu resource. A value with
// shared identity, like a menu handle: copies and GetSubMenu results refer to the same items, so a
// change through one is seen through all. The Qt menu is built from the items each time it is shown;
// just before that, every item's command state is updated through its owner's command routing
// (CmdUI), and items whose command nobody handles are disabled.
class Menu {
public:
    Menu() = default;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT resourceId);
    BOOL DestroyMenu();
    bool IsNull() const { return !m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    friend bool operator==(const Menu& a, const Menu& b) { return a.m_node == b.m_node; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const QString& text = {});
    BOOL AppendMenu(UINT flags, const Menu& popup, const QString& text);
    // MF_BYCOMMAND: before the item with that command (searched in submenus too); MF_BYPOSITION:
    // before that position, or at the end for -1.
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const QString& text = {});
    BOOL InsertMenu(UINT position, UINT flags, const Menu& popup, const QString& text);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const QString& text = {});
    // Changes only the text: a popup keeps its items, a command its id and state.
    BOOL SetMenuItemText(UINT position, UINT flags, const QString& text);
    // Removes the item (a popup's items go with it).
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags) { return DeleteMenu(position, flags); }

    // Previous state (MF_CHECKED / MF_GRAYED...), or (UINT)-1 when there is no such item.
    UINT CheckMenuItem(UINT item, UINT flags);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);

    int GetMenuItemCount() const;
    // The command of the item at pos: the id a separator was given (usually 0), (UINT)-1 for a popup or
    // no item.
    UINT GetMenuItemID(int pos) const;
    int GetMenuString(UINT item, QString& text, UINT flags) const;
    QString GetMenuString(UINT item, UINT flags) const;
    Menu GetSubMenu(int pos) const;

    // Shows the popup at the screen point. With TPM_RETURNCMD returns the chosen command (0 for
    // none); else posts WM_COMMAND with it to owner and returns TRUE when one was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, Window* owner, const RECT* rect = nullptr);

    // Runs the command update of every item of this popup through owner (done before showing).
    void UpdateCommandState(Window* owner);
    // Builds the Qt form; its actions send WM_COMMAND to owner.
    QMenu* BuildQMenu(QWidget* parent, Window* owner) const;
    void FillMenuBar(QMenuBar* bar, Window* owner) const;

private:
    struct Node;
    struct Item {
        UINT flags = 0;
        UINT id = 0;
        QString text;
        std::shared_ptr<Node> popup;
        // Grayed by an update pass because no window handled its command then.
        bool grayedForNoHandler = false;
    };
    struct Node {
        std::vector<Item> items;
        bool isBar = false;
    };
    struct Found {
        Node* node;
        std::size_t index;
    };

    explicit Menu(std::shared_ptr<Node> node) : m_node(std::move(node)) {}
    Found Find(UINT position, UINT flags) const;
    static Found FindCommand(Node* node, UINT id);
    static void FillQMenu(QMenu* menu, const std::shared_ptr<Node>& node, Window* owner);
    static void UpdateNode(Node* node, Window* owner);
    static Item MakeItem(UINT flags, UINT_PTR id, const QString& text);

    std::shared_ptr<Node> m_node;
};
