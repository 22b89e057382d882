// The alert manager and the condition pages over an engine fed by the sandbox: what the trader's edits do
// to the working rules and to the engine after OK or Cancel, a rule that fires while the manager is open,
// and each page's controls against the rule's fields.
#include "alerts/AlertManager.h"
#include "alerts/AlertPageSound.h"
#include "alerts/AlertPageFirmActivity.h"
#include "alerts/AlertPageGainLoss.h"
#include "alerts/AlertPageMMRule.h"
#include "alerts/AlertPageNews.h"
#include "alerts/AlertPagePriceChange.h"
#include "alerts/AlertPageTargetPrice.h"
#include "alerts/AlertScheme.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"
#include "alerts/resources/GroupDialogSymbols.h"
#include "alerts/tests/AlertTestSupport.h"

#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/ItemGroup.h"
#include "tables/TableServices.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <functional>
#include <map>
#include <memory>
#include <string>

// Texts and lists of texts as they read in a failure.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// googletest finds these printers by argument-dependent lookup, so they stand in the global
// namespace, where Qt declares its types, and not in the namespace of the tests.
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}

namespace alert_manager_test {

using alert_test::Level;
using alert_test::Selection;

// The key of the row in the sandbox's Issue table that the rules on NWND watch. ChangeRow needs
// the key and not the name.
constexpr std::uint32_t kNwnd = 1;

void Click(Window* control)
{
    user_input::ClickButton(control);
}

// The sheet's OK or Cancel, clicked.
void ClickSheetButton(PropertySheet& sheet, int id)
{
    user_input::ClickButton(sheet.GetDlgItem(id));
}

QComboBox* Combo(Window& dialog, int id)
{
    Window* control = dialog.GetDlgItem(id);
    return control ? qobject_cast<QComboBox*>(control->GetWidget()) : nullptr;
}

void Choose(Window& dialog, int id, const QString& text)
{
    combo_test::Choose(Combo(dialog, id), text);
}

QString ComboText(Window& dialog, int id)
{
    QComboBox* combo = Combo(dialog, id);
    return combo ? combo->currentText() : QStringLiteral("<none>");
}

// A missing control counts as unchecked, so a test that expects true also shows that the button
// exists.
bool Checked(Window& dialog, int id)
{
    Window* control = dialog.GetDlgItem(id);
    auto* button = control ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    return button && button->isChecked();
}

class AlertManagerOverSandbox : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterTradeAssetAlertResources();
        RegisterGroupDialogResources();
        RegisterAlertManagerResources();
        // The services are set before the sandbox and the engine start, and TearDown clears them
        // after both have ended.
        SetTableServices(&services);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        // The session and the sandbox login use the same user. The engine is made afterwards, over
        // the registry that the session opened.
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        list = std::make_unique<CAlertsList>(registry);
        Engine().Create();
        Engine().SetEdition(QStringLiteral("QVL"));
        ASSERT_TRUE(WaitUntil([] { return HasAlertScheme(); }));
        // The tables arrive in the background. Tests that read issues, firms, prices or tapes
        // would depend on timing if SetUp returned before the four were complete.
        ASSERT_TRUE(WaitUntil([&] {
            return Engine().Issues().IsSynchronized() && Engine().Firms().IsSynchronized() &&
                   Engine().Prices().IsSynchronized() && Engine().NewsTapes().IsSynchronized();
        }));
        // The groups are a global that the pages and the manager's dialogs can change. TearDown
        // puts the saved list back, so a group made in one test does not reach the next.
        savedIssueGroups = g_IssueGroup;
        g_IssueGroup = {Selection("Blue chips", 1, {QStringLiteral("ACME"), QStringLiteral("NWND")})};
    }
    void TearDown() override
    {
        g_IssueGroup = savedIssueGroups;
        // The engine goes first, while the sandbox still runs and the table services are still
        // set.
        list.reset();
        sandbox.Stop();
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }
    CAlertsListImpl& Engine() { return list->GetImpl(); }
    void SetRules(std::vector<CAlertRecord> rules)
    {
        CAlertsDataLock gate(Engine().Rules());
        Engine().Rules().records = std::move(rules);
    }
    std::vector<CAlertRecord> Rules()
    {
        CAlertsDataLock gate(Engine().Rules());
        // The copy to return is made before gate is destroyed, so it is taken under the lock.
        // Callers can then compare it at leisure while the engine changes its own rules.
        return Engine().Rules().records;
    }
    // The rule watches the last trade unless the caller sets other price types, so a test that
    // adds the best bid expects both bits afterwards.
    static CAlertRecord Rule(int kind, const char* issue, bool enabled = true)
    {
        CAlertRecord rule;
        rule.m_nType = kind;
        rule.m_bEnabled = enabled ? 1 : 0;
        rule.m_Issue = Selection(issue);
        rule.m_nPriceTypes = kAlertLastTrade;
        return rule;
    }

    // Runs the manager through the engine's RunAlertManager: drive works the open dialog, which then ends
    // with OK (its button pressed) or Cancel. Each rule sheet opened meanwhile goes to onSheet (Cancel
    // without one); message boxes are recorded and answered OK.
    void RunManager(const std::function<void(CAlertManager&)>& drive, bool ok)
    {
        // One hook serves nested dialogs: a click inside drive can open a rule sheet or a message
        // box, which calls this hook again before drive returns. A returned id answers the dialog,
        // while nullopt leaves it to its own course.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::MessageBox) {
                boxes << r.text;
                return IDOK;
            }
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            Window* window = Window::FromWidget(r.widget);
            if (auto* sheet = dynamic_cast<CAlertPropertySheet*>(window)) {
                sheetTitles << sheet->GetWindowText();
                QStringList pages;
                for (int i = 0; i < sheet->GetPageCount(); ++i)
                    pages << QString::number(sheet->GetPage(i)->m_nIDTemplate);
                sheetPages << pages.join(QLatin1Char(','));
                if (!onSheet)
                    return IDCANCEL;
                if (!onSheet(*sheet))
                    return IDCANCEL;
                // The real button is pressed instead of returning IDOK, so the sheet goes through
                // its own OK handling and stores its pages. The same holds for the manager's OK
                // below.
                ClickSheetButton(*sheet, IDOK);
                return std::nullopt;
            }
            if (auto* manager = dynamic_cast<CAlertManager*>(window)) {
                drive(*manager);
                if (!ok)
                    return IDCANCEL;
                Click(manager->GetDlgItem(IDOK));
                return std::nullopt;
            }
            return std::nullopt;
        });
        // Returns once the manager has closed, so what drive and the hook hold by reference stays
        // valid throughout. Anything wanted from the manager itself has to be copied out within
        // drive.
        list->RunAlertManager(nullptr);
    }
    // The trader clicks the kind in its list.
    static void ChooseKind(CAlertManager& manager, int kind) { user_input::ClickRow(manager.KindList(), kind - 1); }
    static QStringList Items(CAlertManager& manager)
    {
        QStringList items;
        for (int i = 0; i < manager.RuleList().GetItemCount(); ++i)
            items << manager.RuleList().GetItemText(i, 0);
        return items;
    }
    // The trader clicks the row: it alone is selected.
    static void SelectRow(CAlertManager& manager, int row)
    {
        user_input::ClickRow(qobject_cast<QTreeWidget*>(manager.RuleList().GetWidget()), row);
    }
    // The trader flips the row's check box: the row, then the space bar.
    static void FlipCheck(CAlertManager& manager, int row)
    {
        // The click also leaves this row selected, so a test that goes on to modify another row
        // must select that one first.
        SelectRow(manager, row);
        QTest::keyClick(manager.RuleList().GetWidget(), Qt::Key_Space);
    }
    // Gives -1 when no row is selected, as after the last rule of a kind is removed.
    static int Selected(CAlertManager& manager) { return manager.RuleList().GetNextItem(-1, LVNI_SELECTED); }

    CToolkitTableServices services;
    alert_test::ScopedUserSettings settings;
    AddressWatch watch;
    // The registry is given the address of watch, so watch is declared first and destroyed after
    // it.
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<CAlertsList> list;
    std::vector<CItemGroup> savedIssueGroups;
    // Works an open rule sheet: true presses its OK, false cancels it. It stays set for later
    // RunManager calls in the same test.
    std::function<bool(CAlertPropertySheet&)> onSheet;
    // These three lists grow over the whole test and are not cleared between RunManager calls, so
    // their expected values cover every run so far.
    QStringList boxes;
    QStringList sheetTitles;
    QStringList sheetPages;
};

