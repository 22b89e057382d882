// The language dialog against the sandbox exchange, and the about dialog.
#include "shell/frame/AboutDlg.h"
#include "shell/frame/LocalSelectDlg.h"
#include "shell/frame/ProgramIcon.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/ListBox.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/WholeTable.h"
#include "tables/Workstation.h"

#include <QImage>
#include <QLabel>
#include <QSet>

namespace {

// Opens its stream on construction, so a WholeTable of this type starts filling as soon as it is
// made. The waitable flag is set before Open; SetUp then waits for the table with
// WaitSynchronized.
class Workstations : public CWorkstationDataObject {
public:
    explicit Workstations(StreamRegistry& registry) : CWorkstationDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

// Gives each test a running sandbox exchange, a logged-in session and a filled workstation table,
// which is published through the global pointer. Tests work the dialog through Run and then look
// at the recorded boxes, the profile, the current language and the exchange's own row.
class LanguageDialogTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n");
        GetProfileWriter().Reset(Profile());
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // Each step needs the one before: the session needs the started sandbox, the login needs
        // the session, and the table is filled over that session.
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
        stations = std::make_unique<WholeTable<Workstations>>(registry);
        // The own workstation's row must have arrived before a dialog runs; without such a row the
        // choice ends in the "Can't get Workstation information!" box.
        ASSERT_TRUE(stations->WaitSynchronized(20000));
        g_pWorkstationDataObject = stations.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the table is destroyed, so it never points at a
        // freed table.
        g_pWorkstationDataObject = nullptr;
        stations.reset();
        SetLoginNames(QString(), QString());
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }
    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }
    std::uint32_t LanguageOfOwnWorkstation() const
    {
        for (const CWorkstationItem& row : stations->Rows())
            if (row.firm_name == QLatin1String("ALFA") && row.name == QLatin1String("trader1"))
                return row.language_id;
        // No matching row. 99 is outside the indexes 0 to 3 that LanguageIndex is tested for, so
        // it cannot be taken for a language.
        return 99;
    }

    // Runs the dialog: drive works it while it is up; the boxes it shows are recorded and answered.
    void Run(const std::function<void(Dialog&, ListBox&)>& drive)
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::MessageBox) {
                boxes.push_back(r);
                return IDOK;
            }
            // Other requests get no answer from this hook.
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LANGUAGE))
                return std::nullopt;
            auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            auto* list = dynamic_cast<ListBox*>(dialog->GetDlgItem(IDC_LANGUAGE_LIST));
            if (!list) {
                ADD_FAILURE() << "no list";
                // The dialog is ended here, so a missing list is a reported failure and not a wait
                // without end.
                return IDCANCEL;
            }
            drive(*dialog, *list);
            // The dialog ends by the button that drive clicked, so its own OK and Cancel handling
            // is what gets tested.
            return std::nullopt;
        });
        CLocalSelectDlg dialog;
        dialog.DoModal();
    }
    // The user clicks the language, then OK.
    static void Choose(Dialog& dialog, ListBox& list, const char* name)
    {
        user_input::ClickRow(list, list.FindStringExact(-1, QString::fromLatin1(name)));
        user_input::ClickButton(dialog.GetDlgItem(IDOK));
    }

    // The order of these members matters. The registry is built with the address of the watch, and
    // the table later with the registry; members are destroyed in reverse order, so each goes
    // before what it was built on.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    // Held by pointer because it can be made only after the login in SetUp and must go before the
    // sandbox stops.
    std::unique_ptr<WholeTable<Workstations>> stations;
    std::vector<ModalRequest> boxes;
};

TEST_F(LanguageDialogTest, OffersTheFilesLanguagesWithTheCurrentOneSelected)
{
    // Russian is the second row, so the check cannot pass by the first row being selected by
    // default.
    CurrentLanguageCode = QStringLiteral("RUS");
    QStringList names;
    QString selected;
    Run([&](Dialog& dialog, ListBox& list) {
        for (int i = 0; i < list.GetCount(); ++i)
            names << list.GetText(i);
        selected = list.GetText(list.GetCurSel());
        SaveScreenshot(dialog.GetWidget(), QStringLiteral("language.png"));
        // Leaving by Cancel must not show the restart box, which is why no box is expected below.
        user_input::ClickButton(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("English"), QStringLiteral("Russian")}));
    EXPECT_EQ(selected, QStringLiteral("Russian"));
    EXPECT_TRUE(boxes.empty());
}

