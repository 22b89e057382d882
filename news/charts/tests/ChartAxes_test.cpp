// Around the chart's series on the recording control: the time-axis labels of each frame, the
// tooltip's texts and its showing, the colours' exchange and the chart font's size.
#include "news/charts/tests/ChartWindowTestSupport.h"

#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using namespace chart_test;
using Labels = std::vector<std::pair<double, QString>>;

// Checks labels, tooltips, colours and fonts by what reaches the recording control, so no pixels
// are compared. In the label tests an expected x is the record's number in the list, counted from
// 1, and a text of one space is a mark without words.
class ChartAxesTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        // The base class comes first: the chart used below has to exist before it can take the
        // measure and the instrument.
        ChartWindowTest::SetUp();
        // Fixed widths: 6 pixels a character ("99 Dec" 36, "18:45//10:00" 72).
        chart->SetTextMeasure([](const LOGFONT&, const QString& text) { return 6 * static_cast<int>(text.size()); });
        chart->SetIssue(QStringLiteral("CHRT"));  // trading hours 10:00 to 18:45
    }

    // Calls LabelTimeAxis directly, without a history or a redraw. pixelsPerX is the control's
    // scale, so two records n places apart are n * pixelsPerX pixels apart; together with the
    // fixed text widths this decides which labels fit.
    Labels LabelsOf(int frame, const std::vector<ChartRecord>& list, int pixelsPerX = 10)
    {
        chart->graphPeriod = frame;
        control.pixelsPerX = pixelsPerX;
        chart->LabelTimeAxis(list);
        return control.valueLabels;
    }
    // Records every step minutes from the first moment to the last, both included.
    static std::vector<ChartRecord> Every(const char* from, const char* to, int minutes)
    {
        // A last moment that the step does not hit is left out, and equal moments give a single
        // record. The records carry only their moment.
        std::vector<ChartRecord> list;
        for (Moment m = At(from); CompareMoments(m, At(to)) <= 0; AddToMoment(m, kMomentMinutes, minutes)) {
            ChartRecord r;
            r.moment = m;
            list.push_back(r);
        }
        return list;
    }
    static std::vector<ChartRecord> Days(std::initializer_list<const char*> dates)
    {
        std::vector<ChartRecord> list;
        for (const char* date : dates) {
            ChartRecord r;
            r.moment = At(date);
            list.push_back(r);
        }
        return list;
    }
    // The point number the price series gives the record of that moment.
    int PointOf(const char* moment) const
    {
        // Counts the plotted records up to and including the moment, which is how the series
        // numbers its points. A record of that moment that is not itself plotted would return the
        // number of the point before it. A moment that is not in the list fails the test but lets
        // it run on with -1.
        int n = 0;
        const auto& list = chart->DrawingList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            n += IsPlottedChartRecord(list[i], i) ? 1 : 0;
            if (CompareMoments(list[i].moment, At(moment)) == 0)
                return n;
        }
        ADD_FAILURE() << moment << " is not drawn";
        return -1;
    }
    // The mouse at (300, 120) is 3 pixels from that point.
    void Hover(int point) { control.nearest[{300, 120}] = {point, 3}; }
};

TEST_F(ChartAxesTest, OneDayAtFifteenMinutesLabelsOneAndFourAndTheDateAfterHalfPastTwo)
{
    // With a record every 15 minutes, x is minutes after 10:00 / 15 + 1: 13:00 is 180 / 15 + 1 =
    // 13, 16:00 is 25, and the date at 19 is 14:30 (270 / 15 + 1). The other full hours up to
    // 17:00 get the blank mark.
    const Labels labels = LabelsOf(0, Every("2026/12/11 10:00:00", "2026/12/11 18:45:00", 15));
    const Labels expected = {{1, " "},  {5, " "},     {9, " "},  {13, "13:00"}, {17, " "},
                             {19, "11 Dec"}, {21, " "}, {25, "16:00"}, {29, " "}};
    EXPECT_EQ(labels, expected) << "nothing at 18:00 (x 33)";
}

