// Key combos and key lists: type-ahead with its timers, exact key search, the 'any' item in data
// exchange, refills from a table (posted, coalesced, keeping the selection), the info pop-up, the
// instrument combo's reset, and the data check list's marks and commands.
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/controls/DataCheckList.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/DataKeyList.h"
#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/controls/KeyCombo.h"
#include "toolkit/resources/ShellSymbols.h"

#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/DataControlsTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/TextTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/tests/UserInput.h"

#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using namespace data_controls_test;
using list_output_test::TextTable;

// The firms' table: code and name.
std::unique_ptr<TextTable> FirmTable(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    // The code goes into column 0 and the name into column 1, the two columns that the tests pass
    // to the combos. The texts are read as Latin-1, so an escape such as \xc4 arrives as one
    // letter.
    auto table = list_output_test::MakeTable(QStringLiteral("Firm"));
    for (const auto& [code, name] : rows)
        table->Add({QString::fromLatin1(code), QString::fromLatin1(name)});
    return table;
}

// A row put into a live table: its listeners hear of it as from the table's stream.
void AddLive(TextTable& table, const char* code, const char* name)
{
    // The row has to be in the table before the notice, which names it by its index, GetCount() -
    // 1. The notice is sent with the row lock held.
    table.Add({QString::fromLatin1(code), QString::fromLatin1(name)});
    const TableLock lock = table.LockRows();
    table.NotifyRowInserted(table.GetCount() - 1);
}

// Works for any combo with GetCount and GetLBText. The 'any' item is listed like the others, so it
// appears at the front of the expected lists of combos that have one.
template <class Combo>
QStringList ItemsOf(const Combo& combo)
{
    QStringList items;
    for (int i = 0; i < combo.GetCount(); ++i)
        items << combo.GetLBText(i);
    return items;
}

QStringList ListItems(const ListBox& list)
{
    QStringList items;
    for (int i = 0; i < list.GetCount(); ++i)
        items << list.GetText(i);
    return items;
}

// Counts its refills.
template <class Base>
class Counting : public Base {
public:
    using Base::Base;
    // Being an override, it also counts the refills that the control starts itself through the
    // virtual call, not just those a test asks for. Tests set the counter back to 0 once their
    // set-up is done.
    void Refill(int reason) override
    {
        ++refills;
        Base::Refill(reason);
    }
    int refills = 0;
};

// A session on the in-process bus with a voice service that counts the error signals.
class KeyControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Open(registry)) << LarnixGetLastError();
        // The handler accepts calls without a message and counts only VoiceBeep. The counter is
        // atomic, so the handler need not run on the test's thread.
        voice = std::make_unique<LarnixPeer>([this](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
            if (msg && msg->type == link_msg::VoiceBeep)
                ++beeps;
            return kLarnixReplyNow;
        });
        // The voice address is registered before the dialog opens, so no control can signal an
        // error before there is a peer to count it.
        ASSERT_TRUE(voice->Register(kVoiceAddress));
        ASSERT_TRUE(dialog.Open());
        dialog.GetWidget()->activateWindow();
    }
    // The dialog goes first, so its controls can send no more beeps. The peer must be closed here
    // because beeps is declared after voice and is destroyed before it, while the handler writes
    // to beeps.
    void TearDown() override
    {
        dialog.DestroyWindow();
        voice->Close();
    }

    // Types the keys into the control as the keyboard does.
    static void Type(Window& control, const char* keys)
    {
        // The key events go straight to the control's widget, so this works whether or not it has
        // the focus. Tests that care where the keyboard leads use TypeOnKeyboard with the focused
        // widget.
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(control.GetWidget(), *k);
    }
    // Waits for the beeps posted so far to arrive.
    bool BeepsAre(int count) { return WaitUntil([&] { return beeps.load() == count; }) && beeps.load() == count; }
    // The event loop runs during the wait, so posts and timers are handled. It returns as soon as
    // the condition holds and gives up after 20 seconds.
    static bool WaitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

    // Members are built in the order they are declared: the registry takes the watch's address,
    // and SetUp opens the session on the registry. Keep the watch first, so that it also outlives
    // the registry.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    stream_test::Session session;
    std::unique_ptr<LarnixPeer> voice;
    std::atomic<int> beeps{0};
    ControlsDialog dialog;
};

TEST_F(KeyControls, TypeAheadSelectsByPrefixInEitherCaseAndTellsTheParentAfterTheNoticeTimer)
{
    CKeyCombo combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    for (const char* key : {"ALFA", "alpha2", "BETA", "Bravo", "CHARLIE"})
        combo.AddString(QString::fromLatin1(key));
    // With "al" the first match, ALFA, stays selected; the P of "ALP" rules it out and moves on to
    // alpha2. The prefix is kept in upper case whatever case was typed.
    const struct {
        const char* keys;
        const char* selected;
        const char* prefix;
        int beeps;
    } cases[] = {
        {"br", "Bravo", "BR", 0},
        {"al", "ALFA", "AL", 0},
        {"ALP", "alpha2", "ALP", 0},
        {"c", "CHARLIE", "C", 0},
        {"ax", "ALFA", "A", 1},  // 'x' matches nothing: the error signal, the selection and prefix stay
        {"bz", "BETA", "B", 1},
    };
    int beepsSoFar = 0;
    for (const auto& c : cases) {
        // The timer message is sent by hand, so the test need not sit through the pause. It ends
        // the old prefix; otherwise the "a" of "al" would be tried as "BRA" after the case "br".
        combo.SendMessage(WM_TIMER, kTypeAheadTimer);  // the pause: a new prefix
        EXPECT_TRUE(combo.GetTypedPrefix().isEmpty()) << c.keys;
        dialog.TakeCommands();
        Type(combo, c.keys);
        EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), QString::fromLatin1(c.selected)) << c.keys;
        EXPECT_EQ(combo.GetTypedPrefix(), QString::fromLatin1(c.prefix)) << c.keys;
        // The counter is not set back between cases, so the expected number is a running total.
        beepsSoFar += c.beeps;
        EXPECT_TRUE(BeepsAre(beepsSoFar)) << c.keys;
        // Delivers whatever has been posted so far, so a notice sent too early would be among the
        // commands checked next.
        RunPosts();
        EXPECT_TRUE(dialog.TakeCommands().empty()) << c.keys << ": nothing before the notice timer";
        combo.SendMessage(WM_TIMER, kSelectionNoticeTimer);
        EXPECT_TRUE(WaitUntil([&] { return !dialog.commands.empty(); })) << c.keys;
        const auto commands = dialog.TakeCommands();
        ASSERT_EQ(commands.size(), 1u) << c.keys;
        EXPECT_EQ(commands[0], std::make_pair(IDC_KEYS, CBN_SELCHANGE)) << c.keys;
        // The timer fires again with nothing newly typed, and must not repeat the notice.
        combo.SendMessage(WM_TIMER, kSelectionNoticeTimer);
        RunPosts();
        EXPECT_TRUE(dialog.TakeCommands().empty()) << c.keys << ": one notice per typed selection";
    }
}

