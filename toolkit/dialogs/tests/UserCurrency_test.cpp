// The view-currency menu over the payment currencies and the user-defined currency, the user-currency
// dialog and its reminder, against the sandbox exchange.
#include "toolkit/tests/ColorSchemeTestSupport.h"
#include "toolkit/tests/ToolkitBaseSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/dialogs/UserCurrDlg.h"
#include "toolkit/dialogs/UserDefCurrReminder.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/WholeTable.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QTest>

#include <stdexcept>

#include <utility>
#include <vector>

namespace {

using toolkit_base_test::HostWindow;
using toolkit_base_test::TestWnd;

using MenuItems = std::vector<std::pair<UINT, QString>>;

// Turns a menu into pairs of command and text, so that whole menus can be compared in one
// expectation. Separators have no text of their own and appear as "-".
MenuItems CurrencyItemsOf(const Menu& menu)
{
    MenuItems items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        // By position, because several separators share one id and a lookup by command could not
        // tell them apart.
        const bool separator = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR;
        items.emplace_back(menu.GetMenuItemID(i),
                           separator ? QStringLiteral("-") : menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
    }
    return items;
}

MenuItems CurrencyItems(std::vector<const char*> codes, UINT first = IDC_RATEFIRST)
{
    // The ids run on from `first` in the order of the codes, as the menu gives them out. In the
    // cases below EUR, GBP and USD get 40016, 40017 and 40018.
    MenuItems items;
    for (const char* code : codes)
        items.emplace_back(first++, QString::fromLatin1(code) + QStringLiteral(" Mode"));
    return items;
}

MenuItems Join(MenuItems a, const MenuItems& b)
{
    // The first list is taken by value and extended, so shared constants such as kUserEntry stay
    // unchanged.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const MenuItems kUserEntry = {{IDC_SEPARATOR, QStringLiteral("-")},
                              {IDC_USERDEFCURR, QStringLiteral("User Defined Currency...")}};
const MenuItems kSeparator = {{IDC_SEPARATOR, QStringLiteral("-")}};

// The sandbox's currencies in the process's tables, a linked window group in a host that is the main
// window, and the colour scheme.
class UserCurrency : public ColorSchemeTest {
protected:
    void SetUp() override
    {
        ColorSchemeTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses what was not set up.
        if (HasFatalFailure())
            return;
        // Drops the user currency held in memory, which would otherwise carry over from an earlier
        // test.
        ForgetUserCurrency();
        currencies = std::make_unique<WholeTable<CCurrencyDataObject>>(TheStreamRegistry());
        base = std::make_unique<WholeTable<CBaseCurrencyDataObject>>(TheStreamRegistry());
        payment = std::make_unique<WholeTable<CPaymentCurrencyDataObject>>(TheStreamRegistry());
        // The tables fill from the exchange after they are made; the global pointers are set only
        // once all three are synchronised.
        ASSERT_TRUE(currencies->WaitSynchronized(20000));
        ASSERT_TRUE(base->WaitSynchronized(20000));
        ASSERT_TRUE(payment->WaitSynchronized(20000));
        // These globals only point at the tables. The fixture owns them, so TearDown must clear
        // the pointers before it frees the tables.
        g_pCurrencyDataObject = currencies.get();
        g_pBaseCurrencyDataObject = base.get();
        g_pPaymentCurrencyDataObject = payment.get();
        ASSERT_TRUE(host.CreateHost());
        app_->m_pMainWnd = &host;
    }
    void TearDown() override
    {
        // Windows go first, then the global pointers, then the tables, so that nothing still
        // reachable refers to a freed table.
        host.DestroyWindow();
        app_->m_pMainWnd = nullptr;
        // A hook set by a test refers to that test's local variables and must not remain after it.
        SetUserCurrencyStatusHook({});
        g_pCurrencyDataObject = nullptr;
        g_pBaseCurrencyDataObject = nullptr;
        g_pPaymentCurrencyDataObject = nullptr;
        payment.reset();
        base.reset();
        currencies.reset();
        ColorSchemeTest::TearDown();
        ForgetUserCurrency();
    }

