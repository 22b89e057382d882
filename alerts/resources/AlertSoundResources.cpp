/*
 * Builds the template of the page with an alert's sound and note, and enters it together with its
 * symbols and the alert pictures. The registration runs once, however many callers ask for it.
 */
#include "alerts/resources/AlertSoundSymbols.h"

#include "alerts/resources/AlertBoxImages.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Resources.h"

#include <mutex>

namespace {

constexpr DWORD kSoundChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSoundTab = kSoundChild | WS_TABSTOP;

DialogTemplate SoundPageTemplate()
{
    DialogTemplate d = Template(IDD_ALERT_SOUND, "IDD_ALERT_SOUND", "Sound && Note", kPageTemplateStyle,
                                RECT{0, 0, 250, 170});
    // The play button has no text, as BS_BITMAP makes it show a picture. ES_WANTRETURN lets Enter
    // start a new line in the note instead of pressing the sheet's default button.
    d.items = {
        Item(IDC_ALERT_SOUND_GROUP, "IDC_ALERT_SOUND_GROUP", "BUTTON", "Sound", kSoundChild | BS_GROUPBOX,
             RECT{7, 7, 243, 52}),
        Item(IDC_ALERT_SOUND_FILE_LABEL, "IDC_ALERT_SOUND_FILE_LABEL", "STATIC", "File:", kSoundChild | SS_LEFT,
             RECT{14, 22, 34, 30}),
        Item(IDC_ALERT_SOUND_FILE, "IDC_ALERT_SOUND_FILE", "COMBOBOX", "",
             kSoundTab | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, RECT{36, 20, 236, 120}),
        Item(IDC_ALERT_SOUND_PLAY, "IDC_ALERT_SOUND_PLAY", "BUTTON", "", kSoundTab | BS_PUSHBUTTON | BS_BITMAP,
             RECT{36, 34, 56, 48}),
        Item(IDC_ALERT_SOUND_BROWSE, "IDC_ALERT_SOUND_BROWSE", "BUTTON", "Browse...", kSoundTab | BS_PUSHBUTTON,
             RECT{186, 34, 236, 48}),
        Item(IDC_ALERT_NOTE_GROUP, "IDC_ALERT_NOTE_GROUP", "BUTTON", "Note", kSoundChild | BS_GROUPBOX,
             RECT{7, 58, 243, 163}),
        Item(IDC_ALERT_NOTE, "IDC_ALERT_NOTE", "EDIT", "",
             kSoundTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, RECT{14, 70, 236, 156}),
    };
    return d;
}

}  // namespace

void RegisterAlertSoundResources()
{
    static std::once_flag once;
    // Other registrations may call this first; the flag makes the order of the callers
    // unimportant.
    std::call_once(once, [] {
        RegisterAlertBoxImages();
        // The bitmap's symbol is not in the macro's list, so it is added by hand below.
        VANTOR_ALERT_SOUND_SYMBOLS(VANTOR_ADD_SYMBOL)
        Resources::AddSymbol(QStringLiteral("IDB_ALERT_PLAY_SOUND"), IDB_ALERT_PLAY_SOUND);
        Resources::AddDialog(SoundPageTemplate());
    });
}
