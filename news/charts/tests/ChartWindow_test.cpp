// The chart window on the recording control: timers, frames, the request cycle, statuses and
// captions, the view currency, the drawing list, price, volume and indicator series, the tick chart
// and the settings.
#include "news/charts/tests/ChartWindowTestSupport.h"

#include "link/Link.h"
#include "platform/os/Profile.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/TradeItem.h"
#include "toolkit/ViewCurrencyMenu.h"

#include <QPicture>

namespace {

using namespace chart_test;
using V = ChartRecord::Value;

// Drives CChartWindow without a server or real time: the fixture supplies the clock, the tables
// and a requester that records each request. Tests move the clock, send WM_TIMER themselves, and
// reply through Answer and AnswerStatus, which post messages carrying the request's id, or by
// calling MergeHistory directly. The effect is then read from the window's history and drawing
// list and from the points, bounds and colours the recording control kept. Settings are mostly
// plain fields, so a test assigns them first and then calls something that acts on them, such as
// SetInterval, SetPeriod, Show or MergeHistory.
constexpr double kSecond = 1.0 / 86400.0;

TEST_F(ChartWindowTest, OnlyIntradayTimeChartsRunTheRefreshTimer)
{
    struct Case {
        int type;
        int interval;
        bool timer;
    };
    // Type 2 is run through all five intervals and loses its timer at 4, one day. Type 1 has the
    // timer at fifteen minutes, while type 0, the tick chart, has none whatever its interval.
    const Case cases[] = {{2, 0, true}, {2, 1, true}, {2, 2, true}, {2, 3, true}, {2, 4, false},
                          {1, 2, true}, {0, 0, false}, {0, 3, false}};
    for (const Case& c : cases) {
        chart->graphType = c.type;
        // Assigning graphType alone is a plain field write. SetInterval is the call after which
        // the timer is expected to match both values.
        chart->SetInterval(c.interval);
        EXPECT_EQ(chart->RefreshTimerId() != 0, c.timer) << c.type << "/" << c.interval;
    }
}

TEST_F(ChartWindowTest, TheFrameStartsFromTheRoundedMomentBackByTradingDaysWeeksOrMonths)
{
    struct Case {
        const char* now;
        int interval;
        int period;
        const char* dayOff;  // a weekday held off in the day-off table, or empty
        const char* start;
    };
    // The moment is rounded down to the interval before going back: 10:07 becomes 10:00 at fifteen
    // minutes or an hour and 10:05 at five minutes, while one-minute and daily charts keep it as
    // it is. Days are counted as trading days: three back from Wednesday the 16th are the 15th,
    // the 14th and Friday the 11th. Months keep the day where it exists, so 31 March goes to 28
    // February.
    const Case cases[] = {
        {"2026/12/14 10:07:00", 2, 3, "", "2026/12/07 10:00:00"},           // a week at fifteen minutes
        {"2026/12/14 10:07:00", 3, 0, "", "2026/12/11 10:00:00"},           // Monday, one day: Friday
        {"2026/12/14 10:07:00", 3, 0, "2026/12/11", "2026/12/10 10:00:00"}, // Friday off: Thursday
        {"2026/12/14 10:07:00", 1, 4, "", "2026/11/30 10:05:00"},           // two weeks at five minutes
        {"2026/12/16 10:07:33", 0, 2, "", "2026/12/11 10:07:33"},           // three trading days, one minute
        {"2026/03/31 10:07:00", 4, 5, "", "2026/02/28 10:07:00"},           // a month back, day clamped
        {"2026/01/15 10:07:00", 4, 6, "", "2025/11/15 10:07:00"},           // two months across the year
    };
    for (const Case& c : cases) {
        // The table is filled anew for each case, so a day off from one row does not carry over
        // into the next.
        DaysOff(*c.dayOff ? std::vector<std::pair<const char*, bool>>{{c.dayOff, false}}
                          : std::vector<std::pair<const char*, bool>>{});
        TestClock() = At(c.now);
        // The clock and the interval must be in place first, because SetPeriod computes the frame
        // from both.
        chart->graphInterval = c.interval;
        chart->SetPeriod(c.period);
        EXPECT_EQ(Text(chart->Start()), c.start) << c.now << " " << c.period;
        EXPECT_EQ(Text(chart->End()), Text(MomentToOleDate(At(c.now)))) << c.now;
        // The end is the unrounded clock, and the last end starts out equal to it. The first
        // refresh will ask from there.
        EXPECT_EQ(chart->LastEnd(), chart->End());
    }
}

TEST_F(ChartWindowTest, ATimerRefreshAsksFromTheLastEndAndWhileHiddenOnlyMovesIt)
{
    // Showing the chart on CHRT makes the first request: one week at one hour, so 10:07 on the
    // 14th goes back to 10:00 on the 7th. Its listing has a trading rule, so no retry timer runs.
    Show();
    ASSERT_EQ(requests.size(), 1u) << "the instrument's history";
    EXPECT_EQ(requests[0].instrument, QStringLiteral("CHRT"));
    EXPECT_EQ(Text(requests[0].first), "2026/12/07 10:00:00");
    EXPECT_EQ(Text(requests[0].second), "2026/12/14 10:07:00");
    EXPECT_EQ(chart->RetryTimerId(), 0u);

    TestClock() = At("2026/12/14 11:07:30");
    // The timer message is sent directly, so the refresh has run when the call returns. It asks
    // from the previous end, 10:07:00, up to the new clock and not for the whole frame again.
    chart->SendMessage(WM_TIMER, CChartWindow::kRefreshTimer);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Text(requests[1].first), "2026/12/14 10:07:00");
    EXPECT_EQ(Text(requests[1].second), "2026/12/14 11:07:30");
    EXPECT_TRUE(chart->HistoryPresent());

    chart->ShowWindow(SW_HIDE);
    TestClock() = At("2026/12/14 11:37:30");
    chart->SendMessage(WM_TIMER, CChartWindow::kRefreshTimer);
    EXPECT_EQ(requests.size(), 2u) << "nothing asked while hidden";
    // The hidden refresh still moves the last end, to one second past the clock: 11:37:30 becomes
    // 11:37:31.
    EXPECT_EQ(Text(chart->LastEnd()), "2026/12/14 11:37:31");
}