    // Waits until the payment list holds n currencies.
    bool PaymentCount(int n)
    {
        return WaitUntil([&] {
            // The count is read under the table's lock, since updates from the exchange may arrive
            // while the test polls.
            TableLock lock(payment->Lock());
            return payment->GetCount() == n;
        });
    }

    MenuItems Append(int flags, ViewRateItems& items)
    {
        // The menu lives only for this call; what it held is returned as a copy, while the caller
        // keeps `items` to translate commands afterwards.
        Menu menu;
        menu.CreatePopupMenu();
        EXPECT_EQ(AppendViewCurrencyMenu(items, flags, menu), 1);
        return CurrencyItemsOf(menu);
    }

    std::unique_ptr<CCurrencyDataObject> currencies;
    std::unique_ptr<CBaseCurrencyDataObject> base;
    std::unique_ptr<CPaymentCurrencyDataObject> payment;
    HostWindow host;
};

TEST_F(UserCurrency, TheMenuListsThePaymentCurrenciesThenTheUsersOwn)
{
    std::string error;
    ASSERT_TRUE(sandbox.Exchange().DeleteRow("Registry", 4, &error)) << error;  // CHF
    // The deletion reaches the payment list later, so the menus are built only after the four
    // currencies have become three.
    ASSERT_TRUE(PaymentCount(3));
    // Shows where the user's currency lands. A code of its own follows the three listed ones as
    // 40019. A listed code such as GBP keeps its place and command, 40017, and gains the rate in
    // its text. A reserved code such as EUR adds nothing, although a rate is set. Flags 0x81 leave
    // just the entry that opens the dialog, and 0x08 appends nothing.
    const struct {
        const char* name;
        const char* code;
        const char* rate;
        const char* curr;
        int flags;
        MenuItems shown;
    } cases[] = {
        {"no user currency", "", "", "USD", 0x01, Join(Join(kUserEntry, kSeparator), CurrencyItems({"EUR", "GBP", "USD"}))},
        {"a reserved code", "EUR", "2", "USD", 0x01,
         Join(Join(kUserEntry, kSeparator), CurrencyItems({"EUR", "GBP", "USD"}))},
        {"a code of its own", "XYZ", "0.25", "EUR", 0x01,
         Join(Join(Join(kUserEntry, kSeparator), CurrencyItems({"EUR", "GBP", "USD"})),
              {{40019, QStringLiteral("XYZ Mode (0.25 EUR)")}})},
        {"a listed code", "GBP", "0.8", "EUR", 0x01,
         Join(Join(Join(Join(kUserEntry, kSeparator), CurrencyItems({"EUR"})),
                   {{40017, QStringLiteral("GBP Mode (0.8 USD)")}}),
              CurrencyItems({"USD"}, 40018))},
        {"no currencies", "XYZ", "0.25", "EUR", 0x81, kUserEntry},
        {"not adding", "XYZ", "0.25", "EUR", 0x08, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUserCurrency(QString::fromLatin1(c.code), QString::fromLatin1(c.rate), QString::fromLatin1(c.curr));
        ViewRateItems items;
        EXPECT_EQ(Append(c.flags, items), c.shown);
        // Each offered command must translate back to its currency code, which is how a menu
        // choice finds its currency.
        for (const ViewRateItem& item : items)
            EXPECT_EQ(GetViewCurrencyForCommand(static_cast<UINT>(item.commandId), items), item.code);
        // At most four items are listed here, so the last command is not given out and translates
        // to an empty code.
        EXPECT_EQ(GetViewCurrencyForCommand(IDC_RATELAST, items), QString());
    }
}

TEST_F(UserCurrency, TwentyPaymentCurrenciesLeaveTheLastCommandToTheUsersOwn)
{
    // Adds C01 to C16 to the sandbox's four currencies, which makes twenty.
    for (int i = 1; i <= 16; ++i)
        InsertCurrency(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), "1.5");
    ASSERT_TRUE(PaymentCount(20));
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("0.25"), QStringLiteral("EUR"));
    ViewRateItems items;
    const MenuItems shown = Append(0x01, items);
    // There are twenty commands for twenty-one candidates. The user's currency takes the last one,
    // so nineteen payment currencies are listed.
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.front().commandId, static_cast<int>(IDC_RATEFIRST));
    EXPECT_EQ(items.back().commandId, static_cast<int>(IDC_RATELAST));
    EXPECT_EQ(items.back().code, QStringLiteral("XYZ"));
    EXPECT_EQ(shown.back(), (std::pair<UINT, QString>{IDC_RATELAST, QStringLiteral("XYZ Mode (0.25 EUR)")}));

    InsertCurrency("C17", "1.5");
    ASSERT_TRUE(PaymentCount(21));
    SetUserCurrency({}, {}, QStringLiteral("USD"));
    // Without a user currency the payment currencies may use all twenty commands. The 23 entries
    // are these twenty, one separator and the two of the user entry; the twenty-first currency is
    // left out.
    EXPECT_EQ(Append(0x01, items).size(), 23u) << "twenty currencies at most";
    EXPECT_EQ(items.back().commandId, static_cast<int>(IDC_RATELAST));
}

