#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// The program's resources as compiled-in tables: symbols (name <-> id), the string table, menus,
// accelerators, bitmaps, icons, cursors and dialog templates. Each folder registers its own tables
// at start-up (or through a static ResourceRegistrar); lookup is by id, localisation walks them by
// symbol. Registering an id again replaces the earlier entry. UI thread only.

struct MenuResourceItem {
    UINT flags = 0;  // MF_POPUP for a submenu, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    UINT id = 0;
    QString text;
    std::vector<MenuResourceItem> items;  // of a popup
};

struct MenuResource {
    UINT id = 0;
    QString symbol;
    std::vector<MenuResourceItem> items;  // the bar's items (popups)
};

// Accelerator flags.
inline constexpr std::uint8_t FVIRTKEY = 0x01;
inline constexpr std::uint8_t FNOINVERT = 0x02;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;

struct ACCEL {
    std::uint8_t fVirt = 0;
    WORD key = 0;  // virtual-key code with FVIRTKEY, else the character
    WORD cmd = 0;
};

struct AcceleratorResource {
    UINT id = 0;
    QString symbol;
    std::vector<ACCEL> entries;
};

// One control of a dialog template; rect is {x, y, x + cx, y + cy} in dialog units.
struct DialogItemTemplate {
    int id = IDC_STATIC;
    QString symbol;
    QString className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "SysListView32", ...
    QString text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect;
};

struct DialogTemplate {
    UINT id = 0;
    QString symbol;
    QString caption;
    DWORD style = 0;
    RECT rect;  // dialog units; only the size counts for a top-level dialog
    QString fontName = QStringLiteral("MS Shell Dlg");
    int fontPointSize = 8;
    std::vector<DialogItemTemplate> items;
};

enum class ImageKind { Bitmap, Icon, Cursor };

struct ImageResource {
    UINT id = 0;
    QString symbol;
    ImageKind kind = ImageKind::Bitmap;
    QString path;  // a Qt resource (":/...") or file path; empty for a drawn stand-in
    int width = 16;
    int height = 16;
};

namespace Resources {

void AddSymbol(const QString& name, UINT id);
// 0 when unknown.
UINT FindSymbol(const QString& name);
// The first name registered for the id; empty when none.
QString SymbolName(UINT id);
const std::vector<std::pair<QString, UINT>>& Symbols();

void AddString(UINT id, const QString& text);
bool HasString(UINT id);
// Empty when there is no such string.
QString LoadString(UINT id);
const std::map<UINT, QString>& Strings();

void AddMenu(MenuResource menu);
const MenuResource* FindMenu(UINT id);
std::vector<const MenuResource*> Menus();

void AddAccelerators(AcceleratorResource table);
const AcceleratorResource* FindAccelerators(UINT id);

void AddDialog(DialogTemplate dialog);
const DialogTemplate* FindDialog(UINT id);
std::vector<const DialogTemplate*> Dialogs();

void AddImage(ImageResource image);
const ImageResource* FindImage(UINT id, ImageKind kind);

}  // namespace Resources

// Registers a table from a static object: ResourceRegistrar reg([] { Resources::AddString(...); });
struct ResourceRegistrar {
    explicit ResourceRegistrar(void (*registerTables)()) { registerTables(); }
};
