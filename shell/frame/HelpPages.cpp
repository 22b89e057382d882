/*
 * Turns the program's menus, accelerator keys, page tables and dialog templates into one HTML
 * text. BuildHelpPage first gathers the keys by command, the menu paths by command and the windows
 * by help context, because the contents list at the top already needs the windows whose sections
 * follow. It then writes the main window's menus and keys, one section per context, and last the
 * windows that have no context. The Append functions add to the end of the same string, so the
 * order of calls is the order on the page. Resource texts pass through Shown to lose their menu
 * marks and through Html to be escaped.
 */
#include "shell/frame/HelpPages.h"

#include "news/HotLine.h"
#include "shell/options/OptionsSheet.h"
#include "shell/panes/PageFactory.h"
#include "shell/panes/Pane1.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/TabNames.h"
#include "toolkit/resources/FrameSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr UINT kStrHelpTitle = 5001;
constexpr UINT kStrOptions = 102;
constexpr UINT kStrMarketMinder = 129;
constexpr UINT kStrFirmMinder = 133;

// A window as the help names it: its caption, the command that brings it forward, its dialogs' templates.
struct HelpWindow {
    // Shown as the heading; windows that share a context have their captions joined into the
    // section's title.
    QString caption;
    // 0 when no command brings the window forward; AppendWindow then leaves that sentence out.
    UINT command = 0;
    QString where;  // where the trader finds it
    std::vector<UINT> templates;
};

QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

// A menu or control text as shown: without its mnemonic marks and without the key after a tab.
QString Shown(const QString& text)
{
    // Only the part before the first tab is kept. In the loop a mark is skipped and the character
    // after it is taken as it is, so "&&" gives one "&" and a lone mark at the end is dropped:
    // "Save && &Exit" followed by a tab and "Alt+X" becomes "Save & Exit".
    QString shown = text.section(u'\t', 0, 0);
    QString out;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'&' && i + 1 < shown.size())
            ++i;
        else if (shown[i] == u'&')
            continue;
        out += shown[i];
    }
    return out.trimmed();
}

// Modifiers come in the fixed order Ctrl, Shift, Alt, whatever the table holds, so one combination
// has one spelling; AppendMenuRows relies on that when it drops duplicates.
QString KeyName(const ACCEL& key)
{
    QString name;
    if (key.fVirt & FCONTROL)
        name += QStringLiteral("Ctrl+");
    if (key.fVirt & FSHIFT)
        name += QStringLiteral("Shift+");
    if (key.fVirt & FALT)
        name += QStringLiteral("Alt+");
    // Function key codes run without a gap from F1 to F24, so the distance from VK_F1 plus one is
    // the number: VK_F5 is 4 above VK_F1 and gives "F5".
    if (key.key >= VK_F1 && key.key <= VK_F1 + 23)
        return name + QStringLiteral("F%1").arg(key.key - VK_F1 + 1);
    // The virtual key codes of digits and capital letters equal their character codes, so the code
    // can be appended as a character.
    if ((key.key >= '0' && key.key <= '9') || (key.key >= 'A' && key.key <= 'Z'))
        return name + QChar(key.key);
    switch (key.key) {
    case VK_INSERT: return name + QStringLiteral("Insert");
    case VK_DELETE: return name + QStringLiteral("Delete");
    case VK_RETURN: return name + QStringLiteral("Enter");
    default: return name + QStringLiteral("key %1").arg(key.key);
    }
}

// The main window's keys by command.
std::map<UINT, QStringList> KeysByCommand()
{
    // A command with several keys keeps them in table order; without an accelerator table the map
    // stays empty.
    std::map<UINT, QStringList> keys;
    if (const AcceleratorResource* table = Resources::FindAccelerators(IDR_MAINFRAME))
        for (const ACCEL& key : table->entries)
            keys[key.cmd] << KeyName(key);
    return keys;
}

// The commands of the main window's keys, in the order of its key table.
std::vector<UINT> KeyCommandsInOrder()
{
    // The map from KeysByCommand is sorted by command number, so the table's own order is
    // collected here. A command with two keys appears once, at the place of its first key.
    std::vector<UINT> commands;
    if (const AcceleratorResource* table = Resources::FindAccelerators(IDR_MAINFRAME))
        for (const ACCEL& key : table->entries)
            if (std::find(commands.begin(), commands.end(), key.cmd) == commands.end())
                commands.push_back(key.cmd);
    return commands;
}