// The instruments of the typing tests: codes that share their first letters.
std::unique_ptr<TextTable> InstrumentTable()
{
    // Three of the four codes begin with B, so the second letter decides among them: BB, BC or BO.
    return FirmTable({{"BBAFE38", "Bond 2038"}, {"BCEJU29", "Bond 2029"}, {"BOND26", "Bond 2026"}, {"GULD28", "Guild"}});
}

// What the user types into a key combo or key list, and the key it shows then.
struct TypedCase {
    const char* typed;
    const char* selected;
    int beeps;  // the letters that extend the prefix to no item
};
// "BACEV" step by step: B selects BBAFE38, A is dropped because no key begins with BA, C makes the
// prefix BC and selects BCEJU29, E extends it to BCE, and V is dropped. In "gx" the G already
// selects GULD28 and the X only beeps.
const TypedCase kTypedCases[] = {
    {"BACEV", "BCEJU29", 2},  // "BA" and "BCEV" begin no key: A and V are dropped
    {"bce", "BCEJU29", 0},
    {"Bo", "BOND26", 0},
    {"GULD28", "GULD28", 0},
    {"gx", "GULD28", 1},
};

TEST_F(KeyControls, EveryKeyComboSelectsWhatIsTypedAndTellsTheParentOnceTheTypingPauses)
{
    // The table is declared before the combos bound to it, so it is destroyed after them.
    const auto issues = InstrumentTable();
    CKeyCombo keys;
    CDataKeyCombo data(issues.get(), 0, 1);
    CIssueDataKeyCombo issue(issues.get(), 0, 1);
    CInstrDataKeyCombo instrument(issues.get());
    // All four are driven through CKeyCombo pointers, so one loop checks that the derived combos
    // behave like the base when typed into.
    const std::pair<const char*, CKeyCombo*> combos[] = {
        {"CKeyCombo", &keys}, {"CDataKeyCombo", &data}, {"CIssueDataKeyCombo", &issue}, {"CInstrDataKeyCombo", &instrument}};
    int beepsSoFar = 0;
    int id = 1100;
    for (const auto& [name, combo] : combos) {
        SCOPED_TRACE(name);
        // Each combo gets its own control id, 1101 to 1104, so a notice can be matched to the
        // combo that sent it.
        ++id;
        ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                  RECT{300, 10, 400, 200}, &dialog, static_cast<UINT>(id)));
        // Only the plain combo needs its keys added by hand; the other three take them from the
        // table.
        if (combo == &keys) {
            for (const char* key : {"BBAFE38", "BCEJU29", "BOND26", "GULD28"})
                keys.AddString(QString::fromLatin1(key));
        }
        // The user has put the focus on the combo.
        combo->SetFocus();
        QWidget* typedInto = combo->GetWidget();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == typedInto; }));
        // The count is a lower bound because a combo with an 'any' item has five lines for the
        // four keys. Typing before the fill is complete would beep for keys that are still to
        // come.
        ASSERT_TRUE(WaitUntil([&] { return combo->GetCount() >= 4; }));
        for (const TypedCase& c : kTypedCases) {
            SCOPED_TRACE(c.typed);
            combo->SendMessage(WM_TIMER, kTypeAheadTimer);  // the pause before: a new prefix
            // Clears the previous result. "GULD28" and "gx" both end on GULD28, so without this
            // the second could pass on the selection left by the first.
            combo->SetCurSel(-1);
            // The posts have to run before the commands are taken; a notice still queued from the
            // step above would otherwise be counted for this case.
            RunPosts();
            dialog.TakeCommands();
            combo_test::TypeOnKeyboard(typedInto, QString::fromLatin1(c.typed));
            EXPECT_EQ(combo->GetLBText(combo->GetCurSel()).toStdString(), c.selected);
            beepsSoFar += c.beeps;
            EXPECT_TRUE(BeepsAre(beepsSoFar));
            // The typing pauses: the notice timer tells the parent, once.
            EXPECT_TRUE(WaitUntil([&] { return !dialog.commands.empty(); }));
            // One command has arrived by now. Running the posts once more gives a second one the
            // chance to appear, which the exact comparison would then reject.
            RunPosts();
            EXPECT_EQ(dialog.TakeCommands(), (std::vector<std::pair<int, UINT>>{{id, CBN_SELCHANGE}}));
        }
        // The combos are created on the same rectangle of the same dialog, so each one has to go
        // before the next comes.
        combo->DestroyWindow();
    }
}