TEST_F(UserCurrency, OpeningAndClosingTheMainMenuTwiceLeavesNoItemBehind)
{
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("0.25"), QStringLiteral("EUR"));
    Menu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 512, QStringLiteral("&User Currency..."));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 57665, QStringLiteral("E&xit"));
    // The state that each closing must restore exactly, including the menu's own separator.
    const MenuItems before = CurrencyItemsOf(menu);
    ViewRateItems items;
    for (int round = 0; round < 2; ++round) {
        AppendViewCurrencyMenu(items, 0x01, menu);
        const MenuItems open = CurrencyItemsOf(menu);
        // Two for the user entry, one separator and five currencies: CHF, EUR, GBP, USD and XYZ.
        EXPECT_EQ(open.size(), before.size() + 2 + 1 + 5) << "round " << round;
        // Flag 0x02 takes the appended entries away again. The second round uses the same `items`,
        // so leftovers from the first would show in the counts.
        AppendViewCurrencyMenu(items, 0x02, menu);
        EXPECT_EQ(CurrencyItemsOf(menu), before) << "round " << round;
    }
    AppendViewCurrencyMenu(items, 0x01, menu);
    // Flag 0x04 disables the entries already in the menu, and 0x08 below enables them again
    // without adding any.
    AppendViewCurrencyMenu(items, 0x04, menu);
    EXPECT_NE(menu.GetMenuState(IDC_RATEFIRST, MF_BYCOMMAND) & MF_DISABLED, 0u);
    EXPECT_NE(menu.GetMenuState(IDC_USERDEFCURR, MF_BYCOMMAND) & MF_DISABLED, 0u);
    // Removes the disabled bit from the mask, so the check is that the entry is disabled without
    // being greyed.
    EXPECT_EQ(menu.GetMenuState(IDC_RATEFIRST, MF_BYCOMMAND) & MF_GRAYED & ~MF_DISABLED, 0u);
    AppendViewCurrencyMenu(items, 0x08, menu);
    EXPECT_EQ(menu.GetMenuState(IDC_RATEFIRST, MF_BYCOMMAND) & MF_DISABLED, 0u);
}