TEST_F(AlertManagerOverSandbox, RemovingTheOnlyRuleOfAKindEmptiesTheListAndNewThenCancelKeepsTheRules)
{
    SetRules({Rule(kAlertPriceChange, "NWND"), Rule(kAlertTargetPrice, "ACME")});
    std::vector<CAlertRecord> working;
    QStringList afterRemove;
    int selectedAfterRemove = 0;
    RunManager(
        [&](CAlertManager& m) {
            Click(m.GetDlgItem(IDC_ALERT_NEW));  // Price Change: a new rule whose sheet is cancelled
            // The cancelled sheet must leave no half-made rule behind: still two working rules,
            // one of which is of the kind shown.
            EXPECT_EQ(m.WorkingRules().size(), 2u);
            EXPECT_EQ(Items(m).size(), 1);
            ChooseKind(m, kAlertTargetPrice);
            ASSERT_EQ(Selected(m), 0);
            Click(m.GetDlgItem(IDC_ALERT_REMOVE));
            afterRemove = Items(m);
            selectedAfterRemove = Selected(m);
            // Copied here because the manager, and its working rules with it, is gone when
            // RunManager returns. The engine's own rules are compared separately at the end.
            working = m.WorkingRules();
        },
        false);
    EXPECT_EQ(sheetTitles, QStringList{QStringLiteral("Price Change Alert")});
    EXPECT_TRUE(afterRemove.isEmpty());
    EXPECT_EQ(selectedAfterRemove, -1);
    ASSERT_EQ(working.size(), 1u);
    EXPECT_EQ(working[0].m_nType, kAlertPriceChange);
    EXPECT_EQ(Rules().size(), 2u) << "Cancel changes nothing";
}

