#pragma once
// What the quote window tests share: the user ALFA, an instruments table and the non-auction names
// filled by the test (an order-driven share, a bond priced in percent, a share without trades, an
// auction), a settings file of the test's own, and a window that keeps the instruments it is told.
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Bcd.h"
#include "link/DSDataSource.h"
#include "link/Link.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/Limit.h"
#include "tables/QuoteDataSource.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace quote_window_test {

struct TestIssue {
    const char* name;
    std::uint32_t type;
    const char* priceCurrency;
    const char* settlCurrency;
    std::uint32_t issueType;
    const char* tradeMoment;  // empty: no trade
    const char* tradePrice;
    const char* previousClose;
    const char* properties;
};

// NWND: order-driven (0x10000000 with 0x800); BOND26: 0x4, a percent-priced bond without a previous
// close; SHRX: quote-driven, never traded; AUCX: an auction.
inline const TestIssue kTestIssues[] = {
    {"NWND", 0x10000800, "USD", "USD", 0, "2026/12/14 10:10:00.00", "101.50000", "100.75000", ""},
    {"BOND26", 0x4, "PCT", "USD", 1, "2026/12/14 10:08:00.00", "100.00000", "0", ""},
    {"SHRX", 0x12, "EUR", "EUR", 0, "", "0", "54.00000", ""},
    {"AUCX", 0x100, "USD", "USD", 0, "", "0", "0", "AUC_A"},
};

inline Moment TestMoment(const char* text)
{
    Moment m{};
    if (!*text)
        return m;
    unsigned y, mo, d, h, mi, s, c;
    if (std::sscanf(text, "%u/%u/%u %u:%u:%u.%u", &y, &mo, &d, &h, &mi, &s, &c) == 7)
        m = Moment{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo), static_cast<std::uint8_t>(d),
                   static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s),
                   static_cast<std::uint8_t>(c)};
    return m;
}

class QuoteWindowTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterQuoteOrderResources();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        FillIssues();
        g_pIssuesWideDataObject = &issues;
        g_pNonIPOIssuesDataObject = &names;
    }
    void TearDown() override
    {
        g_pIssuesWideDataObject = nullptr;
        g_pNonIPOIssuesDataObject = nullptr;
        g_strLoginName1.Clear();
        LanguageFileTest::TearDown();
    }

    void FillIssues()
    {
        {
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            names.OnStreamBegin();
            int id = 1;
            for (const TestIssue& t : kTestIssues) {
                CIssuesWideItem item;
                item.id = id;
                item.name = QString::fromLatin1(t.name);
                item.type = t.type;
                item.price_currency = QString::fromLatin1(t.priceCurrency);
                item.settl_currency = QString::fromLatin1(t.settlCurrency);
                item.issue_type = t.issueType;
                item.properties = QString::fromLatin1(t.properties);
                item.prec = 6;
                item.frac = -1;
                item.deleted = ' ';
                item.trade_moment = TestMoment(t.tradeMoment);
                BcdFromTextA(item.trade_price, kBcdPrice, t.tradePrice);
                BcdFromTextA(item.previous_close, kBcdPrice, t.previousClose);
                BcdFromTextA(item.trade_size, kBcdQuantity, *t.tradeMoment ? "200" : "0");
                BcdFromTextA(item.day_size, kBcdQuantity, "4200");
                issues.InsertItem(item);
                CIssuesSmallItem small(item.name);
                small.id = id++;
                small.type = t.type;
                small.properties = item.properties;
                names.InsertItem(small);
            }
        }
        issues.OnSynchronized();
        names.OnSynchronized();
    }

    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CNonIPOIssuesDataObject> names{registry};
};

// The aggregated instruments (the list admits those with bit 0x4 or 0x10000000) of the test issues,
// synchronized.
template <class AggIssues>
void FillAggIssues(AggIssues& list)
{
    {
        TableLock lock(list.Lock());
        int id = 1;
        for (const TestIssue& t : kTestIssues) {
            CIssuesSmallItem small(QString::fromLatin1(t.name));
            small.id = id++;
            small.type = t.type;
            list.InsertItem(small);
        }
    }
    list.OnSynchronized();
}

// A toolkit window that keeps the instruments it is told (WM_FE_SETISSUE).
class IssueRecorder : public CFECurWnd {
public:
    IssueRecorder() : CFECurWnd(FE_VIEWRATE)
    {
        MapMessage(WM_FE_SETISSUE, [this](WPARAM, LPARAM l) -> LRESULT {
            issues.push_back(*reinterpret_cast<const QString*>(l));
            return 0;
        });
    }
    std::vector<QString> issues;
};

// Two limits granted to the user's firm ALFA, by GAMMA (id 1) and BETA (id 2), in the global Limit
// table while the object lives; make the windows that listen to it afterwards.
struct GrantedLimits {
    explicit GrantedLimits(StreamRegistry& registry) : table(registry)
    {
        table.OnSynchronized();
        gamma.id = 1;
        beta.id = 2;
        table.InsertItem(gamma);
        table.InsertItem(beta);
        g_pAdminLimitDataObject = &table;
    }
    ~GrantedLimits() { g_pAdminLimitDataObject = nullptr; }
    // The firm's limit changed, as the stream brings it.
    void Change(CLimitItem& limit)
    {
        limit.total_unlimited = 1;
        table.UpdateItem(limit);
    }

    WholeTable<CAdminLimitDataObject> table;
    CLimitItem gamma{QStringLiteral("GAMMA"), QStringLiteral("ALFA")};
    CLimitItem beta{QStringLiteral("BETA"), QStringLiteral("ALFA")};
};

// The main window as the lists post to it: the commands, in order. Like the shell's main window it keeps
// the active toolkit window and hands commands (and the update pass of the context menus it owns) to it
// first; the order pages and the paste that fills them are the shell's, and are only recorded here.
class CommandRecorder : public CFECurWnd {
public:
    CommandRecorder() : CFECurWnd(0)
    {
        MapMessage(WM_FE_ACTIVEWINDOW, [this](WPARAM w, LPARAM l) -> LRESULT {
            if (w == 0)
                active = Hwnd::FromParam(static_cast<std::uint64_t>(l));
            else if (auto* out = reinterpret_cast<Hwnd*>(l))
                *out = ::IsWindow(active) ? active : Hwnd{};
            return 0;
        });
    }
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        if (!routing) {
            routing = true;
            Window* target = FromHandle(active);
            const BOOL handled = target && target->OnCmdMsg(id, code, ui);
            routing = false;
            if (handled)
                return TRUE;
        }
        return CFECurWnd::OnCmdMsg(id, code, ui);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        const UINT id = static_cast<UINT>(wParam & 0xFFFF);
        const bool entryPage = !commands.empty() && IsEntryPageCommand(commands.back());
        commands.push_back(id);
        if (!IsEntryPageCommand(id) && !(id == ID_EDIT_PASTE && entryPage))
            OnCmdMsg(id, CN_COMMAND, nullptr);
        return TRUE;
    }
    std::vector<UINT> commands;
    Hwnd active;

private:
    static bool IsEntryPageCommand(UINT id)
    {
        return id == UINT(kCmdBuyOrder) || id == UINT(kCmdSellOrder) || id == UINT(kCmdQuoteUpdate) ||
               id == UINT(kCmdTradeReport);
    }
    bool routing = false;
};

inline std::vector<UINT> MenuCommands(const Menu& menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        ids.push_back(menu.GetMenuItemID(i));
    return ids;
}

inline bool Holds(const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace quote_window_test
