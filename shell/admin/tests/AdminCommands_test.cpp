// The administrator commands against the sandbox exchange's core master: what each command sends,
// through its dialog, its confirmation and its reply box; the generic command and its help pages; the
// parameter dialogs' rules; who may send at all.
#include "shell/admin/AdminCommands.h"
#include "shell/admin/AdminHelpCoreDlg.h"
#include "shell/admin/HVNClearDlg.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/RevisionDlg.h"
#include "shell/panes/MainFramePanes.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/dialogs/MasterCommand.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/AdminCommandSymbols.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/FrameSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WaitCursor.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <cstring>
#include <deque>
#include <map>

#include <unistd.h>

namespace {

// One message box as the code under test asked for it. The type keeps the whole style word, so a
// test can compare buttons, icon and default button in a single equality.
struct Box {
    QString text;
    QString caption;
    unsigned type = 0;
};

// Answers every modal thing through the window layer's hook: boxes from a queue of answers (OK when it is
// empty, recorded), dialogs by a driver per template id (Cancel when there is none).
class Script {
public:
    using Driver = std::function<void(Dialog&)>;

    // The hook's return value decides the outcome: a number is the answer given to the caller,
    // while nullopt gives no answer of its own. A driver therefore has to close its dialog itself
    // by pressing a button.
    Script()
        : m_hook([this](ModalRequest& r) -> ModalAnswer {
              if (r.kind == ModalKind::MessageBox) {
                  // The box is recorded before its answer is looked up, so a test sees it
                  // whichever answer it gets.
                  boxes.push_back({r.text, r.caption, r.type});
                  if (answers.empty())
                      return IDOK;
                  const int answer = answers.front();
                  answers.pop_front();
                  return answer;
              }
              if (r.kind != ModalKind::Dialog)
                  return std::nullopt;
              auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
              // The id is recorded before the driver is looked up, so a dialog that gets cancelled
              // for want of a driver still shows in the list.
              dialogs.push_back(r.id);
              const auto driver = drivers.find(r.id);
              if (!dialog || driver == drivers.end())
                  return IDCANCEL;
              // The driver runs while the dialog is up. A box raised by its button press comes
              // back through this same hook, so it takes its answer from the same queue and is
              // recorded in boxes before the driver returns.
              driver->second(*dialog);
              return std::nullopt;
          })
    {
    }

    std::vector<Box> boxes;
    // Taken from the front, one for each message box. A driver may fill the queue halfway, which
    // then affects only the boxes still to come.
    std::deque<int> answers;
    std::vector<int> dialogs;
    // Keyed by template id, so one driver serves each opening of that dialog during the script's
    // life.
    std::map<int, Driver> drivers;

private:
    // Must stay the last member. Members are built in order and destroyed in reverse, so the hook
    // is live only while the containers its lambda uses exist.
    ScopedModalHook m_hook;
};

// Gives null when the dialog has no such control; the helpers below pass that null on or assert on
// it.
QWidget* Control(Dialog& d, int id)
{
    Window* w = d.GetDlgItem(id);
    return w ? w->GetWidget() : nullptr;
}

// Null both for a missing control and for one that is not a combo box, since qobject_cast accepts
// a null pointer.
QComboBox* Combo(Dialog& d, int id) { return qobject_cast<QComboBox*>(Control(d, id)); }

// The items in the order shown. An id without a combo box gives an empty list, just as an empty
// combo box does.
QStringList Items(Dialog& d, int id)
{
    QStringList items;
    if (QComboBox* combo = Combo(d, id))
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    return items;
}

// Chooses the item as a person would (the dialog hears CBN_SELCHANGE).
void Choose(Dialog& d, int id, const QString& text)
{
    QComboBox* combo = Combo(d, id);
    // A fatal assertion here leaves only this helper. The driver that called it carries on with
    // its next step, so later failures in the same test may follow from this one.
    ASSERT_NE(combo, nullptr) << id;
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString() << " in " << Items(d, id).join(u'|').toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand. Without it the item would change but the dialog would not react, for example
    // by switching OK on.
    Q_EMIT combo->activated(index);
}

// A missing control counts as disabled.
bool IsEnabled(Dialog& d, int id)
{
    QWidget* w = Control(d, id);
    return w && w->isEnabled();
}

// Clicks the button; a disabled one does nothing.
void Press(Dialog& d, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(d, id));
    ASSERT_NE(button, nullptr) << id;
    user_input::ClickButton(button);
}

// Builds a driver that makes the choices in the given order and then presses OK. The list is
// captured by value because the driver runs later, when the caller's argument is gone.
Script::Driver ChooseAndOk(std::vector<std::pair<int, QString>> choices)
{
    return [choices](Dialog& d) {
        for (const auto& [id, text] : choices)
            Choose(d, id, text);
        Press(d, IDOK);
    };
}

// The main window of the workstation, with one empty pane: the administrators' menu bar when [Admin] Menu
// is set. A window class of the test's own, so that no other run's frame answers this one's local messages.
class EmptyPane : public CFECurWnd {
public:
    EmptyPane() : CFECurWnd(0) {}
};

std::unique_ptr<CMainFrame> MakeMainFrame(const QString& profile)
{
    GetProfileWriter().Reset(profile);
    // The window class name carries the process id, so process 4321 registers "Vantor Admin Test
    // 4321" and two runs at the same time get different names. It has to be in the profile before
    // the frame loads.
    GetProfileWriter().WriteProfileString(QStringLiteral("Names"), QStringLiteral("MainFrame"),
                                          QStringLiteral("Vantor Admin Test %1").arg(getpid()));
    // The factory is a global setting. It is installed just for this one LoadFrame and removed
    // right after it, before the result is checked, so a failed load does not leave it behind for
    // later frames.
    SetMainFramePaneFactory([] {
        MainFramePanes panes;
        panes[1].window = std::make_unique<EmptyPane>();
        return panes;
    });
    auto frame = std::make_unique<CMainFrame>();
    const BOOL loaded = frame->LoadFrame(IDR_MAINFRAME);
    SetMainFramePaneFactory(nullptr);
    // A non-fatal check, because the fatal form cannot be used in a function that returns a value.
    // The null result then stops the caller, which asserts on it.
    EXPECT_TRUE(loaded);
    if (!loaded)
        return nullptr;
    // Lets events queued while the frame was loading run now rather than in the middle of the
    // first menu choice.
    QCoreApplication::processEvents();
    return frame;
}