TEST_F(ChartAxesTest, OneDayMarksTheNextDaysFirstRecordWithTheTradingHours)
{
    std::vector<ChartRecord> list = Every("2026/12/10 18:00:00", "2026/12/10 18:45:00", 15);  // x 1 .. 4
    for (ChartRecord& r : Every("2026/12/11 10:00:00", "2026/12/11 11:00:00", 15))         // x 5 .. 9
        list.push_back(r);
    // The first record of the new day shows where one session ends and the next begins, closing
    // time first. It takes the place of the blank mark that 10:00 has on a single day; 11:00 at x
    // 9 is blank as usual.
    const Labels expected = {{5, "18:45//10:00"}, {9, " "}};
    EXPECT_EQ(LabelsOf(0, list), expected);
}

TEST_F(ChartAxesTest, TwoDaysPutTheFirstDaysDateInItsMiddleAndTheHoursWhereTheyFit)
{
    std::vector<ChartRecord> list = Every("2026/12/10 10:00:00", "2026/12/10 18:00:00", 60);  // x 1..9
    for (ChartRecord& r : Every("2026/12/11 10:00:00", "2026/12/11 18:00:00", 60))        // x 10..18
        list.push_back(r);
    // The hours (72) and "99 Dec" (36) need half their sum, 54 pixels, between x 5 and x 10.
    const Labels roomy = {{5, "10 Dec"}, {10, "18:45//10:00"}};
    // The date stands at x 5, the middle of points 1 to 9. The hours are 5 steps further on: 5 *
    // 11 = 55 pixels reach the 54 needed, 5 * 10 = 50 do not, and then the blank mark stays so
    // that the change of day is still visible.
    EXPECT_EQ(LabelsOf(1, list, 11), roomy);
    const Labels tight = {{5, "10 Dec"}, {10, " "}};
    EXPECT_EQ(LabelsOf(2, list, 10), tight) << "55 pixels fit, 50 do not; the last day has no date";

    // A day of a single record still shows its own date, not the next day's.
    const std::vector<ChartRecord> oneRecordDay = Days({"2026/12/09 18:00:00", "2026/12/10 10:00:00", "2026/12/10 11:00:00"});
    // The middle of a one-record day is that record itself, x 1. At 100 pixels a step the hours at
    // x 2 have ample room, so only the choice of the date is tested here.
    const Labels single = {{1, "09 Dec"}, {2, "18:45//10:00"}};
    EXPECT_EQ(LabelsOf(1, oneRecordDay, 100), single);
}

TEST_F(ChartAxesTest, AWeekLabelsEachNewDayThatHasRoom)
{
    std::vector<ChartRecord> list = Every("2026/12/09 17:00:00", "2026/12/09 18:00:00", 60);  // x 1, 2
    for (ChartRecord& r : Every("2026/12/10 10:00:00", "2026/12/10 10:00:00", 60))         // x 3
        list.push_back(r);
    for (ChartRecord& r : Every("2026/12/11 10:00:00", "2026/12/11 18:00:00", 60))  // x 4 .. 12
        list.push_back(r);
    for (ChartRecord& r : Every("2026/12/14 10:00:00", "2026/12/14 11:00:00", 60))  // x 13, 14
        list.push_back(r);
    // 8 pixels a step: 11 Dec is 8 pixels after 10 Dec and does not fit; 14 Dec is 80 after 10 Dec.
    const Labels expected = {{3, "10 Dec"}, {13, "14 Dec"}};
    // 9 Dec has no label, as the list starts within it and no change of day is seen. Unlike the
    // trading hours of the two-day frame, a date without room is dropped altogether and leaves no
    // blank mark.
    EXPECT_EQ(LabelsOf(3, list, 8), expected);
}

TEST_F(ChartAxesTest, AMonthOfDailyRecordsLabelsMondaysWithRoomOnly)
{
    const std::vector<ChartRecord> list =
        Days({"2026/11/16 00:00:00", "2026/11/17 00:00:00", "2026/11/18 00:00:00", "2026/11/19 00:00:00",
              "2026/11/20 00:00:00", "2026/11/23 00:00:00",
              // a week of holidays: Monday 30 Nov comes right after Monday 23 Nov
              "2026/11/30 00:00:00", "2026/12/01 00:00:00", "2026/12/02 00:00:00", "2026/12/03 00:00:00",
              "2026/12/04 00:00:00", "2026/12/07 00:00:00", "2026/12/08 00:00:00"});
    // 16 to 23 Nov is 5 steps of 8 pixels, 40, and fits a width of 36. 7 Dec is 6 steps, 48
    // pixels, after 23 Nov, the last label drawn.
    const Labels expected = {{1, "16 Nov"}, {6, "23 Nov"}, {12, "07 Dec"}};
    EXPECT_EQ(LabelsOf(5, list, 8), expected) << "30 Nov is 8 pixels after 23 Nov, less than 36";
}