TEST_F(ChartWindowTest, AnInstrumentWithoutATradingRuleIsRetriedUntilItsRuleComes)
{
    // NORULE is on listing Q, for which FillTables adds no rule, so the chart arms its retry timer
    // instead of asking for history.
    Show("NORULE");
    EXPECT_TRUE(requests.empty());
    EXPECT_NE(chart->RetryTimerId(), 0u);
    chart->SendMessage(WM_TIMER, CChartWindow::kRetryTimer);
    EXPECT_TRUE(requests.empty());
    EXPECT_NE(chart->RetryTimerId(), 0u) << "still retrying";

    {
        // The inner block releases the table lock before the retry is sent, so the chart looks up
        // the rule without the test still holding it.
        TableLock lock(listings.Lock());
        CControlPropertyItem rule(QStringLiteral("list-Q"), QStringLiteral("t_rules"));
        rule.id = 2;
        rule.item_value = QStringLiteral("0930;1600");
        listings.InsertItem(rule);
    }
    // This retry finds the rule, makes the request that was held back and stops the retry timer.
    chart->SendMessage(WM_TIMER, CChartWindow::kRetryTimer);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].instrument, QStringLiteral("NORULE"));
    EXPECT_EQ(chart->RetryTimerId(), 0u);
    // The rule's later bound, 16:00, is itself accepted. 09:30 is refused although the rule names
    // it too.
    EXPECT_TRUE(chart->AcceptsTradeMoment(At("2026/12/14 16:00:00")));
    EXPECT_FALSE(chart->AcceptsTradeMoment(At("2026/12/14 09:30:00")));
}

TEST_F(ChartWindowTest, APercentPricedInstrumentTellsItsQuoteWindowToShowNoCurrencies)
{
    {
        TableLock lock(issues.Lock());
        CIssuesWideItem bond;
        bond.id = 3;
        bond.name = QStringLiteral("BOND9");
        bond.lstg = QStringLiteral("A");
        // The price currency PCT is what sets the flag on the quote window. The listing is A,
        // which has a rule, so nothing else sets this instrument apart from CHRT.
        bond.price_currency = QStringLiteral("PCT");
        bond.deleted = ' ';
        issues.InsertItem(bond);
    }
    Show("BOND9");
    EXPECT_TRUE(host.GetMenuFlags() & kViewRateNoCurrencies);
    // Going back to an instrument priced in USD has to clear the flag again, or the quote window
    // would go on hiding its currencies.
    chart->SetIssue(QStringLiteral("CHRT"));
    EXPECT_FALSE(host.GetMenuFlags() & kViewRateNoCurrencies);
}

TEST_F(ChartWindowTest, ADragResizeAsksForTicksOnlyOnceTheDragHasEnded)
{
    // A tick chart is used because its request carries the client width, which decides how many
    // ticks fit.
    chart->graphType = 0;
    Show();
    // Drops the request made by Show, so that the counts below belong to the resizes alone.
    requests.clear();
    shell.inSizeMove = true;
    chart->MoveWindow(0, 0, 480, 400);
    Pump();
    EXPECT_TRUE(requests.empty());
    shell.inSizeMove = false;
    // The first resize after the drag asks once and with the final width, 320. The 480 passed on
    // the way is never requested.
    chart->MoveWindow(0, 0, 320, 400);
    Pump();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].settings.graphType, 0);
    EXPECT_EQ(requests[0].settings.clientWidth, 320);
}

TEST_F(ChartWindowTest, TheCurrencyShownAlreadyChangesNothing)
{
    Show();
    chart->MergeHistory({Row("2026/12/14 10:15:00", 100)});
    const QString usd = QStringLiteral("USD");
    // The message carries a pointer to the string. SendMessage returns after handling it, so a
    // local is enough here. This first call makes USD the current currency, and the log is cleared
    // afterwards to isolate the repeat.
    chart->SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&usd));
    control.ClearLog();
    EXPECT_EQ(chart->SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&usd)), 0);
    EXPECT_TRUE(control.log.empty()) << "no redraw";
    const QString eur = QStringLiteral("EUR");
    // The result 1 reports a change and 0 that nothing was done. The redraw shows in the control's
    // log as the start of a batch.
    EXPECT_EQ(chart->SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&eur)), 1);
    EXPECT_GT(control.Count("SetIsBatched 1"), 0) << "redrawn in the new currency";
    EXPECT_TRUE(chart->PriceTitle().isEmpty()) << "no rate for EUR: no title";
}

TEST_F(ChartWindowTest, StatusesShowUnderTheCaptionWhileLoggedInAndNoDataKeepsAKeptHistory)
{
    Show();
    // The status line is shown while this global is set. It is put back to 0 further down, where
    // the test checks the logged-out case.
    g_bLinkConnected = 1;
    const QString caption = QStringLiteral("Time Chart: Frame = 1 week, Interval = 1 hour, Source = Trade");
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "Chart Server is not available. Please contact Technical Support Service"},
        {2, "Sorry, There is no data for this type of chart."},
        {3, "Access denied"},
        {9, "Unknown error"},
    };
    // Each status is sent with the id of the latest request, so the chart takes it as its own.
    // Code 9 stands for codes without a text and ends as "Unknown error".
    for (const Case& c : cases) {
        AnswerStatus(requests.back(), c.status);
        EXPECT_EQ(control.headerText, caption + QLatin1Char('\n') + QString::fromLatin1(c.text)) << c.status;
    }
    chart->SendMessage(WM_TIMER, CChartWindow::kRefreshTimer);  // history present from here
    // Clears the "Unknown error" left by the loop. Without this the next check could not tell an
    // ignored status from an old one.
    AnswerStatus(requests.back(), kHistoryNoMessage);
    AnswerStatus(requests.back(), kHistoryNoData);
    EXPECT_EQ(control.headerText, caption + QLatin1Char('\n')) << "no data does not replace the chart";

    // The status of a request made before the chart was changed is not this chart's.
    const SentRequest before = requests.back();
    // The new request has a new id, so the denial sent for the old one must be dropped. Otherwise
    // a late answer would put its message on a chart it does not belong to.
    chart->SetIssue(QStringLiteral("CHRT"));  // asked again from scratch
    ASSERT_NE(requests.back().id, before.id);
    AnswerStatus(before, kHistoryDenied);
    EXPECT_EQ(control.headerText, caption + QLatin1Char('\n'));

    g_bLinkConnected = 0;
    // The id is the current one this time, so what keeps the text away is the link state and not
    // the id check.
    AnswerStatus(requests.back(), kHistoryDenied);
    EXPECT_EQ(control.headerText, caption + QLatin1Char('\n')) << "nothing shown while logged out";
}

