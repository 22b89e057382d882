/*
 * Replaces the program's English texts with those of the current language, for strings, dialogs,
 * property sheets, menus and message boxes. Each localiser builds a section name from
 * EffectiveLanguage and the object's id, reads the values and sets those that are not empty, so a
 * partly translated file leaves the remaining texts as they were. Strings go through a cache per
 * thread that follows CurrentLanguageCode by its generation number. Dialogs, pages and menus must
 * already exist as windows or menu handles when they are localised, because the texts are written
 * straight into them.
 */
#include "toolkit/localisation/Localization.h"

#include "toolkit/localisation/LanguageFileText.h"
#include "toolkit/localisation/ResourceSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <map>
#include <memory>

LanguageCode CurrentLanguageCode;

LanguageCode& LanguageCode::operator=(const QString& code)
{
    std::lock_guard lock(m_mutex);
    m_code = code;
    // Counted after the code is stored and still under the lock, so a thread that sees the new
    // number and then calls Get reads this code or a later one.
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    return *this;
}

QString LanguageCode::Get() const
{
    std::lock_guard lock(m_mutex);
    return m_code;
}

QString EffectiveLanguage()
{
    const QString code = CurrentLanguageCode.Get();
    return code.isEmpty() ? QStringLiteral("ENG") : code;
}

QString GetLanguageFilePath()
{
    const WinApp* app = AfxGetApp();
    // Without an application object the path stays empty, no slash is found and the plain file
    // name is returned.
    const QString settings = app ? app->m_pszProfileName : QString();
    const qsizetype slash = settings.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("Resource.ini");
    // Settings in "/home/a/app.ini" give "/home/a/Resource.ini".
    return settings.left(slash) + QStringLiteral("/Resource.ini");
}

bool LanguageFileExists()
{
    return QFileInfo(GetLanguageFilePath()).isFile();
}