TEST_F(ChartAxesTest, AMomentTheFormatterRefusesLeavesItsLabelOut)
{
    // Before 1900: no text for the hour nor for the date, and no exception out of the redraw.
    const std::vector<ChartRecord> old = Days({"1850/01/03 13:00:00", "1850/01/03 14:30:00"});
    EXPECT_TRUE(LabelsOf(0, old).empty());
    std::vector<ChartRecord> weeks = Days({"2026/12/09 10:00:00", "2026/12/10 10:00:00", "2026/12/11 10:00:00"});
    // Hour 25 makes 10 Dec unprintable. At 20 pixels a step 11 Dec is only 20 pixels after it,
    // less than 36, so 11 Dec appears only if the refused day does not count as the previous
    // label.
    weeks[1].moment.hour = 25;
    const Labels expected = {{3, "11 Dec"}};
    EXPECT_EQ(LabelsOf(3, weeks, 20), expected) << "the refused day is not a labelled position";
}

TEST_F(ChartAxesTest, NoLabelsWithoutTheirDrawingList)
{
    // A label left from an earlier drawing has to go even when there is nothing to label, so the
    // removal must come before the chart gives up on an empty list.
    control.valueLabels = {{1, "old"}};
    EXPECT_TRUE(LabelsOf(4, {}).empty());
    EXPECT_EQ(control.Count("RemoveValueLabels 0"), 1);
}

TEST_F(ChartAxesTest, TooltipTextsShowThePointsValues)
{
    Show();
    chart->MergeHistory({Row("2026/12/11 14:00:00", 101.25, 1500), Row("2026/12/11 15:00:00", 102.5, 700)});
    // Looked up instead of written as 1, because the drawing list is not the merged history: it
    // can hold other records, and its first one counts as a point even without data.
    const int point = PointOf("2026/12/11 14:00:00");
    struct Case {
        int type;
        int style;
        int interval;
        bool histogram;
        const char* text;
    };
    // The expected prices follow from how Row builds a record around its close of 101.25: open 0.5
    // below, high 1 above, low 1 below. Styles 0 and 1 show four prices, style 2 the close alone;
    // interval 4 has a heading without a time.
    const Case cases[] = {
        {2, 1, 3, false, "11 Dec 14:00\r\nOpen:  100.7500\r\nClose:  101.2500\r\nHigh:  102.2500\r\nLow:  100.2500"},
        {2, 0, 3, true,
         "11 Dec 14:00\r\nOpen:  100.7500\r\nClose:  101.2500\r\nHigh:  102.2500\r\nLow:  100.2500\r\nVolume: 1500"},
        {2, 2, 3, true, "11 Dec 14:00\r\nClose:  101.2500\r\nVolume: 1500"},
        {1, 2, 3, true, "11 Dec 14:00\r\nClose:  101.2500"},  // bid and ask carry no volume
        {2, 2, 4, false, "11 December\r\nClose:  101.2500"},
    };
    Hover(point);
    for (const Case& c : cases) {
        // The settings are changed without a redraw, so the drawn points stay the same and the
        // text must follow the settings at the time of the call.
        chart->graphType = c.type;
        chart->graphStyle = c.style;
        chart->graphInterval = c.interval;
        chart->graphShowVolume = c.histogram ? 1 : 0;
        EXPECT_EQ(chart->OnToolTipText(300, 120), QString::fromLatin1(c.text)) << c.type << "/" << c.style;
    }
    EXPECT_TRUE(chart->OnToolTipText(10, 10).isEmpty()) << "no point there";
    // The limit is exclusive: a distance of 3 hits, 5 already misses.
    control.nearest[{300, 120}] = {point, 5};
    EXPECT_TRUE(chart->OnToolTipText(300, 120).isEmpty()) << "5 pixels away is not on the point";
    // There are at most as many points as drawn records, so this number cannot belong to one. The
    // control may still name it, and the chart has to check it before indexing.
    Hover(static_cast<int>(chart->DrawingList().size()) + 1);
    EXPECT_TRUE(chart->OnToolTipText(300, 120).isEmpty()) << "beyond the drawn records";
}

