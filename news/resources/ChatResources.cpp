/*
 * Builds the template of the communications page and enters it with its symbols. ChatTemplate
 * fills one DialogTemplate through AddChat, which appends to the item list, so the order of the
 * calls is the order of the controls for tabbing and radio groups. RegisterChatResources expands
 * the symbol list and stores the template, and a static flag makes repeated calls do nothing.
 */
#include "news/resources/ChatSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kChatChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kChatButton = kChatChild | WS_TABSTOP | BS_PUSHBUTTON;

void AddChat(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style,
             RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// The page of the lower tab strip, 625 x 117 dialog units: the contra firm and its users on the left, the
// call buttons and the ring mode in the middle, the call's user, status and conversation on the right.
DialogTemplate ChatTemplate()
{
    DialogTemplate d = Template(IDD_CHAT, "IDD_CHAT", "Communications", kStripTemplateStyle, RECT{0, 0, 625, 117});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;

    AddChat(d, IDC_CHAT_CONTRA, "IDC_CHAT_CONTRA", "STATIC", "Cont&ra:", kChatChild | SS_LEFT, RECT{4, 5, 34, 13});
    // The rectangle is 147 units high and reaches below the 117 of the page because it covers the
    // opened list as well.
    AddChat(d, IDC_CHAT_FIRM, "IDC_CHAT_FIRM", "COMBOBOX", "",
            kChatChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{36, 3, 124, 150});
    AddChat(d, IDC_CHAT_FULLNAME, "IDC_CHAT_FULLNAME", "STATIC", "", kChatChild | SS_LEFT | SS_SUNKEN,
            RECT{4, 18, 124, 28});
    // Read-only and without a tab stop: the number can be selected and copied but not typed over.
    AddChat(d, IDC_CHAT_PHONE, "IDC_CHAT_PHONE", "EDIT", "",
            kChatChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY, RECT{4, 31, 90, 43});
    AddChat(d, IDC_CHAT_DIAL, "IDC_CHAT_DIAL", "BUTTON", "&Dial", kChatButton, RECT{92, 31, 124, 43});
    // LBS_SORT keeps the users in alphabetical order, so a row's position does not tell when it
    // was added.
    AddChat(d, IDC_CHAT_USERS, "IDC_CHAT_USERS", "LISTBOX", "",
            kChatChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, RECT{4, 46, 124, 113});

    // Call, Hold, Hang up and Send start disabled and stay so until code enables them.
    AddChat(d, IDC_CHAT_CALL, "IDC_CHAT_CALL", "BUTTON", "&Call", kChatButton | WS_DISABLED, RECT{128, 3, 176, 17});
    AddChat(d, IDC_CHAT_HOLD, "IDC_CHAT_HOLD", "BUTTON", "&Hold", kChatButton | WS_DISABLED, RECT{128, 19, 176, 33});
    AddChat(d, IDC_CHAT_HANGUP, "IDC_CHAT_HANGUP", "BUTTON", "Hang&up", kChatButton | WS_DISABLED,
            RECT{128, 35, 176, 49});
    AddChat(d, IDC_CHAT_RINGGROUP, "IDC_CHAT_RINGGROUP", "BUTTON", "", kChatChild | BS_GROUPBOX,
            RECT{128, 51, 176, 85});
    // Voice is created hidden, as WS_VISIBLE is absent, so its rectangle may overlap Ringer's: 58
    // to 67 against 60 to 70. It still opens the radio group that Ringer and Off join.
    AddChat(d, IDC_CHAT_VOICE, "IDC_CHAT_VOICE", "BUTTON", "Voice",
            WS_CHILD | WS_DISABLED | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, RECT{133, 58, 172, 67});
    AddChat(d, IDC_CHAT_RINGER, "IDC_CHAT_RINGER", "BUTTON", "Ringer",
            kChatChild | WS_TABSTOP | BS_AUTORADIOBUTTON, RECT{133, 60, 172, 70});
    AddChat(d, IDC_CHAT_OFF, "IDC_CHAT_OFF", "BUTTON", "Off", kChatChild | BS_AUTORADIOBUTTON,
            RECT{133, 72, 172, 82});
    AddChat(d, IDC_CHAT_MUTE, "IDC_CHAT_MUTE", "BUTTON", "&Mute", kChatChild | WS_TABSTOP | BS_AUTOCHECKBOX,
            RECT{133, 90, 176, 100});

    AddChat(d, IDC_CHAT_USER, "IDC_CHAT_USER", "STATIC", "", kChatChild | SS_CENTER, RECT{180, 4, 400, 13});
    AddChat(d, IDC_CHAT_STATUS, "IDC_CHAT_STATUS", "STATIC", "", kChatChild | SS_CENTER, RECT{402, 4, 621, 13});
    AddChat(d, IDC_CHAT_VIEW, "IDC_CHAT_VIEW", "RichEdit20W", "",
            kChatChild | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, RECT{180, 15, 621, 97});
    AddChat(d, IDC_CHAT_INPUT, "IDC_CHAT_INPUT", "EDIT", "", kChatChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
            RECT{180, 100, 575, 112});
    // BS_PUSHBUTTON is 0, so adding BS_DEFPUSHBUTTON to the shared button style gives a default
    // button, the one the Enter key presses.
    AddChat(d, IDC_CHAT_SEND, "IDC_CHAT_SEND", "BUTTON", "&Send", kChatButton | BS_DEFPUSHBUTTON | WS_DISABLED,
            RECT{579, 99, 621, 113});
    return d;
}

}  // namespace

void RegisterChatResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VANTOR_CHAT_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(ChatTemplate());
}
