#pragma once
// The Repo Report page over the sandbox, offscreen: the tables it reads, a window to hold it, a page
// whose transaction the test scripts or lets go to the sandbox, and the trader's hands on its controls.
#include "trades/RepoReportDlg.h"
#include "trades/tests/TradePageTestSupport.h"

#include "tables/Asset.h"
#include "tables/Bond.h"

#include <QLineEdit>

#include <functional>

namespace trade_dlg_test {

// A page whose transaction is answered by the test: each action is noted and succeeds unless told.
class ScriptedRepoDlg : public CRepoReportDlg {
public:
    using CRepoReportDlg::CRepoReportDlg;
    using CRepoReportDlg::PushControls;
    // Answers the wait for the refiltered instrument list in the page's place when set.
    std::function<bool(std::uint32_t)> waitHook;
    std::vector<char> sent;
    bool succeed = true;
    // The report goes to the sandbox as the page sends it.
    bool real = false;
    // The moment the last send's reply wrote, before the watched report refills the page.
    QString replyMoment;

    BOOL DoTransaction(int action) override
    {
        sent.push_back(static_cast<char>(action));
        if (real) {
            const BOOL ok = CRepoReportDlg::DoTransaction(action);
            replyMoment = Model().f.moment;
            return ok;
        }
        if (!succeed)
            Model().f.statusLine = QStringLiteral("Refused by the exchange");
        return succeed ? TRUE : FALSE;
    }
    bool WaitForInstruments(std::uint32_t milliseconds) override
    {
        return waitHook ? waitHook(milliseconds) : CRepoReportDlg::WaitForInstruments(milliseconds);
    }
};

class RepoReportDlgTest : public TradeDlgTest {
protected:
    void SetUp() override
    {
        TradeDlgTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        quote_test::TestClock() = Moment{2026, 12, 15, 10, 10, 0, 0};
        assets = std::make_unique<WholeTable<CAssetMyFirmDataObject>>(registry);
        bonds = std::make_unique<WholeTable<CAdminBondDataObject>>(registry);
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{assets.get(), bonds.get()})
            if (t->State() == kDsClosed)
                t->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return assets->IsSynchronized() && bonds->IsSynchronized(); }));
        g_pAssetMyFirmDataObject = assets.get();
        g_pAdminBondDataObject = bonds.get();
    }
    void TearDown() override
    {
        repo.reset();
        g_pAssetMyFirmDataObject = nullptr;
        g_pAdminBondDataObject = nullptr;
        bonds.reset();
        assets.reset();
        QLocale::setDefault(QLocale::system());
        TradeDlgTest::TearDown();
    }
    ScriptedRepoDlg& MakeRepo(Window* parent = nullptr)
    {
        repo = std::make_unique<ScriptedRepoDlg>(registry);
        EXPECT_TRUE(repo->Create(parent ? parent : &host));
        repo->MoveWindow(0, 0, 960, 220);
        user_input::ShowOnScreen(*repo);
        return *repo;
    }
    Window* Item(int id) { return repo->GetDlgItem(id); }
    QString Shown(int id) { return Item(id)->GetWindowText(); }
    bool On(int id) { return Item(id)->IsWindowEnabled() != FALSE; }
    bool ReadOnly(int id)
    {
        auto* edit = qobject_cast<QLineEdit*>(Item(id)->GetWidget());
        return edit && edit->isReadOnly();
    }
    bool Visible(int id) { return (Item(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Clicks the page's button (a direction is one of them).
    void Click(int id) { ClickButton(Item(id)); }
    void Direction(int id) { Click(id); }
    void Notify(int id, UINT code)
    {
        repo->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(Item(id)->GetSafeHwnd().ToParam()));
    }
    // Types into an edit as the trader does, one key at a time.
    void Keys(int id, const char* text)
    {
        Item(id)->SetWindowText(QString());
        QTest::keyClicks(Item(id)->GetWidget(), QString::fromLatin1(text));
    }
    // The trader goes into the instrument combo: it fills from the page's list then, and follows the
    // list while it has the focus (the page fills it once, when it is made, from what has come by then).
    Window& OpenInstruments()
    {
        Window& combo = *Item(IDC_ISSUE);
        FocusControl(combo);
        return combo;
    }
    // Picks the instrument from the combo's list once the list holds it, then lets the instrument timer fire.
    void ChooseInstrument(const char* name)
    {
        Window& combo = OpenInstruments();
        const QString key = QString::fromLatin1(name);
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(key, combo) >= 0; })) << name;
        PickFromList(combo, FindComboKey(key, combo));
        repo->SendMessage(WM_TIMER, kTradeInstrumentTimer);
    }
    void ChooseCustomer(const char* pair)
    {
        ASSERT_TRUE(WaitUntil([&] { return repo->Customers().IsSynchronized() && repo->Customers().GetCount() > 0; }));
        Item(IDC_CUSTOMER)->SetWindowText(QString::fromLatin1(pair));
        Notify(IDC_CUSTOMER, CBN_SELCHANGE);
    }
    // Goes into the combo and picks the key from its drop-down list once the list holds it.
    void PickIn(int comboId, const char* key)
    {
        Window& combo = *Item(comboId);
        FocusControl(combo);
        const QString text = QString::fromLatin1(key);
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(text, combo) >= 0; })) << key;
        PickFromList(combo, FindComboKey(text, combo));
    }
    // A new repo of BOND26 with BETA: 10 at 98.5 for 30 days at 7.3%.
    void FillNewRepo(int direction = kRepoDirLendMoney)
    {
        ChooseInstrument("BOND26");
        Direction(kRepoDirectionId(direction));
        ChooseCustomer("ALF01");
        Window* contra = Item(IDC_CONTRA);
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BETA"), *contra) >= 0; }));
        SelectComboKey(QStringLiteral("BETA"), *contra);
        Notify(IDC_CONTRA, CBN_SELCHANGE);
        Keys(IDC_PRICE, "98.5");
        Keys(5180, "10");
        Keys(IDC_RATE, "7.3");
        Keys(IDC_DAYS, "30");
    }
    static int kRepoDirectionId(int direction)
    {
        static constexpr int ids[] = {IDC_LEND_MONEY, IDC_BORROW_MONEY, IDC_LEND_SECUR, IDC_BORROW_SECUR};
        return ids[direction];
    }
    // The names in the page's instrument list.
    QStringList Listed()
    {
        QStringList names;
        const TableLock lock = repo->Instruments().LockRows();
        for (int i = 0; repo->Instruments().SelectItem(i); ++i) {
            QString name;
            repo->Instruments().GetCellText(0, name);
            names << name;
        }
        return names;
    }
    // The page as a loaded report leaves it: both sides' data, the report's action, mode and ownership. A
    // report is loaded once the page's instrument list is in, which its instrument combo is filled from.
    void LoadReport(int mode, int ownership, char action, int direction)
    {
        ASSERT_TRUE(WaitUntil([&] { return Listed().contains(QStringLiteral("BOND26")); }));
        CRepoReportModel& m = repo->Model();
        m.f.instrument = QStringLiteral("BOND26");
        m.f.contra = QStringLiteral("BETA");
        m.f.price = QStringLiteral("98.5");
        m.f.quantity = QStringLiteral("10");
        m.f.rate = QStringLiteral("7.3");
        m.f.days = QStringLiteral("14");
        m.f.transaction = QStringLiteral("000000077");
        m.f.moment = QStringLiteral("14/12/26 10:05:00");
        m.tradeMoment = Moment{2026, 12, 14, 10, 5, 0, 0};
        m.f.repurchaseDate = QStringLiteral("28/12/26");
        m.f.initCustomer = QStringLiteral("ALF01");
        m.f.confCustomer = QStringLiteral("ALF02");
        m.f.initMemo = QStringLiteral("desk one");
        m.f.confMemo = QStringLiteral("desk two");
        m.f.initExtId = QStringLiteral("111");
        m.f.confExtId = QStringLiteral("222");
        m.ownership = ownership;
        m.repoAction = action;
        m.direction = direction;
        const bool initiator = m.IsInitiatorViewIn(mode);
        m.f.customer = initiator ? m.f.initCustomer : m.f.confCustomer;
        m.f.memo = initiator ? m.f.initMemo : m.f.confMemo;
        m.f.extId = initiator ? m.f.initExtId : m.f.confExtId;
        m.f.contraMemo = initiator ? m.f.confMemo : m.f.initMemo;
        repo->SetMode(mode);
        repo->RefreshAndPush();
    }
    std::uint32_t InsertOwnMoney(const char* free)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Asset",
                                         {{"code", "BANK"}, {"acct_num", "B-0001"}, {"name", "USD"}, {"i_code", "            "},
                                          {"firm_name", "ALFA"}, {"active_type", "M"}, {"initial", "0.00"},
                                          {"free", free}, {"blocked", "0.00"}, {"accounts", "A"}},
                                         &id, &error))
            << error;
        return id;
    }

    std::unique_ptr<WholeTable<CAssetMyFirmDataObject>> assets;
    std::unique_ptr<WholeTable<CAdminBondDataObject>> bonds;
    std::unique_ptr<ScriptedRepoDlg> repo;
};


}  // namespace trade_dlg_test
