// The options sheet's Print page offscreen in a sheet of its own: what it shows of [Print], the font
// and browse buttons answered through the modal hook, Apply writing the keys through the profile
// writer only when something changed, a blank separator kept; localised; its screenshot.
#include "toolkit/tests/ListOutputSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/output/PrintPropPage.h"
#include "toolkit/output/PrintSettings.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QTest>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

using list_output_test::ReadBytes;

// Fixture that drives a CPrintPropPage inside a PropertySheet without a user. A page reads its
// settings when it is constructed, so a test must store its values before it declares one. RunPage
// then opens the sheet and hands control to the test's callback, whose clicks may open common
// dialogs that the same hook answers. The hook ends the sheet with Cancel, so a changed value
// reaches the profile only if the callback applies it.
class PrintPage : public ColumnLayoutTest {
protected:
    void SetUp() override
    {
        ColumnLayoutTest::SetUp();
        Set(PRINT_SECTION, QStringLiteral("Size"), QStringLiteral("12"));
        Set(PRINT_SECTION, QStringLiteral("Filename"), dir_.filePath(QStringLiteral("day.txt")));
        // Stored with its double quotes, the form the page itself writes; the edit shows the bare
        // character.
        Set(PRINT_SECTION, QStringLiteral("Separator"), QStringLiteral("\";\""));
        Set(PRINT_SECTION, QStringLiteral("File"), QStringLiteral("1"));
        Set(PRINT_SECTION, QStringLiteral("Hardcopy"), QStringLiteral("0"));
    }

    // The page in a sheet of its own, run modally; the driver acts once it is up, and answers the
    // common dialogs the page opens.
    void RunPage(CPrintPropPage& page, const std::function<void(PropertySheet&)>& drive,
             const std::function<ModalAnswer(ModalRequest&)>& commonDialogs = {})
    {
        PropertySheet sheet(QStringLiteral("Options"));
        sheet.AddPage(&page);
        // Must be in place before DoModal. It is entered again while drive is still running,
        // because a click on the font or browse button raises a CommonDialog request inside the
        // sheet's own Dialog request. Without a commonDialogs callback such a request is
        // cancelled.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::CommonDialog)
                return commonDialogs ? commonDialogs(r) : ModalAnswer(IDCANCEL);
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            // Runs for every Dialog request, not just the sheet's, so a callback that opened
            // another plain dialog would start itself again.
            drive(sheet);
            return IDCANCEL;
        });
        sheet.DoModal();
    }

    static bool Checked(CPrintPropPage& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }
    static void Click(CPrintPropPage& page, int id)
    {
        user_input::ClickButton(page.GetDlgItem(id));
    }
    static bool ApplyEnabled(PropertySheet& sheet) { return sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled(); }
    static QString Raw(const QString& key) { return Get(PRINT_SECTION, key); }
};

TEST_F(PrintPage, ShowsTheStoredSettingsWithoutMarkingItselfModified)
{
    CPrintPropPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        EXPECT_EQ(page.GetDlgItemText(IDC_FONTNAME), QStringLiteral("Courier New"));
        EXPECT_EQ(page.GetDlgItemText(IDC_FONTSIZE), QStringLiteral("12"));
        EXPECT_EQ(page.GetDlgItemText(IDC_FILENAME), dir_.filePath(QStringLiteral("day.txt")));
        EXPECT_EQ(page.GetDlgItemText(IDC_SEPARATOR), QStringLiteral(";"));
        EXPECT_TRUE(Checked(page, IDC_FILE));
        EXPECT_FALSE(Checked(page, IDC_HARDCOPY));
        // The edit itself holds the separator to one character; the cast reaches the Qt widget
        // behind the control.
        EXPECT_EQ(qobject_cast<QLineEdit*>(page.GetDlgItem(IDC_SEPARATOR)->GetWidget())->maxLength(), 1);
        // Setting the file name or separator text marks the page, as the next test shows, so
        // filling the controls at the start must not leave that mark behind.
        EXPECT_FALSE(page.m_bModified);
        EXPECT_FALSE(ApplyEnabled(sheet));
        EXPECT_EQ(page.m_nTemplateId, 6139);
        EXPECT_EQ(page.GetCaption(), QStringLiteral("Print"));
    });
}