TEST_F(AlertManagerOverSandbox, SwitchingKindsSelectsTheFirstItemAndTheSheetShowsTheKindsPageAndSound)
{
    SetRules({Rule(kAlertPriceChange, "NWND"), Rule(kAlertPriceChange, "ACME"), Rule(kAlertPriceGainLoss, "NWND")});
    int selectedBack = -1;
    RunManager(
        [&](CAlertManager& m) {
            // Row 1 is selected before leaving the kind, so finding row 0 on the way back shows
            // that the selection starts afresh and is not remembered.
            SelectRow(m, 1);
            ChooseKind(m, kAlertPriceGainLoss);
            ChooseKind(m, kAlertPriceChange);
            selectedBack = Selected(m);
            ChooseKind(m, kAlertPriceGainLoss);
            Click(m.GetDlgItem(IDC_ALERT_MODIFY));
        },
        false);
    EXPECT_EQ(selectedBack, 0);
    EXPECT_EQ(sheetTitles, QStringList{QStringLiteral("Price Gains & Losses Alert")});
    // The kind's own page comes first and the sound page second, given here by their template
    // numbers. Other tests rely on this order when they ask for GetPage(0).
    EXPECT_EQ(sheetPages, QStringList{QStringLiteral("6191,6180")});
}

TEST_F(AlertManagerOverSandbox, ASecondMarketMakersRuleIsRefusedByNewAndByCopy)
{
    CAlertRecord maker;
    maker.m_nType = kAlertMarketMakerRule;
    maker.m_bEnabled = 1;
    SetRules({maker});
    std::size_t count = 0;
    RunManager(
        [&](CAlertManager& m) {
            ChooseKind(m, kAlertMarketMakerRule);
            Click(m.GetDlgItem(IDC_ALERT_NEW));
            Click(m.GetDlgItem(IDC_ALERT_COPY));
            count = m.WorkingRules().size();
        },
        false);
    const QString refused = QStringLiteral("Only one alert of this type can be created.");
    // One message for New and one for Copy. No sheet title is recorded, so the refusal comes
    // before a sheet is opened.
    EXPECT_EQ(boxes, (QStringList{refused, refused}));
    EXPECT_TRUE(sheetTitles.isEmpty());
    EXPECT_EQ(count, 1u);
}

