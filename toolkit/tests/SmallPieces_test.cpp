// The toolkit's small pieces: the token test of property lists, transparent bitmaps, the date picker
// window, the information static, and the dialog data of combo texts and forbidden texts.
#include "ToolkitTestSupport.h"

#include "toolkit/controls/DTPicker.h"
#include "toolkit/controls/DatePickerText.h"
#include "toolkit/dialogs/DialogTextExchange.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/controls/InfoStatic.h"
#include "toolkit/controls/KeyHook.h"
#include "toolkit/localisation/LocalizedDialog.h"
#include "toolkit/controls/TransBmp.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SysColors.h"
#include "tables/ItemGroup.h"
#include "tables/TokenLists.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

// Items end at a comma or a semicolon, and only the blanks and tabs before an item are skipped. In
// "A , B" the blank after A counts as part of the item, so "A" is not found, while "A;\t B" does
// hold "B". In "AB;A" the first A fails because B follows it, so the search has to go on to the
// second item.
TEST(TokenInList, FindsATokenOnlyAsAnItemWithBlanksAllowedBeforeIt)
{
    const struct {
        const char* list;
        const char* token;
        bool found;
    } cases[] = {
        {"ABCD,WXYZ", "WXYZ", true}, {"ABCD,WXYZ", "ABCD", true}, {"ABCD,WXYZ", "BCD", false},
        {"ABCD,WXYZ", "ABC", false}, {"QRSTP,ABCD", "P", false},  {"A , B", "A", false},
        {"A, B", "B", true},         {"A;\t B", "B", true},        {"AB;A", "A", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTokenInList(QString::fromLatin1(c.list), QString::fromLatin1(c.token)), c.found)
            << "'" << c.list << "' / " << c.token;
}

// Paints a 3 by 2 picture onto a blue image and reads single pixels back, which shows the
// position, the flip and the key colour in one drawing.
TEST(TransparentBitmap, DrawsFlippedAndLeavesTheBackgroundWhereTheKeyColourIs)
{
    const QRgb key = qRgb(255, 0, 255);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 128, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // Row 0: key, red, key; row 1: green throughout.
    QImage pixels(3, 2, QImage::Format_RGB32);
    pixels.setPixel(0, 0, key);
    pixels.setPixel(1, 0, red);
    pixels.setPixel(2, 0, key);
    for (int x = 0; x < 3; ++x)
        pixels.setPixel(x, 1, green);
    CTransBmp arrow;
    ASSERT_TRUE(arrow.LoadFromImage(pixels));
    EXPECT_EQ(arrow.GetWidth(), 3);
    EXPECT_EQ(arrow.GetHeight(), 2);
    // No key colour is handed to the bitmap, so this one has to come from the pixels given to
    // LoadFromImage.
    EXPECT_EQ(arrow.GetTransparentColor(), RGB(255, 0, 255));

    QImage target(10, 10, QImage::Format_RGB32);
    // Blue occurs nowhere in the picture, so a blue pixel afterwards is one that the drawing left
    // alone.
    target.fill(blue);
    {
        // The Dc lives only in this block, so it is gone before the pixels of target are read.
        Dc dc(&target);
        DrawTransparentBitmap(dc, arrow, 4, 5, false, true);
    }
    // The picture covers x 4 to 6 and y 5 to 6. With the flip, source row 1 lands on y 5 and row 0
    // on y 6. The last four points lie just outside, one on each side, and catch a drawing that is
    // too large or shifted.
    const struct {
        int x, y;
        QRgb colour;
    } expected[] = {
        {4, 5, green}, {5, 5, green}, {6, 5, green},  // upside down: the green row on top
        {4, 6, blue},  {5, 6, red},   {6, 6, blue},   // the key shows the background
        {3, 5, blue},  {7, 6, blue},  {5, 4, blue},  {5, 7, blue},
    };
    for (const auto& e : expected)
        EXPECT_EQ(target.pixel(e.x, e.y), e.colour) << e.x << "," << e.y;

    CTransBmp empty;
    Dc dc(&target);
    DrawTransparentBitmap(dc, empty, 0, 0, true, true);  // nothing to draw, nothing breaks
}

// A notifying parent for the date picker.
class PickerHost : public Window {
public:
    PickerHost()
    {
        // 300 has to be the control id the picker is created with, or its notifications never
        // reach this handler. Each one adds its flags to changes, in order of arrival.
        MapNotify(DTN_DATETIMECHANGE, 300, [this](NMHDR* header, LRESULT*) {
            changes.push_back(reinterpret_cast<const DateTimeChange*>(header)->dwFlags);
        });
    }
    // The handler casts the NMHDR pointer to this type, so hdr must stay the first member and
    // dwFlags must follow it, as in the structure the picker sends.
    struct DateTimeChange {
        NMHDR hdr;
        DWORD dwFlags;
    };
    std::vector<DWORD> changes;
};

class SmallPieces : public LanguageFileTest {};

// The first half sets the picker from code and expects silence; the second half works its inner
// widgets as a user would and expects notifications. The order matters, since changes is never
// cleared in between.
TEST_F(SmallPieces, TheDatePickerWindowHoldsADateOrNoneAndPassesTheUsersChangesOn)
{
    PickerHost host;
    ASSERT_TRUE(host.Create(QStringLiteral("PickerHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 120}, nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CDTPicker picker;
    ASSERT_TRUE(picker.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{10, 10, 170, 34}, &host, 300));
    RECT inner;
    picker.GetDateTimeCtrl().GetWindowRect(&inner);
    // GetWindowRect gives screen coordinates, which must become the picker's own before they can
    // equal its client rectangle.
    picker.ScreenToClient(&inner);
    EXPECT_EQ(inner, picker.GetClientRect()) << "the picker fills its window";

    EXPECT_TRUE(SetDatePickerText(QStringLiteral("14/12/26 10:07"), picker));
    EXPECT_EQ(GetDatePickerMoment(picker), QStringLiteral("14/12/26 10:07"));
    EXPECT_TRUE(SetDatePickerText(QString(), picker));
    EXPECT_EQ(GetDatePickerMoment(picker), QString()) << "the none state";
    EXPECT_TRUE(host.changes.empty()) << "the program's own settings notify nothing";

    // Going through the Qt children avoids SetDatePickerText, whose changes are not notified.
    auto* edit = picker.GetWidget()->findChild<QDateTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    auto* none = picker.GetWidget()->findChild<QAbstractButton*>();
    ASSERT_NE(none, nullptr);
    // The picker is in the none state here, so the button is clicked before the edit is given a
    // date.
    none->click();
    edit->setDateTime(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    // Stops the test on an empty list, where back() would be undefined.
    ASSERT_FALSE(host.changes.empty());
    EXPECT_EQ(host.changes.back(), GDT_VALID);
    // The time set was 00:00, and midnight is left out of the text: "15/12/26", where 10:07 above
    // was kept.
    EXPECT_EQ(GetDatePickerMoment(picker), QStringLiteral("15/12/26"));
    host.DestroyWindow();
}

TEST_F(SmallPieces, TheInformationStaticLooksLikeATooltip)
{
    Window host;
    ASSERT_TRUE(host.Create(QStringLiteral("InfoHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 120}, nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CInfoStatic info;
    ASSERT_TRUE(info.Create(QStringLiteral("Kestrel Lane Trading"), WS_CHILD | WS_VISIBLE | WS_BORDER | SS_NOPREFIX,
                            RECT{10, 10, 200, 30}, &host));
    info.GetWidget()->grab();  // a paint asks for the colours
    const QPalette palette = info.GetWidget()->palette();
    EXPECT_EQ(ToColorRef(palette.color(QPalette::Window)), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(ToColorRef(palette.color(QPalette::WindowText)), GetSysColor(COLOR_INFOTEXT));
    EXPECT_TRUE(info.GetWidget()->autoFillBackground());
    EXPECT_EQ(info.GetWidget()->font().family(), QStringLiteral("Tahoma"));

    CDTPicker picker;
    ASSERT_TRUE(picker.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{10, 40, 170, 64}, &host, 300));
    EXPECT_TRUE(SetDatePickerText(QStringLiteral("14/12/26"), picker));
    SaveScreenshot(host.GetWidget(), QStringLiteral("info-static-and-date-picker.png"));
    const QStringList shown = ShownTexts(host.GetWidget());
    EXPECT_TRUE(shown.contains(QStringLiteral("Kestrel Lane Trading")));
    // The picker takes the day as "14/12/26" but shows it with dots and a four-digit year.
    EXPECT_TRUE(shown.contains(QStringLiteral("14.12.2026"))) << shown.join(QLatin1Char('|')).toStdString();
    host.DestroyWindow();
}

// A group-name dialog in miniature: a currency combo and a name that must not hold a double quote.
constexpr UINT IDD_TEST_GROUP = 64420;
constexpr int IDC_TEST_CURRENCY = 64421;
constexpr int IDC_TEST_NAME = 64422;

// A test sets groups, currency and name before DoModal. The fields are loaded from them when the
// dialog opens, and OK writes the controls back into currency and name.
class GroupDlg : public CLocalizedDialog {
public:
    GroupDlg() : CLocalizedDialog(IDD_TEST_GROUP)
    {
        // Each test constructs its own dialogs, but the template is registered once under its id;
        // later constructors find it and leave.
        if (Resources::FindDialog(IDD_TEST_GROUP))
            return;
        const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        DialogTemplate t;
        t.id = IDD_TEST_GROUP;
        t.caption = QStringLiteral("Group");
        t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        t.rect = RECT{0, 0, 160, 70};
        t.items = {
            {IDC_TEST_CURRENCY, {}, QStringLiteral("COMBOBOX"), {}, child | CBS_DROPDOWN, 0, RECT{4, 4, 80, 60}},
            {IDC_TEST_NAME, {}, QStringLiteral("EDIT"), {}, child | WS_BORDER, 0, RECT{4, 22, 150, 34}},
            {IDOK, {}, QStringLiteral("BUTTON"), QStringLiteral("OK"), child | BS_DEFPUSHBUTTON, 0, RECT{100, 50, 150, 64}},
        };
        Resources::AddDialog(t);
    }

    std::vector<CItemGroup> groups;
    QString currency;
    QString name;

protected:
    BOOL OnInitDialog() override
    {
        // The combo is attached and filled before the base call so that its entries are there when
        // DDX_ComboText loads the currency. With an empty list, "US" would have no entry to
        // select.
        combo.SubclassDlgItem(IDC_TEST_CURRENCY, this);
        FillComboStrings(combo, groups);
        return CLocalizedDialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange* dx) override
    {
        CLocalizedDialog::DoDataExchange(dx);
        DDX_ComboText(dx, IDC_TEST_CURRENCY, currency);
        DDX_Text(dx, IDC_TEST_NAME, name);
        // The check follows the DDX_Text of the same field, so on saving it sees the text just
        // read from the edit. It is given no control id, yet the refused field must get the focus,
        // so no other exchange should come between the two. A refusal throws, and by then currency
        // has already been stored.
        DDV_ExcludeText(QStringLiteral("\""), name, dx);
    }

public:
    ComboBox combo;
};

// Keeps the order of the names, which the expected combo indexes rely on: "USD" in {"EUR", "USD"}
// is entry 1.
std::vector<CItemGroup> Groups(std::initializer_list<const char*> names)
{
    std::vector<CItemGroup> groups;
    for (const char* n : names) {
        CItemGroup g;
        g.name = QString::fromLatin1(n);
        g.kind = 1;
        groups.push_back(g);
    }
    return groups;
}

TEST_F(SmallPieces, ComboTextLoadsByPrefixOrIntoTheEditAndSavesTheText)
{
    const struct {
        const char* loaded;
        int selected;
        const char* shown;
    } cases[] = {{"US", 1, "USD"}, {"eu", 0, "EUR"}, {"GBP", -1, "GBP"}};
    for (const auto& c : cases) {
        GroupDlg dialog;
        dialog.groups = Groups({"EUR", "USD"});
        dialog.currency = QString::fromLatin1(c.loaded);
        dialog.name = QStringLiteral("Majors");
        // The hook is called while DoModal runs, once the controls are loaded. It returns no
        // answer of its own, so the IDOK that DoModal gives comes from the click on the button.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            EXPECT_EQ(dialog.combo.GetCount(), 2);
            EXPECT_EQ(dialog.combo.GetCurSel(), c.selected) << c.loaded;
            EXPECT_EQ(dialog.combo.GetWindowText(), QString::fromLatin1(c.shown)) << c.loaded;
            user_input::ClickButton(dialog.GetDlgItem(IDOK));
            return std::nullopt;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // Loading "US" and pressing OK therefore changes the stored text to "USD".
        EXPECT_EQ(dialog.currency, QString::fromLatin1(c.shown)) << "saved as the combo shows it";
    }
}

TEST_F(SmallPieces, AForbiddenDoubleQuoteIsRefusedWithAWarningAndTheDialogStaysOpen)
{
    GroupDlg dialog;
    dialog.groups = Groups({"EUR", "USD"});
    dialog.currency = QStringLiteral("USD");
    std::vector<ModalRequest> boxes;
    bool stayedOpen = false;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // The warning opens during the first click on OK below, so the hook is entered a second
        // time, from within itself, and answers the box here.
        if (r.kind == ModalKind::MessageBox) {
            boxes.push_back(r);
            return IDOK;
        }
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        dialog.SetDlgItemText(IDC_TEST_NAME, QStringLiteral("Big \"5\""));
        user_input::ClickButton(dialog.GetDlgItem(IDOK));
        // Taken between the two clicks, since the second one closes the dialog.
        stayedOpen = dialog.GetSafeHwnd() && dialog.IsWindowVisible();
        // The focus may arrive only after further events, so the test waits for it.
        EXPECT_TRUE(WaitUntil([&] { return Window::GetFocus() == dialog.GetDlgItem(IDC_TEST_NAME); }));
        dialog.SetDlgItemText(IDC_TEST_NAME, QStringLiteral("Big five"));
        user_input::ClickButton(dialog.GetDlgItem(IDOK));
        return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Incorrect symbol: \""));
    // type also carries the button bits, so only the icon part is compared.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(dialog.name, QStringLiteral("Big five"));
}

TEST_F(SmallPieces, TheWarningIsInTheUsersLanguageAndAnEmptyForbiddenTextRefusesNothing)
{
    // The warning's wording is looked up under ID_WINDOW_CASCADE, although that key does not sound
    // like a warning. The colon and the forbidden text are added after it.
    WriteLanguageFile("[FILEINFO]\nVERSION=1.0.0.0\nLOCALSET=ENG;RUS\n"
                      "[RUS:STRINGTABLE]\nID_WINDOW_CASCADE=Nevernyi simvol\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    BoxRecorder boxes;
    GroupDlg dialog;
    // The dialog is never opened: the check works on the text passed to it, and TRUE marks the
    // exchange as a save.
    DataExchange save(&dialog, TRUE);
    EXPECT_THROW(DDV_ExcludeText(QStringLiteral("\""), QStringLiteral("a\"b"), &save), DataExchangeFailure);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Nevernyi simvol: \""));
    // Every string contains the empty string, so an empty forbidden text needs a case of its own
    // or it would refuse everything.
    EXPECT_NO_THROW(DDV_ExcludeText(QString(), QStringLiteral("a\"b"), &save));
    // FALSE marks a load, where the same forbidden quote passes: only what the user enters is
    // checked.
    DataExchange load(&dialog, FALSE);
    EXPECT_NO_THROW(DDV_ExcludeText(QStringLiteral("\""), QStringLiteral("a\"b"), &load));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// A combo's edit in miniature: it keeps every key but X, and sees each key it is offered.
class SwallowX : public CKeyboardHook::Handler {
public:
    // Records the key before deciding, so swallowed keys are in offered too. The comparison is
    // with the key code, not with a typed character.
    bool OnKey(UINT vk, LPARAM keyFlags) override
    {
        offered.push_back({vk, keyFlags});
        return vk != 'X';
    }
    std::vector<std::pair<UINT, LPARAM>> offered;
};

TEST_F(SmallPieces, AKeyHookThatAnswersFalseSwallowsTheKeyInAFocusedEdit)
{
    Window host;
    ASSERT_TRUE(host.Create(QStringLiteral("HookHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 120}, nullptr, 0));
    host.ShowWindow(SW_SHOW);
    Edit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 30}, &host, 310));
    edit.SetFocus();
    auto* line = qobject_cast<QLineEdit*>(edit.GetWidget());
    ASSERT_NE(line, nullptr);

    SwallowX handler;
    EXPECT_EQ(RemoveKeyHook(), 0) << "no hook yet";
    EXPECT_NE(InstallKeyHook(&handler), 0);
    // Three clicks make three presses and three releases. The edit gets A and B, while the handler
    // sees all three presses.
    QTest::keyClicks(line, QStringLiteral("AXB"));
    EXPECT_EQ(line->text(), QStringLiteral("AB"));
    ASSERT_EQ(handler.offered.size(), 3u) << "presses only: releases without Alt are not offered";
    for (const auto& [vk, flags] : handler.offered)
        EXPECT_EQ(flags & (LPARAM(1) << 31), 0) << vk;
    handler.offered.clear();
    QTest::keyClick(line, Qt::Key_X, Qt::AltModifier);
    // Bit 31 marks the release and bit 29 says that Alt is held; both must be set in the same
    // entry. Any entry may match, because other keys of the Alt combination can be offered as
    // well.
    const LPARAM altRelease = (LPARAM(1) << 31) | (LPARAM(1) << 29);
    EXPECT_TRUE(std::any_of(handler.offered.begin(), handler.offered.end(), [&](const auto& key) {
        return key.first == 'X' && (key.second & altRelease) == altRelease;
    })) << "with Alt, the release too";
    handler.offered.clear();

    // The hook was given the address of a local handler, so it has to be removed before the test
    // ends. The second call returns 0 because nothing is installed any more.
    EXPECT_NE(RemoveKeyHook(), 0);
    EXPECT_EQ(RemoveKeyHook(), 0);
    QTest::keyClicks(line, QStringLiteral("X"));
    // Only this last X is added to "AB"; neither the swallowed X nor Alt+X left any text.
    EXPECT_EQ(line->text(), QStringLiteral("ABX")) << "the hook is gone";
    EXPECT_TRUE(handler.offered.empty());
    host.DestroyWindow();
}

}  // namespace