// Runs a test against a live sandbox exchange: it logs the user in, opens the tables, points the
// global table pointers at them and builds the main window last. TearDown goes the other way, so
// the window never outlives what it can reach.
class AdminCommandsTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, User())) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), User()));
        std::strcpy(g_szDsAddress, ".ds");
        // The profile writer is bound to this test's own profile before anything is written
        // through it.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        // Has to come before the frame is built, since the frame gets its menu bar while loading.
        // A test that changes the setting later must build a new frame to see the effect.
        SetAdminMenu(true);

        // Created here and not as a plain member, so that it first exists after the session is
        // open and the login is done.
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        // All four tables are opened before the first wait, so they fill side by side.
        for (CFEDataObject* table : std::initializer_list<CFEDataObject*>{&groups, &bank, &depo, &listings})
            table->Open(1);
        for (CFEDataObject* table : std::initializer_list<CFEDataObject*>{&groups, &bank, &depo})
            ASSERT_TRUE(table->WaitSynchronized(20000));
        ASSERT_TRUE(WaitUntil([&] { return issues->IsSynchronized(); }));
        // For the listings the first row is enough; the other tables are awaited until they are
        // synchronised.
        ASSERT_TRUE(WaitUntil([&] { return listings.GetCount() > 0; }));
        // From here on the globals point into this fixture. TearDown has to null them before the
        // tables are destroyed, or they would dangle into the next test.
        g_pGrpAccDS = &groups;
        g_pBankGrpAccDS = &bank;
        g_pDepoGrpAccDS = &depo;
        g_pListingDataObjectDS = &listings;
        g_pIssuesWideDataObject = issues.get();

        frame = MakeMainFrame(app_->m_pszProfileName);
        ASSERT_NE(frame, nullptr);
        // Drops whatever the master received during set-up, so the first Received() of a test
        // holds only that test's own commands.
        sandbox.Exchange().ClearMasterCommands();
    }
    void TearDown() override
    {
        // The window goes first, while the tables and the globals still exist.
        frame.reset();
        g_pGrpAccDS = nullptr;
        g_pBankGrpAccDS = nullptr;
        g_pDepoGrpAccDS = nullptr;
        g_pListingDataObjectDS = nullptr;
        g_pIssuesWideDataObject = nullptr;
        g_szDsAddress[0] = '\0';
        // Follows the clearing of its global pointer, so no global refers to a destroyed table at
        // any point.
        issues.reset();
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }
    // SetUp calls this on the finished object, so a derived fixture can log in as somebody else
    // merely by overriding it.
    virtual const char* User() const { return "ALFA@admin"; }

    static void SetAdminMenu(bool on)
    {
        // Writing a null value deletes the key, so "off" means that the setting is absent, not
        // that it is 0. The key lives in the ini file named by LarnixGetIniPath, not in the
        // workstation's profile.
        ASSERT_TRUE(WritePrivateProfileStringA("Admin", "Menu", on ? "1" : nullptr, LarnixGetIniPath()));
    }
    // The texts the core's master received since the last call.
    QStringList Received()
    {
        // Reading also empties the record. Two calls in a row give the commands and then nothing,
        // so a test must collect all it wants to check from a single call.
        QStringList texts;
        for (const MasterCommandReceived& command : sandbox.Exchange().MasterCommands())
            texts << QString::fromStdString(command.text);
        sandbox.Exchange().ClearMasterCommands();
        return texts;
    }
    // The administrator chooses the command from the main window's menu bar; false when its item is missing
    // or disabled.
    bool Run(UINT id) { return user_input::ChooseMenuItem(*frame, id); }

    // The order of these members matters: the registry takes the address of the watch, and the
    // tables take the registry by reference. Each is built after what it depends on and destroyed
    // before it.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    WholeTable<CGrpAccDS> groups{registry};
    WholeTable<CBankGrpAccDS> bank{registry};
    WholeTable<CDepoGrpAccDS> depo{registry};
    WholeTable<CListingDataObjectDS> listings{registry};
    std::unique_ptr<CIssuesWideDataObject> issues;
    std::unique_ptr<CMainFrame> frame;
};

// The reply box of a sent command: the reply's date and time, the severity and the reply's text.
const QRegularExpression kReplyBox(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\nseverity: (\\d+)\\n(.*)$"),
                                   QRegularExpression::DotMatchesEverythingOption);

