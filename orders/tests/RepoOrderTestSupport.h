#pragma once
// The repo order lists' tests: the sandbox logged in as ALFA@trader1 with the user's settings file,
// the toolkit's table services and the currency lists; the fake shell, a host window, the program's
// colours for pictures; repo order rows made by hand; and the kinds' sort states put back after each
// test.
#include "orders/RepoOrderItem.h"
#include "orders/RepoOrdersDataObject.h"
#include "orders/resources/RepoOrderSymbols.h"
#include "orders/tests/OrderSandboxTest.h"

#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/Bcd.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"
#include "tables/ItemGroup.h"
#include "tables/QuoteItem.h"
#include "tables/WholeTable.h"

#include <memory>
#include <vector>

namespace repo_order_test {

using quote_test::At;
using quote_test::TestClock;
using quote_test::WaitUntil;

// A repo order of the kind; the other fields as the test sets them.
inline CRepoOrderItem RepoRow(int id, char kind, const char* firm = "BETA", const char* issue = "NWND",
                              const char* list = "")
{
    CRepoOrderItem row;
    row.id = id;
    row.moment = At(10, 0, 0);
    row.repo_action = kind;
    row.firm_name = QString::fromLatin1(firm);
    row.issue_name = QString::fromLatin1(issue);
    row.list_issues = QString::fromLatin1(list);
    row.dcc = QStringLiteral("PVD");
    return row;
}

inline void SetRepoDecimal(std::uint8_t* field, BcdFormat format, const char* text)
{
    BcdFromTextA(field, format, text);
}

// The ids of a table object's rows, in list order.
using quote_test::Ids;

class RepoSandboxTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        RegisterRepoOrderResources();
        ResetSorts();
        g_IssueGroup.clear();
        g_repoColorTime = 300;
        g_quoteUseAbbreviation = 0;
        ASSERT_TRUE(host.Create(QStringLiteral("RepoHost"), QStringLiteral("Repo"), WS_POPUP, RECT{0, 0, 300, 200},
                                nullptr));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        ResetSorts();
        g_IssueGroup.clear();
        g_repoColorTime = 300;
        g_quoteUseAbbreviation = 0;
        g_pAppColorTable = nullptr;
        scheme.reset();
        OrderSandboxTest::TearDown();
    }
    static void ResetSorts()
    {
        for (int kind : {kRepoBorrowMoney, kRepoLendMoney, kRepoBorrowSecur, kRepoLendSecur})
            SetRepoSortState(kind, -1, 0);
    }
    // The program's colours while screenshots are taken.
    void UseColourScheme()
    {
        scheme = std::make_unique<CAppColorTable>();
        g_pAppColorTable = scheme.get();
    }
    // Opens the table object live and waits for its load.
    template <class Table>
    void OpenLive(Table& table)
    {
        table.Reopen();
        ASSERT_TRUE(WaitUntil([&] { return table.IsSynchronized(); }));
    }
    template <class Dialog>
    static void Press(Dialog& dialog, int id)
    {
        user_input::ClickButton(dialog.GetDlgItem(id));
    }

    FakeShellServices shell;
    std::unique_ptr<CAppColorTable> scheme;
    Window host;
};

}  // namespace repo_order_test