TEST_F(KeyControls, LettersTypedIntoTheDroppedListGoToTheTypeAheadAndEnterTakesItsChoice)
{
    const auto issues = InstrumentTable();
    CKeyCombo keys;
    CDataKeyCombo data(issues.get(), 0, 1);
    CIssueDataKeyCombo issue(issues.get(), 0, 1);
    CInstrDataKeyCombo instrument(issues.get());
    const std::pair<const char*, CKeyCombo*> combos[] = {
        {"CKeyCombo", &keys}, {"CDataKeyCombo", &data}, {"CIssueDataKeyCombo", &issue}, {"CInstrDataKeyCombo", &instrument}};
    for (const auto& [name, combo] : combos) {
        SCOPED_TRACE(name);
        // A dialog of its own for each combo, as the user meets it.
        ControlsDialog window;
        ASSERT_TRUE(window.Open());
        window.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.GetWidget()));
        ASSERT_TRUE(combo->SubclassDlgItem(IDC_KEYS, &window));
        if (combo == &keys) {
            for (const char* key : {"BBAFE38", "BCEJU29", "BOND26", "GULD28"})
                keys.AddString(QString::fromLatin1(key));
        }
        // Two cases are enough here: "BACEV", with letters that are dropped, and "Bo", where both
        // letters match.
        for (const TypedCase& c : {kTypedCases[0], kTypedCases[2]}) {
            SCOPED_TRACE(c.typed);
            combo->SendMessage(WM_TIMER, kTypeAheadTimer);
            // The user clicks the box: its list drops down, and has the keys.
            auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
            ClickThroughWindow(box, Qt::LeftButton, box->rect().center());
            ASSERT_TRUE(WaitUntil([&] { return box->view()->isVisible(); }));
            // While the list is down the focus is on its view and not on the box. The letters
            // therefore arrive at the view, and the combo has to pass them on to its type-ahead.
            QWidget* typedInto = QApplication::focusWidget();
            ASSERT_EQ(typedInto, box->view());
            // Opening the list may itself have sent notices. They are removed here, so what is
            // found later comes from the typing and the Enter.
            RunPosts();
            window.TakeCommands();
            combo_test::TypeOnKeyboard(typedInto, QString::fromLatin1(c.typed));
            EXPECT_EQ(combo->GetLBText(combo->GetCurSel()).toStdString(), c.selected);
            // The combo's selection and the view's current row are separate states. Enter takes
            // the view's row, so the two must agree before the key is pressed.
            EXPECT_EQ(box->view()->currentIndex().row(), combo->GetCurSel()) << "the list shows the choice";
            QTest::keyClick(typedInto, Qt::Key_Return);
            ASSERT_TRUE(WaitUntil([&] { return !box->view()->isVisible(); }));
            EXPECT_EQ(combo->GetLBText(combo->GetCurSel()).toStdString(), c.selected);
            EXPECT_TRUE(WaitUntil([&] { return !window.commands.empty(); }));
            const auto commands = window.TakeCommands();
            // The test looks for the selection notice among the commands instead of comparing the
            // whole list, so other notices of the combo may stand beside it.
            EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(IDC_KEYS, UINT(CBN_SELCHANGE))),
                      commands.end());
        }
        // The window of this round is closed before the next round opens one, while the combo
        // object lives on until the test ends.
        window.DestroyWindow();
    }
}

TEST_F(KeyControls, EveryKeyListSelectsWhatIsTypedAndTellsTheParentAtOnce)
{
    const auto issues = InstrumentTable();
    CKeyList<ListBox> keys;
    CDataKeyList<CheckListBox> checks;
    // The plain list and the check list share the ListBox base, which is all the loop needs for
    // typing and reading the selection.
    const std::pair<const char*, ListBox*> lists[] = {{"CKeyList<CListBox>", &keys}, {"CDataKeyList<CCheckListBox>", &checks}};
    int beepsSoFar = 0;
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(list->SubclassDlgItem(list == &keys ? IDC_KEY_LIST : IDC_CHECK_LIST, &dialog));
        if (list == &keys) {
            for (const char* key : {"BBAFE38", "BCEJU29", "BOND26", "GULD28"})
                keys.AddString(QString::fromLatin1(key));
        } else {
            // A data list is filled on command: it gets its table first, then the refill message
            // reads the rows. No focus and no table notice is involved.
            checks.SetDataObject(issues.get());
            checks.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
        }
        list->SetFocus();
        QWidget* typedInto = list->GetWidget();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == typedInto; }));
        for (const TypedCase& c : kTypedCases) {
            SCOPED_TRACE(c.typed);
            list->SendMessage(WM_TIMER, kTypeAheadTimer);
            list->SetCurSel(-1);
            RunPosts();
            dialog.TakeCommands();
            combo_test::TypeOnKeyboard(typedInto, QString::fromLatin1(c.typed));
            EXPECT_EQ(list->GetText(list->GetCurSel()).toStdString(), c.selected);
            beepsSoFar += c.beeps;
            EXPECT_TRUE(BeepsAre(beepsSoFar));
            // Only the posts are run and no notice timer is sent: a list tells its parent without
            // waiting for a pause, unlike the combos.
            RunPosts();
            const auto commands = dialog.TakeCommands();
            ASSERT_FALSE(commands.empty());
            // Each matching letter brings a notice of its own, so the number varies with the typed
            // text. The last one is compared, with the id of the list under test.
            EXPECT_EQ(commands.back(), std::make_pair(list->GetDlgCtrlID(), UINT(LBN_SELCHANGE)));
        }
        // Takes the focus away from this list before the next one asks for it.
        dialog.GetDlgItem(IDC_PRICE)->SetFocus();
    }
}

TEST_F(KeyControls, ComboWithAnEditFieldTypesIntoItsEdit)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"BETA", "Beta Capital"}});
    CDataKeyCombo combo(firms.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS_EDIT, &dialog));
    combo.SetFocus();
    // With an edit field the keys are plain text: the comma, the blank and the second key stay as
    // typed. A type-ahead would have replaced the text by a single key.
    QTest::keyClicks(qobject_cast<QComboBox*>(combo.GetWidget())->lineEdit(), QStringLiteral("ALFA, BE"));
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("ALFA, BE")) << "several keys typed by hand";
    EXPECT_TRUE(combo.GetTypedPrefix().isEmpty());
    EXPECT_TRUE(BeepsAre(0));
}

TEST_F(KeyControls, FindComboKeyMatchesTheCaseExactly)
{
    CKeyCombo combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    // The whole text has to match, case included: for "alfa" the item ALFA at index 0 is passed
    // over and index 1 is found. "ALF" is only a prefix and an empty key matches nothing, so both
    // give -1.
    const struct {
        std::vector<const char*> items;
        const char* key;
        int index;
    } cases[] = {
        {{"ALFA", "alfa"}, "alfa", 1},
        {{"alfa", "ALFA"}, "ALFA", 1},
        {{"ALFA"}, "alfa", -1},
        {{"ALFA", "BETA"}, "BETA", 1},
        {{"ALFA", "BETA"}, "", -1},
        {{"ALFA", "ALFAX"}, "ALF", -1},
    };
    for (const auto& c : cases) {
        combo.ResetContent();
        for (const char* item : c.items)
            combo.AddString(QString::fromLatin1(item));
        EXPECT_EQ(FindComboKey(QString::fromLatin1(c.key), combo), c.index) << c.key;
        // Starts without a selection, so a failed search must both return -1 and leave -1
        // selected.
        combo.SetCurSel(-1);
        EXPECT_EQ(SelectComboKey(QString::fromLatin1(c.key), combo), c.index) << c.key;
        EXPECT_EQ(combo.GetCurSel(), c.index) << c.key;
    }
}