// Every command of the Admin pop-up, through its dialog where it has one: the confirmation shows the text
// after "core ", OK sends it, and the reply comes back in an information box.
TEST_F(AdminCommandsTest, EveryCommandSendsItsExactTextAfterItsDialogAndConfirmation)
{
    // One row for each command. A dialog of 0 means that the command opens none and needs no
    // driver. Where the text holds more than was chosen, the dialog derived the rest: choosing
    // asset group D alone gives "asset_grp_clear D I".
    const struct {
        UINT id;
        int dialog;
        Script::Driver driver;
        const char* sent;
    } cases[] = {
        {ID_ADMIN_GLOBALPAR, 0, {}, "core global_par"},
        {ID_ADMIN_UPDATEREV, IDD_REVISION,
         [](Dialog& d) {
             Choose(d, IDC_TABLENAME, QStringLiteral("Quote"));
             // The x is typed on purpose. The count field drops it, so "12x5" becomes the 125 in
             // the expected text.
             QTest::keyClicks(Control(d, IDC_ROWCOUNT), QStringLiteral("12x5"));
             Press(d, IDOK);
         },
         "core update_rev Quote 125"},
        {ID_ADMIN_LISTRIGHTS, IDD_LISTRIGHTS,
         [](Dialog& d) {
             // The type is chosen first but sent last: the command text puts the parameter before
             // it, as in "list_rights ALFA firm".
             Choose(d, IDC_RIGHTSTYPE, QStringLiteral("firm"));
             QTest::keyClicks(Control(d, IDC_RIGHTSPARAM), QStringLiteral("ALFA"));
             Press(d, IDOK);
         },
         "core list_rights ALFA firm"},
        {ID_ADMIN_REFRESH, 0, {}, "core refresh"},
        {ID_ADMIN_REFRESHBYFIRM, 0, {}, "core refresh 1"},
        {ID_ADMIN_EXPORT, 0, {}, "core repl export export.cx"},
        {ID_ADMIN_SETBESTBIDASK, IDD_SETBESTBIDASK, ChooseAndOk({{IDC_ISSUE, QStringLiteral("NWND")}}),
         "core set_best_bid_ask NWND"},
        {ID_ADMIN_REPLINFO, 0, {}, "core repl info"},
        {ID_ADMIN_NEWDAY, 0, {}, "core perform_new_day_issue"},
        {ID_ADMIN_RECALCAGGREGATE, IDD_SETBESTBIDASK, ChooseAndOk({{IDC_ISSUE, QStringLiteral("ACME")}}),
         "core recalc_aggregate_issue ACME"},
        {ID_ADMIN_RECALCBQ, 0, {}, "core recalc_BQ"},
        {ID_ADMIN_RECALCBQB, 0, {}, "core recalc_BQB"},
        {ID_ADMIN_RECALCPREVCLOSE, IDD_LISTING, ChooseAndOk({{IDC_LISTKEY, QStringLiteral("B")}}),
         "core recalc_previous_close_issue B"},
        {ID_ADMIN_STOP, 0, {}, "core stop_kvz"},
        {ID_ADMIN_START, 0, {}, "core start_kvz"},
        {ID_ADMIN_STARTHVN, 0, {}, "core start_hvn_kvz"},
        {ID_ADMIN_STOPHVN, 0, {}, "core stop_hvn_kvz"},
        {ID_ADMIN_GRNTCLEAR, 0, {}, "core grnt_clear"},
        {ID_ADMIN_ASSETCLEAR, 0, {}, "core asset_clear"},
        {ID_ADMIN_ASSETGRPCLEAR, IDD_ASSETGRPCLEAR, ChooseAndOk({{IDC_ASSETGROUP, QStringLiteral("D")}}),
         "core asset_grp_clear D I"},
        {ID_ADMIN_SETTLPAIRCLEAR, 0, {}, "core settlpair_clear"},
        {ID_ADMIN_SETTLPAIRGRPCLEAR, IDD_SETTLPAIRGRPCLEAR,
         ChooseAndOk({{IDC_ACCGROUP, QStringLiteral("D")}, {IDC_ADMINTYPE, QStringLiteral("B")}}),
         "core settlpair_grp_clear D B"},
        {ID_ADMIN_HVNQUOTECLEAR, IDD_HVNCLEAR, ChooseAndOk({{IDC_ACCGROUP, QStringLiteral("B")}}),
         "core hvn_quote_clear B M"},
        {ID_ADMIN_HVNTRADECLEAR, IDD_HVNCLEAR, ChooseAndOk({{IDC_ACCGROUP, QStringLiteral("D")}}),
         "core hvn_trade_clear D I"},
        {ID_ADMIN_TABLECLEAR, IDD_TABLECLR, ChooseAndOk({{IDC_TABLENAME, QStringLiteral("Trade")}}),
         "core table_clear Trade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // A fresh script for each row, so the counts of boxes and dialogs below start from zero.
        Script script;
        if (c.dialog)
            script.drivers[c.dialog] = c.driver;
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(script.dialogs, c.dialog ? std::vector<int>{c.dialog} : std::vector<int>{});
        EXPECT_EQ(Received(), QStringList{QString::fromLatin1(c.sent)});
        // Fatal, because the lines below index both boxes: first the confirmation, then the reply.
        ASSERT_EQ(script.boxes.size(), 2u);
        // Cuts off the five characters of "core ", so "core refresh 1" is confirmed as "refresh
        // 1".
        const QString command = QString::fromLatin1(c.sent).mid(5);
        EXPECT_EQ(script.boxes[0].text, QStringLiteral("Confirm command execution with text: ") + command);
        EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Confirmation"));
        EXPECT_EQ(script.boxes[0].type, MB_OKCANCEL);
        const QRegularExpressionMatch reply = kReplyBox.match(script.boxes[1].text);
        ASSERT_TRUE(reply.hasMatch()) << script.boxes[1].text.toStdString();
        // The first capture is the severity and the second the reply text. Severity 0 goes with
        // the information icon checked below.
        EXPECT_EQ(reply.captured(1), QStringLiteral("0"));
        // The sandbox answers with the first word only: "update_rev Quote 125" gives "update_rev:
        // OK".
        EXPECT_EQ(reply.captured(2), command.section(u' ', 0, 0) + QStringLiteral(": OK"));
        EXPECT_EQ(script.boxes[1].type, MB_OK | MB_ICONINFORMATION);
        // The wait cursor is counted. Zero means that each start during the command was matched by
        // an end.
        EXPECT_EQ(WaitCursorDepth(), 0);
    }
}

TEST_F(AdminCommandsTest, CancelAtTheDialogOrTheConfirmationSendsNothing)
{
    {
        Script script;  // no driver: the dialog is cancelled
        ASSERT_TRUE(Run(ID_ADMIN_HVNQUOTECLEAR));
        EXPECT_EQ(script.dialogs, std::vector<int>{IDD_HVNCLEAR});
        EXPECT_TRUE(script.boxes.empty()) << "no confirmation after a cancelled dialog";
    }
    // One command without a dialog and one with. The second gets as far as the confirmation
    // because its driver fills in the group; for the first the driver is never used.
    for (const UINT id : {ID_ADMIN_STOP, ID_ADMIN_HVNTRADECLEAR}) {
        Script script;
        script.drivers[IDD_HVNCLEAR] = ChooseAndOk({{IDC_ACCGROUP, QStringLiteral("B")}});
        script.answers = {IDCANCEL};
        ASSERT_TRUE(Run(id));
        ASSERT_EQ(script.boxes.size(), 1u) << id;
        EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Confirmation"));
    }
    // Received() was not called in between, so this one check covers all three runs above.
    EXPECT_TRUE(Received().isEmpty());
}

TEST_F(AdminCommandsTest, CoreExitSendsOnlyAfterThreeYes)
{
    // The counter is the number of Yes answers before the No. With 2 the queue is Yes, Yes, No,
    // and three questions appear; with 0 the first question already ends it.
    for (int no = 0; no < 3; ++no) {
        Script script;
        script.answers.assign(static_cast<std::size_t>(no), IDYES);
        script.answers.push_back(IDNO);
        ASSERT_TRUE(Run(ID_ADMIN_COREEXIT));
        ASSERT_EQ(script.boxes.size(), static_cast<std::size_t>(no + 1));
        for (const Box& box : script.boxes) {
            EXPECT_EQ(box.text, QStringLiteral("DANGER: System will be stopped!\r\n\r\nDo You Want to Continue?"));
            // The second button is the default, so pressing Enter without reading answers No.
            EXPECT_EQ(box.type, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2);
        }
        EXPECT_TRUE(Received().isEmpty()) << "No at question " << no + 1;
    }
    Script script;
    // Only the three questions use up answers. The fourth box is the reply, and it gets OK from
    // the empty queue.
    script.answers = {IDYES, IDYES, IDYES};
    ASSERT_TRUE(Run(ID_ADMIN_COREEXIT));
    EXPECT_EQ(Received(), QStringList{QStringLiteral("core exit")});
    ASSERT_EQ(script.boxes.size(), 4u) << "three questions, no confirmation, the reply";
    EXPECT_TRUE(kReplyBox.match(script.boxes[3].text).hasMatch()) << script.boxes[3].text.toStdString();
}

// A value from a field that would split into two arguments (or hide a line break) never reaches the core.
TEST_F(AdminCommandsTest, AParameterWithABlankOrAControlCharacterIsRefusedAndNothingIsSent)
{
    // Through the dialog: text a person can type (other characters the font lookup of the test machine
    // cannot show; the check below covers them).
    for (const QString& parameter : {QStringLiteral("ALFA firm"), QStringLiteral("ALFA\tB")}) {
        Script script;
        // Capturing the loop variable by reference works because the driver runs inside Run below,
        // within the same pass of the loop.
        script.drivers[IDD_LISTRIGHTS] = [&parameter](Dialog& d) {
            Choose(d, IDC_RIGHTSTYPE, QStringLiteral("user"));
            // The text is set directly instead of typed, so that the tab ends up in the value and
            // is not handled as a key.
            d.SetDlgItemText(IDC_RIGHTSPARAM, parameter);
            Press(d, IDOK);
        };
        ASSERT_TRUE(Run(ID_ADMIN_LISTRIGHTS));
        // The refusal is the only box: it comes in place of the confirmation, so there is nothing
        // the user could still agree to.
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_TRUE(script.boxes[0].text.startsWith(QStringLiteral("The value \"") + parameter + u'"'))
            << script.boxes[0].text.toStdString();
        EXPECT_EQ(script.boxes[0].type, MB_OK | MB_ICONERROR);
    }
    EXPECT_TRUE(Received().isEmpty());
    // The refused values cover more than the plain blank: line feed, carriage return, no-break
    // space (U+00A0), em space (U+2003) and the control characters 0x01 and 0x7F. Punctuation such
    // as in "list-A_1.x" stays allowed.
    const struct {
        QString value;
        bool argument;
    } values[] = {
        {QStringLiteral("NWND"), true},
        {QString(), true},  // an empty value adds no argument
        {QStringLiteral("list-A_1.x"), true},
        {QStringLiteral(" "), false},
        {QStringLiteral("A\nexit"), false},
        {QStringLiteral("A\rB"), false},
        {QStringLiteral("A\u00A0B"), false},
        {QStringLiteral("A\u2003B"), false},
        {QStringLiteral("A\x01"), false},
        {QStringLiteral("A\x7F"), false},
    };
    for (const auto& v : values)
        EXPECT_EQ(IsCommandArgument(v.value), v.argument) << v.value.toStdString();
}

// The type follows the group's Registry section; a group in neither section leaves it blank and OK off.
TEST_F(AdminCommandsTest, GroupTypeFollowsTheGroupsSectionAndNeitherDisablesOk)
{
    std::uint32_t id = 0;
    std::string error;
    // Adds a group X under a section that is neither the one giving type M nor the one giving type
    // I. It is listed as a group but has no type.
    ASSERT_TRUE(sandbox.Exchange().InsertRow(
        "Registry", {{"section", "bl_group_accounts_C"}, {"item_name", "X"}, {"item_value", "other"}}, &id, &error))
        << error;
    // The row reaches the client's table through the exchange's updates, so the test waits for it.
    // Three stands for B, D and the new X.
    ASSERT_TRUE(WaitUntil([&] { return groups.GetCount() == 3; }));
    EXPECT_EQ(CHVNClearDlg::GroupType(QStringLiteral("B")), QStringLiteral("M"));
    EXPECT_EQ(CHVNClearDlg::GroupType(QStringLiteral("D")), QStringLiteral("I"));
    // No type is a single blank, not an empty string. It matches the third item of the type list
    // checked below.
    EXPECT_EQ(CHVNClearDlg::GroupType(QStringLiteral("X")), QStringLiteral(" "));

    // Both dialogs follow the same rule but hold the group in a control of their own, so the id is
    // picked for each.
    for (const int dialog : {IDD_HVNCLEAR, IDD_ASSETGRPCLEAR}) {
        Script script;
        const int group = dialog == IDD_HVNCLEAR ? IDC_ACCGROUP : IDC_ASSETGROUP;
        script.drivers[dialog] = [&](Dialog& d) {
            EXPECT_FALSE(IsEnabled(d, IDOK)) << "no group chosen yet";
            EXPECT_FALSE(IsEnabled(d, IDC_ADMINTYPE)) << "the type is shown, never chosen";
            EXPECT_EQ(Items(d, IDC_ADMINTYPE), (QStringList{"M", "I", " "}));
            const struct {
                const char* group;
                const char* type;
                bool ok;
            } steps[] = {{"B", "M", true}, {"X", " ", false}, {"D", "I", true}};
            // X is placed between two valid groups on purpose: OK has to go off again after B and
            // come back with D.
            for (const auto& step : steps) {
                Choose(d, group, QString::fromLatin1(step.group));
                EXPECT_EQ(d.GetDlgItemText(IDC_ADMINTYPE), QString::fromLatin1(step.type)) << step.group;
                EXPECT_EQ(IsEnabled(d, IDOK), step.ok) << step.group;
            }
            Press(d, IDCANCEL);
        };
        ASSERT_TRUE(Run(dialog == IDD_HVNCLEAR ? ID_ADMIN_HVNQUOTECLEAR : ID_ADMIN_ASSETGRPCLEAR));
        EXPECT_EQ(script.dialogs, std::vector<int>{dialog});
    }
    EXPECT_TRUE(Received().isEmpty());
}

TEST_F(AdminCommandsTest, ListingDialogEnablesOkOnlyWithAListing)
{
    Script script;
    script.drivers[IDD_LISTING] = [](Dialog& d) {
        EXPECT_FALSE(IsEnabled(d, IDOK));
        Choose(d, IDC_LISTKEY, QStringLiteral("A"));
        EXPECT_TRUE(IsEnabled(d, IDOK));
        // Choosing the blank item after a real listing shows that OK is switched off again, not
        // just left off at the start.
        Choose(d, IDC_LISTKEY, QStringLiteral(" "));
        EXPECT_FALSE(IsEnabled(d, IDOK)) << "the 'any' item is no listing";
        Press(d, IDOK);  // disabled: nothing happens
        // Since the press on the disabled OK did nothing, the dialog is still open and has to be
        // closed here.
        Press(d, IDCANCEL);
    };
    ASSERT_TRUE(Run(ID_ADMIN_RECALCPREVCLOSE));
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(Received().isEmpty());
}

// The settlement-pair groups dialog keeps itself open while either group is empty.
TEST_F(AdminCommandsTest, SettlPairGroupsDialogNeedsBothGroups)
{
    Script script;
    script.drivers[IDD_SETTLPAIRGRPCLEAR] = [](Dialog& d) {
        Choose(d, IDC_ACCGROUP, QStringLiteral("D"));
        // A first OK with only one group chosen. It has to leave the dialog open and send nothing;
        // the single command expected at the end confirms the latter.
        Press(d, IDOK);
        EXPECT_TRUE(d.GetWidget()->isVisible()) << "the bank group is empty";
        // In this dialog IDC_ADMINTYPE holds the bank group and can be chosen, whereas in the
        // clear dialogs the same id shows the derived type and stays disabled.
        Choose(d, IDC_ADMINTYPE, QStringLiteral("B"));
        Press(d, IDOK);
    };
    ASSERT_TRUE(Run(ID_ADMIN_SETTLPAIRGRPCLEAR));
    EXPECT_EQ(Received(), QStringList{QStringLiteral("core settlpair_grp_clear D B")});
}

// Both table dialogs list the data server's tables as its scheme names them, sorted.
TEST_F(AdminCommandsTest, TableDialogsListTheDataServersTablesSorted)
{
    DsScheme* scheme = OpenScheme(".ds");
    ASSERT_NE(scheme, nullptr);
    QStringList expected;
    // The names are copied into strings of their own, so the list stays valid after the scheme is
    // freed below.
    for (const DsSchemeTable* table : scheme->tables)
        expected << QString::fromLatin1(table->name);
    FreeDsScheme(scheme);
    // Keeps the comparison meaningful: with an empty scheme, an empty dialog would match it.
    ASSERT_GT(expected.size(), 10);

    for (const int dialog : {IDD_TABLECLR, IDD_REVISION}) {
        Script script;
        script.drivers[dialog] = [&](Dialog& d) {
            // The order and the contents are checked separately. First the list as shown is
            // compared with a copy sorted without regard to case; then both lists are put into
            // Qt's default order, which does regard case, and compared as sets.
            QStringList shown = Items(d, IDC_TABLENAME);
            QStringList sorted = shown;
            std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            });
            EXPECT_EQ(shown, sorted);
            shown.sort();
            QStringList all = expected;
            all.sort();
            EXPECT_EQ(shown, all) << "exactly the scheme's tables";
            EXPECT_EQ(Combo(d, IDC_TABLENAME)->currentIndex(), 0) << "the first is chosen";
            Press(d, IDCANCEL);
        };
        ASSERT_TRUE(Run(dialog == IDD_TABLECLR ? ID_ADMIN_TABLECLEAR : ID_ADMIN_UPDATEREV));
        EXPECT_TRUE(script.boxes.empty());
    }
}