TEST_F(UserCurrency, ALinkedWindowsMenuChoosesItsCurrencyAndMarksIt)
{
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("0.25"), QStringLiteral("EUR"));
    // The window in a main window that routes the menu's commands to the active window, as the shell's.
    toolkit_base_test::RoutingFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    // The frame takes over as main window for this test, so that commands chosen in the menu are
    // routed to the active window inside it.
    app_->m_pMainWnd = &frame;
    frame.ShowWindow(SW_SHOW);
    frame.GetWidget()->activateWindow();
    // The command goes to the active window, so activation has to be complete before anything is
    // chosen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetWidget()));
    TestWnd window(FE_VIEWRATE);
    ASSERT_TRUE(window.CreateChild(&frame));
    Menu menu;
    menu.CreatePopupMenu();
    // The message carries the menu in its first parameter and the append flags in its second; 1
    // says the window built the menu.
    ASSERT_EQ(window.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&menu), 0x01), 1);
    const MenuItems shown = CurrencyItemsOf(menu);
    ASSERT_FALSE(shown.empty());
    // CHF is still listed here, so the four payment currencies take 40016 to 40019 and the user's
    // own gets 40020.
    EXPECT_EQ(shown.back(), (std::pair<UINT, QString>{40020, QStringLiteral("XYZ Mode (0.25 EUR)")}));

    // The user's currency chosen from the window's context menu.
    ASSERT_TRUE(user_input::RightClick(window, QPoint(5, 5), 40020));
    // The choice is carried out through the message routing, so its effect is waited for.
    EXPECT_TRUE(WaitUntil([&] { return window.Code() == QStringLiteral("XYZ"); }));
    // The user's rate says that one XYZ is 0.25 EUR; the window keeps the inverse, 1 / 0.25 = 4,
    // for converting amounts into XYZ.
    EXPECT_DOUBLE_EQ(window.GetViewRate().rate, 4.0) << "amounts convert through the user's rate";
    EXPECT_EQ(window.GetViewRate().base_currency, QStringLiteral("EUR"));
    // Asks the window how it would mark a command, as an opening menu does. A command that nobody
    // marks counts as not chosen.
    const auto radio = [&](UINT id) {
        CmdUI ui(id);
        ui.DoUpdate(&window, false);
        return ui.Radio().value_or(false);
    };
    EXPECT_TRUE(radio(40020));
    EXPECT_FALSE(radio(40017));
    // 40017 is EUR in this menu. Choosing it must move the mark, not add a second one.
    ASSERT_TRUE(user_input::RightClick(window, QPoint(5, 5), 40017));
    EXPECT_TRUE(WaitUntil([&] { return window.Code() == QStringLiteral("EUR"); }));
    EXPECT_TRUE(radio(40017));
    EXPECT_FALSE(radio(40020));

    window.SetMenuFlags(0x80);
    Menu plain;
    plain.CreatePopupMenu();
    window.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&plain), 0x01);
    // The window combines its own flag 0x80 with the 0x01 of the message, which gives the same
    // result as 0x81 in the menu cases above.
    EXPECT_EQ(CurrencyItemsOf(plain), kUserEntry) << "menu flags 0x80: the user entry only";
    window.DestroyWindow();
    // The main window pointer goes back to the host before the frame is destroyed, so it does not
    // point at a dead window.
    app_->m_pMainWnd = &host;
    frame.DestroyWindow();
}

// --- the dialog

// Runs the user-currency dialog; the driver works its controls.
void RunUserCurrencyDialog(Window* owner, const std::function<void(Dialog&)>& drive)
{
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // Other requests, such as the warning box for a wrong code, are passed on without an
        // answer.
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_USERCURR))
            return std::nullopt;
        auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
        if (!dialog) {
            ADD_FAILURE() << "no dialog";
            // Cancelling lets the test report its failure and end, instead of leaving the dialog
            // waiting for input.
            return IDCANCEL;
        }
        drive(*dialog);
        // The driver has pressed a button by now, so the dialog ends by its own handling, which is
        // what the tests want to see.
        return std::nullopt;
    });
    OpenUserCurrencyDialog(owner);
}

void Press(Dialog& dialog, int id)
{
    user_input::ClickButton(dialog.GetDlgItem(id));
}

ComboBox& CurrencyCombo(Dialog& dialog)
{
    auto* combo = dynamic_cast<ComboBox*>(dialog.GetDlgItem(IDC_USERCURR_CURR));
    // The function returns a reference and has no way to say "none", so a missing combo is raised
    // as an exception.
    if (!combo)
        throw std::logic_error("no currency combo");
    return *combo;
}

QStringList CurrencyItemsOf(const ComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.GetCount(); ++i)
        items << combo.GetLBText(i);
    return items;
}

// The user clicks into the combo: it takes the focus and fills from the currency list.
ComboBox& FocusCurrencies(Dialog& dialog)
{
    ComboBox& combo = CurrencyCombo(dialog);
    dialog.GetWidget()->activateWindow();
    combo.SetFocus();
    // Before it has the focus the combo holds just the kept reference currency; more than one item
    // shows that the list has arrived.
    EXPECT_TRUE(WaitUntil([&] { return combo.GetCount() > 1; })) << "filled when focused";
    return combo;
}