TEST_F(AlertManagerOverSandbox, UncheckingThenCancelLeavesTheRuleArmedAndOkAppliesChecksEditsAndOrder)
{
    SetRules({Rule(kAlertPriceChange, "NWND"), Rule(kAlertPriceChange, "ACME")});
    // The order in force is read first and the test then picks the opposite button, so the click
    // is a real change: 1 becomes 0, and another value becomes 1.
    const int orderBefore = Engine().GetBoxOrder();
    RunManager(
        [&](CAlertManager& m) {
            FlipCheck(m, 0);
            EXPECT_FALSE(m.RuleList().GetCheck(0));
        },
        false);
    EXPECT_EQ(Rules()[0].m_bEnabled, 1u);

    // Clicking Best Bid on a rule that watches the last trade adds to it, so the stored value must
    // be kAlertLastTrade | kAlertBestBid.
    onSheet = [](CAlertPropertySheet& sheet) {
        PropertyPage* page = sheet.GetPage(0);
        Click(page->GetDlgItem(IDC_AP_BEST_BID));
        return true;
    };
    RunManager(
        [&](CAlertManager& m) {
            // This manager starts again from the engine's rules, in which row 0 is still enabled
            // because the first run was cancelled. One flip therefore disables it.
            FlipCheck(m, 0);
            SelectRow(m, 1);
            Click(m.GetDlgItem(IDC_ALERT_MODIFY));
            Click(m.GetDlgItem(orderBefore == 1 ? IDC_ALERT_ORDER_RIGHT_TO_LEFT : IDC_ALERT_ORDER_LEFT_TO_RIGHT));
        },
        true);
    const std::vector<CAlertRecord> rules = Rules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].m_bEnabled, 0u);
    EXPECT_EQ(rules[1].m_bEnabled, 1u);
    EXPECT_EQ(rules[1].m_nPriceTypes, kAlertLastTrade | kAlertBestBid);
    EXPECT_EQ(Engine().GetBoxOrder(), orderBefore == 1 ? 0 : 1);
}

TEST_F(AlertManagerOverSandbox, ATargetPriceRuleThatFiresMeanwhileStaysDisarmedUnlessTheTraderChangedIt)
{
    CAlertRecord target = Rule(kAlertTargetPrice, "NWND");
    target.m_nPriceTypes = kAlertBestBid;
    target.m_Rise = Level("100", "USD");
    // The two rules are alike at the start and fire on the same change, so what differs at the end
    // comes from the trader's edit of the second one.
    CAlertRecord edited = target;
    edited.m_Issue = Selection("NWND");
    SetRules({target, edited});
    const auto fire = [&] {
        std::string error;
        // The new bid of 1234.5 is above the rise level of 100. Ask and trade are marked N, which
        // leaves the bid as the price that changed.
        ASSERT_TRUE(sandbox.Exchange().ChangeRow(
            "Issue", kNwnd,
            {{"bid_inside_price", "1234.50000"}, {"bid_change_alert", "U"}, {"ask_change_alert", "N"},
             {"trade_change", "N"}, {"bid_changed", "2026/12/14 11:07:30.00"}},
            &error))
            << error;
        // The change reaches the engine in the background. The edit must not begin before both
        // rules have been disarmed, or the test would not meet the case it is about.
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<CAlertRecord> rules = Rules();
            return rules.size() == 2 && rules[0].m_bEnabled == 0 && rules[1].m_bEnabled == 0;
        }));
    };
    onSheet = [](CAlertPropertySheet& sheet) {
        sheet.GetPage(0)->SetDlgItemText(IDC_AP_RISE, QStringLiteral("120"));
        return true;
    };
    RunManager(
        [&](CAlertManager& m) {
            ChooseKind(m, kAlertTargetPrice);
            // The manager already holds its working rules, still enabled, when the engine disarms
            // its own. Pressing OK must not copy that old state back over a rule the trader did
            // not touch.
            fire();
            SelectRow(m, 1);
            Click(m.GetDlgItem(IDC_ALERT_MODIFY));
        },
        true);
    const std::vector<CAlertRecord> rules = Rules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].m_bEnabled, 0u) << "fired and left alone: not re-armed";
    EXPECT_EQ(rules[1].m_bEnabled, 1u) << "edited by the trader: the trader's state";
    EXPECT_EQ(rules[1].m_Rise.m_strValue, QStringLiteral("120"));
}

TEST_F(AlertManagerOverSandbox, TheManagerShowsItsKindsRulesAndOrder)
{
    std::vector<CAlertRecord> rules = alert_test::RulesOfEveryKind();
    rules.push_back(Rule(kAlertPriceChange, "ACME", false));
    SetRules(rules);
    RunManager(
        [&](CAlertManager& m) {
            EXPECT_EQ(m.KindList().GetCount(), 6);
            // One Price Change rule from the common set and the disabled one added here: a
            // disabled rule is still listed.
            EXPECT_EQ(Items(m).size(), 2);
            SaveScreenshot(m.GetWidget(), QStringLiteral("alert-manager.png"));
        },
        false);
}