TEST_F(KeyControls, AnyItemSavesAsAnEmptyKeyAndAnAbsentKeyRefillsOnceOnLoad)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"BETA", "Beta Capital"}});
    Counting<CDataKeyCombo> combo(firms.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    // This combo does not have the focus, so it is filled by hand. The counter is then cleared,
    // and the later counts cover only what loading a key causes.
    combo.Refill(0);
    combo.refills = 0;
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "ALFA", "BETA"}));
    EXPECT_EQ(combo.AddString(QStringLiteral("ZETA")), 3) << "a filled combo still takes an item of its own";
    EXPECT_EQ(FindComboKey(QStringLiteral("ZETA"), combo), 3);
    combo.DeleteString(3);

    QString key;
    // The exchange runs on each UpdateData: TRUE carries the combo's selection into key, FALSE
    // selects the item for key. The variable is captured by reference, so the test sets and reads
    // it between calls.
    dialog.exchange = [&](DataExchange* dx) { DDX_DataKeyCombo(dx, IDC_KEYS, key); };
    combo.SetCurSel(0);
    // A value that must vanish: a save that left the variable alone on the 'any' item would be
    // noticed.
    key = QStringLiteral("stale");
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_TRUE(key.isEmpty()) << "the 'any' item is no restriction";
    combo.SetCurSel(2);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(key, QStringLiteral("BETA"));
    key.clear();
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    // An empty key leads back to the 'any' item at index 0, and it is found without a refill.
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.refills, 0);

    // A key the combo has not seen yet: the table got it while the combo was not listening.
    firms->Add({QStringLiteral("KILO"), QStringLiteral("Kilo Trust")});
    key = QStringLiteral("KILO");
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(combo.refills, 1);
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), QStringLiteral("KILO"));
    // A key the table does not have either: one refill, the selection stays.
    key = QStringLiteral("ZULU");
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    // The counter was not set back, so 2 means one refill for KILO and one more for ZULU. The
    // failed search leaves KILO selected.
    EXPECT_EQ(combo.refills, 2);
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), QStringLiteral("KILO"));
}

TEST_F(KeyControls, SortedDataComboOrdersItsKeysByTheLocaleIgnoringCase)
{
    // The default locale belongs to the whole process. It is German while the combo is created and
    // filled, and is set to US English after that, before the result is compared.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto firms = FirmTable({{"zeta", "z"}, {"\xc4RA", "ae"}, {"Bern", "b"}, {"ara", "a"}});
    CDataKeyCombo combo(firms.get(), 0, 1);
    // Without the 'any' item the list holds nothing but the keys, and their order can be compared
    // directly.
    combo.SetAnyItem(false);
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, RECT{300, 10, 400, 200}, &dialog, 1200));
    combo.Refill(0);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // German ordering places the A with umlaut beside the plain A and ignores case. Ordinal order
    // would give Bern, ara, zeta and then the umlaut key, whose first letter, 0xC4, lies behind
    // "z".
    EXPECT_EQ(ItemsOf(combo), (QStringList{"ara", QString::fromLatin1("\xc4RA"), "Bern", "zeta"}));
}

TEST_F(KeyControls, CustomerComboLoadsAKeyAsTextWhenTheTableLacksIt)
{
    const auto customers = FirmTable({{"CUST01", "First customer"}, {"CUST02", "Second customer"}});
    CDataKeyCombo combo(customers.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_CUSTOMER, &dialog));
    combo.Refill(0);
    QString key;
    dialog.exchange = [&](DataExchange* dx) { DDX_CustomerCombo(dx, key); };
    // The 'any' item takes index 0, which makes CUST01 item 1 and CUST02 item 2. NOBODY is in no
    // row: the edit still shows it, but no item is selected, hence -1.
    const struct {
        const char* key;
        const char* text;
        int selected;
    } cases[] = {
        {"CUST02", "CUST02", 2},
        {"cust01", "CUST01", 1},  // the text's prefix search ignores case
        {"", " ", 0},
        {"NOBODY", "NOBODY", -1},
    };
    for (const auto& c : cases) {
        key = QString::fromLatin1(c.key);
        ASSERT_TRUE(dialog.UpdateData(FALSE)) << c.key;
        EXPECT_EQ(combo.GetWindowText(), QString::fromLatin1(c.text)) << c.key;
        EXPECT_EQ(combo.GetCurSel(), c.selected) << c.key;
    }
}

TEST_F(KeyControls, ChangesOfTheTablePostOneRefillThatKeepsTheSelection)
{
    // The second ALFA and the empty code are there to be dropped, leaving two keys besides the
    // 'any' item.
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"BETA", "Beta Capital"}, {"ALFA", "again"}, {"", "no code"}});
    Counting<CIssueDataKeyCombo> combo(firms.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    EXPECT_TRUE(combo.IsAttached());
    // Unlike CDataKeyCombo, this combo listens and fills as soon as it is subclassed, with no need
    // of the focus.
    EXPECT_EQ(combo.refills, 1) << "filled when subclassed";
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "ALFA", "BETA"})) << "no duplicate, no empty key";
    ASSERT_GE(SelectComboKey(QStringLiteral("BETA"), combo), 0);
    combo.refills = 0;
    for (const char* code : {"GAMMA", "DELTA", "EPSILON"})
        AddLive(*firms, code, "new");
    // Six items are the 'any' item, the two keys from before and the three new ones. The posts are
    // run once more afterwards, so a refill still queued would raise the count checked below.
    EXPECT_TRUE(WaitUntil([&] { return combo.GetCount() == 6; }));
    RunPosts();
    EXPECT_EQ(combo.refills, 1) << "the posted refills wait as one";
    // The selection is compared by its text, since what a refill must keep is the key and not its
    // index.
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), QStringLiteral("BETA"));

    // Bound to another table: it listens there from now on.
    const auto others = FirmTable({{"OMEGA", "Omega Trust"}});
    // Rebinding has to do three things at once: leave the old table, join the new one and list its
    // keys. The items are checked with no posts run in between.
    combo.SetDataObject(others.get());
    EXPECT_EQ(firms->ListenerCount(), 0u);
    EXPECT_EQ(others->ListenerCount(), 1u);
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "OMEGA"}));
    // The old table announces its row first. By the time SIGMA has made the count 3, a notice from
    // the old table would have had its chance to bring in KAPPA.
    AddLive(*firms, "KAPPA", "not heard of");
    AddLive(*others, "SIGMA", "Sigma Funds");
    EXPECT_TRUE(WaitUntil([&] { return combo.GetCount() == 3; }));
    EXPECT_EQ(FindComboKey(QStringLiteral("KAPPA"), combo), -1);

    combo.DestroyWindow();
    EXPECT_EQ(others->ListenerCount(), 0u) << "detached with its window";
}