// Each command of the main menu with its path ("File > Options...").
void CollectMenuPaths(const std::vector<MenuResourceItem>& items, const QString& path, std::map<UINT, QString>& out)
{
    for (const MenuResourceItem& item : items) {
        const QString here = path.isEmpty() ? Shown(item.text) : path + QStringLiteral(" > ") + Shown(item.text);
        if (item.flags & MF_POPUP)
            CollectMenuPaths(item.items, here, out);
        else if (!(item.flags & MF_SEPARATOR) && item.id)
            out.emplace(item.id, here);
    }
}

// How a command is given: its menu path, its keys.
QString HowToGive(UINT command, const std::map<UINT, QString>& menuPaths, const std::map<UINT, QStringList>& keys)
{
    // Empty when the command has neither a menu path nor a key. With both, and two keys, it reads
    // "the menu command File > Options... or the key F5 or Ctrl+P".
    QStringList ways;
    if (const auto path = menuPaths.find(command); path != menuPaths.end())
        ways << QStringLiteral("the menu command %1").arg(path->second);
    if (const auto key = keys.find(command); key != keys.end())
        ways << QStringLiteral("the key %1").arg(key->second.join(QStringLiteral(" or ")));
    return ways.join(QStringLiteral(" or "));
}

// A command's text in any menu of the program (a list's context menu for Print); empty when none has it.
QString CommandText(UINT command)
{
    std::map<UINT, QString> paths;
    for (const MenuResource* menu : Resources::Menus()) {
        paths.clear();
        CollectMenuPaths(menu->items, QString(), paths);
        // The first menu that holds the command decides, and only the last step of its path is
        // returned, so "Edit > Print" gives "Print".
        if (const auto found = paths.find(command); found != paths.end())
            return found->second.section(QStringLiteral(" > "), -1);
    }
    return {};
}

void AppendMenuRows(QString& html, const std::vector<MenuResourceItem>& items, const QString& prefix,
                    const std::map<UINT, QStringList>& keys)
{
    for (const MenuResourceItem& item : items) {
        if (item.flags & MF_SEPARATOR)
            continue;
        const QString text = prefix + Shown(item.text);
        if (item.flags & MF_POPUP) {
            // Submenus are flattened into the same table, with the popup's text as a prefix: an
            // item "Day" under "Period" becomes the row "Period: Day".
            AppendMenuRows(html, item.items, text + QStringLiteral(": "), keys);
            continue;
        }
        // The key the menu shows (a list's own key) and the main window's keys for the command.
        QStringList shownKeys;
        if (const QString own = item.text.section(u'\t', 1); !own.isEmpty())
            shownKeys << own;
        if (const auto found = keys.find(item.id); found != keys.end())
            for (const QString& key : found->second)
                if (!shownKeys.contains(key))
                    shownKeys << key;
        // Both values go into one arg call: chained calls would also replace a "%2" that happened
        // to stand in the menu text.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(Html(text), Html(shownKeys.join(QStringLiteral(", "))));
    }
}

bool IsInput(const DialogItemTemplate& item)
{
    // Class names are compared in capitals because Windows ignores their case. The two prefixes
    // take in the common controls, such as SysListView32 and msctls_updown32.
    const QString cls = item.className.toUpper();
    return cls == QLatin1String("EDIT") || cls == QLatin1String("COMBOBOX") || cls == QLatin1String("LISTBOX") ||
           cls.startsWith(QLatin1String("SYS")) || cls.startsWith(QLatin1String("MSCTLS")) ||
           cls == QLatin1String("RICHEDIT");
}

// Meant for items that IsInput accepts; whatever is neither an edit field nor a combo box is told
// as a list.
QString InputKind(const DialogItemTemplate& item)
{
    const QString cls = item.className.toUpper();
    if (cls == QLatin1String("EDIT") || cls == QLatin1String("RICHEDIT"))
        return QStringLiteral("text field");
    if (cls == QLatin1String("COMBOBOX"))
        return QStringLiteral("drop-down list");
    return QStringLiteral("list");
}