TEST_F(ChartWindowTest, TheCaptionNamesFrameIntervalAndSource)
{
    RegisterNewsChartIpoResources();
    struct Case {
        int type, period, interval;
        const char* caption;
    };
    // The tick chart ignores frame and interval. The last row goes past both lists, period 9 and
    // interval 7, and must give empty names and not read beyond the end.
    const Case cases[] = {
        {0, 3, 3, "Tick Chart"},
        {1, 0, 0, "Time Chart: Frame = 1 day, Interval = 1 minute, Source = Bid/Ask"},
        {2, 6, 4, "Time Chart: Frame = 2 months, Interval = 1 day, Source = Trade"},
        {2, 2, 1, "Time Chart: Frame = 3 days, Interval = 5 minutes, Source = Trade"},
        {2, 9, 7, "Time Chart: Frame = , Interval = , Source = Trade"},
    };
    for (const Case& c : cases) {
        chart->graphType = c.type;
        chart->graphPeriod = c.period;
        chart->graphInterval = c.interval;
        EXPECT_EQ(chart->GetCaption(), QString::fromLatin1(c.caption));
    }
}

TEST_F(ChartWindowTest, ARefreshReplyDropsRecordsOlderThanTheNewStartAndKeepsTheRest)
{
    Show();
    chart->MergeHistory({Row("2026/12/07 10:00:00", 100), Row("2026/12/08 11:00:00", 101),
                         Row("2026/12/14 10:00:00", 102)});
    ASSERT_EQ(chart->History().size(), 3u);
    TestClock() = At("2026/12/15 10:30:00");
    chart->SendMessage(WM_TIMER, CChartWindow::kRefreshTimer);  // last end 10:30:01 on the 15th
    // The refresh moved the last end to 10:30:01 on the 15th, so the one-week frame now starts at
    // 10:30:01 on the 8th. The record of the 7th falls out, the one at 11:00 on the 8th stays, and
    // the new one makes three again.
    chart->MergeHistory({Row("2026/12/15 10:00:00", 103)});
    ASSERT_EQ(chart->History().size(), 3u);
    EXPECT_EQ(chart->History()[0].values[V::close], 101);
    EXPECT_EQ(chart->History()[2].values[V::close], 103);
    EXPECT_EQ(Text(chart->Start()), "2026/12/08 10:30:01");
}

// A bar as the server writes it: every other value absent.
ChartRecord Bar(const char* moment, double open, double high, double low, double close)
{
    ChartRecord r;
    r.moment = At(moment);
    // The values are first set to missing, so those not assigned below stay absent. Row in the
    // test support does the opposite and fills them with the close.
    r.values.fill(MissingValue);
    r.values[V::volume] = 100;
    r.values[V::open] = open;
    r.values[V::high] = high;
    r.values[V::low] = low;
    r.values[V::close] = close;
    return r;
}

std::string HourMinute(const Moment& m)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", unsigned{m.hour}, unsigned{m.minute});
    return text;
}