// "&Alerts Manager..." of the alert box's menu, which the right button opens, runs the manager over the
// box's engine with its rules.
TEST_F(AlertManagerOverSandbox, TheAlertBoxsMenuRunsTheManagerOverItsEngine)
{
    SetRules({Rule(kAlertPriceChange, "NWND"), Rule(kAlertPriceChange, "ACME")});
    Window strip;
    ASSERT_TRUE(strip.Create(QString(), QStringLiteral("strip"), WS_OVERLAPPED, RECT{0, 0, 900, 120}, nullptr, 0));
    CAlertsListWnd& box = Engine().GetBox();
    ASSERT_TRUE(list->CreateBox(1002, &strip, RECT{0, 0, 900, 2 * box.GetRowHeight()}));
    strip.ShowWindow(SW_SHOW);
    QString offered;
    const CAlertsListImpl* managed = nullptr;
    QStringList items;
    // The hook plays the trader: it answers the menu with command 1190 and cancels the dialog
    // after noting its engine and rows. The text is noted just for an enabled entry, so a greyed
    // one would leave offered empty.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind == ModalKind::PopupMenu) {
            for (QAction* action : static_cast<QMenu*>(r.widget)->actions())
                if (action->data().toUInt() == 1190 && action->isEnabled())
                    offered = action->text();
            return 1190;
        }
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        if (auto* manager = dynamic_cast<CAlertManager*>(Window::FromWidget(r.widget))) {
            managed = &manager->GetEngine();
            items = Items(*manager);
        }
        return IDCANCEL;
    });
    QTest::mouseClick(box.GetClientWidget(), Qt::RightButton, Qt::NoModifier, QPoint(300, 5));
    // The manager may open after the click has returned, so the test lets the loop run until the
    // hook has seen it. The engine's address shows that the box did not make one of its own.
    ASSERT_TRUE(WaitUntil([&] { return managed != nullptr; })) << "no manager";
    EXPECT_EQ(offered, QStringLiteral("&Alerts Manager..."));
    EXPECT_EQ(managed, &Engine());
    EXPECT_EQ(items.size(), 2);
    strip.DestroyWindow();
}

// ---- the pages, each in a sheet of its own over a manager that is not shown

class AlertPagesOverSandbox : public AlertManagerOverSandbox {
protected:
    void SetUp() override
    {
        AlertManagerOverSandbox::SetUp();
        manager = std::make_unique<CAlertManager>(&Engine());
        // The pages take their choices from the manager, which is never shown here, so its sources
        // are built by hand before a page is opened.
        manager->BuildSources();
    }
    void TearDown() override
    {
        // The sheet refers to its pages, and the page to the manager, so they go in that order and
        // before the base class destroys the engine.
        sheet.reset();
        sound.reset();
        page.reset();
        manager.reset();
        AlertManagerOverSandbox::TearDown();
    }
    template <class Page>
    Page& Open(int kind)
    {
        // A test may call Open several times. The old sheet has to go before the pages it was
        // given, and those before the rule gets its next kind.
        sheet.reset();
        sound.reset();
        page.reset();
        rule.m_nType = kind;
        auto made = std::make_unique<Page>(&rule, manager.get());
        // The page stays where it is when the unique_ptr is moved, so this reference remains
        // valid. It lasts until the next Open or TearDown.
        Page& result = *made;
        page = std::move(made);
        // The title is built from the engine's name for the kind, and the kinds count from 1, so
        // kind 1 is entry 0.
        sheet = std::make_unique<CAlertPropertySheet>(Engine().GetKinds()[kind - 1].first + QStringLiteral(" Alert"),
                                                      nullptr);
        sheet->AddPage(page.get());
        sound = std::make_unique<CAlertPageSound>(&rule, &Engine().GetSoundNames());
        sheet->AddPage(sound.get());
        // Creating the sheet may already write to rule, such as a looked-up currency, so tests
        // fill rule before calling Open. EXPECT is used because ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(sheet->Create());
        return result;
    }
    // TRUE moves the controls' contents into rule, as OK would, but leaves the sheet open so that
    // the test can still read it or take a picture.
    void Store() { ASSERT_TRUE(page->UpdateData(TRUE)); }
    void Shot(const char* file) { SaveScreenshot(sheet->GetWidget(), QString::fromLatin1(file)); }