TEST_F(KeyControls, DataComboListensOnlyWhileItHasTheFocus)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}});
    Counting<CDataKeyCombo> combo(firms.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    // Subclassing alone registers nothing; the combo joins the table's listeners when it gains the
    // focus.
    EXPECT_EQ(firms->ListenerCount(), 0u);
    combo.SetFocus();
    EXPECT_TRUE(WaitUntil([&] { return firms->ListenerCount() == 1u; }));
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "ALFA"})) << "refilled on gaining the focus";
    AddLive(*firms, "BETA", "Beta Capital");
    EXPECT_TRUE(WaitUntil([&] { return combo.GetCount() == 3; }));
    // Another control takes the focus, and the combo leaves the table again. From then on new rows
    // reach it only through a refill.
    dialog.GetDlgItem(IDC_PRICE)->SetFocus();
    EXPECT_TRUE(WaitUntil([&] { return firms->ListenerCount() == 0u; }));
    EXPECT_EQ(combo.SendMessage(WM_FE_CONTROLCMD, kControlRefill + 5), 0);
    // The answer to this command is the address of a QString carried in the message result. It is
    // read on the spot and not kept, because the string belongs to the control.
    EXPECT_EQ(*reinterpret_cast<const QString*>(combo.SendMessage(WM_FE_CONTROLCMD, kControlAnyText)),
              QStringLiteral(" "));
}

TEST_F(KeyControls, AKeyPickedWithTheMouseFromTheDroppedListIsShownAndTellsTheParent)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"BETA", "Beta Capital"}, {"GAMMA", "Gamma Securities"}});
    Counting<CDataKeyCombo> combo(firms.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(box, nullptr);
    // The user clicks the closed box: it takes the focus, fills itself and drops its list down.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.GetWidget()));
    // The click goes through the dialog's window instead of straight to the box, so focus, fill
    // and drop-down happen in the order a user causes them.
    ClickThroughWindow(box, Qt::LeftButton, box->rect().center());
    ASSERT_TRUE(WaitUntil([&] { return box->view()->isVisible(); }));
    ASSERT_EQ(ItemsOf(combo), (QStringList{" ", "ALFA", "BETA", "GAMMA"}));
    // Gaining the focus has already filled the combo, so the count is noted here and compared
    // after the pick.
    const int refills = combo.refills;
    dialog.TakeCommands();
    // Then picks BETA with the mouse.
    QAbstractItemView* view = box->view();
    // Row 2 is BETA because the 'any' item takes row 0. visualRect gives viewport coordinates,
    // which is why the mouse events below are sent to the viewport.
    const QPoint beta = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseMove(view->viewport(), beta);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, beta);
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }));
    RunPosts();
    // Text and index are both checked: a refill while the list closes could lose the choice or
    // leave the box showing something else.
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("BETA"));
    EXPECT_EQ(combo.GetCurSel(), 2);
    const auto commands = dialog.TakeCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(IDC_KEYS, UINT(CBN_SELCHANGE))), commands.end());
    EXPECT_EQ(combo.refills, refills) << "the list going up and down is no new focus: nothing is refilled";
    EXPECT_EQ(firms->ListenerCount(), 1u) << "still listening while it keeps the focus";
}

TEST_F(KeyControls, InfoPopupDescribesEveryCommaSeparatedKeyAndCloses)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"BETA", "Beta Capital"}, {"GAMMA", "Gamma Securities"}});
    CDataKeyCombo combo(firms.get(), 0, 1);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS_EDIT, &dialog));
    // The text is split at the commas and each part is trimmed and looked up by prefix in either
    // case, so "gam" finds GAMMA. A part without a match, or an empty one, shows as three blanks,
    // which keeps one line for each part.
    const struct {
        const char* text;
        const char* shown;
        const char* after;  // the text selected again by prefix, or left as it was
    } cases[] = {
        {" ALFA ,  nobody , gam ", "Alfa Brokers,\n   ,\nGamma Securities", " ALFA ,  nobody , gam "},
        {"beta", "Beta Capital", "BETA"},
        {"", "   ", " "},
        {"ALFA,", "Alfa Brokers,\n   ", "ALFA,"},
    };
    for (const auto& c : cases) {
        combo.SetWindowText(QString::fromLatin1(c.text));
        user_input::RightClick(combo, QPoint(5, 5), ID_DESCRIBE);
        ASSERT_TRUE(WaitUntil([&] { return combo.GetInfoPopup().IsOpen(); })) << c.text;
        EXPECT_EQ(combo.GetInfoPopup().GetText(), QString::fromLatin1(c.shown)) << c.text;
        // The lines are counted from the line breaks: three keys have two breaks, so the pop-up
        // must be at least three font heights tall to show them.
        const int lines = static_cast<int>(QString::fromLatin1(c.shown).count(QLatin1Char('\n'))) + 1;
        const int height = combo.GetInfoPopup().GetWindow()->GetWidget()->height();
        const int lineHeight = QFontMetrics(combo.GetInfoPopup().GetWindow()->GetWidget()->font()).height();
        EXPECT_GE(height, lines * lineHeight) << c.text;
        EXPECT_EQ(combo.GetWindowText().toStdString(), c.after);
    }
    // Sends the closing timer's message directly instead of waiting for it.
    combo.SendMessage(WM_TIMER, kInfoPopupTimer);
    EXPECT_FALSE(combo.GetInfoPopup().IsOpen()) << "ten seconds later";

    // From the context menu of the focused combo; losing the focus closes it.
    combo.SetFocus();
    // Gaining the focus refills this combo. The posts are run before the text is set, so that the
    // refill cannot disturb it.
    RunPosts();
    combo.SetWindowText(QStringLiteral("BETA"));
    const auto menu = user_input::RightClick(combo, QPoint(5, 5), ID_DESCRIBE);
    ASSERT_TRUE(menu);
    // The list is compared as a whole, so the menu must have this one entry and no other.
    EXPECT_EQ(menu->Texts(), QStringList{"&What's This?"});
    ASSERT_TRUE(WaitUntil([&] { return combo.GetInfoPopup().IsOpen(); }));
    EXPECT_EQ(combo.GetInfoPopup().GetText(), QStringLiteral("Beta Capital"));
    dialog.GetDlgItem(IDC_PRICE)->SetFocus();
    EXPECT_TRUE(WaitUntil([&] { return !combo.GetInfoPopup().IsOpen(); }));
}