// Without a data server the table-clear dialog says so and stays empty; the revision dialog stays empty
// silently.
TEST_F(AdminCommandsTest, TableDialogsWithoutADataServerStayEmpty)
{
    // Replaces the address that SetUp stored, before either dialog is opened. TearDown blanks it
    // again.
    std::strcpy(g_szDsAddress, ".nods");
    for (const int dialog : {IDD_TABLECLR, IDD_REVISION}) {
        Script script;
        script.drivers[dialog] = [](Dialog& d) {
            EXPECT_TRUE(Items(d, IDC_TABLENAME).isEmpty());
            Press(d, IDCANCEL);
        };
        ASSERT_TRUE(Run(dialog == IDD_TABLECLR ? ID_ADMIN_TABLECLEAR : ID_ADMIN_UPDATEREV));
        // Only the table-clear dialog reports the failure. Both dialogs still open, as the check
        // of the dialog ids below shows for each.
        if (dialog == IDD_TABLECLR) {
            ASSERT_EQ(script.boxes.size(), 1u);
            EXPECT_EQ(script.boxes[0].text, QStringLiteral("Unable connect to Data Server"));
            EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Karvel Vantor workstation"));
            EXPECT_EQ(script.boxes[0].type, MB_OK);
        } else {
            EXPECT_TRUE(script.boxes.empty());
        }
        EXPECT_EQ(script.dialogs, std::vector<int>{dialog});
    }
}