void Enter(Dialog& dialog, const char* code, const char* rate, const char* curr, bool remind)
{
    dialog.SetDlgItemText(IDC_USERCURR_CODE, QString::fromLatin1(code));
    dialog.SetDlgItemText(IDC_USERCURR_RATE, QString::fromLatin1(rate));
    // The combo must be filled before a selection is made, since until then any currency but the
    // kept one would not be found.
    ComboBox& combo = FocusCurrencies(dialog);
    // Searches from the start of the list; a negative result means the code is not there. The
    // ASSERT leaves just this helper, so the calling test goes on.
    ASSERT_GE(combo.SelectString(-1, QString::fromLatin1(curr)), 0) << curr;
    dialog.CheckDlgButton(IDC_REMIND, remind ? BST_CHECKED : BST_UNCHECKED);
}

void Shoot(Window& window, const char* name)
{
    SaveScreenshot(window.GetWidget(), QString::fromLatin1(name));
}

// Counts WM_FE_INITVIEWRATE.
class InitCounter : public TestWnd {
public:
    InitCounter() : TestWnd(FE_VIEWRATE)
    {
        // Takes the message over to count it, then passes it to the usual handler, so the window
        // still behaves as a linked window.
        MapMessage(WM_FE_INITVIEWRATE, [this](WPARAM w, LPARAM l) -> LRESULT {
            ++inits;
            return OnInitViewRate(w, l);
        });
    }
    int inits = 0;
};

TEST_F(UserCurrency, TheDialogDefinesTheCurrencyForEveryLinkedWindowAndTheNextRun)
{
    CAppColorTable& scheme = MakeScheme();
    CColorTable::FolderList& folders = scheme.m_CurrentFolders;
    CAppColorTable::CCurrencyColorsFolder& colours = Currencies(folders);
    // One window is a child of the host and the other a child of that window, so the counts show
    // whether notices reach nested windows too.
    InitCounter outer;
    ASSERT_TRUE(outer.CreateChild(&host, RECT{0, 0, 300, 200}));
    InitCounter inner;
    ASSERT_TRUE(inner.CreateChild(&outer));
    std::vector<QString> removedFromStatus;
    // Collects the codes that the dialog asks the status display to drop. The list must outlive
    // the hook, which TearDown clears.
    SetUserCurrencyStatusHook([&](const QString& code) { removedFromStatus.push_back(code); });

    RunUserCurrencyDialog(&host, [&](Dialog& dialog) {
        EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("User Defined Currency"));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_USERCURR_DATE), QString()) << "no date yet";
        ComboBox& combo = CurrencyCombo(dialog);
        // The list is not read until the combo gets the focus, so the reference currency in use is
        // the single item at first.
        EXPECT_EQ(CurrencyItemsOf(combo), QStringList{QStringLiteral("USD")}) << "the kept reference currency until focused";
        EXPECT_EQ(combo.GetWindowText(), QStringLiteral("USD"));
        FocusCurrencies(dialog);
        EXPECT_EQ(CurrencyItemsOf(combo),
                  (QStringList{QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("USD")}))
            << "the payment currencies: no PCT, no blank 'any' item";
        EXPECT_EQ(combo.GetWindowText(), QStringLiteral("USD")) << "the kept one stays chosen";
        Enter(dialog, "XYZ", "0.25", "EUR", true);
        Shoot(dialog, "user-currency.png");
        const QStringList shown = ShownTexts(dialog.GetWidget());
        for (const char* text : {"User Defined Currency", "XYZ", "0.25", "EUR"})
            EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
        Press(dialog, IDOK);
    });
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XYZ"));
    // One notice goes out for each changed value: the code from empty to XYZ, the rate from empty
    // to 0.25 and the reference from USD to EUR.
    EXPECT_EQ(outer.inits, 3) << "code, rate and reference changed";
    EXPECT_EQ(inner.inits, 3);
    // There was no user currency before, so there is no old code to take out of the status
    // display.
    EXPECT_TRUE(removedFromStatus.empty());
    ASSERT_NE(colours.FindColorByName(QStringLiteral("XYZ")), nullptr);
    EXPECT_EQ(colours.FindColorByName(QStringLiteral("XYZ"))->m_crValue, kUserCurrencyColor);
    CurRate xyz(QStringLiteral("XYZ"));
    // The lookup must report success before its rate means anything. The rate is the inverse of
    // the one typed: 1 / 0.25 = 4.
    ASSERT_EQ(xyz.Lookup(), 1);
    EXPECT_DOUBLE_EQ(xyz.rate, 4.0);
    Menu menu;
    menu.CreatePopupMenu();
    inner.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&menu), 0x01);
    EXPECT_EQ(CurrencyItemsOf(menu).back().second, QStringLiteral("XYZ Mode (0.25 EUR)"));

    // Only the code changes: one notice; XYZ's colour and status entry go, ABC's colour comes.
    RunUserCurrencyDialog(&host, [&](Dialog& dialog) {
        EXPECT_FALSE(dialog.GetDlgItemText(IDC_USERCURR_DATE).isEmpty()) << "the date it was entered";
        EXPECT_EQ(dialog.GetDlgItemText(IDC_USERCURR_RATE), QStringLiteral("0.25"));
        dialog.SetDlgItemText(IDC_USERCURR_CODE, QStringLiteral("ABC"));
        Press(dialog, IDOK);
    });
    // Three notices from the first run and one from this, since rate and reference were confirmed
    // unchanged.
    EXPECT_EQ(outer.inits, 4);
    // The old code is the one reported, so that the display can drop the entry for the currency
    // that was replaced.
    EXPECT_EQ(removedFromStatus, std::vector<QString>{QStringLiteral("XYZ")});
    EXPECT_EQ(colours.FindColorByName(QStringLiteral("XYZ")), nullptr);
    ASSERT_NE(colours.FindColorByName(QStringLiteral("ABC")), nullptr);
    EXPECT_EQ(colours.FindColorByName(QStringLiteral("ABC"))->m_crValue, kUserCurrencyColor);

    // The next run reads what was written.
    const std::string profile = Profile().toStdString();
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "Code", "", profile), "ABC");
    EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "Rate", "", profile), "0.25");
    EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "Curr", "", profile), "EUR");
    EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "fRemind", "", profile), "1");
    Moment written{};
    ASSERT_TRUE(GetUserCurrencyDate(written));
    // Empties the values in memory, so the getters below have to read the profile as a newly
    // started program would.
    ForgetUserCurrency();
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("ABC"));
    EXPECT_EQ(GetUserCurrencyCurr(), QStringLiteral("EUR"));
    EXPECT_TRUE(GetUserCurrencyRemind());
    Moment read{};
    ASSERT_TRUE(GetUserCurrencyDate(read));
    // Compared down to the second, since the profile's date carries no finer part.
    EXPECT_EQ(CompareMomentsToUnit(read, written, kMomentSeconds), 0);
    DeleteScheme();
}