// A dialog's controls as the trader sees them: labelled fields, check boxes, buttons and texts.
void AppendControls(QString& html, const DialogTemplate& dialog)
{
    html += QStringLiteral("<ul>\n");
    // The static text met last and not yet written. It is held back because only the next control
    // shows whether it is a field's label or a text of its own. A static "Price" followed by an
    // edit gives "Price (text field)"; followed by a button, it gets its own line before the
    // button's.
    QString label;
    const auto flushLabel = [&] {
        if (!label.isEmpty())
            html += QStringLiteral("<li>%1</li>\n").arg(Html(label));
        label.clear();
    };
    for (const DialogItemTemplate& item : dialog.items) {
        const QString text = Shown(item.text);
        const QString cls = item.className.toUpper();
        if (cls == QLatin1String("STATIC")) {
            // Two static texts in a row: the first labels nothing, so it is written before the
            // second takes its place.
            flushLabel();
            label = text;
            continue;
        }
        if (IsInput(item)) {
            // The label is used up here, so a second field after one label falls back on its own
            // text.
            const QString name = label.isEmpty() ? text : label;
            label.clear();
            const QString kind = InputKind(item);
            // Without any name the kind stands alone with a capital: "text field" becomes "Text
            // field".
            if (name.isEmpty())
                html += QStringLiteral("<li>%1%2</li>\n").arg(kind.left(1).toUpper(), kind.mid(1));
            else
                html += QStringLiteral("<li>%1 (%2)</li>\n").arg(Html(name), kind);
            continue;
        }
        flushLabel();
        if (text.isEmpty())
            continue;
        // The button types are numbers within the masked bits, not single flags, so the style is
        // masked and then compared whole.
        const DWORD type = item.style & BS_TYPEMASK;
        QString kind = QStringLiteral("button");
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
            kind = QStringLiteral("check box");
        else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            kind = QStringLiteral("choice");
        else if (type == BS_GROUPBOX)
            kind = QStringLiteral("group");
        html += QStringLiteral("<li>%1 (%2)</li>\n").arg(Html(text), kind);
    }
    // A static text at the end of the template has no control after it to write it out.
    flushLabel();
    html += QStringLiteral("</ul>\n");
}

QString Caption(const char16_t* tabName)
{
    return GetTabDisplayName(QString::fromUtf16(tabName)).trimmed();
}

// The windows of every help context, and those that open the contents.
std::map<int, std::vector<HelpWindow>> WindowsByContext(std::vector<HelpWindow>& contentsWindows)
{
    std::map<int, std::vector<HelpWindow>> contexts;
    // Sorts a window under its context, or into the contents group when it has none or a negative
    // one. The map orders the sections by context number; within a section the windows stay in the
    // order of the calls below.
    const auto add = [&](int context, HelpWindow window) {
        if (context == kNoHelpContext || context < 0)
            contentsWindows.push_back(std::move(window));
        else
            contexts[context].push_back(std::move(window));
    };
    for (const UpperPageRow& row : UpperPageRows()) {
        // Pages that are not offered get no section of their own.
        if (row.offer == TabOffer::Never)
            continue;
        std::vector<UINT> panel;
        if (row.panelTemplate)
            panel.push_back(row.panelTemplate);
        add(row.helpContext, {Caption(row.name), row.command, QStringLiteral("A tab of the upper row"), panel});
    }
    for (const LowerPageRow& row : LowerPageRows())
        add(row.helpContext, {Caption(row.name), row.command, QStringLiteral("A tab of the lower row"), {}});
    add(CPane1::kMarketMinderHelpContext, {MakeLocalizedString(kStrMarketMinder), 5299,
                                           QStringLiteral("The upper row of the left pane"), {}});
    add(CPane1::kFirmMinderHelpContext, {MakeLocalizedString(kStrFirmMinder), ID_WINDOW_OWNQUOTES,
                                         QStringLiteral("The lower row of the left pane"), {}});
    add(CHotLine::kHelpContext, {Caption(u"Hotline"), 0, QStringLiteral("The foot of the upper row"), {}});
    add(COptionsSheet::kHelpContext,
        {MakeLocalizedString(kStrOptions), ID_OPTIONS, QStringLiteral("A dialog"), COptionsSheet::PageTemplates()});
    return contexts;
}

void AppendWindow(QString& html, const HelpWindow& window, const std::map<UINT, QString>& menuPaths,
                  const std::map<UINT, QStringList>& keys)
{
    html += QStringLiteral("<h3>%1</h3>\n<p>%2.").arg(Html(window.caption), Html(window.where));
    // The command is looked up only when there is one, and the sentence is written only when a
    // menu path or a key was found for it.
    if (const QString how = window.command ? HowToGive(window.command, menuPaths, keys) : QString(); !how.isEmpty())
        html += QStringLiteral(" Brought forward by %1.").arg(Html(how));
    html += QStringLiteral("</p>\n");
    for (const UINT id : window.templates) {
        const DialogTemplate* dialog = Resources::FindDialog(id);
        // A template number without a dialog resource is skipped, heading included.
        if (!dialog)
            continue;
        html += QStringLiteral("<h4>%1</h4>\n").arg(Html(Shown(dialog->caption)));
        AppendControls(html, *dialog);
    }
}

}  // namespace