TEST_F(AdminCommandsTest, RevisionCountTakesDigitsOnlyAndAnEmptyCountPassesOnEmpty)
{
    Script script;
    script.drivers[IDD_REVISION] = [](Dialog& d) {
        // Typed key by key so that the field's filter sees each character: the minus sign, the
        // blank and the letter are dropped, and "-4 a2" leaves 42.
        QTest::keyClicks(Control(d, IDC_ROWCOUNT), QStringLiteral("-4 a2"));
        EXPECT_EQ(d.GetDlgItemText(IDC_ROWCOUNT), QStringLiteral("42"));
        d.SetDlgItemText(IDC_ROWCOUNT, QString());
        Choose(d, IDC_TABLENAME, QStringLiteral("Firm"));
        Press(d, IDOK);
    };
    ASSERT_TRUE(Run(ID_ADMIN_UPDATEREV));
    // The blank before the missing count stays in the text. An empty value passes the argument
    // check, so the command is sent and not refused.
    EXPECT_EQ(Received(), QStringList{QStringLiteral("core update_rev Firm ")});
}

TEST_F(AdminCommandsTest, EmptyCustomerComboTogglesItsCheckTheOptionAndTheProfile)
{
    // A known start for a global option, so that the first choice must switch it on. It is put
    // back at the end for the tests that follow.
    g_bEmptyCustomerCombo = 0;
    const std::string profile = app_->m_pszProfileName.toStdString();
    // Three choices in a row show on, off and on again. After each one the menu check, the option
    // in memory and the value in the profile must agree.
    for (const int expected : {1, 0, 1}) {
        ASSERT_TRUE(Run(ID_ADMIN_EMPTYCUSTOMERCOMBO));
        EXPECT_EQ(user_input::LookAtMenuItem(*frame, ID_ADMIN_EMPTYCUSTOMERCOMBO).checked, expected == 1);
        EXPECT_EQ(g_bEmptyCustomerCombo.load(), expected);
        char value[8] = {};
        // The default is an empty string, so a key that was never written cannot pass for a stored
        // 0.
        GetPrivateProfileStringA("Admin Options", "EmptyCustomerCombo", "", value, sizeof value, profile.c_str());
        EXPECT_EQ(std::string(value), std::to_string(expected));
    }
    g_bEmptyCustomerCombo = 0;
    EXPECT_TRUE(Received().isEmpty());
}