TEST_F(UserCurrency, TheCurrencyComboFollowsTheLiveListWhileItHasTheFocus)
{
    // GBP is kept, so the EUR chosen below is a real change and cannot be mistaken for the
    // original value after a refill.
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("0.25"), QStringLiteral("GBP"));
    RunUserCurrencyDialog(&host, [&](Dialog& dialog) {
        ComboBox& combo = FocusCurrencies(dialog);
        ASSERT_GE(combo.SelectString(-1, QStringLiteral("EUR")), 0);
        InsertCurrency("QQA", "2.5");
        // The list follows the exchange while the dialog is open, so both the insertion and the
        // deletion are waited for.
        EXPECT_TRUE(WaitUntil([&] { return CurrencyItemsOf(combo).contains(QStringLiteral("QQA")); }))
            << CurrencyItemsOf(combo).join(u',').toStdString();
        std::string error;
        ASSERT_TRUE(sandbox.Exchange().DeleteRow("Registry", 4, &error)) << error;  // CHF
        EXPECT_TRUE(WaitUntil([&] { return !CurrencyItemsOf(combo).contains(QStringLiteral("CHF")); }))
            << CurrencyItemsOf(combo).join(u',').toStdString();
        EXPECT_FALSE(CurrencyItemsOf(combo).contains(QStringLiteral("PCT")));
        // The list was refilled at least twice since EUR was picked, once with a new item and once
        // without CHF, and the choice must not fall back to GBP.
        EXPECT_EQ(combo.GetWindowText(), QStringLiteral("EUR")) << "the choice survives the refills";
        Press(dialog, IDOK);
    });
    EXPECT_EQ(GetUserCurrencyCurr(), QStringLiteral("EUR"));
}

