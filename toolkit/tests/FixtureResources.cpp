/*
 * Fills the program's resource tables, once per process, with dialogs, images, a menu and strings
 * for tests to look up. Each template is built as a local value and then handed to Resources. A
 * closing list ties symbol names to ids; ids left out of it have no name registered here and serve
 * as the cases known by number alone.
 */
#include "FixtureResources.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

void RegisterFixtureResources()
{
    // The flag lasts for the whole process, so any fixture may call this in its set-up and only
    // the first call registers anything. It also means that a later call does not put back an
    // entry that a test has replaced in the meantime.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Labels and group boxes take the plain child style. Controls that the Tab key should stop at
    // take the second one, which adds WS_TABSTOP.
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_FIXTURE_ORDER;
    d.caption = QStringLiteral("Fixture order");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.rect = RECT{0, 0, 220, 120};
    // The rectangles hold edges, not sizes: RECT{7, 9, 57, 17} is 50 wide and 8 high. IDC_STATIC
    // occurs four times, so an id alone cannot tell those controls apart and their position among
    // the items matters. The one reading "Third unnamed" is the fourth of them but the third with
    // a text, as the one before it is empty. The line break in the note and the leading space of "
    // Last Agr:" are part of the test data, so keep both when editing.
    d.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Name:"), child, 0, RECT{7, 9, 57, 17}},
        {IDC_FIXTURE_NAME, {}, QStringLiteral("EDIT"), {}, tab | WS_BORDER, 0, RECT{60, 7, 170, 19}},
        {IDC_STATIC, {}, QStringLiteral("BUTTON"), QStringLiteral("Side"), child | BS_GROUPBOX, 0, RECT{7, 24, 120, 50}},
        {kFixtureNumberedStatic, {}, QStringLiteral("STATIC"), QStringLiteral("Numbered"), child, 0, RECT{14, 34, 110, 42}},
        {IDC_FIXTURE_BITMAP, {}, QStringLiteral("BUTTON"), {}, tab | BS_BITMAP, 0, RECT{130, 26, 160, 46}},
        {IDC_FIXTURE_NOTE, {}, QStringLiteral("STATIC"), QStringLiteral("First line\r\nSecond line"), child, 0, RECT{7, 54, 120, 72}},
        {IDC_FIXTURE_LAST, {}, QStringLiteral("STATIC"), QStringLiteral(" Last Agr:"), child, 0, RECT{7, 76, 80, 84}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QString(), child, 0, RECT{90, 76, 120, 84}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("Third unnamed"), child, 0, RECT{130, 76, 210, 84}},
        {IDOK, {}, QStringLiteral("BUTTON"), QStringLiteral("OK"), tab | BS_DEFPUSHBUTTON, 0, RECT{110, 98, 160, 112}},
        {IDCANCEL, {}, QStringLiteral("BUTTON"), QStringLiteral("Cancel"), tab, 0, RECT{164, 98, 214, 112}},
    };
    Resources::AddDialog(d);

    DialogTemplate p;
    p.id = IDD_FIXTURE_PAGE;
    p.caption = QStringLiteral("Fixture page");
    // WS_CHILD with DS_CONTROL makes this a page to be placed inside another dialog, unlike the
    // two popup dialogs here.
    p.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
    p.rect = RECT{0, 0, 200, 80};
    // IDC_FIXTURE_BITMAP is used in the first dialog as well, there without a text and here with
    // "Flag". A control id has to be unique only within its dialog, so a lookup needs the dialog's
    // id too.
    p.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Scheme:"), child, 0, RECT{7, 9, 60, 17}},
        {IDC_FIXTURE_PAGE_EDIT, {}, QStringLiteral("EDIT"), {}, tab | WS_BORDER, 0, RECT{64, 7, 190, 19}},
        {IDC_FIXTURE_BITMAP, {}, QStringLiteral("BUTTON"), QStringLiteral("Flag"), tab | BS_BITMAP, 0, RECT{7, 30, 60, 50}},
    };
    Resources::AddDialog(p);

    DialogTemplate q;
    q.id = IDD_FIXTURE_QUOTE_ORDER;
    q.caption = QStringLiteral("Quote Order");
    q.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    q.rect = RECT{0, 0, 230, 128};
    // The order of the items matters. By the Win32 rule a group runs from one WS_GROUP control to
    // the next, so Buy opens a group that lasts until Send and holds Sell, which makes the two
    // radio buttons exclude each other. Sell has no tab stop because the arrow keys move within a
    // group. Each label stands just before its edit, so that its mnemonic leads to that edit.
    q.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Instrument:"), child, 0, RECT{7, 9, 67, 17}},
        {IDC_FIXTURE_INSTRUMENT, {}, QStringLiteral("EDIT"), QStringLiteral("ALFA-B07"), tab | WS_BORDER, 0, RECT{70, 7, 160, 19}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Quantity:"), child, 0, RECT{7, 25, 67, 33}},
        {IDC_FIXTURE_QUANTITY, {}, QStringLiteral("EDIT"), QStringLiteral("1 500"), tab | WS_BORDER | ES_RIGHT, 0, RECT{70, 23, 160, 35}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Price:"), child, 0, RECT{7, 41, 67, 49}},
        {IDC_FIXTURE_PRICE, {}, QStringLiteral("EDIT"), QStringLiteral("101.25"), tab | WS_BORDER | ES_RIGHT, 0, RECT{70, 39, 160, 51}},
        {kFixtureSideGroup, {}, QStringLiteral("BUTTON"), QStringLiteral("Side"), child | BS_GROUPBOX, 0, RECT{7, 55, 160, 80}},
        {IDC_FIXTURE_BUY, {}, QStringLiteral("BUTTON"), QStringLiteral("&Buy"), tab | WS_GROUP | BS_AUTORADIOBUTTON, 0, RECT{14, 65, 80, 75}},
        {kFixtureSell, {}, QStringLiteral("BUTTON"), QStringLiteral("S&ell"), child | BS_AUTORADIOBUTTON, 0, RECT{84, 65, 150, 75}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Memo:"), child, 0, RECT{7, 88, 67, 96}},
        {IDC_FIXTURE_MEMO, {}, QStringLiteral("EDIT"), {}, tab | WS_BORDER, 0, RECT{70, 86, 223, 98}},
        {IDOK, {}, QStringLiteral("BUTTON"), QStringLiteral("Send"), tab | WS_GROUP | BS_DEFPUSHBUTTON, 0, RECT{119, 107, 169, 121}},
        {IDCANCEL, {}, QStringLiteral("BUTTON"), QStringLiteral("Cancel"), tab, 0, RECT{173, 107, 223, 121}},
    };
    Resources::AddDialog(q);

    // The name given as text here is repeated in the symbol list below, so a renamed image has to
    // change in both places.
    Resources::AddImage({IDB_FIXTURE_FLAG, QStringLiteral("IDB_FIXTURE_FLAG"), ImageKind::Bitmap, {}, 12, 10});
    Resources::AddImage({IDB_FIXTURE_STAR, QStringLiteral("IDB_FIXTURE_STAR"), ImageKind::Bitmap, {}, 20, 8});

    MenuResource m;
    m.id = IDR_FIXTURE_MENU;
    // The menu is built from the inside out, because each popup is copied into its parent: an item
    // added to this one after the next statement would not show up in the menu. The separator
    // takes a position too, so "Deep item" is reached through positions 0, 3, 1 and 0: File,
    // Recent, Deeper and the item itself.
    MenuResourceItem deeper{MF_POPUP, 0, QStringLiteral("&Deeper"), {{MF_STRING, ID_FIXTURE_DEEP, QStringLiteral("Deep item"), {}}}};
    MenuResourceItem recent{MF_POPUP, 0, QStringLiteral("&Recent"),
                            {{MF_STRING, kFixtureNumberedCommand, QStringLiteral("One"), {}}, deeper}};
    MenuResourceItem file{MF_POPUP, 0, QStringLiteral("&File"),
                          {{MF_STRING, ID_FIXTURE_OPEN, QStringLiteral("&Open"), {}},
                           {MF_SEPARATOR, 0, {}, {}},
                           {MF_STRING, 0xE107, QStringLiteral("&Print"), {}},
                           recent}};
    MenuResourceItem edit{MF_POPUP, 0, QStringLiteral("&Edit"), {{MF_STRING, ID_FIXTURE_CUT, QStringLiteral("Cu&t"), {}}}};
    m.items = {file, edit};
    Resources::AddMenu(m);

    // The strings cover a plain text, one known only by its number, one with a line break and one
    // ending in two spaces. Those spaces are data, and an editor must not trim them.
    Resources::AddString(IDS_FIXTURE_GREETING, QStringLiteral("Good morning"));
    Resources::AddString(kFixtureNumberedString, QStringLiteral("Numbered string"));
    Resources::AddString(IDS_FIXTURE_TWO_LINES, QStringLiteral("Upper\r\nLower"));
    Resources::AddString(IDS_FIXTURE_PADDED, QStringLiteral("Admin Bonds  "));

    // The constants beginning with kFixture are absent on purpose: their header gives them a form
    // such as "#63002" in place of a symbol, and an entry here would give them a name. The IDC
    // constants are declared as int, hence the casts to the UINT of the pairs.
    for (const auto& [name, id] : std::initializer_list<std::pair<const char*, UINT>>{
             {"IDD_FIXTURE_ORDER", IDD_FIXTURE_ORDER},
             {"IDD_FIXTURE_PAGE", IDD_FIXTURE_PAGE},
             {"IDD_FIXTURE_QUOTE_ORDER", IDD_FIXTURE_QUOTE_ORDER},
             {"IDC_FIXTURE_INSTRUMENT", static_cast<UINT>(IDC_FIXTURE_INSTRUMENT)},
             {"IDC_FIXTURE_QUANTITY", static_cast<UINT>(IDC_FIXTURE_QUANTITY)},
             {"IDC_FIXTURE_PRICE", static_cast<UINT>(IDC_FIXTURE_PRICE)},
             {"IDC_FIXTURE_BUY", static_cast<UINT>(IDC_FIXTURE_BUY)},
             {"IDC_FIXTURE_MEMO", static_cast<UINT>(IDC_FIXTURE_MEMO)},
             {"IDC_FIXTURE_NAME", static_cast<UINT>(IDC_FIXTURE_NAME)},
             {"IDC_FIXTURE_BITMAP", static_cast<UINT>(IDC_FIXTURE_BITMAP)},
             {"IDC_FIXTURE_NOTE", static_cast<UINT>(IDC_FIXTURE_NOTE)},
             {"IDC_FIXTURE_LAST", static_cast<UINT>(IDC_FIXTURE_LAST)},
             {"IDC_FIXTURE_PAGE_EDIT", static_cast<UINT>(IDC_FIXTURE_PAGE_EDIT)},
             {"IDB_FIXTURE_FLAG", IDB_FIXTURE_FLAG},
             {"IDB_FIXTURE_STAR", IDB_FIXTURE_STAR},
             {"IDR_FIXTURE_MENU", IDR_FIXTURE_MENU},
             {"ID_FIXTURE_OPEN", ID_FIXTURE_OPEN},
             {"ID_FIXTURE_DEEP", ID_FIXTURE_DEEP},
             {"ID_FIXTURE_CUT", ID_FIXTURE_CUT},
             {"IDS_FIXTURE_GREETING", IDS_FIXTURE_GREETING},
             {"IDS_FIXTURE_TWO_LINES", IDS_FIXTURE_TWO_LINES},
             {"IDS_FIXTURE_PADDED", IDS_FIXTURE_PADDED},
         })
        Resources::AddSymbol(QString::fromLatin1(name), id);
}