QString EscapeLineBreaks(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

QString UnescapeLineBreaks(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

// --- strings ------------------------------------------------------------------------------------

namespace {

// Each thread keeps its own cache, so that a cached text costs no lock. The cache belongs to the
// language it was filled for and is emptied when the current language is another one.
struct StringCache {
    // Differs from the counter's starting value of 0, so a thread's first lookup fetches the
    // current language.
    unsigned generation = ~0u;
    QString language = QStringLiteral("ENG");
    QHash<UINT, QString> texts;
};

thread_local StringCache t_strings;

QString LoadUncached(UINT id, const QString& language)
{
    if (LanguageFileExists()) {
        const QString value =
            ReadLanguageFileValue(language + QStringLiteral(":STRINGTABLE"), KeyOfId(id), kStringValueBuffer);
        // An absent key and an empty value look the same here; both fall through to the program's
        // own string.
        if (!value.isEmpty())
            return UnescapeLineBreaks(value);
    }
    return Resources::LoadString(id);
}

}  // namespace

int LoadLocalizedString(UINT id, QString& out)
{
    StringCache& cache = t_strings;
    // Read before the language: if the code changes between the two reads, the older number is
    // recorded and the next call checks again.
    const unsigned generation = CurrentLanguageCode.Generation();
    if (generation != cache.generation) {
        const QString language = EffectiveLanguage();
        // Assigning the same code again, or going from "ENG" to an empty code, raises the
        // generation but keeps the cached texts.
        if (language != cache.language) {
            cache.language = language;
            cache.texts.clear();
        }
        cache.generation = generation;
    }
    const auto it = cache.texts.constFind(id);
    if (it != cache.texts.constEnd()) {
        out = *it;
        return 1;
    }
    out = LoadUncached(id, cache.language);
    // Empty results are cached as well, so a later edit of the file shows in this thread only
    // after the language has changed.
    cache.texts.insert(id, out);
    return 1;
}

QString MakeLocalizedString(UINT id)
{
    QString text;
    LoadLocalizedString(id, text);
    return text;
}

// --- dialogs and pages --------------------------------------------------------------------------

namespace {

// Bitmaps named by the language file, loaded once and kept until the program ends (buttons show them).
const Bitmap* LoadResourceBitmap(UINT id)
{
    static std::map<UINT, std::unique_ptr<Bitmap>> cache;
    if (auto it = cache.find(id); it != cache.end())
        return it->second.get();
    const ImageResource* image = Resources::FindImage(id, ImageKind::Bitmap);
    if (!image)
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bool loaded = false;
    if (!image->path.isEmpty()) {
        loaded = bitmap->LoadFromFile(image->path);
    } else {
        // A bitmap drawn by the program: a plain face of its size.
        QImage face(std::max(1, image->width), std::max(1, image->height), QImage::Format_RGB32);
        face.fill(QColor(0xC0, 0xC0, 0xC0));
        loaded = bitmap->LoadFromImage(face);
    }
    if (!loaded)
        return nullptr;
    // Controls are handed the raw pointer, and the unique_ptr keeps that address fixed while the
    // map grows. Failed loads are not stored, so the next request tries again.
    return cache.emplace(id, std::move(bitmap)).first->second.get();
}

bool IsStaticOrButton(const Window* w)
{
    return w->GetClassName().compare(QStringLiteral("STATIC"), Qt::CaseInsensitive) == 0 ||
           w->GetClassName().compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0;
}

bool IsBitmapButton(const Window* w)
{
    // The class is checked as well because the low style bits mean different things in different
    // window classes.
    return w->GetClassName().compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0 &&
           (w->GetStyle() & BS_BITMAP) != 0;
}

// The statics and buttons without an id, in child order: "#STATIC.<n>" names the n-th.
std::vector<Window*> UnnamedStatics(const Window* dialog)
{
    std::vector<Window*> found;
    for (Window* child : dialog->GetChildren())
        if (IsStaticOrButton(child) && IsUnnamedControlId(child->GetDlgCtrlID()))
            found.push_back(child);
    return found;
}

Window* ControlOfKey(const Window* dialog, const QString& key, const std::vector<Window*>& unnamed)
{
    const ControlKey parsed = ParseControlKey(key);
    switch (parsed.kind) {
    case ControlKey::Unnamed:
        // Numbers start at 1: "#STATIC.1" is element 0, while "#STATIC.0" or a number past the end
        // names no control.
        return parsed.number >= 1 && static_cast<std::size_t>(parsed.number) <= unnamed.size()
                   ? unnamed[static_cast<std::size_t>(parsed.number - 1)]
                   : nullptr;
    case ControlKey::Id:
        return dialog->GetDlgItem(parsed.number);
    case ControlKey::Symbol: {
        UINT id = 0;
        if (!FindResourceSymbol(key, &id))
            return nullptr;  // an unknown name names no control
        return dialog->GetDlgItem(static_cast<int>(id));
    }
    }
    return nullptr;
}

void ApplyDialogSection(UINT templateId, Window* dialog, bool wholeDialog)
{
    const std::vector<std::pair<QString, QString>> entries =
        ReadLanguageFileSection(EffectiveLanguage() + QLatin1Char(':') + ObjectOfId(templateId, "DIALOG"));
    // Collected once before any text is set, so the numbering stays the same for the whole
    // section.
    const std::vector<Window*> unnamed = UnnamedStatics(dialog);
    for (const auto& [key, value] : entries) {
        const bool caption = key.compare(QStringLiteral("CAPTION"), Qt::CaseInsensitive) == 0;
        // A page's caption belongs on its tab, where LocalizePropertySheet puts it.
        if (caption && !wholeDialog)
            continue;
        if (caption && !value.isEmpty()) {
            dialog->SetWindowText(value);
            continue;
        }
        if (value.isEmpty())
            continue;
        Window* control = ControlOfKey(dialog, key, unnamed);
        if (!control)
            continue;
        // For a bitmap button the value is the symbol of a bitmap, not a text. An unknown symbol
        // or a bitmap that fails to load leaves the button as it was.
        if (wholeDialog && IsBitmapButton(control)) {
            UINT bitmapId = 0;
            if (!FindResourceSymbol(value, &bitmapId))
                continue;
            // The message carries the address of the Bitmap object, which the cache in
            // LoadResourceBitmap goes on owning.
            if (const Bitmap* bitmap = LoadResourceBitmap(bitmapId))
                control->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
            continue;
        }
        control->SetWindowText(UnescapeLineBreaks(value));
    }
}

}  // namespace

int LocalizeDialog(UINT templateId, Window* dialog)
{
    if (!LanguageFileExists())
        return 0;
    // The result reports only whether a language file exists; a dialog without a window is skipped
    // and still gives 1.
    if (dialog && dialog->GetSafeHwnd())
        ApplyDialogSection(templateId, dialog, true);
    return 1;
}

int LocalizePropertyPage(UINT templateId, PropertyPage* page)
{
    if (!LanguageFileExists())
        return 0;
    if (page && page->GetSafeHwnd())
        ApplyDialogSection(templateId, page, false);
    return 1;
}

// --- property sheets ----------------------------------------------------------------------------

namespace {

// The control id of a sheet's tab control, found on the first sheet and kept.
int TabControlId(const PropertySheet* sheet)
{
    // -1 stands for not found yet, so a sheet without a tab control leaves the search open for the
    // next one. Once found, the id is used for all later sheets, which must therefore share it.
    static int id = -1;
    if (id != -1)
        return id;
    for (const Window* child : sheet->GetChildren()) {
        if (child->GetClassName().compare(QStringLiteral("SysTabControl32"), Qt::CaseInsensitive) == 0) {
            id = child->GetDlgCtrlID();
            break;
        }
    }
    return id;
}

}  // namespace

int LocalizePropertySheet(PropertySheet* sheet, UINT titleStringId)
{
    if (!sheet || !sheet->GetSafeHwnd())
        return 0;
    const QString title = MakeLocalizedString(titleStringId);
    if (!title.isEmpty())
        sheet->SetTitle(title);
    // The cast also gives null when the id names no control or one of another type; by then the
    // title is already set.
    auto* tabs = dynamic_cast<TabCtrl*>(sheet->GetDlgItem(TabControlId(sheet)));
    if (!tabs)
        return 1;
    const QString language = EffectiveLanguage();
    // One index serves for pages and tabs, so the tabs must be in page order. Without a language
    // file the captions come back empty and the tabs keep theirs.
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        const QString object = ObjectOfId(sheet->GetPage(i)->m_nIDTemplate, "DIALOG");
        const QString caption = ReadLanguageFileValue(language + QLatin1Char(':') + object,
                                                      QStringLiteral("CAPTION"), kTabCaptionBuffer);
        if (caption.isEmpty())
            continue;
        TCITEM item;
        // Only the text is marked as valid, so the tab's other attributes stay unchanged.
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        tabs->SetItem(i, item);
    }
    return 1;
}

// --- menus --------------------------------------------------------------------------------------

namespace {

// Walks a popup depth first, with the path of positions as prefix. A submenu at position 2 of "$0"
// has the key "$0:2", and one at position 1 inside that has "$0:2:1". Commands are keyed by id
// instead, so moving them within the menu does not affect their translation.
void LocalizePopup(Menu popup, const QString& prefix, const QString& section)
{
    const int count = popup.GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos) {
        // Separators get no text but still count as positions, so adding one shifts the keys of
        // the submenus below it.
        if (popup.GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        const Menu sub = popup.GetSubMenu(pos);
        const QString key =
            sub ? QStringLiteral("%1:%2").arg(prefix).arg(pos) : KeyOfId(popup.GetMenuItemID(pos));
        const QString text = ReadLanguageFileValue(section, key, kMenuTextBuffer);
        if (!text.isEmpty())
            popup.SetMenuItemText(static_cast<UINT>(pos), MF_BYPOSITION, text);
        if (sub)
            LocalizePopup(sub, key, section);
    }
}

}  // namespace

int LocalizeMenu(UINT menuId, Menu& menu)
{
    if (!LanguageFileExists())
        return 0;
    if (menu.IsNull())
        return 1;
    const QString section = EffectiveLanguage() + QLatin1Char(':') + ObjectOfId(menuId, "MENU");
    // "File;;Help" renames items 0 and 2 and leaves item 1 alone. An absent key splits into one
    // empty text, which changes nothing.
    const QStringList texts =
        ReadLanguageFileValue(section, QStringLiteral("MAINMENU"), kMainMenuBuffer).split(QLatin1Char(';'));
    const int count = menu.GetMenuItemCount();
    for (int i = 0; i < count && i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            menu.SetMenuItemText(static_cast<UINT>(i), MF_BYPOSITION, texts[i]);
    // A loop of its own, so that popups are translated even when MAINMENU lists fewer texts than
    // there are items.
    for (int i = 0; i < count; ++i)
        if (const Menu sub = menu.GetSubMenu(i))
            LocalizePopup(sub, QStringLiteral("$%1").arg(i), section);
    return 1;
}

// --- message boxes ------------------------------------------------------------------------------

int LocalizedMessageBox(UINT stringId, UINT type)
{
    // When no Window belongs to the active widget, the main window becomes the owner.
    Window* owner = Window::FromWidget(QApplication::activeWindow());
    if (!owner)
        owner = AfxGetMainWnd();
    return ShowMessageBox(owner, MakeLocalizedString(stringId), MakeLocalizedString(kAppTitleStringId), type);
}