TEST_F(UserCurrency, TheRateIsTypedGroupedInTheUsersLocaleAndKeptWithoutGrouping)
{
    // The locale decides the grouping, but the point stays the decimal mark. In the German case
    // the typed comma is dropped, so "98765,4321" becomes the whole number 987654321. The last
    // case types twelve integer and six fraction digits: the twelfth, 2, and the sixth, 6, are
    // refused, which leaves 12345678901.12345.
    const struct {
        QLocale locale;
        const char* kept;
        const char* shown;   // the kept rate as the dialog opens
        const char* keys;    // typed into the emptied edit
        const char* typed;   // what the edit shows then
        const char* stored;  // [UserDefCurr] Rate
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1234.5", "1,234.5", "98765.4321", "98,765.4321", "98765.4321"},
        {QLocale(QLocale::German, QLocale::Germany), "1234.5", "1 234.5", "98765,4321", "987 654 321", "987654321"},
        {QLocale(QLocale::German, QLocale::Germany), "0.25", "0.25", "2.75", "2.75", "2.75"},
        // At most 11 integer and 5 fraction digits: further digits are refused.
        {QLocale(QLocale::English, QLocale::UnitedStates), "", "", "123456789012.123456", "12,345,678,901.12345",
         "12345678901.12345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before the dialog opens, so that the kept rate is already shown in this locale's
        // grouping.
        QLocale::setDefault(c.locale);
        SetUserCurrency(QStringLiteral("XYZ"), QString::fromLatin1(c.kept), QStringLiteral("EUR"));
        RunUserCurrencyDialog(&host, [&](Dialog& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(IDC_USERCURR_RATE), QString::fromUtf8(c.shown));
            Window* rate = dialog.GetDlgItem(IDC_USERCURR_RATE);
            ASSERT_NE(rate, nullptr);
            // The shown rate is removed first, so the result comes from the typed keys alone.
            rate->SetWindowText(QString());
            rate->SetFocus();
            // Real key presses, one after another, so grouping and refusals are applied while
            // typing, as for a user.
            QTest::keyClicks(rate->GetWidget(), QString::fromLatin1(c.keys));
            EXPECT_EQ(dialog.GetDlgItemText(IDC_USERCURR_RATE), QString::fromUtf8(c.typed));
            Press(dialog, IDOK);
        });
        // What is kept has no group marks, both in memory and in the profile, so it reads the same
        // under another locale.
        EXPECT_EQ(GetUserCurrencyRate(), QString::fromLatin1(c.stored));
        EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "Rate", "", Profile().toStdString()), c.stored);
    }
    // The default locale belongs to the whole process and would otherwise stay German or change
    // with the order of the cases for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(UserCurrency, ReservedCodesAreRefusedAndBlanksAreKeptButNotColoured)
{
    CAppColorTable& scheme = MakeScheme();
    CAppColorTable::CCurrencyColorsFolder& colours = Currencies(scheme.m_CurrentFolders);
    // Set in memory without going through the dialog, so the profile has no code yet; the check
    // after the loop relies on that.
    SetUserCurrency(QStringLiteral("XQZ"), QStringLiteral("3"), QStringLiteral("USD"));
    for (const char* reserved : {"PCT", "USD", "RUR", "EUR"}) {
        SCOPED_TRACE(reserved);
        BoxRecorder boxes;
        bool stayedOpen = false;
        RunUserCurrencyDialog(&host, [&](Dialog& dialog) {
            dialog.SetDlgItemText(IDC_USERCURR_CODE, QString::fromLatin1(reserved));
            Press(dialog, IDOK);
            // Read inside the driver, since the dialog is gone once the run returns.
            stayedOpen = dialog.IsWindowVisible();
            EXPECT_EQ(dialog.GetDlgItemText(IDC_USERCURR_CODE), QString()) << "the code is emptied";
            // The refused OK leaves the dialog open, so it has to be cancelled for the modal run
            // to end.
            Press(dialog, IDCANCEL);
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Incorrect currency code"));
        EXPECT_NE(boxes.boxes[0].type & MB_ICONWARNING, 0u);
        EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XQZ")) << "the currency in use stays";
    }
    // The default "<absent>" tells a missing key from an empty one: neither the refused codes nor
    // the cancelled dialogs wrote anything.
    EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "Code", "<absent>", Profile().toStdString()), "<absent>");

    RunUserCurrencyDialog(&host, [&](Dialog& dialog) {
        dialog.SetDlgItemText(IDC_USERCURR_CODE, QStringLiteral(" XY"));
        Press(dialog, IDOK);
    });
    // The stored record keeps the leading blank, while GetUserCurrencyCode returns the code
    // trimmed. The colour is filed under the trimmed form.
    EXPECT_EQ(GetUserCurrency().code, QStringLiteral(" XY")) << "kept as typed";
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XY"));
    EXPECT_NE(colours.FindColorByName(QStringLiteral("XY")), nullptr) << "coloured trimmed";
    EXPECT_EQ(colours.FindColorByName(QStringLiteral(" XY")), nullptr);
    ForgetUserCurrency();
    EXPECT_EQ(GetUserCurrencyCode(), QStringLiteral("XY")) << "read back from the settings";
    DeleteScheme();
}