TEST_F(AdminCommandsTest, AdminMenuIsTheFramesMenuWithTheAdminPopUpThird)
{
    constexpr UINT kFrameMenu = 39990;  // a stand-in frame menu of this test's own
    // Registers a menu of three pop-ups. The administrators' menu built from it must have four,
    // with Admin at index 2 and View moved from 2 to 3.
    Resources::AddMenu(MenuResource{kFrameMenu,
                                    QStringLiteral("IDR_TESTFRAME"),
                                    {MenuResourceItem{MF_POPUP, 0, QStringLiteral("&File"), {}},
                                     MenuResourceItem{MF_POPUP, 0, QStringLiteral("&Edit"), {}},
                                     MenuResourceItem{MF_POPUP, 0, QStringLiteral("&View"), {}}}});
    // This call has to come before LoadMenu below: it returns the id under which the menu with the
    // Admin pop-up is then loaded.
    ASSERT_EQ(AdminFrameMenuId(kFrameMenu), IDR_MAINFRAME_ADMIN);
    Menu admin;
    ASSERT_TRUE(admin.LoadMenu(IDR_MAINFRAME_ADMIN));
    ASSERT_EQ(admin.GetMenuItemCount(), 4);
    EXPECT_EQ(admin.GetMenuString(2, MF_BYPOSITION), QStringLiteral("Admin"));
    EXPECT_EQ(admin.GetMenuString(3, MF_BYPOSITION), QStringLiteral("&View"));
    // A state of -1 means that no such item exists. Looking up by command also searches the
    // pop-ups, so the items need not be at the top level.
    for (const UINT id : {ID_ADMIN_GLOBALPAR, ID_ADMIN_RECALCBQB, ID_ADMIN_GENERIC, ID_ADMIN_EMPTYCUSTOMERCOMBO})
        EXPECT_NE(admin.GetMenuState(id, MF_BYCOMMAND), UINT(-1)) << id;

    // The main frame's menu, once it is registered.
    EXPECT_EQ(AdminMainMenuId(), Resources::FindMenu(5255) ? IDR_MAINFRAME_ADMIN : 5255u);

    // With the setting off both functions return the id they started from, even though the
    // administrators' menu has already been built above.
    SetAdminMenu(false);
    EXPECT_EQ(AdminFrameMenuId(kFrameMenu), kFrameMenu);
    EXPECT_EQ(AdminMainMenuId(), 5255u);
}

// An ordinary workstation has no Admin menu, and the commands reach nobody even when posted.
TEST_F(AdminCommandsTest, WithoutTheAdminMenuSettingNothingIsHandledOrSent)
{
    const user_input::MenuItem assetEnough = user_input::LookAtMenuItem(*frame, ID_ADMIN_RECALCASSETENOUGH);
    EXPECT_NE(assetEnough.id, 0u) << "listed";
    EXPECT_FALSE(assetEnough.enabled) << "no handler: the item stays disabled";

    SetAdminMenu(false);
    // The old frame is destroyed before the new one is made. A plain assignment would build the
    // new one first, and two frames with the same window class name would exist for a moment.
    frame.reset();
    frame = MakeMainFrame(app_->m_pszProfileName);
    ASSERT_NE(frame, nullptr);
    // A handler of the test's own. The new menu bar offers no items to choose, so the commands are
    // handed to the handler directly.
    CAdminCommands ordinary(frame.get());
    EXPECT_FALSE(ordinary.IsEnabled());
    Script script;
    // Three Yes answers lie ready, which is all that core exit needs to be sent. If nothing
    // arrives, it is the handler that refused and not an answer that was missing.
    script.answers = {IDYES, IDYES, IDYES};
    for (const UINT id : {ID_ADMIN_REFRESH, ID_ADMIN_COREEXIT, ID_ADMIN_GENERIC, ID_ADMIN_EMPTYCUSTOMERCOMBO}) {
        EXPECT_EQ(user_input::LookAtMenuItem(*frame, id).id, 0u) << id << ": the menu bar has no Admin pop-up";
        // False means that the command was not handled. The update request below is handled all
        // the same, so that an item with this id is shown disabled.
        EXPECT_FALSE(ordinary.OnCmdMsg(id, CN_COMMAND, nullptr)) << id;
        CmdUI ui(id);
        EXPECT_TRUE(ordinary.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        EXPECT_EQ(ui.Enabled(), std::optional<bool>(false)) << id;
    }
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(script.dialogs.empty());
    EXPECT_TRUE(Received().isEmpty());
    EXPECT_FALSE(ordinary.OnCmdMsg(57607, CN_COMMAND, nullptr)) << "other commands pass through";
}

// Each dialog takes its texts from the language file's section of its own dialog id.
TEST_F(AdminCommandsTest, DialogsAreLocalisedByTheirDialogId)
{
    WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n"
                      "[RUS:IDD_ADMINHELPCORE]\nCAPTION=Komanda\nIDC_COREPARAMS=\n"
                      "[RUS:IDD_REVISION]\nCAPTION=Reviziya\nIDC_TABLENAME_LABEL=Tablitsa:\n");
    // Strings looked up earlier are kept in memory. They are dropped here so that the dialogs read
    // the file just written.
    ForgetCachedStrings();
    CurrentLanguageCode = QStringLiteral("RUS");
    Script script;
    script.drivers[IDD_ADMINHELPCORE] = [](Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Komanda"));
        Press(d, IDCANCEL);
    };
    script.drivers[IDD_REVISION] = [](Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Reviziya"));
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLENAME_LABEL), QStringLiteral("Tablitsa:"));
        Press(d, IDCANCEL);
    };
    ASSERT_TRUE(Run(ID_ADMIN_GENERIC));
    ASSERT_TRUE(Run(ID_ADMIN_UPDATEREV));
    EXPECT_EQ(script.dialogs, (std::vector<int>{IDD_ADMINHELPCORE, IDD_REVISION}));
}

// --- the generic command

