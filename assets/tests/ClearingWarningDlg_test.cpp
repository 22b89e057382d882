// The clearing centre's warning over the sandbox: which asset movements raise it, what it says, and
// "Do not show me this message again".
#include "assets/ClearingWarningDlg.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/AssetsHistory.h"
#include "tables/ExchangeClock.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Inserts asset movements into the sandbox and checks which of them raise the clearing warning,
// what it says and how it is switched off. A row travels over the session's stream into the
// warning table, which notifies the window set on it; that window passes the message to the
// handler, and the resulting modal dialog is answered by the test's hook. The table needs an open
// session, then its window and the global pointer, and must be synchronized before the first
// insert. InsertAndSettle waits for the whole path to finish, so a count of dialogs read after it
// is final.
std::string MomentText(const Moment& m)
{
    char text[32];
    // The text is 22 characters long, as in 2031/03/05 09:07:01.04, so the buffer has room to
    // spare. The braces widen each field to the unsigned that %u expects and would not compile if
    // a value could be narrowed.
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u.%02u", unsigned{m.year}, unsigned{m.month},
                  unsigned{m.day}, unsigned{m.hour}, unsigned{m.minute}, unsigned{m.second}, unsigned{m.hundredths});
    return text;
}

std::string DaysAgo(int days)
{
    // Counts back from the exchange's clock, not the computer's, because "today" is the exchange's
    // day here. 0 gives the present moment and 1 the same time yesterday.
    Moment m = ExchangeClockNow();
    AddToMoment(m, kMomentDays, -days);
    return MomentText(m);
}

// Stands in for the main window: hands each warning to the assets-history table's handler.
class WarningWindow : public PostTarget {
public:
    // The handle is valid from construction until the destructor retires it, so the table can be
    // given it as long as the window lives.
    WarningWindow() : hwnd(HandleTable::Register(this)) {}
    ~WarningWindow() { HandleTable::Retire(hwnd); }
    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Other messages are dropped; 0 is returned in either case.
        if (message == WM_MAIN_ASSETWARNING)
            OnAssetWarningMessage(wParam, lParam);
        return 0;
    }
    void DeliverInvalidate() override {}

    Hwnd hwnd;
};

class ClearingWarningTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // Points the settings at a file in the test's own directory, so the "do not show" choice
        // saved by one test cannot silence the next.
        GetProfileWriter().Reset(Profile());
        SetTableServices(&services);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The lists are tried on every firm's rows: the session is an administrator's, whose streams
        // carry them all (a member's carry its own firm's and the market's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        // The name matches the firm of the rows that are meant to count as the user's own.
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        g_bLinkConnected = 1;
        InstallClearingWarningDialog();
    }
    void TearDown() override
    {
        // The table itself is destroyed with the fixture, after TearDown, so the global pointer to
        // it has to be cleared here first.
        g_pAssetsHistoryWarning = nullptr;
        SetClearingWarningHooks({});
        g_bLinkConnected = 0;
        g_strLoginName1.Clear();
        sandbox.Stop();
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }
    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }

    // Adds one AssetIO row directly at the exchange. The arguments are the fields the tests vary
    // and the rest is fixed. A refused insert is reported with the exchange's error, and the id
    // stays 0.
    std::uint32_t Insert(const std::string& moment, const char* firm, const char* account, const char* name, int status)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow("AssetIO",
                                                 {{"moment", moment},
                                                  {"firm_name", firm},
                                                  {"settl_pair", "ALF01"},
                                                  {"depo_accounts", "A"},
                                                  {"name", name},
                                                  {"i_code", ""},
                                                  {"active_type", "S"},
                                                  {"code", "DEPO"},
                                                  {"acct_num", account},
                                                  {"free", "10.00"},
                                                  {"opcode", "i"},
                                                  {"ext_id", "0"},
                                                  {"status", std::to_string(status)}},
                                                 &id, &error))
            << error;
        return id;
    }
    bool Arrived(std::uint32_t id) const
    {
        for (const CAssetsHistoryItem& row : warning->Rows())
            if (row.id == static_cast<int>(id))
                return true;
        return false;
    }
    // Inserts a movement and waits until the table has it and any warning for it has been handled.
    std::uint32_t InsertAndSettle(const std::string& moment, const char* firm, const char* account, const char* name,
                                  int status)
    {
        const std::uint32_t id = Insert(moment, firm, account, name, status);
        // The row's arrival alone is not enough: its warning may still be pending in the table or
        // queued for the window. Without the other two conditions, a test expecting no dialog
        // could pass before the dialog appeared.
        EXPECT_TRUE(WaitUntil([&] { return Arrived(id) && !warning->IsWarningPending() && PendingPostCount() == 0; }));
        return id;
    }

    CToolkitTableServices services;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    WarningWindow window;
    // Declared last and so destroyed first, while the registry and the window it works with still
    // exist.
    std::unique_ptr<WholeTable<CAssetsHistoryWarning>> warning;
};