TEST_F(KeyControls, InstrumentComboAppliesItsPendingSelectionAfterAReset)
{
    const auto issues = FirmTable({{"NWXA", "North West A"}, {"QRTB", "Quartz B"}, {"ZEMC", "Zenith C"}});
    CInstrDataKeyCombo combo(issues.get());
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_INSTRUMENT, &dialog));
    // The items are there straight after subclassing. The 'any' item of this combo reads "Any",
    // not a blank.
    EXPECT_EQ(ItemsOf(combo), (QStringList{"Any", "NWXA", "QRTB", "ZEMC"}));
    // Announces a reset under the row lock, as AddLive does for a row. The rows stay the same, so
    // any change in the combo comes from its handling of the reset.
    auto reset = [&] {
        const TableLock lock = issues->LockRows();
        issues->NotifyReset();
    };

    combo.SetKeyToSelect(QStringLiteral("ZEMC"));
    combo.SetPendingAction(2);
    // Selecting "Any" first makes the outcome clear: a refill that merely kept the selection would
    // stay at 0, and only the pending key leads to ZEMC at index 3.
    combo.SetCurSel(0);
    reset();
    EXPECT_TRUE(WaitUntil([&] { return combo.GetCurSel() == 3; }));
    // Applying the selection sets the action back to 0, so the next reset below runs with action 0
    // although the test does not set it.
    EXPECT_EQ(combo.GetPendingAction(), 0) << "the key is selected once";
    RunPosts();
    EXPECT_TRUE(dialog.TakeCommands().empty()) << "action 2 tells the parent nothing";

    // Action 0: the first real item, and the parent hears of it.
    reset();
    EXPECT_TRUE(WaitUntil([&] { return !dialog.commands.empty(); }));
    // Index 1 is NWXA, the first key after the "Any" item.
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(dialog.TakeCommands(), (std::vector<std::pair<int, UINT>>{{IDC_INSTRUMENT, CBN_SELCHANGE}}));

    // Any other action: the refill keeps the selected key, nothing else.
    combo.SetPendingAction(7);
    combo.SetCurSel(2);
    reset();
    RunPosts();
    EXPECT_TRUE(WaitUntil([&] { return combo.GetCount() == 4; }));
    // QRTB, chosen by hand at index 2, is still selected: action 7 neither applies the key to
    // select nor moves to the first item.
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(*reinterpret_cast<const QString*>(combo.SendMessage(WM_FE_CONTROLCMD, kControlAnyText)),
              QStringLiteral("Any"));
}

TEST_F(KeyControls, KeyListTellsTheParentAtOnceAndRefillsWithoutDuplicatesOfAnyCase)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"alfa", "lower"}, {"BETA", "Beta Capital"}, {"", "none"},
                                  {"", "none again"}, {"BRAVO", "Bravo Partners"}});
    CDataKeyList<ListBox> list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_KEY_LIST, &dialog));
    list.SetDataObject(firms.get());
    list.SetColumns(0, 1);
    list.SetAnyItem(true);
    list.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    // The "alfa" row counts as a duplicate of ALFA because lists compare without case. The empty
    // code is kept, once, where the combos leave it out. The rest follows the order of the table.
    EXPECT_EQ(ListItems(list), (QStringList{" ", "ALFA", "BETA", "", "BRAVO"}));
    EXPECT_EQ(firms->ListenerCount(), 0u) << "a list never listens itself";

    // Commands are cleared before the focus is set, not after, so a notice caused by the focus
    // would make the list below too long.
    dialog.TakeCommands();
    list.SetFocus();
    Type(list, "br");
    EXPECT_EQ(list.GetText(list.GetCurSel()), QStringLiteral("BRAVO"));
    EXPECT_TRUE(WaitUntil([&] { return !dialog.commands.empty(); }));
    EXPECT_TRUE(WaitUntil([&] { return dialog.commands.size() == 2; }));
    // The B selects BETA and the R moves on to BRAVO, which makes two notices.
    EXPECT_EQ(dialog.TakeCommands(),
              (std::vector<std::pair<int, UINT>>{{IDC_KEY_LIST, LBN_SELCHANGE}, {IDC_KEY_LIST, LBN_SELCHANGE}}))
        << "one notice per matching key, none of the focus";
    // No key begins with BRQ, so the letter beeps and the prefix stays BR.
    Type(list, "q");
    EXPECT_TRUE(BeepsAre(1));
    EXPECT_EQ(list.GetTypedPrefix(), QStringLiteral("BR"));

    firms->Add({QStringLiteral("ABLE"), QStringLiteral("Able Funds")});
    list.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    // The 'any' item, ALFA, BETA, the empty key, BRAVO and the new ABLE.
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetText(list.GetCurSel()), QStringLiteral("BRAVO")) << "the selected key is kept";
    // Right-clicked on the selected line.
    auto* lines = qobject_cast<QListWidget*>(list.GetWidget());
    // The item's rectangle is in viewport coordinates, while RightClick is given a point of the
    // list control, so the centre has to be mapped first.
    const QPoint bravo = lines->viewport()->mapTo(lines, lines->visualItemRect(lines->item(list.GetCurSel())).center());
    const auto menu = user_input::RightClick(list, bravo, ID_DESCRIBE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Texts(), QStringList{"&What's This?"});
    ASSERT_TRUE(WaitUntil([&] { return list.GetInfoPopup().IsOpen(); }));
    EXPECT_EQ(list.GetInfoPopup().GetText(), QStringLiteral("Bravo Partners"));
    list.SendMessage(WM_TIMER, kInfoPopupTimer);
    EXPECT_FALSE(list.GetInfoPopup().IsOpen());
}

