#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/Menu.h"

namespace {

// The context menus of the data-bound controls: the key combos' and key lists' "What's This?" (6148) and
// the decimal edit's clipboard commands (6123), each one pop-up as a resource editor writes it.
const ResourceRegistrar kDataControlResources([] {
    Resources::AddMenu(MenuResource{IDR_CONTROL, QStringLiteral("IDR_CONTROL"),
                                    {MenuResourceItem{MF_POPUP, 0, QStringLiteral("Control"),
                                                      {Command(ID_DESCRIBE, u"&What's This?")}}}});
    Resources::AddMenu(MenuResource{
        IDR_EDIT, QStringLiteral("IDR_EDIT"),
        {MenuResourceItem{MF_POPUP, 0, QStringLiteral("Edit"),
                          {Command(ID_UNDO, u"Undo"), MenuResourceItem{MF_SEPARATOR, 0, {}, {}}, Command(ID_CUT, u"Cut"),
                           Command(ID_COPY, u"Copy"), Command(ID_PASTE, u"Paste"), Command(ID_DELETE, u"Delete"),
                           MenuResourceItem{MF_SEPARATOR, 0, {}, {}}, Command(ID_SELECTALL, u"Select All")}}}});
});

}  // namespace