// Follows one choice to each place it must reach: the profile, the current language code and the
// workstation's row at the exchange.
TEST_F(LanguageDialogTest, AnAcceptedChoiceIsStoredAndAsksForARestart)
{
    Run([&](Dialog& dialog, ListBox& list) { Choose(dialog, list, "Russian"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Karvel Vantor must be restarted for the changes to take effect"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("LANG"), QStringLiteral("CODE")), QStringLiteral("RUS"));
    EXPECT_EQ(CurrentLanguageCode.Get(), QStringLiteral("RUS"));
    // The row changes only when the exchange's update comes back through the table, so it is
    // waited for. RUS has the index 1.
    EXPECT_TRUE(WaitUntil([&] { return LanguageOfOwnWorkstation() == 1; })) << "the exchange has the language index";

    // The language already current is sent again.
    boxes.clear();
    Run([&](Dialog& dialog, ListBox& list) { Choose(dialog, list, "Russian"); });
    // A box again, so choosing the current language is not skipped as a change of nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadProfileString(QStringLiteral("LANG"), QStringLiteral("CODE")), QStringLiteral("RUS"));
}

TEST_F(LanguageDialogTest, AFailedRequestChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* box;  // empty: any text
    };
    const Case cases[] = {
        {"no workstation row", [] { SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("nobody")); },
         "Can't get Workstation information!"},
        {"no exchange", [this] { sandbox.Stop(); }, ""},
    };
    for (const Case& c : cases) {
        // Boxes pile up over the runs of one test; without this the second case would count the
        // first one's box too.
        boxes.clear();
        c.arrange();
        Run([&](Dialog& dialog, ListBox& list) { Choose(dialog, list, "Russian"); });
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The icon is a field of several bits, so it is compared whole. MB_ICONERROR (0x10) masked
        // with MB_ICONWARNING (0x30) gives 0x10: not zero, yet not a warning.
        EXPECT_EQ(boxes[0].type & MB_ICONWARNING, MB_ICONWARNING) << c.what;
        if (*c.box)
            EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.box)) << c.what;
        else
            EXPECT_FALSE(boxes[0].text.isEmpty()) << c.what;
        // Neither the stored nor the current language may move when the request fails, or the
        // program would differ from the exchange after a restart.
        EXPECT_TRUE(ReadProfileString(QStringLiteral("LANG"), QStringLiteral("CODE")).isEmpty()) << c.what;
        EXPECT_EQ(CurrentLanguageCode.Get(), QStringLiteral("ENG")) << c.what;
    }
}

// A code outside the four known ones falls back to 0, the index of English: DEU and an empty code
// both give 0.
TEST(LanguageIndex, FollowsTheExchangesNumberingAndSendsEnglishForOthers)
{
    const std::pair<const char*, int> cases[] = {{"ENG", 0}, {"RUS", 1}, {"UKR", 2}, {"KKZ", 3}, {"DEU", 0}, {"", 0}};
    for (const auto& [code, index] : cases)
        EXPECT_EQ(CLocalSelectDlg::LanguageIndex(QString::fromLatin1(code)), index) << code;
}

// --- About

class AboutDialogTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        previous = QDir::currentPath();
        // The tests put Launcher and Icon.ico into this folder, and the dialog looks for them in
        // the current one.
        QDir::setCurrent(dir_.path());
    }
    void TearDown() override
    {
        // The current folder belongs to the whole process, so it is put back for the tests that
        // follow.
        QDir::setCurrent(previous);
        LanguageFileTest::TearDown();
    }
    void Run(const std::function<void(Dialog&)>& drive)
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_ABOUTBOX))
                return std::nullopt;
            drive(*dynamic_cast<Dialog*>(Window::FromWidget(r.widget)));
            // Ends the dialog once drive has read it; drive need not press a button.
            return IDOK;
        });
        CAboutDlg dialog;
        dialog.DoModal();
    }
    static QRgb IconColour(Dialog& dialog)
    {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_ABOUT_ICON)->GetWidget());
        // One pixel is enough, because the test's icon file is filled with a single colour.
        return label->pixmap().toImage().pixel(1, 1);
    }

    // An edit shows line breaks as they are typed; compare texts by their lines.
    static QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

    QString previous;
};