TEST_F(ChartAxesTest, TickTooltipsShowTheTradesTimePriceAndQuantity)
{
    Show();
    chart->graphType = 0;
    chart->graphShowVolume = 0;
    ChartRecord trade = Row("2026/12/14 10:05:00", 99, 250);
    // The price of a trade is shown from the open value. It is set apart from the close of 99 so
    // that reading the wrong field would show.
    trade.values[ChartRecord::open] = 99.125;
    chart->MergeHistory({Row("2026/12/14 10:01:00", 98), trade});
    Hover(2);
    EXPECT_EQ(chart->OnToolTipText(300, 120), QStringLiteral("14 Dec 10:05\r\nPrice:  99.1250"));
    chart->graphShowVolume = 1;
    EXPECT_EQ(chart->OnToolTipText(300, 120), QStringLiteral("14 Dec 10:05\r\nPrice:  99.1250\r\nVolume:  250"));
    Hover(3);
    EXPECT_TRUE(chart->OnToolTipText(300, 120).isEmpty()) << "two trades only";
}

TEST_F(ChartAxesTest, ATooltipLongerThanItsBufferIsCutAt159Characters)
{
    // The heading with its line break takes 14 characters, and a price line with this caption
    // takes 60 + 11 + 2 = 73. Two such lines make 160 in total, one more than the limit.
    const QByteArray caption(60, 'W');
    WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n[RUS:STRINGTABLE]\n#6214=" + caption + "\n#6215=" + caption +
                      "\n#6212=" + caption + "\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    Show();
    chart->graphStyle = 1;
    chart->MergeHistory({Row("2026/12/11 14:00:00", 101.25)});
    Hover(PointOf("2026/12/11 14:00:00"));
    const QString text = chart->OnToolTipText(300, 120);
    ASSERT_EQ(text.size(), CChartWindow::kToolTipTextMax);
    EXPECT_TRUE(text.startsWith(QStringLiteral("11 Dec 14:00\r\n") + QString::fromLatin1(caption) + QStringLiteral(":  100.7500")));
}

TEST_F(ChartAxesTest, TheTooltipShowsAfterTheMouseRestsOnAPointAndGoesOffIt)
{
    Show();
    chart->graphStyle = 1;
    chart->MergeHistory({Row("2026/12/11 14:00:00", 101.25), Row("2026/12/11 15:00:00", 102.5)});
    // Fatal on failure, since the tooltip is dereferenced below.
    ASSERT_NE(chart->ToolTip(), nullptr);
    Hover(PointOf("2026/12/11 14:00:00"));
    control.MouseMove(300, 120);
    EXPECT_FALSE(chart->ToolTipShown()) << "not before its delay";
    ASSERT_TRUE(WaitUntil([&] { return chart->ToolTipShown(); }));
    // The window's text reads back with plain \n between the lines, where OnToolTipText returns
    // \r\n.
    EXPECT_TRUE(chart->ToolTip()->GetWindowText().startsWith(QStringLiteral("11 Dec 14:00\nOpen:  100.7500\n")));
    RECT tip{};
    RECT client{};
    chart->ToolTip()->GetWindowRect(&tip);
    chart->GetWindowRect(&client);
    EXPECT_GE(tip.left, client.left);
    EXPECT_LE(tip.right, client.right) << "inside the chart";

    control.MouseMove(300, 120);
    EXPECT_TRUE(chart->ToolTipShown()) << "the same point keeps it";
    control.MouseMove(20, 20);
    EXPECT_FALSE(chart->ToolTipShown()) << "off every point";
    EXPECT_EQ(chart->ToolTipPoint(), -1);

    // Leaving the point set ToolTipPoint back to -1. Without that, this move would count as
    // staying on the same point and the tooltip would not be started again.
    control.MouseMove(300, 120);
    ASSERT_TRUE(WaitUntil([&] { return chart->ToolTipShown(); })) << "back on the same point";
    control.MouseDown(1, 300, 120);
    EXPECT_FALSE(chart->ToolTipShown()) << "a click puts it away";
}

