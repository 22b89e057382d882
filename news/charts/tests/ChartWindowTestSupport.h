#pragma once
// A chart window over the recording control, offscreen: its instruments (CHRT on listing A, trading
// 10:00 to 18:45; NORULE on a listing without a rule), the day-off table, an exchange clock the
// test sets, the shell's fake services, and the history requests recorded instead of sent.
#include "news/charts/ChartWindow.h"
#include "news/charts/tests/RecordingChart2D.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "platform/ui/post/Post.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/AddressWatch.h"
#include "link/Bcd.h"
#include "link/DSDataSource.h"
#include "link/OleDate.h"
#include "tables/DayOffDataObject.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/WholeTable.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace chart_test {

inline Moment At(const char* text)
{
    Moment m{};
    MomentFromText(m, text);
    return m;
}

inline Moment& TestClock()
{
    static Moment now{};
    return now;
}

// A history request as the window made it, with the id the server's reply names.
struct SentRequest {
    QString instrument;
    ChartRequestSettings settings;
    double first = 0;
    double second = 0;
    std::uint16_t id = 0;
};

// The quote window as the chart sees it: a toolkit window that counts the repaints it is asked for.
class ChartHostWindow : public CFECurWnd, public IChartHost {
public:
    ChartHostWindow() : CFECurWnd(FE_VIEWRATE) {}
    void RepaintAll() override { ++repaints; }
    int repaints = 0;
};

// One record of history.
inline ChartRecord Row(const char* moment, double close, double volume = 100)
{
    ChartRecord r;
    r.moment = At(moment);
    for (double& v : r.values)
        v = close;
    r.values[ChartRecord::volume] = volume;
    r.values[ChartRecord::open] = close - 0.5;
    r.values[ChartRecord::high] = close + 1;
    r.values[ChartRecord::low] = close - 1;
    return r;
}

class ChartWindowTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterNewsChartIpoResources();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        TestClock() = At("2026/12/14 10:07:00");  // a Monday
        SetExchangeClock([] { return TestClock(); });
        FillTables();
        chart = std::make_unique<CChartWindow>(&host, &control, registry);
        chart->SetHistoryRequester(
            [this](const QString& name, Hwnd, const ChartRequestSettings& s, double a, double b, std::uint16_t& id) {
                id = nextRequestId++;
                requests.push_back({name, s, a, b, id});
                return 1;
            });
        ASSERT_TRUE(host.Create(QStringLiteral("Quotes"), QStringLiteral("Quotes"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 680, 440}, nullptr));
        ASSERT_TRUE(chart->Create(WS_CHILD, RECT{0, 0, 100, 100}, &host));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        chart->DestroyWindow();
        chart.reset();
        host.DestroyWindow();
        SetExchangeClock(nullptr);
        g_pIssuesWideDataObject = nullptr;
        g_pFullListingDataObjectDS = nullptr;
        g_pDayOffDataObject = nullptr;
        LanguageFileTest::TearDown();
    }

    void FillTables()
    {
        {
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            const char* names[][2] = {{"CHRT", "A"}, {"NORULE", "Q"}};
            int id = 1;
            for (const auto& [name, lstg] : names) {
                CIssuesWideItem item;
                item.id = id++;
                item.name = QString::fromLatin1(name);
                item.lstg = QString::fromLatin1(lstg);
                item.price_currency = QStringLiteral("USD");
                item.settl_currency = QStringLiteral("USD");
                item.prec = 6;
                item.frac = -1;
                item.deleted = ' ';
                BcdFromTextA(item.bid_inside_price, kBcdPrice, "100");
                BcdFromTextA(item.ask_inside_price, kBcdPrice, "102");
                issues.InsertItem(item);
            }
        }
        issues.OnSynchronized();
        {
            TableLock lock(listings.Lock());
            listings.OnStreamBegin();
            CControlPropertyItem rule(QStringLiteral("list-A"), QStringLiteral("t_rules"));
            rule.id = 1;
            rule.item_value = QStringLiteral("1000;1845");
            listings.InsertItem(rule);
        }
        listings.OnSynchronized();
        DaysOff({});
        g_pIssuesWideDataObject = &issues;
        g_pFullListingDataObjectDS = &listings;
        g_pDayOffDataObject = &days;
    }
    // The listed dates: a trading day when its flag is set.
    void DaysOff(const std::vector<std::pair<const char*, bool>>& dates)
    {
        {
            TableLock lock(days.Lock());
            days.OnStreamBegin();
            int id = 0;
            for (const auto& [date, trading] : dates) {
                CDayOffItem item;
                item.id = ++id;
                item.date = At(date);
                item.off = trading ? 1 : 0;
                days.InsertItem(item);
            }
        }
        days.OnSynchronized();
    }

    // The chart shown at a size, on its instrument, with the requests of the way there forgotten.
    void Show(const char* issue = "CHRT", int width = 640, int height = 400)
    {
        chart->MoveWindow(0, 0, width, height);
        chart->ShowWindow(SW_SHOW);
        chart->SetIssue(QString::fromLatin1(issue));
        Pump();
    }
    // The chart server's answer to a request, as the reply's completion posts it: the status line's
    // status, then the rows.
    void Answer(const SentRequest& request, std::vector<ChartRecord> rows)
    {
        PostMessage(chart->GetSafeHwnd(), WM_CHART_HISTORY,
                    ChartHistoryWParam(request.id, rows.empty() ? kHistoryNoData : kHistoryNoMessage), 0);
        PostOwned(chart->GetSafeHwnd(), WM_CHART_HISTORY, ChartHistoryWParam(request.id, kHistoryNoMessage),
                  std::make_unique<std::vector<ChartRecord>>(std::move(rows)));
        Pump();
    }
    // The status alone, as a failed request's completion posts it.
    void AnswerStatus(const SentRequest& request, int status)
    {
        PostMessage(chart->GetSafeHwnd(), WM_CHART_HISTORY, ChartHistoryWParam(request.id, status), 0);
        Pump();
    }
    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static double Ole(const char* moment) { return MomentToOleDate(At(moment)); }
    static std::string Text(double oleDate)
    {
        const Moment m = OleDateToMoment(oleDate);
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%04u/%02u/%02u %02u:%02u:%02u", m.year, m.month, m.day, m.hour,
                      m.minute, m.second);
        return buffer;
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CFullListingDataObjectDS> listings{registry};
    WholeTable<CDayOffDataObject> days{registry};
    FakeShellServices shell;
    ChartHostWindow host;
    RecordingChart2D control;
    std::unique_ptr<CChartWindow> chart;
    std::vector<SentRequest> requests;
    std::uint16_t nextRequestId = 700;
};

}  // namespace chart_test