TEST_F(AdminCommandsTest, GenericCommandListsTheCoresWordsAndSendsTheFirstWordWithTheParameters)
{
    Script script;
    // The driver works through a whole session in one dialog: it checks the word list, sends two
    // commands, cancels a third at its confirmation and closes.
    script.drivers[IDD_ADMINHELPCORE] = [&](Dialog& d) {
        const QStringList words = Items(d, IDC_CORECOMMAND);
        EXPECT_EQ(words.join(u','), QStringLiteral("asset_clear,asset_grp_clear <group> <type>,exit,global_par,"
                                                   "grnt_clear,help <position>,hvn_quote_clear <accounts group> "
                                                   "<type>,hvn_trade_clear <accounts group> <type>,list_rights "
                                                   "<parameter> <user|firm|group>,perform_new_day_issue,recalc_BQ,"
                                                   "recalc_BQB,recalc_aggregate_issue <instrument>,"
                                                   "recalc_previous_close_issue <listing>,refresh [1],repl "
                                                   "info|export <file>,set_best_bid_ask <instrument>,"
                                                   "settlpair_clear,settlpair_grp_clear <depo group> <bank group>,"
                                                   "start_hvn_kvz,start_kvz,stop_hvn_kvz,stop_kvz,table_clear "
                                                   "<table>,update_rev <table> <rows>"));
        EXPECT_EQ(Combo(d, IDC_CORECOMMAND)->currentIndex(), 0);
        EXPECT_TRUE(d.GetDlgItemText(IDC_COREREPLY).isEmpty());
        // Also empties the record, so the help requests that fetched the list do not show up in
        // the final check of what was sent.
        EXPECT_GE(Received().size(), 3) << "the list came in several pages";

        Choose(d, IDC_CORECOMMAND, QStringLiteral("table_clear <table>"));
        // The two trailing blanks must not reach the core: the text sent is "table_clear Quote".
        d.SetDlgItemText(IDC_COREPARAMS, QStringLiteral("Quote  "));
        Press(d, IDOK);
        // The item is the core's help text, not a command. Only its first word is used, so without
        // parameters this sends "repl".
        Choose(d, IDC_CORECOMMAND, QStringLiteral("repl info|export <file>"));
        d.SetDlgItemText(IDC_COREPARAMS, QString());
        Press(d, IDOK);
        EXPECT_EQ(d.GetDlgItemText(IDC_COREREPLY), QStringLiteral("repl: OK"));
        EXPECT_TRUE(d.GetWidget()->isVisible()) << "the dialog stays for the next command";
        SaveScreenshot(d.GetWidget(), QStringLiteral("admin-command.png"));
        // Set only now, so the two confirmations before it got OK from the empty queue. The third
        // one is cancelled and stop_kvz is not sent.
        script.answers = {IDCANCEL};
        Choose(d, IDC_CORECOMMAND, QStringLiteral("stop_kvz"));
        Press(d, IDOK);
        Press(d, IDCANCEL);
    };
    ASSERT_TRUE(Run(ID_ADMIN_GENERIC));
    EXPECT_EQ(Received(), (QStringList{"core table_clear Quote", "core repl"}));
    // Three confirmations and no reply box: this dialog shows replies in its own field.
    ASSERT_EQ(script.boxes.size(), 3u);
    EXPECT_EQ(script.boxes[0].text, QStringLiteral("Confirm command execution with text: table_clear Quote"));
    EXPECT_EQ(script.boxes[1].text, QStringLiteral("Confirm command execution with text: repl"));
    EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(script.boxes[2].text, QStringLiteral("Confirm command execution with text: stop_kvz"));
}

TEST(AdminHelpCoreText, OnlyTheFirstWordThenABlankAndTheParametersWithoutTrailingBlanks)
{
    // Only trailing blanks of the parameters are cut. For " 1 \t" the separating blank and the
    // leading one both stay, which gives "refresh  1" with two. Blanks before the command are
    // skipped, and no command at all gives no text.
    const struct {
        const char* command;
        const char* parameters;
        const char* text;
    } cases[] = {
        {"table_clear <table>", "Quote", "table_clear Quote"},
        {"refresh [1]", "", "refresh"},
        {"refresh", " 1 \t", "refresh  1"},
        {"  stop_kvz now", "", "stop_kvz"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAdminHelpCoreDlg::CommandText(QString::fromLatin1(c.command), QString::fromLatin1(c.parameters)),
                  QString::fromLatin1(c.text))
            << c.command;
}

// The page reader over a scripted core: each entry answers one "help <position>" run.
TEST(CoreHelpPages, ReadsPagesAtTheirPositionsAndStopsWhereTheCoreGoesWrong)
{
    // What one scripted run gives back: whether it succeeded, and its reply text.
    struct Page {
        bool ok;
        const char* reply;
    };
    // A reply holds the total in five characters, the position in five more, then the text. In
    // "two pages" the total is 12; "abc,de" takes 6, so the next page must start at 6, and its 6
    // characters complete the list. In "wrong position" the second page says 4 where 6 was due, so
    // reading stops and the first page is kept. Headers that are not numbers count as 0.
    const struct {
        const char* name;
        std::vector<Page> pages;
        const char* list;
        const char* reply;
        int runs;
    } cases[] = {
        {"two pages", {{true, "   12    0abc,de"}, {true, "   12    6f,ghij"}}, "abc,def,ghij", "", 2},
        {"one page", {{true, "    3    0a,b"}}, "a,b", "", 1},
        {"wrong position", {{true, "   11    0abc,de"}, {true, "   11    4f,ghij"}}, "abc,de",
         "Bad pos 4 (6)    11    4f,ghij", 2},
        {"failure", {{true, "   11    0abc,de"}, {false, "14/12/26 10:00:00 (severity: 1): no"}}, "abc,de",
         "14/12/26 10:00:00 (severity: 1): no", 2},
        {"short reply", {{true, "  5  0"}}, "", "  5  0", 1},
        {"empty reply", {{true, ""}}, "", "", 1},
        {"empty page", {{true, "   11    0"}, {true, "   11    0x"}}, "", "", 1},
        {"page past the total", {{true, "    2    0abcdef"}}, "abcdef", "", 1},
        {"not numbers", {{true, "abcdefghijrest"}}, "rest", "", 1},
    };
    for (const auto& c : cases) {
        std::size_t next = 0;
        QStringList asked;
        // Starts with old text, so the cases that expect an empty reply also prove that the reader
        // clears it.
        QString reply = QStringLiteral("stale");
        const QString list = ReadCoreHelpPages(
            [&](QString& out, const QString& command) {
                // Recorded before the check for remaining pages, so a run beyond the script still
                // counts. In "empty page" a single run is expected: a page without text ends the
                // reading although the total is not reached, which would otherwise repeat for
                // ever.
                asked << command;
                if (next >= c.pages.size())
                    return false;
                const Page& page = c.pages[next++];
                out = QString::fromLatin1(page.reply);
                return page.ok;
            },
            reply);
        EXPECT_EQ(list, QString::fromLatin1(c.list)) << c.name;
        EXPECT_EQ(reply, QString::fromLatin1(c.reply)) << c.name;
        EXPECT_EQ(asked.size(), c.runs) << c.name;
        // value() gives an empty string when nothing was asked, so this check fails cleanly where
        // an index would run out of range.
        EXPECT_EQ(asked.value(0), QStringLiteral("help 0")) << c.name;
    }
}

// --- who may send

class NonAdminCommandsTest : public AdminCommandsTest {
protected:
    // The same set-up with another login. The Admin menu is still there, because it depends on the
    // setting in the ini file and not on the user.
    const char* User() const override { return "ALFA@trader1"; }
};

TEST_F(NonAdminCommandsTest, TheCoreRefusesALoginOutsideItsAdministrators)
{
    Script script;
    ASSERT_TRUE(Run(ID_ADMIN_REFRESH));
    // The command does reach the core, and it is the core that refuses it. The workstation itself
    // does not check whether the user is an administrator.
    EXPECT_EQ(Received(), QStringList{QStringLiteral("core refresh")});
    ASSERT_EQ(script.boxes.size(), 2u);
    const QRegularExpressionMatch reply = kReplyBox.match(script.boxes[1].text);
    ASSERT_TRUE(reply.hasMatch()) << script.boxes[1].text.toStdString();
    EXPECT_EQ(reply.captured(1), QStringLiteral("1"));
    EXPECT_EQ(reply.captured(2), QStringLiteral("Not allowed: the sender is not an administrator"));
    // Severity 1 already brings the error icon; the accepted commands, with severity 0, got the
    // information icon.
    EXPECT_EQ(script.boxes[1].type, MB_OK | MB_ICONERROR);

    // The generic dialog cannot even list the words.
    script.drivers[IDD_ADMINHELPCORE] = [](Dialog& d) {
        EXPECT_TRUE(Items(d, IDC_CORECOMMAND).isEmpty());
        // Only the end is compared, because the text starts with a date and time that differ from
        // run to run.
        EXPECT_TRUE(d.GetDlgItemText(IDC_COREREPLY)
                        .endsWith(QStringLiteral(" (severity: 1): Not allowed: the sender is not an administrator")))
            << d.GetDlgItemText(IDC_COREREPLY).toStdString();
        Press(d, IDCANCEL);
    };
    ASSERT_TRUE(Run(ID_ADMIN_GENERIC));
}

// --- a core that answers otherwise, or not at all

class StandInCoreTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        ASSERT_TRUE(session.Open(registry, "ALFA@admin")) << LarnixGetLastError();
        ASSERT_TRUE(WritePrivateProfileStringA("Admin", "Menu", "1", LarnixGetIniPath()));
        ASSERT_TRUE(frame.Create(QStringLiteral("AdminFrame"), QStringLiteral("Vantor")));
        commands = std::make_unique<CAdminCommands>(&frame);
    }
    void TearDown() override
    {
        // The handler holds a pointer to the frame, so it goes before the frame's window is
        // destroyed.
        commands.reset();
        frame.DestroyWindow();
        // Not every test starts a core, so there may be none to close.
        if (core)
            core->Close();
        LanguageFileTest::TearDown();
    }
    // A core that answers every text with the status, the moment and the text.
    void StartCore(int status, const char* text)
    {
        // The lambda keeps only the pointer to the text and runs after this function has returned.
        // Callers must pass text that lives as long as the core, such as a string literal.
        core = std::make_unique<LarnixPeer>([status, text](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            if (!msg || !reply)
                return kLarnixReplyNow;
            // A fixed moment, so the boxes can be compared in full: it is shown as 14/12/26
            // 09:07:02, day first, and the last number does not appear.
            Moment moment{2026, 12, 14, 9, 7, 2, 35};
            MsgRecord record;
            ClearMsgRecord(record);
            ComposeMsgRecord(record, "14tcc42", status, 0u, &moment, text, "", 0u, 0);
            LarnixSetMsgBody(reply, record.body, record.length);
            FreeMsgRecord(record);
            return kLarnixReplyNow;
        });
        ASSERT_TRUE(core->Register(kMasterAddress));
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    stream_test::Session session;
    FrameWnd frame;
    std::unique_ptr<CAdminCommands> commands;
    std::unique_ptr<LarnixPeer> core;
};