    CAlertRecord rule;
    std::unique_ptr<CAlertManager> manager;
    std::unique_ptr<PropertyPage> page;
    std::unique_ptr<CAlertPageSound> sound;
    std::unique_ptr<CAlertPropertySheet> sheet;
};

TEST_F(AlertPagesOverSandbox, PriceChangeOpensKindTwoAsOneInstrumentAndStoresTheLastChoice)
{
    struct Case {
        const char* what;
        CItemGroup stored;
        std::function<void(PropertyPage&)> drive;
        CItemGroup expected;
        QString shownItem;  // when the page opens
    };
    // A case without drive opens the page and stores it untouched, so it shows what opening alone
    // changes. "NW" is completed to NWND, while "ZZZ" begins no known name and ends as an empty
    // choice.
    const Case cases[] = {
        {"kind 2 opens as one instrument", Selection("NWND", 2), nullptr, Selection("NWND", 0),
         QStringLiteral("NWND")},
        {"group then instrument", Selection("NWND"),
         [](PropertyPage& p) {
             Choose(p, IDC_AP_ISSUE_GROUP, QStringLiteral("Blue chips"));
             Choose(p, IDC_AP_ISSUE, QStringLiteral("ACME"));
         },
         Selection("ACME", 0), QStringLiteral("NWND")},
        {"group", Selection("NWND"), [](PropertyPage& p) { Choose(p, IDC_AP_ISSUE_GROUP, QStringLiteral("Blue chips")); },
         Selection("Blue chips", 1, {QStringLiteral("ACME"), QStringLiteral("NWND")}), QStringLiteral("NWND")},
        {"a name that begins no key", Selection("ZZZ"), nullptr, Selection("", 0), QString()},
        {"a name that begins a key", Selection("NW"), nullptr, Selection("NWND", 0), QStringLiteral("NWND")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is reset for each case, otherwise the fields stored by the case before would
        // carry over.
        rule = CAlertRecord();
        rule.m_Issue = c.stored;
        CAlertPagePriceChange& p = Open<CAlertPagePriceChange>(kAlertPriceChange);
        EXPECT_EQ(ComboText(p, IDC_AP_ISSUE), c.shownItem);
        if (c.drive)
            c.drive(p);
        Store();
        EXPECT_EQ(rule.m_Issue, c.expected);
        // Compared as std::string, since == on two char pointers would compare addresses.
        if (std::string(c.what) == "group then instrument") {
            EXPECT_EQ(p.GetDlgItemText(IDC_AP_ISSUE_NAME), QStringLiteral("Acme Industrie AG"));
        }
    }
    Shot("alert-page-price-change.png");
}

TEST_F(AlertPagesOverSandbox, TargetPriceLooksUpTheCurrencyAndLimitsItsLevels)
{
    rule.m_Issue = Selection("ACME");
    CAlertPageTargetPrice& p = Open<CAlertPageTargetPrice>(kAlertTargetPrice);
    // The currency is in the rule before Store is called: opening the page looks it up from the
    // instrument. Choosing GULD28 below replaces it at once in the same way.
    EXPECT_EQ(rule.m_Rise.m_strCurrency, QStringLiteral("EUR"));
    EXPECT_EQ(p.GetDlgItemText(IDC_AP_DROP_CURRENCY), QStringLiteral("EUR"));
    Choose(p, IDC_AP_ISSUE, QStringLiteral("GULD28"));
    EXPECT_EQ(rule.m_Drop.m_strCurrency, QStringLiteral("CHF"));
    auto* rise = qobject_cast<QLineEdit*>(p.GetDlgItem(IDC_AP_RISE)->GetWidget());
    ASSERT_NE(rise, nullptr);
    rise->setFocus();
    // The text is typed key by key so that the field's limit works on each one. Of 13 digits
    // before the point 11 are kept, and of 7 after it 5, which gives 12345678901.12345.
    QTest::keyClicks(rise, QStringLiteral("1234567890123.1234567"));
    Store();
    EXPECT_EQ(rule.m_Rise.m_strValue, QStringLiteral("12345678901.12345"));
    EXPECT_EQ(rule.m_Issue, Selection("GULD28"));
    Shot("alert-page-target-price.png");
}

TEST_F(AlertPagesOverSandbox, GainsAndLossesStartsOnBestAskAndShowsReferenceValuesOfTheLiveRow)
{
    rule.m_Issue = Selection("NWND");
    CAlertPageGainLoss& p = Open<CAlertPageGainLoss>(kAlertPriceGainLoss);
    // The rule sets no price type, yet the page opens with Best Ask checked, and Store then writes
    // that choice to the rule.
    EXPECT_TRUE(Checked(p, IDC_AP_GL_BEST_ASK));
    EXPECT_EQ(rule.m_Rise.m_strCurrency, QStringLiteral("USD"));
    Choose(p, IDC_AP_RISE_REF, QStringLiteral("Open"));
    Choose(p, IDC_AP_DROP_REF, QStringLiteral("Close"));
    const QString open = p.GetDlgItemText(IDC_AP_RISE_REF_VALUE);
    EXPECT_FALSE(open.isEmpty());
    // "Open" and "Close" are stored as different reference kinds, 3 and 4, yet show the same
    // value, so the kind cannot be told from the value.
    EXPECT_EQ(open, p.GetDlgItemText(IDC_AP_DROP_REF_VALUE)) << "both read the previous close";
    Click(p.GetDlgItem(IDC_AP_RISE_PERCENT));
    p.SetDlgItemText(IDC_AP_RISE, QStringLiteral("5"));
    Store();
    EXPECT_EQ(rule.m_nPriceTypes, kAlertBestAsk);
    EXPECT_EQ(rule.m_Rise.m_nRefKind, 3);
    EXPECT_EQ(rule.m_Drop.m_nRefKind, 4);
    EXPECT_EQ(rule.m_Rise.m_bPercent, 1);
    EXPECT_EQ(rule.m_Rise.m_strValue, QStringLiteral("5"));
    EXPECT_EQ(rule.m_Rise.m_strRefValue, rule.m_Drop.m_strRefValue);
    Shot("alert-page-gain-loss.png");
}

TEST_F(AlertPagesOverSandbox, NewsRemovesExactlyTheSelectedWordsAndTakesTheChosenTapes)
{
    // "merger" appears twice on purpose. Rows 0 and 3 are removed, so the second "merger" must
    // survive: removal goes by row and not by text.
    rule.m_Words = {QStringLiteral("merger"), QStringLiteral("split"), QStringLiteral("merger"), QStringLiteral("bond")};
    CAlertPageNews& p = Open<CAlertPageNews>(kAlertNews);
    EXPECT_TRUE(Checked(p, IDC_AP_NO_ISSUE));
    EXPECT_TRUE(Checked(p, IDC_AP_NO_FIRM));
    auto* words = qobject_cast<QListWidget*>(p.GetDlgItem(IDC_AP_WORDS)->GetWidget());
    ASSERT_NE(words, nullptr);
    user_input::ClickRow(words, 0);
    user_input::ClickRow(words, 3, Qt::ControlModifier);
    Click(p.GetDlgItem(IDC_AP_WORD_REMOVE));
    p.SetDlgItemText(IDC_AP_WORD, QStringLiteral("dividend"));
    Click(p.GetDlgItem(IDC_AP_WORD_ADD));
    EXPECT_EQ(rule.m_Words, (std::vector<QString>{QStringLiteral("split"), QStringLiteral("merger"),
                                                  QStringLiteral("dividend")}));
    // The hook acts on the group editor alone and adds the first tape on offer. Its name depends
    // on the sandbox's data, so the test compares the page's text with the stored member instead
    // of a fixed name.
    ScopedModalHook hook([](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_EDIT_GROUP))
            return std::nullopt;
        auto* editor = dynamic_cast<CAlertGroups*>(Window::FromWidget(r.widget));
        if (!editor)
            return IDCANCEL;
        user_input::ClickRow(qobject_cast<QTreeWidget*>(editor->Available().GetWidget()), 0);
        Click(editor->GetDlgItem(IDC_GRP_ADD));
        Click(editor->GetDlgItem(IDOK));
        return std::nullopt;
    });
    Click(p.GetDlgItem(IDC_AP_TAPES_EDIT));
    EXPECT_EQ(rule.m_NewsTapes.kind, 1);
    ASSERT_EQ(rule.m_NewsTapes.members.size(), 1u);
    EXPECT_EQ(p.GetDlgItemText(IDC_AP_TAPES), rule.m_NewsTapes.members[0]);
    Store();
    // The two boxes for no issue and no firm were checked when the page opened, and that state is
    // stored as kind 2 in both selections.
    EXPECT_EQ(rule.m_Issue.kind, 2);
    EXPECT_EQ(rule.m_Firm.kind, 2);
    Shot("alert-page-news.png");
}