TEST_F(ClearingWarningTest, OnlyTheOwnFirmsClearingMovementOfTodayRaisesOneWarningNamingAccountAndAsset)
{
    warning = std::make_unique<WholeTable<CAssetsHistoryWarning>>(registry);
    warning->SetWarningWindow(window.hwnd);
    g_pAssetsHistoryWarning = warning.get();
    // Lets the rows the sandbox already holds load before any dialog is counted.
    ASSERT_TRUE(WaitUntil([&] { return warning->IsSynchronized(); }));

    std::vector<QString> shown;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_CLEARING_WARNING))
            return std::nullopt;
        // The text is read from the live dialog, and the returned IDOK then answers it without a
        // click.
        auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
        shown.push_back(dialog->GetDlgItemText(IDC_CLEARING_TEXT));
        if (shown.size() == 1)
            SaveScreenshot(r.widget, QStringLiteral("clearing-warning.png"));
        return IDOK;
    });
    struct Case {
        const char* what;
        std::string moment;
        const char* firm;
        int status;
    };
    // Each case breaks one condition and keeps the other two: the firm is BETA, the status is 2,
    // or the moment is yesterday. A warning here therefore points to the check that failed.
    const Case quiet[] = {
        {"another firm", DaysAgo(0), "BETA", 3},
        {"another status", DaysAgo(0), "ALFA", 2},
        {"an earlier day", DaysAgo(1), "ALFA", 3},
    };
    for (const Case& c : quiet) {
        InsertAndSettle(c.moment, c.firm, "D-0101", "BOND26", c.status);
        EXPECT_TRUE(shown.empty()) << c.what;
    }
    // Own firm, status 3 and today together: the one movement that must raise a warning.
    InsertAndSettle(DaysAgo(0), "ALFA", "D-0007", "GULD28", 3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("for the account D-0007, asset GULD28!"))) << shown[0].toStdString();
    // The placeholders must be gone, not merely accompanied by the values.
    EXPECT_FALSE(shown[0].contains(QStringLiteral("-ACCOUNT-")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("-ACTIVE-")));
}

TEST_F(ClearingWarningTest, TickingDoNotShowAgainTurnsTheWarningsOff)
{
    warning = std::make_unique<WholeTable<CAssetsHistoryWarning>>(registry);
    warning->SetWarningWindow(window.hwnd);
    g_pAssetsHistoryWarning = warning.get();
    ASSERT_TRUE(WaitUntil([&] { return warning->IsSynchronized(); }));

    int shown = 0;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_CLEARING_WARNING))
            return std::nullopt;
        auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
        ++shown;
        // The box and the button are really clicked and no answer is forced, so the dialog's own
        // handling of OK runs and can save the choice.
        QTest::mouseClick(dialog->GetDlgItem(IDC_DONTSHOWAGAIN)->GetWidget(), Qt::LeftButton);
        EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_DONTSHOWAGAIN), BST_CHECKED);
        QTest::mouseClick(dialog->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
        return std::nullopt;
    });
    InsertAndSettle(DaysAgo(0), "ALFA", "D-0007", "GULD28", 3);
    EXPECT_EQ(shown, 1);
    // The choice is stored in the profile as "0".
    EXPECT_EQ(ReadProfileString(QStringLiteral("ClearingWarning"), QStringLiteral("ShowWarning")), QStringLiteral("0"));
    // Another account and asset, but a movement that would otherwise qualify, so the unchanged
    // count is due to the setting.
    InsertAndSettle(DaysAgo(0), "ALFA", "D-0008", "NWND", 3);
    EXPECT_EQ(shown, 1) << "no later warning";
}

TEST(ClearingWarningText, FillsEveryPlaceholderOfTheLocalisedText)
{
    // MessageText is static, so the wording is checked without a sandbox or a dialog.
    const QString text = CClearingWarningDlg::MessageText(QStringLiteral("ACC-1"), QStringLiteral("BOND26"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Attention!")));
    EXPECT_TRUE(text.contains(QStringLiteral("the account ACC-1, asset BOND26!")));
}

}  // namespace