TEST_F(ChartWindowTest, ARefreshReplyHoldingTheLastKeptMomentReplacesThatRecordWithTheServersWholeBar)
{
    chart->graphPeriod = 0;
    // With a period of one day and an interval of five minutes, the refresh asks from 10:07, which
    // lies inside the 10:05 bar. A reply can therefore hold that bar a second time, now complete.
    chart->SetInterval(1);  // five minutes, refreshed every 150 s
    // 10:05's bar was still running when it was first asked for.
    const std::vector<ChartRecord> kept = {Bar("2026/12/14 10:00:00", 100, 101, 99.5, 100.5),
                                           Bar("2026/12/14 10:05:00", 100.5, 101, 100, 100.8)};
    struct Case {
        const char* reply;
        std::vector<ChartRecord> rows;
        std::vector<std::string> moments;
        std::vector<double> closes;
        double high, low;  // of 10:05
    };
    // A reply with 10:05 replaces the whole kept bar: the high goes from 101 to 102.5, the low
    // from 100 to 99 and the close from 100.8 to 102. A reply without it, or with no rows at all,
    // leaves the kept values as they were.
    const Case cases[] = {
        {"10:05 whole", {Bar("2026/12/14 10:05:00", 100.5, 102.5, 99, 102)}, {"10:00", "10:05"}, {100.5, 102}, 102.5, 99},
        {"10:05 whole and 10:10",
         {Bar("2026/12/14 10:05:00", 100.5, 102.5, 99, 102), Bar("2026/12/14 10:10:00", 102, 103, 101.5, 102.5)},
         {"10:00", "10:05", "10:10"},
         {100.5, 102, 102.5},
         102.5,
         99},
        {"10:10 only", {Bar("2026/12/14 10:10:00", 102, 103, 101.5, 102.5)}, {"10:00", "10:05", "10:10"}, {100.5, 100.8, 102.5}, 101, 100},
        {"no rows", {}, {"10:00", "10:05"}, {100.5, 100.8}, 101, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        TestClock() = At("2026/12/14 10:07:00");
        // Setting the issue again drops the history of the previous case, so each one starts from
        // the same two kept bars.
        Show();  // asked from scratch
        Answer(requests.back(), kept);
        ASSERT_EQ(chart->History().size(), 2u);
        // 150 seconds after 10:07:00, the refresh period of a five-minute chart.
        TestClock() = At("2026/12/14 10:09:30");
        chart->SendMessage(WM_TIMER, CChartWindow::kRefreshTimer);
        EXPECT_EQ(Text(requests.back().first), "2026/12/14 10:07:00");
        Answer(requests.back(), c.rows);

        std::vector<std::string> moments;
        std::vector<double> closes;
        for (const ChartRecord& r : chart->History()) {
            moments.push_back(HourMinute(r.moment));
            closes.push_back(r.values[V::close]);
        }
        EXPECT_EQ(moments, c.moments);
        EXPECT_EQ(closes, c.closes);
        const auto bar = std::find_if(chart->History().begin(), chart->History().end(),
                                      [](const ChartRecord& r) { return r.moment.minute == 5; });
        ASSERT_NE(bar, chart->History().end());
        EXPECT_EQ(bar->values[V::high], c.high);
        EXPECT_EQ(bar->values[V::low], c.low);
        // One candle for 10:05, with the values the chart keeps.
        const std::vector<ChartRecord>& list = chart->DrawingList();
        // The frame reaches back to Friday, so the drawing list can hold a 10:05 slot for that day
        // too. The test on the day keeps it out of the count.
        EXPECT_EQ(std::count_if(list.begin(), list.end(),
                                [](const ChartRecord& r) { return r.moment.day == 14 && HourMinute(r.moment) == "10:05"; }),
                  1);
        // Series 4 of group 1 holds the closes, and its last point belongs to the newest record.
        const int last = control.GetPointCount(1, 4);
        EXPECT_EQ(control.Y(1, 4, last), c.closes.back());
    }
}

// --- the drawing list

TEST_F(ChartWindowTest, GapsBetweenRecordsBecomeEmptyTradingSlots)
{
    // An empty reply gives an empty drawing list, with no slots filled in for the frame.
    Show();
    // Nothing at all for an empty history.
    chart->MergeHistory({});
    EXPECT_TRUE(chart->DrawingList().empty());
    EXPECT_EQ(control.GetPointCount(1, 1), 0);

    // Fifteen minutes, 10:00 and 11:00 on the last day of the frame: three empty records between.
    chart->graphInterval = 2;
    chart->SetPeriod(0);  // from Friday 10:00 to Monday 10:07
    TestClock() = At("2026/12/14 11:00:00");
    chart->MergeHistory({Row("2026/12/14 10:00:00", 100), Row("2026/12/14 11:00:00", 101)});
    // The drawing list starts on Friday, so the filter keeps to the 14th. A slot without its data
    // flag is one the chart inserted.
    std::vector<std::string> empty;
    for (const ChartRecord& r : chart->DrawingList())
        if (!r.data && r.moment.day == 14)
            empty.push_back(std::to_string(r.moment.hour) + ":" + std::to_string(r.moment.minute));
    EXPECT_EQ(empty, (std::vector<std::string>{"10:15", "10:30", "10:45"}));

    // Daily bars across a weekend the day-off table does not hold: no Saturday or Sunday slot.
    chart->graphInterval = 4;
    chart->SetPeriod(3);
    // The 10th is a Thursday and the 15th a Tuesday. The 11th and 14th get empty slots, while the
    // 12th and 13th are skipped as a weekend although the day-off table is empty.
    chart->MergeHistory({Row("2026/12/10 00:00:00", 100), Row("2026/12/15 00:00:00", 101)});
    std::vector<int> days;
    for (const ChartRecord& r : chart->DrawingList())
        if (r.moment.day >= 10 && r.moment.day <= 15)
            days.push_back(r.moment.day);
    EXPECT_EQ(days, (std::vector<int>{10, 11, 14, 15}));
}

TEST_F(ChartWindowTest, CandlesTakeHighLowOpenCloseAndSkipSlotsWithoutAClose)
{
    Show();
    chart->SetStyle(1);
    EXPECT_EQ(control.chartType[1], 8);
    ChartRecord noClose = Row("2026/12/14 10:30:00", 101);
    noClose.values[V::close] = MissingValue;
    chart->MergeHistory({Row("2026/12/14 10:00:00", 100), noClose, Row("2026/12/14 11:00:00", 102)});
    const std::vector<ChartRecord>& list = chart->DrawingList();
    // The first slot of the list gets a point even when it is empty, which the address comparison
    // picks out. The lambda must take its record by reference, since a copy would never have that
    // address. After the first, a slot needs data and a close.
    const int plotted = static_cast<int>(std::count_if(list.begin(), list.end(), [&](const ChartRecord& r) {
        return &r == &list.front() || (r.data && r.values[V::close] != MissingValue);
    }));
    EXPECT_EQ(control.GetSeriesCount(1), 4);
    EXPECT_EQ(control.GetPointCount(1, 1), plotted);
    // The last point is 11:00's record: its x is its place in the list plus one.
    const int last = control.GetPointCount(1, 1);
    const auto at = std::find_if(list.begin(), list.end(), [](const ChartRecord& r) {
        return r.moment.hour == 11 && r.moment.day == 14;
    });
    ASSERT_NE(at, list.end());
    // Positions on the x axis count from 1. The record without a close still has its place in the
    // list, so skipping its candle does not shift the ones after it.
    EXPECT_EQ(control.X(1, 1, last), static_cast<double>(at - list.begin() + 1));
    // Row derives these from the close of 102: high 103, low 101 and open 101.5.
    EXPECT_EQ(control.Y(1, 1, last), 103);    // high
    EXPECT_EQ(control.Y(1, 2, last), 101);    // low
    EXPECT_EQ(control.Y(1, 3, last), 101.5);  // open
    EXPECT_EQ(control.Y(1, 4, last), 102);    // close
}

TEST_F(ChartWindowTest, TheHistogramTakesTheLowerThirdAndThePricesTheUpperPart)
{
    chart->graphShowVolume = 1;
    chart->graphInterval = 2;
    Show();
    // The recording control computes no bounds here, so the test supplies what it reports as
    // automatic. Three times 50.4 is 151.2, set as 151, which leaves the bars in the lower third.
    // The price range of 20 is extended downwards by half, from 90 to 80, so the prices start a
    // third of the way up.
    control.automaticValue[static_cast<int>(ChartAxis::Y2)][static_cast<int>(ChartBound::DataMax)] = 50.4;
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::Min)] = 90;
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::Max)] = 110;
    struct Case {
        double largest;
        double drawn;
        const char* format;
    };
    // With a largest volume of 1000 the bars are drawn unscaled. With 2500 they are divided by
    // 1000, so 2500 is drawn as 2.5, and the thresholds in the number format drop by the same
    // factor to keep the labels right.
    const Case cases[] = {{1000, 1000, "[>=1000000][multiplier 0.000001]0.0\\M;[>=1000][multiplier 0.001]0.0\\T;#"},
                          {2500, 2.5, "[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#"}};
    for (const Case& c : cases) {
        chart->MergeHistory({Row("2026/12/14 10:00:00", 100, 10), Row("2026/12/14 10:15:00", 99, c.largest)});
        const int records = static_cast<int>(chart->DrawingList().size());
        // Each slot has a bar series of its own, after ten series kept for the indicator lines.
        EXPECT_EQ(control.GetSeriesCount(2), records + 10);
        EXPECT_EQ(control.numberFormat[static_cast<int>(ChartAxis::Y2)], QString::fromLatin1(c.format));
        // The 10:15 record is the one after 10:00's.
        const auto at = std::find_if(chart->DrawingList().begin(), chart->DrawingList().end(),
                                     [](const ChartRecord& r) { return r.moment.day == 14 && r.moment.minute == 15; });
        // The iterator distance counts from 0 and the series from 1, and the ten line series come
        // first: the first slot's bar is series 11. A bar has two points, one at 0 and one at the
        // volume.
        const int series = static_cast<int>(at - chart->DrawingList().begin()) + 11;
        EXPECT_EQ(control.Y(2, series, 1), 0);
        EXPECT_EQ(control.Y(2, series, 2), c.drawn);
        EXPECT_EQ(control.lineColors[std::make_pair(2, series)], chart->GetColor(kChartColorVolumeHigher)) << "colouring off";
        EXPECT_EQ(control.Bound(ChartAxis::Y2, ChartBound::DataMax), 151);
        EXPECT_EQ(control.Bound(ChartAxis::Y, ChartBound::Min), 80);
        EXPECT_EQ(control.axisPlacement[static_cast<int>(ChartAxis::Y)], 2);
    }
    // With colouring, a bar whose close fell takes the lower colour.
    chart->graphVolumeColor = 1;
    chart->MergeHistory({Row("2026/12/14 10:00:00", 100, 10), Row("2026/12/14 10:15:00", 99, 20)});
    const auto at = std::find_if(chart->DrawingList().begin(), chart->DrawingList().end(),
                                 [](const ChartRecord& r) { return r.moment.day == 14 && r.moment.minute == 15; });
    const int series = static_cast<int>(at - chart->DrawingList().begin()) + 11;
    EXPECT_EQ(control.lineColors[std::make_pair(2, series)], chart->GetColor(kChartColorVolumeLower));
}

