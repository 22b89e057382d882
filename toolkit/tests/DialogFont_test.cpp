// The application's dialog font and a dialog shown in Russian (its screenshot for the docs).
#include "ToolkitTestSupport.h"

#include "toolkit/DialogFont.h"
#include "toolkit/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QPixmap>

namespace {

constexpr UINT kOrderDialog = 64020;
// The ids count up from 64021, which makes kSide 64024, kBuy 64025 and kSell 64026. The Russian
// section in the screenshot test names those three by number, so a control inserted before them
// would break its lines. kBuy and kSell must also stay neighbours, as they are the ends of a radio
// range.
enum : int {
    kInstrument = 64021,
    kQuantity,
    kPrice,
    kSide,
    kBuy,
    kSell,
    kMemo,
};

// A quote order dialog, the way a resource editor lays one out.
void RegisterOrderDialog()
{
    // Both tests call this function; the flag keeps the dialog and its symbol from being added
    // twice in one process.
    static bool done = false;
    if (done)
        return;
    done = true;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = kOrderDialog;
    d.caption = QStringLiteral("Quote Order");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.rect = RECT{0, 0, 230, 128};
    // The labels all share IDC_STATIC, so a language file can tell them apart only by order:
    // #STATIC.1 is the instrument label and #STATIC.4 the memo label. WS_GROUP on Buy starts the
    // radio group, and the next one, on Send, ends it.
    d.items = {
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Instrument:"), child, 0, RECT{7, 9, 67, 17}},
        {kInstrument, {}, QStringLiteral("EDIT"), QStringLiteral("ALFA-B07"), tab | WS_BORDER, 0, RECT{70, 7, 160, 19}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Quantity:"), child, 0, RECT{7, 25, 67, 33}},
        {kQuantity, {}, QStringLiteral("EDIT"), QStringLiteral("1 500"), tab | WS_BORDER | ES_RIGHT, 0, RECT{70, 23, 160, 35}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Price:"), child, 0, RECT{7, 41, 67, 49}},
        {kPrice, {}, QStringLiteral("EDIT"), QStringLiteral("101.25"), tab | WS_BORDER | ES_RIGHT, 0, RECT{70, 39, 160, 51}},
        {kSide, {}, QStringLiteral("BUTTON"), QStringLiteral("Side"), child | BS_GROUPBOX, 0, RECT{7, 55, 160, 80}},
        {kBuy, {}, QStringLiteral("BUTTON"), QStringLiteral("&Buy"), tab | WS_GROUP | BS_AUTORADIOBUTTON, 0, RECT{14, 65, 80, 75}},
        {kSell, {}, QStringLiteral("BUTTON"), QStringLiteral("S&ell"), child | BS_AUTORADIOBUTTON, 0, RECT{84, 65, 150, 75}},
        {IDC_STATIC, {}, QStringLiteral("STATIC"), QStringLiteral("&Memo:"), child, 0, RECT{7, 88, 67, 96}},
        {kMemo, {}, QStringLiteral("EDIT"), {}, tab | WS_BORDER, 0, RECT{70, 86, 223, 98}},
        {IDOK, {}, QStringLiteral("BUTTON"), QStringLiteral("Send"), tab | WS_GROUP | BS_DEFPUSHBUTTON, 0, RECT{119, 107, 169, 121}},
        {IDCANCEL, {}, QStringLiteral("BUTTON"), QStringLiteral("Cancel"), tab, 0, RECT{173, 107, 223, 121}},
    };
    Resources::AddDialog(d);
    // The language file finds the dialog by this symbol, in the section name after the language
    // code.
    Resources::AddSymbol(QStringLiteral("IDD_FIXTURE_QUOTE_ORDER"), kOrderDialog);
}

// A dialog base as the toolkit's will be: localised, then its controls given the application's font.
class OrderDialog : public Dialog {
public:
    OrderDialog() : Dialog(kOrderDialog) {}

protected:
    BOOL OnInitDialog() override
    {
        Dialog::OnInitDialog();
        LocalizeDialog(kOrderDialog, this);
        ApplyAppDialogFont(*this);
        // Checks kBuy and clears the rest of the range from kBuy to kSell.
        CheckRadioButton(kBuy, kSell, kBuy);
        return TRUE;
    }
};

using DialogFont = LanguageFileTest;

// Reads the font before anything is set, then sets one that differs from the default and looks for
// it on the children of a real dialog, and at last sets an empty font to get the default back.
TEST_F(DialogFont, IsTheTemplatesFontUntilSetAndReachesEveryControl)
{
    RegisterOrderDialog();
    LOGFONT lf;
    GetAppDialogFont().GetLogFont(&lf);
    // A template with nothing filled in supplies the expected face and size, so the test holds no
    // font name of its own.
    const DialogTemplate defaults;
    EXPECT_EQ(FaceName(lf), defaults.fontName);
    // The height is worked out from tenths of a point, hence the factor of 10.
    EXPECT_EQ(lf.lfHeight, PointSize10ToHeight(defaults.fontPointSize * 10, DeviceDpiY(nullptr)));

    Font courier;
    // The size is in tenths of a point: 110 is 11 points.
    ASSERT_TRUE(courier.CreatePointFont(110, QStringLiteral("Courier New")));
    SetAppDialogFont(courier);
    OrderDialog dialog;
    ASSERT_TRUE(dialog.Create(kOrderDialog));
    for (const Window* control : dialog.GetChildren())
        EXPECT_EQ(control->GetFont().family(), QStringLiteral("Courier New")) << control->GetDlgCtrlID();
    dialog.DestroyWindow();
    // The font is shared by the whole application, so this also keeps Courier New out of later
    // tests.
    SetAppDialogFont(Font());
    GetAppDialogFont().GetLogFont(&lf);
    EXPECT_EQ(FaceName(lf), defaults.fontName) << "an empty font gives the templates' font back";
}

TEST_F(DialogFont, DialogLocalisedFromARussianSectionScreenshot)
{
    RegisterOrderDialog();
    WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n"
                      "[RUS:IDD_FIXTURE_QUOTE_ORDER]\n"
                      "CAPTION=Котировочная заявка\n"
                      "#STATIC.1=&Инструмент:\n"
                      "#STATIC.2=&Количество:\n"
                      "#STATIC.3=&Цена:\n"
                      "#64024=Сторона\n"
                      "#64025=&Покупка\n"
                      "#64026=П&родажа\n"
                      "#STATIC.4=&Примечание:\n"
                      "IDOK=Отправить\n"
                      "IDCANCEL=Отмена\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    SetAppDialogFont(Font());
    OrderDialog dialog;
    bool shown = false;
    // Runs while DoModal has the dialog open, after OnInitDialog has translated it, and stands in
    // for the user. Other kinds of modal request get no answer from it.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("Котировочная заявка"));
        EXPECT_EQ(dialog.GetDlgItemText(kBuy), QStringLiteral("&Покупка"));
        EXPECT_EQ(dialog.GetDlgItemText(IDOK), QStringLiteral("Отправить"));
        // The section has no line for this edit's id, 64021, so its template text must survive.
        EXPECT_EQ(dialog.GetDlgItemText(kInstrument), QStringLiteral("ALFA-B07")) << "edits keep their text";
        const QString dir = QStringLiteral(VANTOR_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QPixmap shot = r.widget->grab();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/localised-dialog.png")));
        shown = true;
        // This answer closes the dialog and becomes the result of DoModal.
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Without this check the test could pass with the hook never called and its expectations never
    // run.
    EXPECT_TRUE(shown);
}

}  // namespace