// The default-customers page's list: ALFA01 the default, BETA02 a market maker.
class CheckList : public KeyControls {
protected:
    void SetUp() override
    {
        // The base comes first because it opens the dialog whose control is subclassed here.
        KeyControls::SetUp();
        customers = FirmTable({{"ALFA01", "Alfa one"}, {"BETA02", "Beta two"}, {"GAMA03", "Gamma three"},
                               {"DELT04", "Delta four"}});
        list = std::make_unique<CDataCheckList>(customers.get());
        ASSERT_TRUE(list->SubclassDlgItem(IDC_CHECK_LIST, &dialog));
        // The default, the market makers and the checked texts are all set before the refill,
        // which takes the check marks from them.
        list->SetDefaultText(QStringLiteral("ALFA01"));
        list->MarketMakers().insert(QStringLiteral("BETA02"));
        list->Checked().insert(QStringLiteral("GAMA03"));
        list->SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    }
    void TearDown() override
    {
        // The list goes before the base destroys the dialog it is attached to. The table outlives
        // it, being declared earlier and released with the fixture.
        list.reset();
        KeyControls::TearDown();
    }
    // The values are 0 for unchecked, 1 for checked and 2 for partly checked.
    std::vector<int> Checks() const
    {
        std::vector<int> checks;
        for (int i = 0; i < list->GetCount(); ++i)
            checks.push_back(list->GetCheck(i));
        return checks;
    }
    // Clicks the item's check box.
    void ClickBox(int index)
    {
        auto* widget = qobject_cast<QListWidget*>(list->GetWidget());
        const QRect item = widget->visualItemRect(widget->item(index));
        // Ten pixels from the left edge, at half the item's height, falls on the check box and not
        // on the text. The point is in viewport coordinates.
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, QPoint(item.left() + 10, item.center().y()));
    }

    std::unique_ptr<TextTable> customers;
    std::unique_ptr<CDataCheckList> list;
};

TEST_F(CheckList, RefillChecksTheDefaultAndTheCollectedTextsAndShowsTheMarks)
{
    EXPECT_EQ(ListItems(*list), (QStringList{"ALFA01", "BETA02", "GAMA03", "DELT04"}));
    // ALFA01 is checked because it is the default, although it was not put into the checked texts.
    // GAMA03 is checked through them, and BETA02's market maker mark checks nothing.
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 1, 0}));
    const QStringList labels{list->ItemLabel(0), list->ItemLabel(1), list->ItemLabel(2)};
    EXPECT_EQ(labels, (QStringList{"ALFA01 (Default)", "BETA02 (MM)", "GAMA03"}));
    list->MarketMakers().insert(QStringLiteral("ALFA01"));
    // The label is worked out when asked for: the new mark shows without a refill.
    EXPECT_EQ(list->ItemLabel(0), QStringLiteral("ALFA01 (Default, MM)"));

    // The user checks DELT04; the checks are collected; the table changes and the list is refilled.
    list->SetCheck(3, 1);
    // A refill takes its checks from the default and the collected texts, so the check just set
    // has to be collected first, or the refill would not know of it.
    list->CollectChecked();
    customers->Add({QStringLiteral("ECHO05"), QStringLiteral("Echo five")});
    list->SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    EXPECT_EQ(ListItems(*list), (QStringList{"ALFA01", "BETA02", "GAMA03", "DELT04", "ECHO05"}));
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 1, 1, 0}));
}

TEST_F(CheckList, CommandsLeaveTheDefaultItemAndInvertUnchecksPartlyChecked)
{
    list->SetCheck(0, 0);  // the default item unchecked: the commands leave it so
    list->SetCheck(1, 2);
    // In all three cases item 0, the default, comes out as it went in. Checking turns the partly
    // checked 2 into 1, unchecking turns it into 0, and inverting turns 2 and 1 into 0 and 0 into
    // 1.
    const struct {
        void (CDataCheckList::*command)();
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {&CDataCheckList::OnCheckAll, {0, 2, 0, 0}, {0, 1, 1, 1}},
        {&CDataCheckList::OnUncheckAll, {1, 2, 1, 0}, {1, 0, 0, 0}},
        {&CDataCheckList::OnInvertChecking, {0, 2, 1, 0}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i)
            list->SetCheck(i, c.before[static_cast<std::size_t>(i)]);
        // Cleared for each case, so every command has to set the flag itself.
        list->SetModified(false);
        (list.get()->*c.command)();
        EXPECT_EQ(Checks(), c.after);
        EXPECT_TRUE(list->IsModified());
        // The expected set is built from the states after the command. The default item belongs to
        // it only where it is checked, as in the uncheck case.
        QSet<QString> collected;
        for (int i = 0; i < 4; ++i)
            if (c.after[static_cast<std::size_t>(i)] != 0)
                collected.insert(list->GetText(i));
        EXPECT_EQ(list->Checked(), collected) << "the checks are collected";
    }
}

TEST_F(CheckList, SetAsMMTogglesTheMarkOfTheSelectedItem)
{
    list->SetCurSel(-1);
    // Without a selection there is nothing to mark: the call returns false and the list stays
    // unmodified. With one, the result tells whether the item carries the mark afterwards.
    EXPECT_FALSE(list->OnSetAsMM());
    EXPECT_FALSE(list->IsModified());
    list->SetCurSel(2);
    EXPECT_TRUE(list->OnSetAsMM());
    EXPECT_TRUE(list->MarketMakers().contains(QStringLiteral("GAMA03")));
    EXPECT_EQ(list->ItemLabel(2), QStringLiteral("GAMA03 (MM)"));
    EXPECT_FALSE(list->OnSetAsMM()) << "a second press removes the mark";
    EXPECT_FALSE(list->MarketMakers().contains(QStringLiteral("GAMA03")));
    // Removing the mark is a change too, so the flag stays set although the marks are back where
    // they began.
    EXPECT_TRUE(list->IsModified());
}

TEST_F(CheckList, APartlyCheckedItemIgnoresTheMouseUntilResetMarks)
{
    list->SetCheck(3, 2);
    list->SetCheck(1, 0);
    ClickBox(1);
    EXPECT_EQ(list->GetCheck(1), 1) << "an ordinary item toggles";
    ClickBox(1);
    EXPECT_EQ(list->GetCheck(1), 0) << "and never becomes partly checked";
    // The click leaves the 2 alone, whereas an ordinary item toggles between 0 and 1.
    ClickBox(3);
    EXPECT_EQ(list->GetCheck(3), 2);
    // Resetting turns the partly checked item into a checked one and drops the default text, so
    // ALFA01 loses its suffix. The click after it then works as on any other item, from 1 to 0.
    list->ResetMarks();
    EXPECT_EQ(list->GetCheck(3), 1);
    EXPECT_TRUE(list->GetDefaultText().isEmpty());
    EXPECT_EQ(list->ItemLabel(0), QStringLiteral("ALFA01"));
    ClickBox(3);
    EXPECT_EQ(list->GetCheck(3), 0);
}