TEST_F(PrintPage, EachBoundControlMarksThePageAndEnablesApply)
{
    // Each change departs from what SetUp stored: Hardcopy goes from 0 to checked, File from 1 to
    // unchecked, and both texts differ from the stored ones.
    const std::vector<std::function<void(CPrintPropPage&)>> changes = {
        [](CPrintPropPage& page) { Click(page, IDC_HARDCOPY); },
        [](CPrintPropPage& page) { Click(page, IDC_FILE); },
        [](CPrintPropPage& page) { page.SetDlgItemText(IDC_FILENAME, QStringLiteral("/tmp/other.txt")); },
        [](CPrintPropPage& page) { page.SetDlgItemText(IDC_SEPARATOR, QStringLiteral(",")); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A new page for each change, because a mark left by one change would hide a later one
        // that fails to set it. Nothing is applied, so each page starts from the same stored
        // values.
        CPrintPropPage page;
        RunPage(page, [&](PropertySheet& sheet) {
            changes[i](page);
            EXPECT_TRUE(page.m_bModified) << i;
            EXPECT_TRUE(ApplyEnabled(sheet)) << i;
        });
    }
}

TEST_F(PrintPage, FontAndBrowseTakeTheChoiceAndApplyWritesEveryKeyOnce)
{
    const QString chosenFile = dir_.filePath(QStringLiteral("end-of-day.txt"));
    // Filled by the hook while the sheet is open and checked after RunPage returns, hence declared
    // out here and captured by reference.
    LOGFONT offered;
    QString offeredFile;
    DWORD fontFlags = 0;
    DWORD fileFlags = 0;
    const auto answer = [&](ModalRequest& r) -> ModalAnswer {
        if (r.name == u"Font") {
            offered = r.reply.value<LOGFONT>();
            fontFlags = r.type;
            // Starts from the offered font, so fields not set here, such as italic and charset, go
            // back as they came.
            LOGFONT chosen = offered;
            SetFaceName(chosen, QStringLiteral("DejaVu Sans Mono"));
            // 140 is 14 points in tenths. The dialog deals in device heights, so the size is
            // converted for the screen's DPI and the page has to convert it back to show 14.
            chosen.lfHeight = PointSize10ToHeight(140, DeviceDpiY(nullptr));
            chosen.lfWeight = 700;
            r.reply = QVariant::fromValue(chosen);
            return IDOK;
        }
        if (r.name == u"FileOpen") {
            offeredFile = r.reply.toString();
            fileFlags = r.type;
            r.reply = chosenFile;
            return IDOK;
        }
        return IDCANCEL;
    };
    CPrintPropPage page;
    RunPage(
        page,
        [&](PropertySheet& sheet) {
            Click(page, IDC_FONT);
            EXPECT_EQ(page.GetDlgItemText(IDC_FONTNAME), QStringLiteral("DejaVu Sans Mono"));
            EXPECT_EQ(page.GetDlgItemText(IDC_FONTSIZE), QStringLiteral("14"));
            EXPECT_TRUE(page.m_bModified);
            Click(page, IDC_BROWSE);
            EXPECT_EQ(page.GetDlgItemText(IDC_FILENAME), chosenFile);
            page.SetDlgItemText(IDC_SEPARATOR, QStringLiteral(" "));
            Click(page, IDC_HARDCOPY);
            // Presses the real button, which also proves that it was enabled: a disabled one would
            // ignore the click.
            QTest::mouseClick(qobject_cast<QPushButton*>(sheet.GetDlgItem(ID_APPLY_NOW)->GetWidget()), Qt::LeftButton);
            EXPECT_FALSE(page.m_bModified);
            EXPECT_FALSE(ApplyEnabled(sheet));
        },
        answer);
    // Integer arithmetic: 1200 / 72 gives 16 for the stored 12 points.
    EXPECT_EQ(offered.lfHeight, 120 * 10 / 72) << "the dialog starts from the font's cell height";
    EXPECT_EQ(FaceName(offered), QStringLiteral("Courier New"));
    EXPECT_EQ(fontFlags, CF_SCREENFONTS | CF_SCALABLEONLY | CF_INITTOLOGFONTSTRUCT);
    EXPECT_EQ(offeredFile, dir_.filePath(QStringLiteral("day.txt")));
    EXPECT_EQ(fileFlags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

    // The file is read raw because ReadPrintSeparator returns the blank without its quotes and
    // could not show that they were written.
    const QStringList lines =
        QString::fromUtf8(ReadBytes(app_->m_pszProfileName)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Separator=\" \""))) << "a blank kept between double quotes";
    EXPECT_EQ(ReadPrintSeparator(), QStringLiteral(" "));
    EXPECT_EQ(Raw(QStringLiteral("Size")), QStringLiteral("14"));
    EXPECT_EQ(Raw(QStringLiteral("Weight")), QStringLiteral("700"));
    EXPECT_EQ(Raw(QStringLiteral("Italic")), QStringLiteral("0"));
    EXPECT_EQ(Raw(QStringLiteral("Charset")), QStringLiteral("1"));
    EXPECT_EQ(Raw(QStringLiteral("Font")), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Raw(QStringLiteral("Filename")), chosenFile);
    EXPECT_EQ(Raw(QStringLiteral("File")), QStringLiteral("1"));
    EXPECT_EQ(Raw(QStringLiteral("Hardcopy")), QStringLiteral("1"));

    // This page is never shown, so construction alone must read the settings back. Its m_logFont
    // keeps the height in tenths of a point, 14 * 10 = 140, unlike the device height given to the
    // font dialog.
    CPrintPropPage again;
    EXPECT_EQ(again.m_strSeparator, QStringLiteral(" "));
    EXPECT_EQ(again.m_logFont.lfHeight, 140);
}