TEST_F(UserCurrency, TheReminderWritesItsCheckBoxAndUpdateOpensTheDialog)
{
    WriteProfile("[UserDefCurr]\nCode=XYZ\nRate=0.25\nCurr=EUR\nfRemind=1\nDate=2026-01-31T23:59:00\n");
    // The profile was written behind the program's back, so the values in memory must go before it
    // is read.
    ForgetUserCurrency();
    // The day decides, not the hours passed: 61 seconds after the stored date is due because
    // midnight lies between, while 59 seconds after it, still on 31 January, is not.
    EXPECT_TRUE(IsUserCurrencyReminderDue(Moment{2026, 2, 1, 0, 0, 1, 0})) << "across the month end";
    EXPECT_FALSE(IsUserCurrencyReminderDue(Moment{2026, 1, 31, 23, 59, 59, 0}));

    {
        CUserDefCurrReminder reminder;
        ASSERT_TRUE(reminder.CreateReminder(&host));
        EXPECT_TRUE(reminder.GetDlgItemText(IDC_REMINDER_TEXT)
                        .startsWith(QStringLiteral("Currency rate for the user defined currency XYZ may be out of date.")));
        EXPECT_EQ(reminder.IsDlgButtonChecked(IDC_REMIND), static_cast<UINT>(BST_CHECKED));
        Shoot(reminder, "user-currency-reminder.png");
        EXPECT_TRUE(ShownTexts(reminder.GetWidget()).contains(reminder.GetDlgItemText(IDC_REMINDER_TEXT)));
        // The box is cleared and the reminder closed without updating; the setting must be written
        // on this way out too.
        reminder.CheckDlgButton(IDC_REMIND, BST_UNCHECKED);
        Press(reminder, IDCANCEL);
        EXPECT_FALSE(reminder.GetSafeHwnd()) << "Continue closes it";
    }
    EXPECT_FALSE(GetUserCurrencyRemind());
    EXPECT_EQ(GetPrivateProfileString("UserDefCurr", "fRemind", "", Profile().toStdString()), "0");
    // The same moment that was due above; with the reminder switched off, the date no longer
    // counts.
    EXPECT_FALSE(IsUserCurrencyReminderDue(Moment{2026, 2, 1, 0, 0, 1, 0}));

    // The first reminder stored 0, so it is switched on again to give the second one a checked
    // box.
    SaveUserCurrencyRemind(true);
    CUserDefCurrReminder reminder;
    ASSERT_TRUE(reminder.CreateReminder(&host));
    bool opened = false;
    {
        // Answers the user-currency dialog with Cancel as soon as it is asked for, so this test
        // sees that it opens without changing the currency.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_USERCURR))
                return std::nullopt;
            opened = true;
            return IDCANCEL;
        });
        Press(reminder, IDOK);
    }
    EXPECT_TRUE(opened) << "Update opens the user-currency dialog";
    EXPECT_FALSE(reminder.GetSafeHwnd());
    // The box was left checked, so going through Update keeps the reminder on, even though the
    // dialog it opened was cancelled.
    EXPECT_TRUE(GetUserCurrencyRemind());
}

}  // namespace