TEST_F(ChartWindowTest, RsiOfAHundredAndTheLargestMacdReachAThirdOfTheVolumeAxis)
{
    chart->graphShowVolume = 1;
    chart->graphRSI = 1;
    chart->graphMACD = 1;
    chart->graphMA = 1;
    chart->graphInterval = 2;
    Show();
    // A third of 300 is 100, the height that an RSI of 100 and the largest MACD should reach. The
    // price bounds 90 and 110 are widened to 80 and 110, as in the histogram test.
    control.automaticValue[static_cast<int>(ChartAxis::Y2)][static_cast<int>(ChartBound::Max)] = 300;
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::Min)] = 90;
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::Max)] = 110;
    ChartRecord a = Row("2026/12/14 10:00:00", 100);
    // Row has put the close into each indicator, so the values under test are overwritten one by
    // one.
    a.values[V::rsi9] = 100;
    a.values[V::rsi14] = 50;
    a.values[V::macdFast] = 4;
    a.values[V::macdSignal] = -2;
    a.values[V::ma1] = 80;  // on the lowered price scale: the bottom of "Y2"
    ChartRecord b = Row("2026/12/14 10:15:00", 101);
    // Left alone, this would be 101 from Row and would replace 4 as the largest MACD, changing the
    // scale for both records.
    b.values[V::macdFast] = 1;
    b.values[V::macdSignal] = MissingValue;
    chart->MergeHistory({a, b});
    const auto& list = chart->DrawingList();
    // Turns the place of a's slot in the list into the control's point number, which counts from
    // 1. Record b is in the next slot, so its point is pa + 1.
    const int pa = static_cast<int>(std::find_if(list.begin(), list.end(), [](const ChartRecord& r) {
                                        return r.data && r.moment.minute == 0 && r.moment.day == 14;
                                    }) - list.begin()) + 1;
    EXPECT_DOUBLE_EQ(control.Y(2, 6, pa), 100);   // RSI 9 of 100: a third of 300
    EXPECT_DOUBLE_EQ(control.Y(2, 7, pa), 50);    // RSI 14 of 50
    EXPECT_DOUBLE_EQ(control.Y(2, 10, pa), 100);  // the largest MACD
    // The MACD scale is 100 / 4 = 25, so -2 becomes -50. Both MACD lines use the same factor and
    // keep their sign.
    EXPECT_DOUBLE_EQ(control.Y(2, 9, pa), -50);
    // A missing value must pass through unscaled. Multiplied by the factor it would no longer
    // compare equal to MissingValue and would be drawn as a point.
    EXPECT_DOUBLE_EQ(control.Y(2, 9, pa + 1), MissingValue);
    EXPECT_DOUBLE_EQ(control.Y(2, 1, pa), 0) << "lower bound 80 of the prices maps to 0";
    EXPECT_EQ(control.Bound(ChartAxis::Y2, ChartBound::DataMax), 300);

    // All MACD values 0: drawn at 0, never as infinity.
    a.values[V::macdFast] = a.values[V::macdSignal] = 0;
    b.values[V::macdFast] = 0;
    chart->MergeHistory({a, b});
    EXPECT_DOUBLE_EQ(control.Y(2, 10, pa), 0);
    EXPECT_DOUBLE_EQ(control.Y(2, 9, pa), 0);
}

