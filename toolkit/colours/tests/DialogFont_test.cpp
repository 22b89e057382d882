// The application's dialog font and a dialog shown in Russian (its screenshot for the docs).
#include "toolkit/tests/FixtureResources.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/colours/DialogFont.h"
#include "toolkit/localisation/LocalizedDialog.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QPixmap>

namespace {

// A program dialog: its controls have the application's font before it localises itself.
class OrderDialog : public CLocalizedDialog {
public:
    // Template controls already hold the application's font when OnInitDialog runs, so localising
    // changes their texts and not their font.
    OrderDialog() : CLocalizedDialog(IDD_FIXTURE_QUOTE_ORDER) {}

protected:
    BOOL OnInitDialog() override
    {
        CLocalizedDialog::OnInitDialog();
        LocalizeDialog(IDD_FIXTURE_QUOTE_ORDER, this);
        // Checks Buy and clears the other buttons in the range up to kFixtureSell, so the group
        // opens with exactly one choice made.
        CheckRadioButton(IDC_FIXTURE_BUY, kFixtureSell, IDC_FIXTURE_BUY);
        return TRUE;
    }
};

using DialogFont = LanguageFileTest;

// Goes through three states of one process-wide font: never set, set to Courier New, and set back
// to an empty font. The dialog is created after the font is set.
TEST_F(DialogFont, IsTheTemplatesFontUntilSetAndReachesEveryControl)
{
    RegisterFixtureResources();
    LOGFONT lf;
    GetAppDialogFont().GetLogFont(&lf);
    const DialogTemplate defaults;
    EXPECT_EQ(FaceName(lf), defaults.fontName);
    // PointSize10ToHeight takes tenths of a point, hence the template's size times 10.
    EXPECT_EQ(lf.lfHeight, PointSize10ToHeight(defaults.fontPointSize * 10, DeviceDpiY(nullptr)));

    Font courier;
    // The size is in tenths of a point too: 110 is 11 points.
    ASSERT_TRUE(courier.CreatePointFont(110, QStringLiteral("Courier New")));
    SetAppDialogFont(courier);
    OrderDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_FIXTURE_QUOTE_ORDER));
    for (const Window* control : dialog.GetChildren())
        EXPECT_EQ(control->GetFont().family(), QStringLiteral("Courier New")) << control->GetDlgCtrlID();
    dialog.DestroyWindow();
    SetAppDialogFont(Font());
    GetAppDialogFont().GetLogFont(&lf);
    EXPECT_EQ(FaceName(lf), defaults.fontName) << "an empty font gives the templates' font back";
}

TEST_F(DialogFont, DialogLocalisedFromARussianSectionScreenshot)
{
    RegisterFixtureResources();
    // The section is named by language code and dialog. Its keys name a control by symbol, by
    // number after "#", or as a numbered STATIC; CAPTION is the dialog's title.
    WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n"
                      "[RUS:IDD_FIXTURE_QUOTE_ORDER]\n"
                      "CAPTION=Котировочная заявка\n"
                      "#STATIC.1=&Инструмент:\n"
                      "#STATIC.2=&Количество:\n"
                      "#STATIC.3=&Цена:\n"
                      "#64024=Сторона\n"
                      "IDC_FIXTURE_BUY=&Покупка\n"
                      "#64026=П&родажа\n"
                      "#STATIC.4=&Примечание:\n"
                      "IDOK=Отправить\n"
                      "IDCANCEL=Отмена\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    SetAppDialogFont(Font());
    OrderDialog dialog;
    bool shown = false;
    // Called while the dialog is up. Other modal kinds get nullopt, and the IDCANCEL returned at
    // the end becomes DoModal's result.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("Котировочная заявка"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FIXTURE_BUY), QStringLiteral("&Покупка"));
        EXPECT_EQ(dialog.GetDlgItemText(IDOK), QStringLiteral("Отправить"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FIXTURE_INSTRUMENT), QStringLiteral("ALFA-B07")) << "edits keep their text";
        SaveScreenshot(r.widget, QStringLiteral("localised-dialog.png"));
        // These are the texts as drawn, so the ampersand that marks the access key is gone:
        // "&Покупка" above, "Покупка" here.
        const QStringList texts = ShownTexts(r.widget);
        for (const QString& text : {QStringLiteral("Котировочная заявка"), QStringLiteral("Покупка"), QStringLiteral("Отправить"),
                                    QStringLiteral("ALFA-B07")})
            EXPECT_TRUE(texts.contains(text)) << text.toStdString();
        shown = true;
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Without this flag the test would pass even if the hook, and every check in it, never ran.
    EXPECT_TRUE(shown);
}

}  // namespace