TEST_F(AlertPagesOverSandbox, MarketMakersRulePageStoresItsCheckPeriodAndAction)
{
    CAlertPageMMRule& p = Open<CAlertPageMMRule>(kAlertMarketMakerRule);
    Click(p.GetDlgItem(IDC_AP_MM_CHECK));
    Choose(p, IDC_AP_MM_PERIOD, QStringLiteral("1 hour"));
    Click(p.GetDlgItem(IDC_AP_ACTION));
    Store();
    EXPECT_EQ(rule.m_nPriceTypes, 1u);
    // This kind keeps its period in m_nAction2, where "1 hour" is 2, and its check box in
    // m_nPriceTypes. The same fields mean other things for other kinds, so they are read together
    // with m_nType.
    EXPECT_EQ(rule.m_nAction2, 2);
    EXPECT_EQ(rule.m_nAction, 1);
    Shot("alert-page-mm-rule.png");
}

TEST_F(AlertPagesOverSandbox, AGroupMadeWithTheDotsButtonStaysInTheGlobalListWhenTheSheetIsCancelled)
{
    rule.m_Firm = Selection("ALFA");
    CAlertPageFirmActivity& p = Open<CAlertPageFirmActivity>(kAlertFirmActivity);
    const std::size_t before = g_IssueGroup.size();
    // The dialogs nest: the page's button opens the group selection, whose New button leads to the
    // name dialog and the group editor. The hook is called again for each while the outer click is
    // still running.
    ScopedModalHook hook([](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        Window* window = Window::FromWidget(r.widget);
        // The name dialog is accepted with the name it offers. The group editor is worked further,
        // because the new group needs a member.
        if (r.id == static_cast<int>(IDD_GROUP_NAME))
            return IDOK;
        if (auto* editor = dynamic_cast<CAlertGroups*>(window)) {
            user_input::ClickRow(qobject_cast<QTreeWidget*>(editor->Available().GetWidget()), 0);
            Click(editor->GetDlgItem(IDC_GRP_ADD));
            Click(editor->GetDlgItem(IDOK));
            return std::nullopt;
        }
        if (dynamic_cast<CAlertSelectGroup*>(window)) {
            Click(window->GetDlgItem(IDC_GRP_NEW));
            Click(window->GetDlgItem(IDOK));
            return std::nullopt;
        }
        return std::nullopt;
    });
    Click(p.GetDlgItem(IDC_AP_ISSUE_GROUPS));
    ClickSheetButton(*sheet, IDCANCEL);
    // The group joins the global list when its own dialogs are accepted, so cancelling the rule
    // sheet afterwards does not take it back.
    EXPECT_EQ(g_IssueGroup.size(), before + 1);
}