TEST_F(ChartWindowTest, MovingAveragesWithoutTheHistogramWidenThePriceRangeAndShareIt)
{
    chart->graphMA = 1;
    chart->graphInterval = 2;
    Show();
    // The control reports prices from 99 to 103, and the averages of 120 and 95 lie outside on
    // both sides. The range must become 95 to 120, or the lines would leave the plot.
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::DataMax)] = 103;
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::DataMin)] = 99;
    control.automaticValue[static_cast<int>(ChartAxis::Y)][static_cast<int>(ChartBound::Max)] = 125;
    ChartRecord a = Row("2026/12/14 10:00:00", 100);
    a.values[V::ma1] = 120;
    a.values[V::ma2] = 95;
    chart->MergeHistory({a});
    EXPECT_EQ(control.Bound(ChartAxis::Y, ChartBound::DataMax), 120);
    EXPECT_EQ(control.Bound(ChartAxis::Y, ChartBound::DataMin), 95);
    EXPECT_EQ(control.Bound(ChartAxis::Y2, ChartBound::DataMin), 95) << "the bounds of \"Y\" copied";
    EXPECT_EQ(control.Bound(ChartAxis::Y2, ChartBound::DataMax), 125) << "then raised to its upper bound";
    // The ten line series stay even without the histogram, and no bar series are added to them.
    EXPECT_EQ(control.GetSeriesCount(2), 10);
    const auto& list = chart->DrawingList();
    const int pa = static_cast<int>(std::find_if(list.begin(), list.end(), [](const ChartRecord& r) {
                                        return r.data;
                                    }) - list.begin()) + 1;
    // With no bars to make room for, the average is drawn at its own value on the second axis.
    // That reads correctly because both axes cover the same prices.
    EXPECT_DOUBLE_EQ(control.Y(2, 1, pa), 120) << "scale 1, offset 0";
}

TEST_F(ChartWindowTest, ThePriceAxisSpansTheValuesDrawnWhicheverIndicatorsAreOn)
{
    // From here the control takes its bounds from the points it is given, so the test sees the
    // range the chart really drew and not preset numbers.
    control.boundsFromData = true;
    struct Served {
        const char* moment;
        double open, high, low, close, ma1, ma2, bbHigh, bbMiddle, bbLow;
    };
    const Served served[] = {
        {"2026/12/11 14:00:00", 253.2, 253.9, 253.0, 253.5, 253.4, 252.9, 254.6, 253.4, 252.2},
        {"2026/12/11 15:00:00", 253.5, 254.0, 253.3, 253.8, 254.1, 253.2, 254.8, 253.6, 252.4},
    };
    struct Case {
        bool ma, bollinger;
        double low, high;
    };
    // The bounds are the extremes over both rows: 253.0 and 254.0 from the prices, 252.9 and 254.1
    // once the averages join, 252.2 and 254.8 from the bands. The bands lie outside the averages,
    // so the last two cases agree.
    const Case cases[] = {
        {false, false, 253.0, 254.0},
        {true, false, 252.9, 254.1},
        {false, true, 252.2, 254.8},
        {true, true, 252.2, 254.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ma ? "MA" : "no MA") + (c.bollinger ? ", Bollinger" : ", no Bollinger"));
        chart->graphMA = c.ma;
        chart->graphBollinger = c.bollinger;
        Show();
        // The rows as the reply reads: a value the request did not ask for is 0.
        const ChartRequestSettings& asked = requests.back().settings;
        std::vector<ChartRecord> rows;
        for (const Served& s : served) {
            ChartRecord r;
            r.moment = At(s.moment);
            r.values[V::volume] = 100;
            r.values[V::open] = s.open;
            r.values[V::high] = s.high;
            r.values[V::low] = s.low;
            r.values[V::close] = s.close;
            if (asked.movingAverages) {
                r.values[V::ma1] = s.ma1;
                r.values[V::ma2] = s.ma2;
            }
            if (asked.bollinger) {
                r.values[V::bbHigh] = s.bbHigh;
                r.values[V::bbMiddle] = s.bbMiddle;
                r.values[V::bbLow] = s.bbLow;
            }
            rows.push_back(r);
        }
        Answer(requests.back(), rows);

        EXPECT_DOUBLE_EQ(control.Bound(ChartAxis::Y, ChartBound::DataMin), c.low);
        EXPECT_DOUBLE_EQ(control.Bound(ChartAxis::Y, ChartBound::DataMax), c.high);
        // The prices and the indicator lines on the shared scale: together they span the axis.
        auto [low, high] = control.DrawnRange(1);
        // With indicator lines on, the axis has to span both groups, so the range drawn for the
        // lines is merged in. Without them the second group must hold no points, or it would
        // stretch the scale unseen.
        if (c.ma || c.bollinger) {
            const auto [lineLow, lineHigh] = control.DrawnRange(2);
            low = std::min(low, lineLow);
            high = std::max(high, lineHigh);
            EXPECT_EQ(control.Bound(ChartAxis::Y2, ChartBound::DataMin), control.Bound(ChartAxis::Y, ChartBound::DataMin));
        } else {
            EXPECT_EQ(control.GetPointCount(2, 1), 0) << "no lines";
        }
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
    }
}

