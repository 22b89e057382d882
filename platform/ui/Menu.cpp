/*
 * Keeps a menu as a tree of shared nodes and builds Qt menus from it on demand. Edits and queries
 * mostly go through Find, which turns a position or a command id into a node and an index, and
 * they touch only the stored items. The Qt side is a disposable copy: before a popup opens,
 * UpdateNode asks the owner's windows for the state of its commands, then FillQMenu rebuilds the
 * actions. A pick comes back as the id kept in the action's data and becomes a WM_COMMAND for the
 * owner or the result of TrackPopupMenu.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/LoopException.h"
#include "platform/ui/post/Post.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

constexpr UINT kNotFound = static_cast<UINT>(-1);

// Drops bits such as MF_OWNERDRAW and MF_MENUBREAK, which a stored item keeps but GetMenuState
// does not report.
UINT StateOf(UINT flags)
{
    return flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MFT_RADIOCHECK | MF_DEFAULT);
}

// Works depth first. Each popup is a local Menu, but its node outlives it because AppendMenu
// stores a shared reference in the new item.
void BuildFromResource(Menu& menu, const std::vector<MenuResourceItem>& items)
{
    for (const MenuResourceItem& item : items) {
        if (item.flags & MF_POPUP) {
            Menu popup;
            popup.CreatePopupMenu();
            BuildFromResource(popup, item.items);
            menu.AppendMenu(item.flags, popup, item.text);
        } else {
            menu.AppendMenu(item.flags, item.id, item.text);
        }
    }
}

}  // namespace

// Starts a fresh node: copies made earlier keep the old one and no longer share changes with this
// menu.
BOOL Menu::CreateMenu()
{
    m_node = std::make_shared<Node>();
    m_node->isBar = true;
    return TRUE;
}

BOOL Menu::CreatePopupMenu()
{
    m_node = std::make_shared<Node>();
    return TRUE;
}

BOOL Menu::LoadMenu(UINT resourceId)
{
    const MenuResource* resource = Resources::FindMenu(resourceId);
    // Returning before CreateMenu leaves the menu with the items it had when the resource is
    // unknown.
    if (!resource)
        return FALSE;
    CreateMenu();
    BuildFromResource(*this, resource->items);
    return TRUE;
}

// Lets go of this reference only: the items live on while another Menu or a parent item shares the
// node. FALSE means the menu was already null.
BOOL Menu::DestroyMenu()
{
    const bool had = m_node != nullptr;
    m_node.reset();
    return had;
}

// MF_BYPOSITION only tells how to find a place, so it must not be stored; MF_POPUP is put back by
// the callers that have a node to go with it. For example 0x0401 (MF_BYPOSITION | MF_GRAYED) is
// stored as 0x0001.
Menu::Item Menu::MakeItem(UINT flags, UINT_PTR id, const QString& text)
{
    Item item;
    item.flags = flags & ~(MF_BYPOSITION | MF_POPUP);
    // A separator keeps the id it is given, so that it can be deleted by command as the items beside it.
    item.id = static_cast<UINT>(id);
    item.text = text;
    return item;
}

// A popup has to come through the overload that takes a Menu: MakeItem strips MF_POPUP, so
// accepting the flag here would leave a plain item with no submenu.
BOOL Menu::AppendMenu(UINT flags, UINT_PTR id, const QString& text)
{
    if (!m_node || (flags & MF_POPUP))
        return FALSE;
    m_node->items.push_back(MakeItem(flags, id, text));
    return TRUE;
}

BOOL Menu::AppendMenu(UINT flags, const Menu& popup, const QString& text)
{
    // A menu holding itself would keep its own node alive for good, and FindCommand and FillQMenu
    // would recurse without end.
    if (!m_node || !popup.m_node || popup.m_node == m_node)
        return FALSE;
    Item item = MakeItem(flags, 0, text);
    item.flags |= MF_POPUP;
    item.popup = popup.m_node;
    m_node->items.push_back(std::move(item));
    return TRUE;
}

// Searches depth first and returns the first match in menu order. A popup is entered but never
// matches itself, so the id 0 it is stored with is not taken for a command. Id 0 can find a plain
// item but not a separator.
Menu::Found Menu::FindCommand(Node* node, UINT id)
{
    for (std::size_t i = 0; i < node->items.size(); ++i) {
        const Item& item = node->items[i];
        if (item.popup) {
            Found inner = FindCommand(item.popup.get(), id);
            if (inner.node)
                return inner;
        } else if (item.id == id && (id != 0 || !(item.flags & MF_SEPARATOR))) {
            return {node, i};
        }
    }
    return {nullptr, 0};
}

// By position looks at this level only, while by command may land in a submenu, so callers must
// edit the node returned and not m_node. The result is a raw pointer and an index, good only until
// the items change.
Menu::Found Menu::Find(UINT position, UINT flags) const
{
    if (!m_node)
        return {nullptr, 0};
    if (flags & MF_BYPOSITION) {
        if (position >= m_node->items.size())
            return {nullptr, 0};
        return {m_node.get(), position};
    }
    return FindCommand(m_node.get(), position);
}

BOOL Menu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const QString& text)
{
    if (!m_node || (flags & MF_POPUP))
        return FALSE;
    // Has to come before Find, which rejects a position past the end. With 3 items, position 3 and
    // -1 (the largest UINT) both append.
    if ((flags & MF_BYPOSITION) && position >= m_node->items.size()) {
        m_node->items.push_back(MakeItem(flags, id, text));
        return TRUE;
    }
    Found f = Find(position, flags);
    if (!f.node)
        return FALSE;
    f.node->items.insert(f.node->items.begin() + static_cast<std::ptrdiff_t>(f.index), MakeItem(flags, id, text));
    return TRUE;
}

BOOL Menu::InsertMenu(UINT position, UINT flags, const Menu& popup, const QString& text)
{
    if (!m_node || !popup.m_node)
        return FALSE;
    Item item = MakeItem(flags, 0, text);
    item.flags |= MF_POPUP;
    item.popup = popup.m_node;
    if ((flags & MF_BYPOSITION) && position >= m_node->items.size()) {
        m_node->items.push_back(std::move(item));
        return TRUE;
    }
    Found f = Find(position, flags);
    if (!f.node)
        return FALSE;
    f.node->items.insert(f.node->items.begin() + static_cast<std::ptrdiff_t>(f.index), std::move(item));
    return TRUE;
}

// Replaces the whole item: check, gray and default flags are lost unless flags repeats them, and
// so is the mark left by an update pass.
BOOL Menu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, const QString& text)
{
    Found f = Find(position, flags);
    if (!f.node)
        return FALSE;
    Item& item = f.node->items[f.index];
    // Held here because the assignment below drops the item's own reference. Without MF_POPUP in
    // flags the submenu is let go and the item becomes a plain command.
    std::shared_ptr<Node> popup = item.popup;
    item = MakeItem(flags, id, text);
    if (popup && (flags & MF_POPUP)) {
        item.flags |= MF_POPUP;
        item.popup = popup;
    }
    return TRUE;
}

BOOL Menu::SetMenuItemText(UINT position, UINT flags, const QString& text)
{
    Found f = Find(position, flags);
    if (!f.node)
        return FALSE;
    f.node->items[f.index].text = text;
    return TRUE;
}

BOOL Menu::DeleteMenu(UINT position, UINT flags)
{
    Found f = Find(position, flags);
    if (!f.node)
        return FALSE;
    f.node->items.erase(f.node->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    return TRUE;
}

UINT Menu::CheckMenuItem(UINT item, UINT flags)
{
    Found f = Find(item, flags);
    if (!f.node)
        return kNotFound;
    Item& it = f.node->items[f.index];
    const UINT before = it.flags & MF_CHECKED;
    // Only the check bit changes; an MFT_RADIOCHECK set earlier stays.
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return before;
}

// Checks one item of a group and unchecks the rest. With first 10, last 12 and item 11, items 10
// and 12 lose MF_CHECKED and 11 gets the radio check. The result is FALSE when item is outside the
// range or does not exist, though the others have been unchecked by then.
BOOL Menu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    if (!m_node)
        return FALSE;
    bool found = false;
    // key is the item's position or its command id, whichever first, last and item are given in.
    auto mark = [&](Node* node, std::size_t i, UINT key) {
        Item& it = node->items[i];
        if (key < first || key > last)
            return;
        if (key == item) {
            it.flags |= MF_CHECKED | MFT_RADIOCHECK;
            found = true;
        } else {
            it.flags &= ~MF_CHECKED;
        }
    };
    if (flags & MF_BYPOSITION) {
        for (std::size_t i = 0; i < m_node->items.size(); ++i)
            mark(m_node.get(), i, static_cast<UINT>(i));
    } else {
        // Goes by id and not by item, so the group may lie in a submenu and ids without an item
        // are passed over.
        for (UINT id = first; id <= last && id >= first; ++id) {
            Found f = FindCommand(m_node.get(), id);
            if (f.node)
                mark(f.node, f.index, id);
            // Leaves before the increment, which would wrap to 0 if last were the largest UINT.
            if (id == last)
                break;
        }
    }
    return found;
}

UINT Menu::EnableMenuItem(UINT item, UINT flags)
{
    Found f = Find(item, flags);
    if (!f.node)
        return kNotFound;
    Item& it = f.node->items[f.index];
    const UINT before = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    // The state is now the caller's choice. With the mark left on, UpdateNode would enable an item
    // the caller grayed as soon as some window handled its command.
    it.grayedForNoHandler = false;
    return before;
}

UINT Menu::GetMenuState(UINT item, UINT flags) const
{
    Found f = Find(item, flags);
    if (!f.node)
        return kNotFound;
    const Item& it = f.node->items[f.index];
    UINT state = StateOf(it.flags);
    // A popup reports its item count from bit 8 up: 3 items and no other flags give 0x0310.
    if (it.popup)
        state |= MF_POPUP | (static_cast<UINT>(it.popup->items.size()) << 8);
    return state;
}

BOOL Menu::SetDefaultItem(UINT item, BOOL byPosition)
{
    if (!m_node)
        return FALSE;
    // Cleared before the search, so a call that finds no item still leaves this level without a
    // default and returns FALSE.
    for (Item& it : m_node->items)
        it.flags &= ~MF_DEFAULT;
    Found f = Find(item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.node)
        return FALSE;
    f.node->items[f.index].flags |= MF_DEFAULT;
    return TRUE;
}

int Menu::GetMenuItemCount() const
{
    return m_node ? static_cast<int>(m_node->items.size()) : -1;
}

UINT Menu::GetMenuItemID(int pos) const
{
    if (!m_node || pos < 0 || static_cast<std::size_t>(pos) >= m_node->items.size())
        return kNotFound;
    const Item& it = m_node->items[static_cast<std::size_t>(pos)];
    if (it.popup)
        return kNotFound;
    return it.id;
}

int Menu::GetMenuString(UINT item, QString& text, UINT flags) const
{
    text = GetMenuString(item, flags);
    return static_cast<int>(text.size());
}

QString Menu::GetMenuString(UINT item, UINT flags) const
{
    Found f = Find(item, flags);
    return f.node ? f.node->items[f.index].text : QString();
}

Menu Menu::GetSubMenu(int pos) const
{
    if (!m_node || pos < 0 || static_cast<std::size_t>(pos) >= m_node->items.size())
        return Menu();
    // A plain item has no popup node, which makes the result a null Menu.
    return Menu(m_node->items[static_cast<std::size_t>(pos)].popup);
}

// Updates one level; a submenu gets its own pass when it opens. The owner is kept as a handle and
// looked up again for each item, since an update handler may destroy the window, and the pass ends
// once it is gone.
void Menu::UpdateNode(Node* node, Window* owner)
{
    if (!owner || !owner->m_hWnd)
        return;
    const Hwnd ownerHandle = owner->m_hWnd;
    for (std::size_t i = 0; i < node->items.size(); ++i) {
        Item& item = node->items[i];
        if (item.popup || (item.flags & MF_SEPARATOR) || item.id == 0)
            continue;
        CmdUI ui(item.id, static_cast<int>(i));
        // Commands are routed as the owner routes WM_COMMAND: a frame passes them to the focus
        // window first, a child to its parents.
        Window* target = Window::FromHandle(ownerHandle);
        if (!target)
            return;
        bool handled = false;
        // Stops at the first window that handles the update, so a parent is not asked after its
        // child has answered.
        for (Window* w = target; w && !handled; w = w->GetParent())
            handled = ui.DoUpdate(w, false);
        // An item its update leaves alone is grayed when no window handles its command; one grayed so by an
        // earlier pass (while another page was in front) is enabled again once a window does. An item the
        // menu's maker grayed stays as it was made.
        if (!ui.Enabled()) {
            bool hasHandler = false;
            for (Window* w = target; w && !hasHandler; w = w->GetParent())
                hasHandler = w->OnCmdMsg(item.id, CN_PROBE_HANDLER, nullptr);
            if (!hasHandler) {
                // Asked last, so that a command handled only by the application is not grayed.
                if (WinApp* app = WinApp::Get())
                    hasHandler = app->OnCmdMsg(item.id, CN_PROBE_HANDLER, nullptr);
            }
            if (!hasHandler) {
                // Marked only if it was not gray before: this is how a later pass tells its own
                // graying from that of the menu's maker.
                if (!(item.flags & (MF_GRAYED | MF_DISABLED)))
                    item.grayedForNoHandler = true;
                ui.Enable(FALSE);
            } else if (item.grayedForNoHandler) {
                ui.Enable(TRUE);
            }
        }
        // Once enabled, by a handler or by the branch above, the item no longer counts as grayed
        // by a pass.
        if (ui.Enabled() && *ui.Enabled())
            item.grayedForNoHandler = false;
        if (i >= node->items.size())
            break;  // a handler changed the menu
        // A value the update did not set leaves the stored state alone. Disabling stores MF_GRAYED
        // by itself, even for an item that had MF_DISABLED.
        if (ui.Enabled())
            item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (*ui.Enabled() ? 0 : MF_GRAYED);
        if (ui.Checked())
            item.flags = (item.flags & ~(MF_CHECKED | MFT_RADIOCHECK)) | (*ui.Checked() ? MF_CHECKED : 0);
        // Comes after Checked, so the radio state decides the mark when an update sets both.
        if (ui.Radio())
            item.flags = (item.flags & ~MF_CHECKED) | (*ui.Radio() ? (MF_CHECKED | MFT_RADIOCHECK) : 0);
        if (ui.Text())
            item.text = *ui.Text();
    }
}

void Menu::UpdateCommandState(Window* owner)
{
    if (m_node)
        UpdateNode(m_node.get(), owner);
}

// Rebuilds menu from the node and fills submenus at once, not just when they open: FirstCommand
// and IsEnabledCommand walk the nested menus without showing them.
void Menu::FillQMenu(QMenu* menu, const std::shared_ptr<Node>& node, Window* owner)
{
    menu->clear();
    const Hwnd ownerHandle = owner ? owner->m_hWnd : Hwnd{};
    for (const Item& item : node->items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* sub = menu->addMenu(item.text);
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            // Weak, so that the Qt menu does not keep deleted items alive; if the node is gone,
            // opening the submenu refreshes nothing.
            std::weak_ptr<Node> weak = item.popup;
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, weak, ownerHandle] {
                if (auto n = weak.lock()) {
                    Window* o = Window::FromHandle(ownerHandle);
                    UpdateNode(n.get(), o);
                    FillQMenu(sub, n, o);
                }
            });
            FillQMenu(sub, item.popup, owner);
            continue;
        }
        QAction* action = menu->addAction(item.text);
        // The only link from an action back to its command; the code that handles a pick reads the
        // id from here.
        action->setData(item.id);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        // Only checked items are made checkable. Qt's own toggling on a click does not reach the
        // stored flags, which the next fill starts from.
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.flags & MF_DEFAULT) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
        }
    }
}

// Without a parent the caller owns the result. A null Menu gives an empty QMenu, not a null
// pointer.
QMenu* Menu::BuildQMenu(QWidget* parent, Window* owner) const
{
    auto* menu = new QMenu(parent);
    if (m_node)
        FillQMenu(menu, m_node, owner);
    return menu;
}

void Menu::FillMenuBar(QMenuBar* bar, Window* owner) const
{
    bar->clear();
    if (!m_node)
        return;
    const Hwnd ownerHandle = owner ? owner->m_hWnd : Hwnd{};
    // Looks the owner up at the time of the click, so a window destroyed since the bar was filled
    // gets nothing. Id 0 is not sent.
    auto send = [ownerHandle](QAction* action) {
        const UINT id = action->data().toUInt();
        if (Window* o = Window::FromHandle(ownerHandle); o && id)
            GuardLoop([&] { o->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    };
    for (const Item& item : m_node->items) {
        if (item.popup) {
            QMenu* sub = bar->addMenu(item.text);
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            std::weak_ptr<Node> weak = item.popup;
            // A menu of the bar opening or closing is the owner's menu loop: it may change the menu's items
            // before they are shown (WM_ENTERMENULOOP) and take them back after (WM_EXITMENULOOP).
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, weak, ownerHandle] {
                // The locked pointer also keeps the node alive while the handlers below run, even
                // if they drop the menu.
                if (auto n = weak.lock()) {
                    if (Window* o = Window::FromHandle(ownerHandle))
                        GuardLoop([&] { o->SendMessage(WM_ENTERMENULOOP, FALSE, 0); });
                    // Looked up again because the WM_ENTERMENULOOP handler may have destroyed the
                    // owner. The update follows the message so that items added by the handler get
                    // their state too.
                    Window* o = Window::FromHandle(ownerHandle);
                    UpdateNode(n.get(), o);
                    FillQMenu(sub, n, o);
                }
            });
            QObject::connect(sub, &QMenu::aboutToHide, sub, [ownerHandle] {
                if (Window* o = Window::FromHandle(ownerHandle))
                    GuardLoop([&] { o->SendMessage(WM_EXITMENULOOP, FALSE, 0); });
            });
            // Qt also emits triggered on the parent menus of a nested submenu, so this one
            // connection covers the whole popup.
            QObject::connect(sub, &QMenu::triggered, sub, send);
            FillQMenu(sub, item.popup, owner);
        } else if (!(item.flags & MF_SEPARATOR)) {
            QAction* action = bar->addAction(item.text);
            action->setData(item.id);
            action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            QObject::connect(action, &QAction::triggered, bar, [action, send] { send(action); });
        }
    }
}

namespace {

std::vector<QAction*> ActionsOf(QMenu* menu)
{
    const QList<QAction*> list = menu->actions();
    return std::vector<QAction*>(list.begin(), list.end());
}

// At each level the first action with the id decides. A submenu that yields no enabled match does
// not end the search, so a later enabled action with the same id still counts.
bool IsEnabledCommand(const std::vector<QAction*>& actions, UINT id)
{
    for (QAction* a : actions) {
        if (a->menu()) {
            if (IsEnabledCommand(ActionsOf(a->menu()), id))
                return true;
            continue;
        }
        if (!a->isSeparator() && a->data().toUInt() == id && id != 0)
            return a->isEnabled();
    }
    return false;
}

// Depth first, passing over separators and actions with id 0; enabled or not makes no difference.
// 0 means there is no command at all.
UINT FirstCommand(const std::vector<QAction*>& actions)
{
    for (QAction* a : actions) {
        if (a->menu()) {
            if (UINT id = FirstCommand(ActionsOf(a->menu())))
                return id;
        } else if (!a->isSeparator() && a->data().toUInt()) {
            return a->data().toUInt();
        }
    }
    return 0;
}

}  // namespace

// Updates the top level, builds a temporary QMenu, then takes the choice from the modal hook or
// from the user.
BOOL Menu::TrackPopupMenu(UINT flags, int x, int y, Window* owner, const RECT*)
{
    if (!m_node)
        return FALSE;
    // Taken before the menu runs: exec spins an event loop in which the owner may be destroyed.
    const Hwnd ownerHandle = owner ? owner->m_hWnd : Hwnd{};
    UpdateNode(m_node.get(), owner);
    std::unique_ptr<QMenu> menu(BuildQMenu(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr, owner));

    UINT chosen = 0;
    ModalRequest request(ModalKind::PopupMenu);
    request.widget = menu.get();
    const auto actions = ActionsOf(menu.get());
    request.id = static_cast<int>(FirstCommand(actions));
    request.type = flags;
    // An answer of 0 is still an answer, meaning nothing was chosen; only nullopt shows the menu.
    if (ModalAnswer answer = AskModalHook(request)) {
        // A person can only pick an enabled item; so can the hook.
        const UINT id = static_cast<UINT>(*answer);
        chosen = IsEnabledCommand(actions, id) ? id : 0;
    } else {
        QAction* picked = menu->exec(QPoint(x, y));
        chosen = picked ? picked->data().toUInt() : 0;
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted, not sent, so the command runs after this call has returned and the temporary menu is
    // gone.
    if (chosen && ownerHandle)
        ::PostMessage(ownerHandle, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}