// Reads the component list twice, before and after a Launcher file exists, so that the difference
// is exactly that program's line.
TEST_F(AboutDialogTest, ListsThePresentProgramsAndLeavesMissingOnesOut)
{
    QString without, with, own, version;
    Run([&](Dialog& d) { without = Lines(d.GetDlgItemText(IDC_ABOUT_COMPONENTS)); });
    // Put together here, so that the test program itself does not carry the marker.
    QByteArray launcher = QByteArray("\x7f" "ELF...") + "VantorFile" + "Version=2.3.4.5";
    // The zero byte ends the version text: the dots after it must not show up behind 2.3.4.5.
    launcher.append('\0').append("...");
    WriteFileBytes(dir_.filePath(QStringLiteral("Launcher")), launcher);
    Run([&](Dialog& d) {
        with = Lines(d.GetDlgItemText(IDC_ABOUT_COMPONENTS));
        own = d.GetDlgItemText(IDC_ABOUT_OWNLINE);
        version = d.GetDlgItemText(IDC_ABOUT_VERSION);
        EXPECT_EQ(d.GetDlgItemText(IDC_ABOUT_TITLE), QStringLiteral("QVL Vantor Workstation"));
        EXPECT_EQ(d.GetDlgItemText(IDC_ABOUT_LINK), CAboutDlg::WebAddress());
        SaveScreenshot(d.GetWidget(), QStringLiteral("about.png"));
    });
    EXPECT_FALSE(own.isEmpty()) << "the program carries its version";
    EXPECT_TRUE(own.endsWith(QStringLiteral("\t\r\n")));
    // With no other program present, the list is the program's own line and nothing else.
    EXPECT_EQ(without, Lines(own)) << "a missing program is left out";
    // The launcher's line stands before the own line, in the same form: name, colon, tab, version,
    // tab, line break.
    EXPECT_EQ(with, QStringLiteral("Launcher:\t2.3.4.5\t\n") + Lines(own));
    EXPECT_TRUE(version.startsWith(QStringLiteral("Version ")));
    EXPECT_TRUE(own.contains(version.mid(8))) << "the label shows the program's version";
}

TEST_F(AboutDialogTest, TheCreditsChangeOrderOnTheirTimer)
{
    Run([&](Dialog& d) {
        const QString first = Lines(d.GetDlgItemText(IDC_ABOUT_CREDITS));
        QString later = first;
        // A tick may leave the order as it was, so up to 20 are sent, stopping at the first
        // change.
        for (int i = 0; i < 20 && later == first; ++i) {
            // The timer message is sent directly, so the test does not depend on the timer's real
            // interval.
            d.SendMessage(WM_TIMER, CAboutDlg::kCreditsTimer, 0);
            later = Lines(d.GetDlgItemText(IDC_ABOUT_CREDITS));
        }
        EXPECT_NE(later, first);
        // String 559 closes the credits in every order; it is cut off below so that only the names
        // are compared.
        const QString end = Lines(MakeLocalizedString(559));
        ASSERT_TRUE(first.endsWith(end) && later.endsWith(end));
        const QStringList a = first.left(first.size() - end.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList b = later.left(later.size() - end.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Sets ignore the order, so this holds only if the same names are there before and after.
        EXPECT_EQ(QSet<QString>(a.begin(), a.end()), QSet<QString>(b.begin(), b.end()));
        // The sets would hide a name listed twice; the count against the comma-separated string
        // 570 shows it.
        EXPECT_EQ(a.size(), MakeLocalizedString(570).split(QLatin1Char(',')).size());
    });
}

TEST_F(AboutDialogTest, AnIconFileInTheCurrentFolderReplacesTheBuiltInIcon)
{
    QRgb builtIn = 0, fromFile = 0;
    // Taken before the icon file is written, so this run has only the built-in icon to show.
    Run([&](Dialog& d) { builtIn = IconColour(d); });
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The content is PNG in spite of the file's name, so the icon must be recognised by its bytes.
    ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("Icon.ico")), "PNG"));
    Run([&](Dialog& d) { fromFile = IconColour(d); });
    EXPECT_EQ(builtIn, BuiltInProgramIcon().pixmap(32, 32).toImage().pixel(1, 1));
    EXPECT_EQ(fromFile, QColor(Qt::red).rgb());
}

}  // namespace