TEST_F(StandInCoreTest, SeverityThreeShowsDateTimeSeverityAndTextWithTheErrorIcon)
{
    StartCore(3, "Core is in clearing");
    Script script;
    // Called directly, this skips the dialog and the confirmation, so the reply is the only box.
    // The return value is the status from the core.
    EXPECT_EQ(commands->SendAdminCommand(QStringLiteral("core refresh")), 3);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, QStringLiteral("14/12/26 09:07:02\nseverity: 3\nCore is in clearing"));
    EXPECT_EQ(script.boxes[0].type, MB_OK | MB_ICONERROR);

    QString reply;
    // The other way to run a command: it takes the text without "core ", opens no box, returns
    // false for a status other than 0 and puts the whole reply on one line.
    EXPECT_FALSE(RunCoreCommand(reply, QStringLiteral("refresh")));
    EXPECT_EQ(reply, QStringLiteral("14/12/26 09:07:02 (severity: 3): Core is in clearing"));
}

TEST_F(StandInCoreTest, ASendFailureShowsTheErrorText)
{
    Script script;  // no core on the bus
    // With no one at the address there is no status from a core, so the result is -1 and the box
    // holds the bare error text without date or severity.
    EXPECT_EQ(commands->SendAdminCommand(QStringLiteral("core refresh")), -1);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, QStringLiteral("Larnix Error: Address not found\n"));
    EXPECT_EQ(script.boxes[0].type, MB_OK | MB_ICONERROR);
    // The wait cursor has to be taken back on the failure path as well.
    EXPECT_EQ(WaitCursorDepth(), 0);

    QString reply;
    EXPECT_FALSE(RunCoreCommand(reply, QStringLiteral("refresh")));
    // The failure is written in the same form as a reply, with severity -1. The leading date and
    // time are not fixed, so only the end is compared.
    EXPECT_TRUE(reply.endsWith(QStringLiteral(" (severity: -1): Larnix Error: Address not found\n")))
        << reply.toStdString();
}

TEST_F(StandInCoreTest, GenericDialogShowsBadPosAndKeepsItsListEmpty)
{
    // The header says total 20 and position 7, but the first request asks for position 0. The
    // reader stops at once, and the message names both: "Bad pos 7 (0)", followed by the reply as
    // it came.
    StartCore(0, "   20    7refresh,stop_kvz");  // every page as if it were at position 7
    Script script;
    script.drivers[IDD_ADMINHELPCORE] = [](Dialog& d) {
        EXPECT_TRUE(Items(d, IDC_CORECOMMAND).isEmpty());
        EXPECT_EQ(d.GetDlgItemText(IDC_COREREPLY), QStringLiteral("Bad pos 7 (0)    20    7refresh,stop_kvz"));
        Press(d, IDCANCEL);
    };
    // The plain frame of this fixture has no menu bar to choose from, so a main window is built.
    // It finds the Admin menu switched on by SetUp.
    const std::unique_ptr<CMainFrame> main = MakeMainFrame(app_->m_pszProfileName);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(user_input::ChooseMenuItem(*main, ID_ADMIN_GENERIC));
    EXPECT_EQ(script.dialogs, std::vector<int>{IDD_ADMINHELPCORE});
}

}  // namespace