TEST_F(AlertPagesOverSandbox, FirmActivityStoresItsChoicesActionsAndActivities)
{
    rule.m_Firm = Selection("BETA");
    // The rule opens with kind 2 and no name, so choosing NWND below has to replace both the name
    // and the kind.
    rule.m_Issue = Selection("", 2);
    CAlertPageFirmActivity& p = Open<CAlertPageFirmActivity>(kAlertFirmActivity);
    EXPECT_EQ(ComboText(p, IDC_AP_FIRM), QStringLiteral("BETA"));
    Click(p.GetDlgItem(IDC_AP_ADD_QUOTE));
    Click(p.GetDlgItem(IDC_AP_VOLUME_DOWN));
    Click(p.GetDlgItem(IDC_AP_ACTION2_REPORT));
    Choose(p, IDC_AP_ISSUE, QStringLiteral("NWND"));
    Store();
    // The activities are bits: the added quote gives 1 and the lower volume 32, together 33. The
    // second action goes to m_nAction2 and does not touch them.
    EXPECT_EQ(rule.m_nActivity, 1u | 32u);
    EXPECT_EQ(rule.m_nAction2, 2);
    EXPECT_EQ(rule.m_Issue, Selection("NWND"));
    EXPECT_EQ(rule.m_Firm, Selection("BETA"));
    Shot("alert-page-firm-activity.png");
}

}  // namespace alert_manager_test