TEST_F(PrintPage, ApplyWritesNothingWhileUnchangedAndCancelledDialogsChangeNothing)
{
    CPrintPropPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        Click(page, IDC_FONT);
        Click(page, IDC_BROWSE);
        EXPECT_FALSE(page.m_bModified) << "both dialogs were cancelled";
        // Emptying the section while the page is open makes any write visible: had Apply stored
        // the unchanged values, Size and Separator would be back.
        GetProfileWriter().DeleteProfileSection(PRINT_SECTION);
        // Called directly, since the Apply button is disabled while nothing has changed.
        sheet.Apply();
    });
    EXPECT_EQ(Raw(QStringLiteral("Size")), QStringLiteral("<none>"));
    EXPECT_EQ(Raw(QStringLiteral("Separator")), QStringLiteral("<none>"));
}

TEST_F(PrintPage, IsLocalisedAndShownForTheDocs)
{
    // The section joins the language code and the dialog's symbol, and each key is a control's
    // symbol. File and language code are both set before the page is created.
    WriteLanguageFile("[RUS:IDD_PRINTPAGE]\nIDC_HARDCOPY=&Na printer\nIDC_STATIC_PRINT_SEPARAT=Razdelitel:\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    CPrintPropPage russian;
    RunPage(russian, [&](PropertySheet&) {
        EXPECT_EQ(russian.GetDlgItemText(IDC_HARDCOPY), QStringLiteral("&Na printer"));
        EXPECT_EQ(russian.GetDlgItemText(IDC_STATIC_PRINT_SEPARAT), QStringLiteral("Razdelitel:"));
    });
    // Back to English before the second page, which expects the English label.
    CurrentLanguageCode = QStringLiteral("ENG");

    Set(PRINT_SECTION, QStringLiteral("Filename"), QStringLiteral("/home/trader/prints/end-of-day.txt"));
    Set(PRINT_SECTION, QStringLiteral("Hardcopy"), QStringLiteral("1"));
    CPrintPropPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        EXPECT_EQ(page.GetDlgItemText(IDC_STATIC_PRINT_SEPARAT), QStringLiteral("Field separator:"));
        SaveScreenshot(sheet.GetWidget(), QStringLiteral("print-page.png"));
        const QStringList shown = ShownTexts(sheet.GetWidget());
        EXPECT_TRUE(shown.contains(QStringLiteral("Field separator:")));
        EXPECT_TRUE(shown.contains(QStringLiteral("/home/trader/prints/end-of-day.txt"))) << "the print file kept";
    });
}

}  // namespace