TEST_F(ChartAxesTest, ReadingTheColoursAndApplyingThemBackChangesNothing)
{
    chart->SetColor(kChartColorChart, 0x112233);
    chart->SetColor(kChartColorGrid, 0x445566);
    chart->SetColor(kChartColorTickHigh, 0x0000AA);
    // SetColor changes only the chart's own table. The colours must be on the control before the
    // exchange, which reads what the control shows.
    chart->ApplyColors();
    ChartColorSet set;
    chart->ExchangeColors(set, true);
    // Has to pass before the lookups below: operator[] on the map would add a missing name with
    // colour 0 and hide the gap.
    ASSERT_EQ(set.colors.size(), static_cast<std::size_t>(kChartColorCount));
    EXPECT_EQ(set.colors[QStringLiteral("Chart")], 0x112233u);
    EXPECT_EQ(set.colors[QStringLiteral("Grid")], 0x445566u);
    EXPECT_EQ(set.colors[QStringLiteral("TickHighColor")], 0x0000AAu);
    std::array<COLORREF, kChartColorCount> before{};
    for (int i = 0; i < kChartColorCount; ++i)
        before[static_cast<std::size_t>(i)] = chart->GetColor(static_cast<ChartColor>(i));
    chart->ExchangeColors(set, false);
    for (int i = 0; i < kChartColorCount; ++i)
        EXPECT_EQ(chart->GetColor(static_cast<ChartColor>(i)), before[static_cast<std::size_t>(i)]) << i;
    // The inner parentheses keep the comma of the pair from splitting the macro's arguments.
    EXPECT_EQ(control.lineColors[(std::pair{1, 1})], 0x112233u);
    EXPECT_EQ(control.gridColor[static_cast<int>(ChartAxis::Y)], 0x445566u);

    // Colours changed on the control itself are what the chart shows, and are read from there.
    control.SetChartAreaBackground(0x00F0F0);
    ChartColorSet shown;
    chart->ExchangeColors(shown, true);
    EXPECT_EQ(shown.colors[QStringLiteral("Background")], 0x00F0F0u);
}

TEST_F(ChartAxesTest, TheChartFontTakesItsPointsFromTheDisplaysResolution)
{
    struct Case {
        LONG height;
        int dpi;
        int points;
    };
    // Points are the height * 72 / dpi, rounded to the nearest: 13 * 72 / 96 = 9.75 gives 10, 11 *
    // 72 / 96 = 8.25 gives 8, 14 * 72 / 120 = 8.4 gives 8.
    const Case cases[] = {{-16, 96, 12}, {-13, 96, 10}, {-11, 96, 8}, {-20, 120, 12}, {-14, 120, 8}};
    for (const Case& c : cases) {
        LOGFONT font{};
        font.lfHeight = c.height;
        EXPECT_EQ(ChartFontPoints(font, c.dpi), c.points) << c.height << " at " << c.dpi;
    }

    Show();
    chart->MergeHistory({Row("2026/12/11 14:00:00", 101.25)});
    LOGFONT font{};
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfItalic = 1;
    const std::u16string face = u"Tahoma";
    // Copies no terminator; the zeroed LOGFONT supplies it.
    std::copy(face.begin(), face.end(), font.lfFaceName);
    // The redraw after the merge may have logged label removals of its own, which would spoil the
    // count below.
    control.ClearLog();
    chart->ApplyChartFont(font);
    const int points = ChartFontPoints(font, Dc().GetDeviceCaps(LOGPIXELSY));
    // The control gets the size as pixels at 96 per inch whatever the display has. On a 96 dpi
    // display -13 becomes 10 points, then 10 * 96 / 72 = 13.3, so -13 again.
    EXPECT_EQ(control.headerFont.lfHeight, -MulDiv(points, 96, 72));
    EXPECT_EQ(control.axisFont.lfHeight, control.headerFont.lfHeight);
    EXPECT_EQ(control.axisFont.lfWeight, 700);
    EXPECT_EQ(control.axisFont.lfItalic, 1);
    EXPECT_EQ(control.Count("RemoveValueLabels 0"), 1) << "a time chart labels its axis again in the new font";
    chart->graphType = 0;
    control.ClearLog();
    chart->ApplyChartFont(font);
    EXPECT_EQ(control.Count("RemoveValueLabels 0"), 0) << "a tick chart's labels are its own";
}

}  // namespace