QString HelpAnchor(int helpContext)
{
    // The links of the contents list and the ids of the sections both come from here, so they
    // cannot drift apart.
    return QStringLiteral("context-%1").arg(helpContext);
}

QString BuildHelpPage()
{
    const QString title = QStringLiteral("QVL ") + MakeLocalizedString(kStrHelpTitle);
    const std::map<UINT, QStringList> keys = KeysByCommand();
    std::map<UINT, QString> menuPaths;
    const MenuResource* menu = Resources::FindMenu(IDR_MAINFRAME);
    if (menu)
        CollectMenuPaths(menu->items, QString(), menuPaths);
    std::vector<HelpWindow> contentsWindows;
    const std::map<int, std::vector<HelpWindow>> contexts = WindowsByContext(contentsWindows);
    // Captions in order, each once: windows "Orders", "Trades" and "Orders" give "Orders, Trades".
    const auto sectionTitle = [](const std::vector<HelpWindow>& windows) {
        QStringList captions;
        for (const HelpWindow& window : windows)
            if (!captions.contains(window.caption))
                captions << window.caption;
        return captions.join(QStringLiteral(", "));
    };

    // The single arg call fills all three places of %1: the document title, the heading and the
    // first contents link.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                       "<style>body{font-family:sans-serif;margin:1em 2em}table{border-collapse:collapse}"
                       "td,th{border:1px solid #bbb;padding:2px 8px;text-align:left}h2{border-bottom:1px solid #888}"
                       "</style></head><body>\n<h1>%1</h1>\n<ul>\n<li><a href=\"#main-window\">%1</a></li>\n")
                       .arg(Html(title));
    for (const auto& [context, windows] : contexts)
        html += QStringLiteral("<li><a href=\"#%1\">%2</a></li>\n")
                    .arg(HelpAnchor(context), Html(sectionTitle(windows)));
    if (!contentsWindows.empty())
        html += QStringLiteral("<li><a href=\"#other-windows\">%1</a></li>\n").arg(Html(sectionTitle(contentsWindows)));
    html += QStringLiteral("</ul>\n");

    // The main window: its menus and its keys.
    html += QStringLiteral("<h2 id=\"main-window\">%1</h2>\n").arg(Html(title));
    if (menu) {
        for (const MenuResourceItem& popup : menu->items) {
            html += QStringLiteral("<h3>%1</h3>\n<table>\n").arg(Html(Shown(popup.text)));
            AppendMenuRows(html, popup.items, QString(), keys);
            html += QStringLiteral("</table>\n");
        }
    }
    // Names for page commands. A command carried by two rows keeps the first name, and the upper
    // row is read before the lower.
    std::map<UINT, QString> pageNames;
    for (const UpperPageRow& row : UpperPageRows())
        pageNames.emplace(row.command, Caption(row.name));
    for (const LowerPageRow& row : LowerPageRows())
        pageNames.emplace(row.command, Caption(row.name));
    html += QStringLiteral("<h3>Keys</h3>\n<table>\n");
    for (const UINT command : KeyCommandsInOrder()) {
        // The menu tables above already show this command with its keys.
        if (menuPaths.count(command))
            continue;
        // The key is sure to be in the map, as both collections are read from the same accelerator
        // table.
        const QStringList& names = keys.at(command);
        const auto page = pageNames.find(command);
        // The page's name comes first, then the command's text in any of the program's menus.
        const QString what = page != pageNames.end() ? page->second : CommandText(command);
        if (what.isEmpty())
            continue;  // told with the menu command that shows the key
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                    .arg(Html(names.join(QStringLiteral(", "))), Html(what));
    }
    html += QStringLiteral("</table>\n");
    for (const auto& [context, windows] : contexts) {
        html += QStringLiteral("<h2 id=\"%1\">%2</h2>\n").arg(HelpAnchor(context), Html(sectionTitle(windows)));
        for (const HelpWindow& window : windows)
            AppendWindow(html, window, menuPaths, keys);
    }
    // The windows whose help is these contents.
    if (!contentsWindows.empty()) {
        html += QStringLiteral("<h2 id=\"other-windows\">%1</h2>\n").arg(Html(sectionTitle(contentsWindows)));
        for (const HelpWindow& window : contentsWindows)
            AppendWindow(html, window, menuPaths, keys);
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}
