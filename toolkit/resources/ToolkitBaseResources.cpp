#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/Menu.h"

namespace {

// The record commands every toolkit context menu starts with.
std::vector<MenuResourceItem> RecordCommands()
{
    return {Command(ID_EDIT_CUT, u"Cu&t"), Command(ID_EDIT_COPY, u"&Copy"), Command(ID_EDIT_PASTE, u"&Paste"),
            Command(ID_EDIT_DELETE, u"&Delete\tDel"), Separator(), Command(ID_FILE_PRINT, u"&Print...")};
}

MenuResource ContextMenu(UINT id, const char* symbol, std::vector<MenuResourceItem> items)
{
    return MenuResource{id, QString::fromLatin1(symbol), {MenuResourceItem{MF_POPUP, 0, QStringLiteral("List"), std::move(items)}}};
}

// The context menus of the toolkit's windows (6126, with the Font item), of its dialogs and of windows
// without a font of their own (6138), and of both in the automatic-test mode (6125, with the clipboard
// commands of outside test tools and no Font item).
const ResourceRegistrar kToolkitBaseResources([] {
    VANTOR_TOOLKIT_BASE_SYMBOLS(VANTOR_ADD_SYMBOL)
    std::vector<MenuResourceItem> withFont = RecordCommands();
    withFont.push_back(Separator());
    withFont.push_back(Command(ID_FONT_WND, u"&Font..."));
    Resources::AddMenu(ContextMenu(IDR_LIST1, "IDR_LIST1", withFont));
    Resources::AddMenu(ContextMenu(IDR_LIST3, "IDR_LIST3", RecordCommands()));
    std::vector<MenuResourceItem> test = RecordCommands();
    test.push_back(Separator());
    test.push_back(Command(ID_GET_DATA, u"Get &Data"));
    test.push_back(Command(ID_GET_COUNT, u"Get &Count"));
    test.push_back(Command(ID_SET_KEY, u"&Set Key"));
    Resources::AddMenu(ContextMenu(IDR_LISTTEST, "IDR_LISTTEST", test));
});

}  // namespace
