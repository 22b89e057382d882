/*
 * Holds the program's resources in one in-memory store: the Add functions fill it, and the Find
 * and Load functions read it back. An unknown id or name gives null, an empty string or 0 and is
 * no error. Adding an id again replaces the earlier entry, except that one id may have several
 * symbol names. Pointers and references handed out look straight into the store.
 */
#include "platform/ui/Resources.h"

#include <algorithm>

namespace {

struct Store {
    std::vector<std::pair<QString, UINT>> symbols;
    // A map keeps each entry at its own address, so a pointer from FindDialog stays good when
    // other entries are added.
    std::map<UINT, QString> strings;
    std::map<UINT, MenuResource> menus;
    std::map<UINT, AcceleratorResource> accelerators;
    std::map<UINT, DialogTemplate> dialogs;
    std::map<std::pair<int, UINT>, ImageResource> images;
};

Store& TheStore()
{
    // Built on the first call, so entries may be added from static initialisers in any order.
    static Store store;
    return store;
}

}  // namespace

namespace Resources {

void AddSymbol(const QString& name, UINT id)
{
    auto& symbols = TheStore().symbols;
    for (auto& s : symbols) {
        if (s.first == name) {
            // The language file keys a control by its symbol: one name for two ids would leave one of
            // the two controls unlocalised.
            Q_ASSERT_X(s.second == id, "AddSymbol", qPrintable(name + QStringLiteral(" names two ids")));
            // Where asserts are compiled out, the later id wins.
            s.second = id;
            return;
        }
    }
    symbols.emplace_back(name, id);
}

UINT FindSymbol(const QString& name)
{
    for (const auto& s : TheStore().symbols)
        if (s.first == name)
            return s.second;
    return 0;
}

QString SymbolName(UINT id)
{
    // When several names share an id, the first one added is given.
    for (const auto& s : TheStore().symbols)
        if (s.second == id)
            return s.first;
    return {};
}

const std::vector<std::pair<QString, UINT>>& Symbols()
{
    return TheStore().symbols;
}

void AddString(UINT id, const QString& text)
{
    TheStore().strings[id] = text;
}

bool HasString(UINT id)
{
    // Tells a string added as empty from one never added, which LoadString cannot.
    return TheStore().strings.count(id) != 0;
}

QString LoadString(UINT id)
{
    auto& strings = TheStore().strings;
    auto it = strings.find(id);
    return it == strings.end() ? QString() : it->second;
}

const std::map<UINT, QString>& Strings()
{
    return TheStore().strings;
}

void AddMenu(MenuResource menu)
{
    const UINT id = menu.id;
    TheStore().menus[id] = std::move(menu);
}

const MenuResource* FindMenu(UINT id)
{
    auto& menus = TheStore().menus;
    auto it = menus.find(id);
    return it == menus.end() ? nullptr : &it->second;
}

std::vector<const MenuResource*> Menus()
{
    std::vector<const MenuResource*> out;
    // The map yields the menus in rising id order, not in the order they were added.
    for (const auto& [id, m] : TheStore().menus)
        out.push_back(&m);
    return out;
}

void AddAccelerators(AcceleratorResource table)
{
    const UINT id = table.id;
    TheStore().accelerators[id] = std::move(table);
}

const AcceleratorResource* FindAccelerators(UINT id)
{
    auto& tables = TheStore().accelerators;
    auto it = tables.find(id);
    return it == tables.end() ? nullptr : &it->second;
}

void AddDialog(DialogTemplate dialog)
{
    const UINT id = dialog.id;
    // A template with the same id is overwritten in place, so pointers from earlier FindDialog
    // calls then show the new content.
    TheStore().dialogs[id] = std::move(dialog);
}

const DialogTemplate* FindDialog(UINT id)
{
    auto& dialogs = TheStore().dialogs;
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}

std::vector<const DialogTemplate*> Dialogs()
{
    std::vector<const DialogTemplate*> out;
    for (const auto& [id, d] : TheStore().dialogs)
        out.push_back(&d);
    return out;
}

void AddImage(ImageResource image)
{
    // The kind is part of the key, so images of different kinds may share an id.
    const auto key = std::make_pair(static_cast<int>(image.kind), image.id);
    TheStore().images[key] = std::move(image);
}

const ImageResource* FindImage(UINT id, ImageKind kind)
{
    auto& images = TheStore().images;
    auto it = images.find(std::make_pair(static_cast<int>(kind), id));
    return it == images.end() ? nullptr : &it->second;
}

}  // namespace Resources