TEST_F(KeyControls, DataControlsScreenshot)
{
    const auto firms = FirmTable({{"ALFA", "Alfa Brokers"}, {"BETA", "Beta Capital"}, {"GAMMA", "Gamma Securities"}});
    CDataKeyCombo keys(firms.get(), 0, 1);
    ASSERT_TRUE(keys.SubclassDlgItem(IDC_KEYS_EDIT, &dialog));
    // The combo is filled by hand because it does not have the focus here.
    keys.Refill(0);
    CInstrDataKeyCombo instrument(firms.get());
    ASSERT_TRUE(instrument.SubclassDlgItem(IDC_INSTRUMENT, &dialog));
    SelectComboKey(QStringLiteral("BETA"), instrument);
    CBcdEdit price(0x100005);
    ASSERT_TRUE(price.SubclassDlgItem(IDC_PRICE, &dialog));
    price.SetValue(QStringLiteral("1234567.125"));
    CBcdEdit quantity(0x120004);
    quantity.AllowNegative();
    ASSERT_TRUE(quantity.SubclassDlgItem(IDC_QUANTITY, &dialog));
    quantity.SetValue(QStringLiteral("-25000"));
    CBcdEdit amount;
    ASSERT_TRUE(amount.SubclassDlgItem(IDC_AMOUNT, &dialog));
    amount.SetValue(QStringLiteral("987654321"));
    CDataKeyList<ListBox> list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_KEY_LIST, &dialog));
    list.SetDataObject(firms.get());
    list.SetAnyItem(true);
    list.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    CDataCheckList checks(firms.get());
    ASSERT_TRUE(checks.SubclassDlgItem(IDC_CHECK_LIST, &dialog));
    checks.SetDefaultText(QStringLiteral("ALFA"));
    checks.MarketMakers() << QStringLiteral("ALFA") << QStringLiteral("GAMMA");
    checks.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    // With ALFA checked as the default, BETA unchecked and GAMMA partly checked, the picture shows
    // all three states.
    checks.SetCheck(2, 2);

    // OMEGA is not in the table, so the pop-up's third line is the three blanks expected below.
    keys.SetWindowText(QStringLiteral("ALFA, GAMMA, OMEGA"));
    user_input::RightClick(keys, QPoint(5, 5), ID_DESCRIBE);
    ASSERT_TRUE(WaitUntil([&] { return keys.GetInfoPopup().IsOpen(); }));

    // The pop-up is a window of its own: drawn onto the dialog's picture where it stands on the screen.
    QWidget* page = dialog.GetWidget();
    QWidget* popup = keys.GetInfoPopup().GetWindow()->GetWidget();
    // The difference of the two screen positions is the pop-up's place in the dialog's own
    // coordinates, which are also those of the grabbed picture.
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - page->mapToGlobal(QPoint(0, 0));
    QPixmap shot = page->grab();
    {
        // The inner block ends the painter before the pixmap is converted to an image; a pixmap
        // should not be read while a painter is still active on it.
        QPainter painter(&shot);
        painter.drawPixmap(at, popup->grab());
    }
    SavePicture(shot.toImage(), QStringLiteral("data-controls.png"));
    EXPECT_EQ(keys.GetInfoPopup().GetText(), QStringLiteral("Alfa Brokers,\nGamma Securities,\n   "));
    // The picture: the keys typed, the instrument chosen, the three amounts and the key list's lines.
    const QStringList shown = ShownTexts(page);
    for (const QString& text : {QStringLiteral("ALFA, GAMMA, OMEGA"), QStringLiteral("BETA"), price.GetWindowText(),
                                quantity.GetWindowText(), amount.GetWindowText(), QStringLiteral("GAMMA")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // The loop compares the price with itself as shown, so this makes sure that the text looked
    // for was not empty.
    EXPECT_FALSE(price.GetWindowText().isEmpty());
}

// The instruments of the sandbox exchange, open on its stream.
class NonIpoIssues : public CNonIPOIssuesDataObject {
public:
    explicit NonIpoIssues(StreamRegistry& registry) : CNonIPOIssuesDataObject(registry)
    {
        // The waitable flag is set before the table opens. The test then relies on
        // WaitSynchronized to know when the rows have arrived.
        m_bWaitable = 1;
        Open(1);
    }
};

class SandboxCombo : public registry_test::RegistrySandboxTest {};

TEST_F(SandboxCombo, InstrumentComboGainsAnInstrumentTheExchangeAddsAndKeepsItsSelection)
{
    // Declared before the dialog and the combo, the table outlives both.
    WholeTable<NonIpoIssues> issues(registry);
    // Until the table is synchronized its row count may still grow, and the comparison with the
    // combo's count below would mean little.
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    CInstrDataKeyCombo combo(&issues);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_INSTRUMENT, &dialog));
    // One item more than the table has rows: the "Any" item.
    EXPECT_EQ(combo.GetCount(), issues.GetCount() + 1);
    ASSERT_GE(SelectComboKey(QStringLiteral("ACME"), combo), 0);

    std::uint32_t id = 0;
    std::string error;
    // The row is added at the exchange and not in the table, so it has to come through the stream,
    // the table's notice and the combo's refill before the combo lists it.
    ASSERT_TRUE(Exchange().InsertRow("Issue",
                                     {{"name", "QZRT"}, {"type", "4"}, {"deleted", " "}, {"full_name", "Quartz Rail"},
                                      {"lstg", "Q"}, {"prec", "6"}, {"frac", "-1"}},
                                     &id, &error))
        << error;
    EXPECT_TRUE(QTest::qWaitFor([&] { return FindComboKey(QStringLiteral("QZRT"), combo) >= 0; }, 20000));
    // Compared by text, since the new key may shift the index of ACME.
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), QStringLiteral("ACME"));
    combo.DestroyWindow();
    EXPECT_EQ(issues.ListenerCount(), 0u);
}

}  // namespace