TEST_F(ChartWindowTest, OnTheControlAnEmptyChartHasAxesWithoutNumbersAndItsCandlesStayWhole)
{
    // No recording control is passed, so the window draws on a CChart2D of its own and the labels
    // come from that control.
    CChartWindow drawn(&host, nullptr, registry);
    std::uint16_t asked = 0;
    drawn.SetHistoryRequester([&](const QString&, Hwnd, const ChartRequestSettings&, double, double, std::uint16_t& id) {
        // Keeps the id of the latest request, because a reply has to carry it to be taken as the
        // answer.
        id = asked = nextRequestId++;
        return 1;
    });
    ASSERT_TRUE(drawn.Create(WS_CHILD, RECT{0, 0, 640, 400}, &host, 5508));
    drawn.graphShowVolume = 1;
    drawn.SetStyle(1);
    drawn.MoveWindow(0, 0, 640, 400);
    drawn.ShowWindow(SW_SHOW);
    drawn.SetIssue(QStringLiteral("CHRT"));
    const auto answer = [&](std::vector<ChartRecord> rows) {
        PostOwned(drawn.GetSafeHwnd(), WM_CHART_HISTORY, ChartHistoryWParam(asked, kHistoryNoMessage),
                  std::make_unique<std::vector<ChartRecord>>(std::move(rows)));
        Pump();
    };
    CChart2D& c = drawn.ControlWindow();
    answer({});
    EXPECT_EQ(c.AxisLabelTexts(ChartAxis::Y), QStringList()) << "no invented prices";
    EXPECT_EQ(c.AxisLabelTexts(ChartAxis::Y2), QStringList()) << "no invented volumes";

    // Starts over with a new request, so the second answer goes to a chart without history and
    // under a new id.
    drawn.SetIssue(QStringLiteral("CHRT"));
    answer({Row("2026/12/11 14:00:00", 100), Row("2026/12/11 15:00:00", 101), Row("2026/12/14 10:00:00", 102)});
    EXPECT_FALSE(c.AxisLabelTexts(ChartAxis::Y).isEmpty());
    EXPECT_FALSE(c.AxisLabelTexts(ChartAxis::Y2).isEmpty());
    // Half a slot free beyond the first and the last candle.
    double first = 0;
    double last = 0;
    const std::vector<ChartRecord>& list = drawn.DrawingList();
    // Finds the positions of the first and last slots that hold data. Positions count from 1, so 0
    // can mean that none has been found yet. Empty slots are passed over, as they have no candle
    // to cut off.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].data)
            continue;
        if (first == 0)
            first = static_cast<double>(i + 1);
        last = static_cast<double>(i + 1);
    }
    ASSERT_GT(last, first);
    // A candle is centred on its position and reaches to both sides of it, so bounds placed
    // exactly on the first and last positions would cut the outer candles in half.
    EXPECT_LE(c.GetAxisBound(ChartAxis::X, ChartBound::Min), first - 0.5);
    EXPECT_GE(c.GetAxisBound(ChartAxis::X, ChartBound::Max), last + 0.5);
    drawn.DestroyWindow();
}

// --- the tick chart

class ChartTicksTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        // The type is set before Show so that the first request is already one for ticks. The
        // empty reply then causes the first redraw, which opens the tick stream the tests rely on.
        chart->graphType = 0;
        Show();
        chart->MergeHistory({});  // the history's reply: the tick chart's first redraw
    }
    void Trade(const char* moment, const char* price, const char* qty = "10")
    {
        auto trade = std::make_unique<CTradeItem>();
        trade->issue_name = QStringLiteral("CHRT");
        trade->affirm_moment = At(moment);
        BcdFromTextA(trade->price, kBcdPrice, price);
        BcdFromTextA(trade->qty, kBcdQuantity, qty);
        // The trade is queued with its ownership and reaches the chart when the event loop next
        // runs, so a test has to call Flush before it checks anything.
        PostOwned(chart->GetSafeHwnd(), WM_CHART_TICK, 0, std::move(trade));
    }
    void Flush()
    {
        // The queued trades must be delivered before the redraw timer is sent, or the redraw would
        // not include them.
        Pump();
        chart->SendMessage(WM_TIMER, CChartWindow::kTickRedrawTimer);
    }
};

TEST_F(ChartTicksTest, TicksAtTheAskAndAtTheBidTakeTheHighAndLowColours)
{
    // The fixture quotes CHRT at 100 bid and 102 ask. A trade at 102 takes the high colour, one at
    // 100 the low colour and one at 101, between them, the medium colour. The chart's end is
    // 10:07, which is why the 10:05 trade is left out.
    Trade("2026/12/14 10:10:00", "102");
    Trade("2026/12/14 10:11:00", "100");
    Trade("2026/12/14 10:12:00", "101");
    Trade("2026/12/14 10:05:00", "150");  // before the chart's end: ignored
    Flush();
    ASSERT_EQ(chart->History().size(), 3u);
    EXPECT_EQ(control.GetPointCount(1, 1), 3);
    EXPECT_EQ(control.Y(1, 1, 1), 102);
    EXPECT_EQ(control.pointColors[std::make_tuple(1, 1, 1)], chart->GetColor(kChartColorTickHigh));
    EXPECT_EQ(control.pointColors[std::make_tuple(1, 1, 2)], chart->GetColor(kChartColorTickLow));
    EXPECT_EQ(control.pointColors[std::make_tuple(1, 1, 3)], chart->GetColor(kChartColorTickMedium));
    EXPECT_TRUE(chart->TicksOpen()) << "the tick chart's redraw opened the stream";
}

TEST_F(ChartTicksTest, FortyTicksAt640PixelsStayFortyAndABurstIsDrawnOnce)
{
    // At 16 pixels a tick, 640 pixels hold exactly forty, so the chart is full before the burst
    // starts. The closes run from 100 to 139 and show which ticks are left afterwards.
    std::vector<ChartRecord> forty;
    for (int i = 0; i < 40; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2026/12/14 10:%02d:00", 8 + i % 50);
        forty.push_back(Row(at, 100 + i));
    }
    chart->MergeHistory(forty);
    TestClock() = At("2026/12/14 11:00:00");
    const int before = chart->TickRedraws();
    for (int i = 0; i < 25; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2026/12/14 11:%02d:00", 1 + i);
        Trade(at, "101");
    }
    Flush();
    // The number of redraws may vary between 1 and 24, as it depends on how the messages and the
    // timer interleave. What must not happen is one redraw for each trade.
    EXPECT_GE(chart->TickRedraws(), before + 1);
    EXPECT_LT(chart->TickRedraws(), before + 25) << "the burst's redraws are coalesced";
    ASSERT_EQ(chart->History().size(), 40u);
    EXPECT_EQ(control.GetPointCount(1, 1), 40);
    EXPECT_EQ(chart->History().back().moment.minute, 25);
    // Twenty-five new ticks push out those with closes 100 to 124, so the front is now 125.
    EXPECT_EQ(chart->History().front().values[V::close], 125) << "the oldest 25 fell out";
    // Labels every ten points with the time of the point before.
    ASSERT_EQ(control.valueLabels.size(), 3u);
    EXPECT_EQ(control.valueLabels[0].first, 10);
}

TEST_F(ChartTicksTest, TheTickStreamClosesForATimeChartAndForAnotherInstrument)
{
    EXPECT_TRUE(chart->TicksOpen());
    chart->SetIssue(QStringLiteral("NORULE"));
    EXPECT_FALSE(chart->TicksOpen()) << "its stream carried CHRT's trades";
    chart->SetIssue(QStringLiteral("CHRT"));
    // Setting the instrument back does not reopen the stream by itself. The redraw after the
    // history reply does, so an empty reply is enough.
    chart->MergeHistory({});
    EXPECT_TRUE(chart->TicksOpen());
    chart->graphType = 2;
    // The new type is a plain field write and takes effect on this redraw, which closes the
    // stream.
    chart->MergeHistory({});
    EXPECT_FALSE(chart->TicksOpen());
}

TEST_F(ChartWindowTest, TransparencyRecordsAPictureAndAsksTheQuoteWindowToRepaint)
{
    // The flag is set before the window is created, so the window is in transparent mode from the
    // start.
    shell.transparencyMode = true;
    CChartWindow transparent(&host, &control, registry);
    transparent.SetHistoryRequester(
        [](const QString&, Hwnd, const ChartRequestSettings&, double, double, std::uint16_t&) { return 1; });
    ASSERT_TRUE(transparent.Create(WS_CHILD, RECT{0, 0, 200, 100}, &host, 5507));
    transparent.MergeHistory({Row("2026/12/14 10:00:00", 100)});
    EXPECT_NE(transparent.Picture(), nullptr);
    EXPECT_EQ(host.repaints, 1);
    // The picture is recorded at the size of the child window, 200 by 100, and one merge gives one
    // picture and one repaint request.
    EXPECT_EQ(control.Count("DrawToPicture 200 100"), 1);
    transparent.DestroyWindow();
}

// --- settings

TEST_F(ChartWindowTest, SettingsSavedLoadBackEqual)
{
    chart->SetIssue(QStringLiteral("CHRT"));
    chart->graphInterval = 1;
    chart->graphType = 1;
    chart->graphPeriod = 5;
    chart->graphStyle = 2;
    chart->graphShowVolume = chart->graphMACD = chart->graphRSI = 1;
    chart->SetColor(kChartColorGrid, 0x123456);
    chart->SetColor(kChartColorTickLow, 0xABCDEF);
    chart->SaveSettings(7);
    // -1 saves the defaults for new windows. They go to a section of their own and leave the
    // instrument out, which the last check confirms.
    chart->SaveSettings(-1);

    // This window is never created and has no host. Loading settings fills its fields without
    // needing a handle.
    CChartWindow loaded(nullptr, &control, registry);
    loaded.LoadSettings(7);
    EXPECT_EQ(loaded.Issue(), QStringLiteral("CHRT"));
    EXPECT_EQ(std::vector<int>({loaded.graphInterval, loaded.graphType, loaded.graphPeriod, loaded.graphStyle,
                                loaded.graphShowVolume, loaded.graphVolumeColor, loaded.graphMACD, loaded.graphRSI,
                                loaded.graphMA, loaded.graphBollinger}),
              std::vector<int>({1, 1, 5, 2, 1, 0, 1, 1, 0, 0}));
    // Goes through the colours the test left alone as well as the two it set, so a colour stored
    // under another's name would show up.
    for (int i = 0; i < kChartColorCount; ++i)
        EXPECT_EQ(loaded.GetColor(static_cast<ChartColor>(i)), chart->GetColor(static_cast<ChartColor>(i)))
            << kChartColors[i].name;
    // "-" is the fallback given for a missing key, so reading it back proves that no instrument
    // was written.
    EXPECT_EQ(ReadProfileString(QStringLiteral("CQuotesWndDefault"), QStringLiteral("Issue"), QStringLiteral("-")),
              QStringLiteral("-")) << "the defaults name no instrument";
}

TEST_F(ChartWindowTest, StoredValuesOutsideTheirRangesAreReadAsAbsent)
{
    const QString section = QStringLiteral("CQuotesWnd3");
    CProfileWriter& writer = GetProfileWriter();
    // Intervals run from 0 to 4, so 5 is one past the end and gives the default 3. Type -1 and the
    // non-numeric style fall back to 2 and 0. Period 6 is the last one in use and is kept.
    writer.WriteProfileString(section, QStringLiteral("graphInterval"), QStringLiteral("5"));
    writer.WriteProfileString(section, QStringLiteral("graphType"), QStringLiteral("-1"));
    writer.WriteProfileString(section, QStringLiteral("graphStyle"), QStringLiteral("candle"));
    writer.WriteProfileString(section, QStringLiteral("graphPeriod"), QStringLiteral("6"));
    // 16777216 is 0x1000000, one more than 24 bits of colour can hold, so the default is used. The
    // grid's 255 fits and is taken as stored.
    writer.WriteProfileString(section, QStringLiteral("graphChartColor"), QStringLiteral("16777216"));
    writer.WriteProfileString(section, QStringLiteral("graphGridColor"), QStringLiteral("255"));
    writer.WriteProfileString(section, QStringLiteral("graphMA"), QStringLiteral("7"));
    chart->LoadSettings(3);
    EXPECT_EQ(chart->graphInterval, 3);
    EXPECT_EQ(chart->graphType, 2);
    EXPECT_EQ(chart->graphStyle, 0);
    EXPECT_EQ(chart->graphPeriod, 6);
    EXPECT_EQ(chart->GetColor(kChartColorChart), 255u) << "the default";
    EXPECT_EQ(chart->GetColor(kChartColorGrid), 255u);
    // The stored 7 comes out as 1, so code that tests the switch against 1 still works.
    EXPECT_EQ(chart->graphMA, 1);
    EXPECT_FALSE(chart->HistoryPresent());
}

}  // namespace
