// The chart's properties and colour dialogs, run for a chart on the recording control with their
// controls driven by id and their buttons pressed: what they offer, what they enable, and what reaches
// the chart by Apply and by OK.
#include "news/charts/ChartDialogs.h"
#include "news/charts/tests/ChartWindowTestSupport.h"
#include "news/resources/ChartSymbols.h"

#include "toolkit/tests/ComboTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/ModalHook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace {

using namespace chart_test;

// The tests set up the fixture's chart, open its modal properties dialog through RunProperties and
// read the chart again once the dialog has ended. A ScopedModalHook plays the user: the properties
// step may press the button for the colour dialog, which reaches the same hook while the first
// dialog still runs, and that dialog in turn asks for the system's colour dialog. The steps
// therefore nest, and checks inside a step see the chart before the dialog returns, while checks
// after RunProperties see the final result. Controls are found by id and driven through their real
// widgets, so the dialogs' own handlers do the work.
class ChartDialogsTest : public ChartWindowTest {
protected:
    using PropertiesStep = std::function<void(CGraphIntervalDlg&)>;
    using ColorsStep = std::function<void(CChartColorDlg&)>;

    // Runs the chart's properties dialog: each step drives its dialog and ends it by a button; the
    // colour dialog of the system answers with the colour given.
    void RunProperties(const PropertiesStep& properties, const ColorsStep& colors = {}, COLORREF chosen = 0)
    {
        // Set when the hook meets the properties dialog. Without it, a dialog that never opened
        // would skip all the checks in its step and the test would still pass.
        bool ran = false;
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            // The system's dialog has no window class to test for, so it is known by kind and
            // name. The colour goes back in the reply map as a uint, and IDOK says that one was
            // chosen.
            if (request.kind == ModalKind::CommonDialog && request.name == QStringLiteral("Color")) {
                request.reply = QVariantMap{{QStringLiteral("color"), QVariant::fromValue(static_cast<uint>(chosen))}};
                return IDOK;
            }
            if (request.kind != ModalKind::Dialog)
                return std::nullopt;
            Window* window = Window::FromWidget(request.widget);
            // The two dialogs arrive as the same kind of request and are told apart by their
            // class. The colour dialog comes here from within the properties step, so this lambda
            // is entered again before that step has returned.
            if (auto* dialog = dynamic_cast<CGraphIntervalDlg*>(window)) {
                ran = true;
                properties(*dialog);
            } else if (auto* dialog = dynamic_cast<CChartColorDlg*>(window)) {
                // An empty std::function throws when it is called, so a test that gives no colour
                // step has the colour dialog cancelled instead.
                if (!colors)
                    return IDCANCEL;
                colors(*dialog);
            } else {
                // A dialog that no step knows how to drive is cancelled, so that it does not wait
                // for input.
                return IDCANCEL;
            }
            // The step has already pressed a button, so the hook gives no answer of its own and
            // the result stays the one that button chose.
            return std::nullopt;
        });
        chart->ShowPropertiesDialog();
        EXPECT_TRUE(ran);
    }

    // Gives null for an id the dialog does not have. qobject_cast passes a null on, which lets
    // Click report the id instead of crashing.
    static QWidget* WidgetOf(Dialog& dialog, int id)
    {
        Window* control = dialog.GetDlgItem(id);
        return control ? control->GetWidget() : nullptr;
    }
    // QAbstractButton::click does nothing on a disabled button, so a step must first bring the
    // dialog into a state where the button is enabled. A failed ASSERT leaves only this helper;
    // the calling step goes on.
    static void Click(Dialog& dialog, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(WidgetOf(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static bool Checked(Dialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) != 0; }
    // The id must name a control of the dialog, because the result of GetDlgItem is used directly.
    static bool Enabled(Dialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static QComboBox* Combo(Dialog& dialog, int id) { return qobject_cast<QComboBox*>(WidgetOf(dialog, id)); }
    static QStringList Items(QComboBox* combo) { return combo_test::Items(combo); }
    static void Choose(QComboBox* combo, const QString& text) { combo_test::Choose(combo, text); }
    // Selects the entry by a mouse click in the list's viewport, as a user would. Scrolling comes
    // first because the rectangle of an entry out of view lies outside the viewport and the click
    // would miss it. The exact match keeps a name such as MA from also finding MACDFast and
    // MACDSignal.
    static void ChooseItem(CChartColorDlg& dialog, const QString& name)
    {
        auto* list = qobject_cast<QListWidget*>(WidgetOf(dialog, IDC_CHART_COLOR_LIST));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        ASSERT_EQ(list->currentItem(), found.front());
    }
    // Paints the swatch into an image and reads its middle pixel, away from any frame at the edge.
    // RGB puts red in the low byte, so a swatch painted with red 0x99, green 0x66 and blue 0x33
    // reads as 0x00336699.
    static COLORREF SwatchColor(CChartColorDlg& dialog)
    {
        const QImage shot = WidgetOf(dialog, IDC_CHART_COLOR_SWATCH)->grab().toImage();
        const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        return RGB(c.red(), c.green(), c.blue());
    }
};

TEST_F(ChartDialogsTest, AFrameOffersItsIntervalsAndKeepsTheSelectedOneWhenItCan)
{
    // Period 3 is the fourth frame in the list, "1 week", and interval 2 is "15 minutes".
    chart->graphPeriod = 3;
    chart->graphInterval = 2;
    RunProperties([&](CGraphIntervalDlg& d) {
        QComboBox* frames = Combo(d, IDC_GRAPH_FRAME);
        QComboBox* intervals = Combo(d, IDC_GRAPH_INTERVAL);
        EXPECT_EQ(Items(frames), QStringList({"1 day", "2 days", "3 days", "1 week", "2 weeks", "1 month", "2 months"}));
        EXPECT_EQ(frames->currentText(), QStringLiteral("1 week"));
        EXPECT_EQ(Items(intervals), QStringList({"1 hour", "15 minutes"}));
        EXPECT_EQ(intervals->currentText(), QStringLiteral("15 minutes"));
        struct Step {
            const char* frame;
            QStringList offered;
            const char* selected;
        };
        // The order matters, as each step starts from the interval the one before it left. "1 day"
        // still offers 15 minutes and keeps it; "1 month" offers only "1 day"; "2 weeks" keeps
        // that although it also offers an hour; "3 days" has no daily interval, so the selection
        // falls to its first entry, "1 hour".
        const Step steps[] = {
            {"1 day", {"1 hour", "15 minutes", "5 minutes"}, "15 minutes"},
            {"1 month", {"1 day"}, "1 day"},
            {"2 weeks", {"1 day", "1 hour"}, "1 day"},
            {"3 days", {"1 hour", "15 minutes"}, "1 hour"},
            {"2 months", {"1 day"}, "1 day"},
        };
        for (const Step& s : steps) {
            Choose(frames, QString::fromLatin1(s.frame));
            EXPECT_EQ(Items(intervals), s.offered) << s.frame;
            EXPECT_EQ(intervals->currentText(), QString::fromLatin1(s.selected)) << s.frame;
        }
        Click(d, IDOK);
    });
    // The period is the place of "2 months" in the frame list, counted from 0. The interval is not
    // a place in its list: "1 day" is the only entry there, at index 0, yet it is stored as 4.
    EXPECT_EQ(chart->graphPeriod, 6);
    EXPECT_EQ(chart->graphInterval, 4);
    EXPECT_EQ(chart->RefreshTimerId(), 0u) << "a daily chart is not refreshed";
}

TEST_F(ChartDialogsTest, TheIndicatorsComeWithDailyTradeChartsAndRsiAndMacdWithTheHistogram)
{
    struct Case {
        int type;       // the chart's graphType
        int period;
        int interval;
        int histogram;
        bool ma, rsi;  // MA and Bollinger; RSI and MACD
    };
    // Type 2 is a trade chart and type 1 is bid and ask; interval 4 is daily and 3 is hourly. MA
    // and Bollinger need daily trade bars, and RSI and MACD need the histogram as well, so only
    // the first case offers all four.
    const Case cases[] = {
        {2, 5, 4, 1, true, true},   {2, 5, 4, 0, true, false},  {2, 3, 3, 1, false, false},
        {2, 3, 3, 0, false, false}, {1, 5, 4, 0, false, false},
    };
    for (const Case& c : cases) {
        chart->graphType = c.type;
        chart->graphPeriod = c.period;
        chart->graphInterval = c.interval;
        chart->graphShowVolume = static_cast<std::uint8_t>(c.histogram);
        // Both are switched on for each case, so that there is a check mark to be kept where the
        // control is disabled.
        chart->graphMA = chart->graphRSI = 1;
        RunProperties([&](CGraphIntervalDlg& d) {
            EXPECT_EQ(Enabled(d, IDC_GRAPH_MA), c.ma) << c.type << "/" << c.interval << "/" << c.histogram;
            EXPECT_EQ(Enabled(d, IDC_GRAPH_BOLLINGER), c.ma);
            EXPECT_EQ(Enabled(d, IDC_GRAPH_RSI), c.rsi);
            EXPECT_EQ(Enabled(d, IDC_GRAPH_MACD), c.rsi);
            EXPECT_TRUE(Checked(d, IDC_GRAPH_RSI)) << "disabling keeps the check mark";
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(ChartDialogsTest, ANewTradersHourlyChartOffersItsIndicatorsOnceADailyIntervalIsChosen)
{
    chart->LoadSettings(-1);  // nothing saved yet: one week of hourly trade bars
    ASSERT_EQ(chart->graphInterval, 3);
    RunProperties([&](CGraphIntervalDlg& d) {
        const int indicators[] = {IDC_GRAPH_MA, IDC_GRAPH_BOLLINGER, IDC_GRAPH_RSI, IDC_GRAPH_MACD};
        for (int id : indicators)
            EXPECT_FALSE(Enabled(d, id)) << id << ": the server gives indicators with daily trade bars only";
        // The frame has to change first, because one week offers only "1 hour" and "15 minutes".
        // Two weeks keeps the hourly interval selected, so the daily one still has to be chosen.
        Choose(Combo(d, IDC_GRAPH_FRAME), QStringLiteral("2 weeks"));
        Choose(Combo(d, IDC_GRAPH_INTERVAL), QStringLiteral("1 day"));
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_MA));
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_BOLLINGER));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_RSI)) << "drawn over the histogram";
        Click(d, IDC_GRAPH_HISTOGRAM);
        for (int id : indicators)
            EXPECT_TRUE(Enabled(d, id)) << id;
        Click(d, IDCANCEL);
    });
}

TEST_F(ChartDialogsTest, BidAndAskClearAndLockTheHistogramAndKeepRsiAndMacdOff)
{
    // Daily bars with the histogram on are the state in which RSI is offered. The ASSERT in the
    // step confirms it, so the disabling seen later is the work of the click on bid and ask.
    chart->graphPeriod = 5;
    chart->graphInterval = 4;
    chart->graphShowVolume = 1;
    chart->graphVolumeColor = 1;
    RunProperties([&](CGraphIntervalDlg& d) {
        ASSERT_TRUE(Enabled(d, IDC_GRAPH_RSI));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_LEFT_Y)) << "the histogram takes the side";
        Click(d, IDC_GRAPH_BIDASK);
        EXPECT_FALSE(Checked(d, IDC_GRAPH_HISTOGRAM));
        EXPECT_FALSE(Checked(d, IDC_GRAPH_COLORED));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_HISTOGRAM));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_COLORED));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_RSI));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_MACD));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_MA)) << "bid and ask have no indicators";
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_LEFT_Y));
        // Going back to trades unlocks the histogram but does not set its check mark again. MA
        // returns at once, while RSI still waits for the histogram.
        Click(d, IDC_GRAPH_TRADE);
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_HISTOGRAM));
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_MA));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_RSI)) << "the histogram is off now";
        // Bid and ask are chosen again so that OK stores that state: both volume settings began at
        // 1 and must reach the chart as 0.
        Click(d, IDC_GRAPH_BIDASK);
        Click(d, IDOK);
    });
    EXPECT_EQ(chart->graphType, 1);
    EXPECT_EQ(chart->graphShowVolume, 0);
    EXPECT_EQ(chart->graphVolumeColor, 0);
}

TEST_F(ChartDialogsTest, TickLeavesTheVolumeGridSideColoursAndTheButtons)
{
    chart->graphPeriod = 5;
    chart->graphInterval = 4;
    RunProperties([&](CGraphIntervalDlg& d) {
        Click(d, IDC_GRAPH_TICK);
        for (int id : {IDC_GRAPH_FRAME, IDC_GRAPH_INTERVAL, IDC_GRAPH_TRADE, IDC_GRAPH_BIDASK, IDC_GRAPH_BAR,
                       IDC_GRAPH_CANDLE, IDC_GRAPH_LINE, IDC_GRAPH_MA, IDC_GRAPH_MACD, IDC_GRAPH_BOLLINGER, IDC_GRAPH_RSI,
                       IDC_GRAPH_FONT, IDC_GRAPH_INDEX1, IDC_GRAPH_INDEX6})
            EXPECT_FALSE(Enabled(d, id)) << id;
        // The elements of a braced list in a range for must share one type, so IDOK and IDCANCEL
        // are converted to the UINT of the other ids.
        for (int id : {IDC_GRAPH_HISTOGRAM, IDC_GRAPH_GRID_LINES, IDC_GRAPH_LEFT_Y, IDC_GRAPH_RIGHT_Y,
                       IDC_GRAPH_COLOR_SETTINGS, UINT{IDOK}, UINT{IDCANCEL}, IDC_CHART_APPLY})
            EXPECT_TRUE(Enabled(d, id)) << id;
        Click(d, IDC_GRAPH_HISTOGRAM);
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_COLORED));
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_MA)) << "a tick chart has no indicators, histogram or not";
        EXPECT_FALSE(Enabled(d, IDC_GRAPH_RIGHT_Y));
        // Back on a time chart RSI is enabled at once, because the bars are daily and the
        // histogram was switched on while the tick chart was selected.
        Click(d, IDC_GRAPH_TIME);
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_FRAME));
        EXPECT_TRUE(Enabled(d, IDC_GRAPH_RSI));
        // Ends on the tick chart again, so OK stores type 0 together with the histogram chosen on
        // the way.
        Click(d, IDC_GRAPH_TICK);
        Click(d, IDOK);
    });
    EXPECT_EQ(chart->graphType, 0);
    EXPECT_EQ(chart->graphShowVolume, 1);
}

TEST_F(ChartDialogsTest, ApplyChangesTheChartAndKeepsTheDialogOpen)
{
    Show();
    // These starting values are the opposite of what the clicks below choose, so each setting has
    // to change visibly on Apply.
    chart->graphStyle = 0;
    chart->m_bGridLines = 1;
    chart->m_bPriceAxisRight = 1;
    RunProperties([&](CGraphIntervalDlg& d) {
        SaveScreenshot(d.GetWidget(), QStringLiteral("chart-properties.png"));
        Click(d, IDC_GRAPH_LINE);
        Click(d, IDC_GRAPH_GRID_LINES);
        Click(d, IDC_GRAPH_LEFT_Y);
        Choose(Combo(d, IDC_GRAPH_INTERVAL), QStringLiteral("1 hour"));
        // Emptied just before Apply, so that the count below covers only the requests Apply itself
        // causes.
        requests.clear();
        Click(d, IDC_CHART_APPLY);
        EXPECT_EQ(chart->graphStyle, 2);
        EXPECT_EQ(chart->m_bGridLines, 0);
        EXPECT_EQ(chart->m_bPriceAxisRight, 0);
        EXPECT_EQ(chart->graphInterval, 3);
        EXPECT_FALSE(chart->HistoryPresent());
        EXPECT_EQ(requests.size(), 1u) << "the chart asks for its history again";
        EXPECT_TRUE(d.GetWidget()->isVisible()) << "Apply keeps the dialog";
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(chart->graphStyle, 2) << "Cancel does not take back what Apply did";
    EXPECT_EQ(chart->m_bAxesShown, 1) << "carried through unchanged";
    EXPECT_EQ(ReadProfileString(QStringLiteral("CQuotesWndDefault"), QStringLiteral("graphStyle")), QString())
        << "not for all charts";
}

TEST_F(ChartDialogsTest, AReplyToARequestMadeBeforeTheTraderChangedTheFrameIsNotMerged)
{
    struct Case {
        const char* name;
        bool refresh;    // the late reply answers a refresh, not the first request
        bool afterNew;   // it comes after the new frame's reply
    };
    const Case cases[] = {
        {"the week's history, late", false, true},
        {"the week's history, before the new one", false, false},
        {"a refresh of the week, late", true, true},
        {"a refresh of the week, before the new one", true, false},
    };
    // The closes tell the two replies apart: 90 and 91 belong to the week, 100 and 101 to the day.
    const std::vector<ChartRecord> week = {Row("2026/12/08 11:00:00", 90), Row("2026/12/09 11:00:00", 91)};
    const std::vector<ChartRecord> day = {Row("2026/12/11 15:00:00", 100), Row("2026/12/14 10:00:00", 101)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same chart serves all the cases, and the round before left it on the one-day frame,
        // so the clock, period and interval are set again each time.
        TestClock() = At("2026/12/14 10:07:00");
        chart->graphPeriod = 3;
        chart->graphInterval = 3;
        Show();
        // A copy is kept, because the frame change below adds a newer request and back() would
        // then name that one.
        SentRequest old = requests.back();
        // For a refresh, the first request is answered in time and the timer message makes the
        // chart send another. That second request becomes the one whose reply arrives too late.
        if (c.refresh) {
            Answer(old, {Row("2026/12/08 12:00:00", 89)});
            chart->SendMessage(WM_TIMER, CChartWindow::kRefreshTimer);
            old = requests.back();
        }
        RunProperties([&](CGraphIntervalDlg& d) {
            Choose(Combo(d, IDC_GRAPH_FRAME), QStringLiteral("1 day"));
            Click(d, IDOK);
        });
        ASSERT_EQ(chart->graphPeriod, 0);
        const SentRequest current = requests.back();
        ASSERT_NE(current.id, old.id) << "the new frame is asked for";
        if (!c.afterNew) {
            // The size is compared with the one just before the reply, not with zero, so the check
            // holds whether or not the frame change emptied the history.
            const std::size_t kept = chart->History().size();
            Answer(old, week);
            EXPECT_EQ(chart->History().size(), kept) << "nothing merged";
        }
        Answer(current, day);
        if (c.afterNew)
            Answer(old, week);
        // The size is asserted before the loop, which indexes both vectors up to the day's length.
        // The closes then show that the bars are the day's and not the week's.
        ASSERT_EQ(chart->History().size(), day.size());
        for (std::size_t i = 0; i < day.size(); ++i)
            EXPECT_EQ(chart->History()[i].values[ChartRecord::close], day[i].values[ChartRecord::close]) << i;
    }
}

TEST_F(ChartDialogsTest, ForAllChartsTheSettingsBecomeTheDefaults)
{
    RunProperties([&](CGraphIntervalDlg& d) {
        Click(d, IDC_GRAPH_CANDLE);
        Click(d, IDC_GRAPH_ALL_CHARTS);
        Click(d, IDOK);
    });
    // Profile values are text, so the candle style is read as "1". The second check shows that the
    // issue is not written with the defaults.
    EXPECT_EQ(ReadProfileString(QStringLiteral("CQuotesWndDefault"), QStringLiteral("graphStyle")), QStringLiteral("1"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("CQuotesWndDefault"), QStringLiteral("Issue")), QString());
}

TEST_F(ChartDialogsTest, TheColourDialogListsTheNamesInByteOrderAndShowsTheChosenColour)
{
    chart->SetColor(kChartColorGrid, 0x00C0C0C0);
    chart->ApplyColors();
    QStringList names;
    RunProperties(
        [&](CGraphIntervalDlg& d) {
            // The click returns only after the nested colour dialog has closed, so the next line
            // already sees its outcome. It was cancelled there, so nothing counts as changed.
            Click(d, IDC_GRAPH_COLOR_SETTINGS);
            EXPECT_FALSE(d.m_bColorsChanged);
            Click(d, IDCANCEL);
        },
        [&](CChartColorDlg& d) {
            auto* list = qobject_cast<QListWidget*>(WidgetOf(d, IDC_CHART_COLOR_LIST));
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            // The first name in the list is selected on opening, and Apply stays disabled until a
            // colour is chosen.
            EXPECT_EQ(d.m_strCurrent, QStringLiteral("Axis"));
            EXPECT_FALSE(Enabled(d, IDC_CHART_APPLY));
            ChooseItem(d, QStringLiteral("Grid"));
            EXPECT_EQ(d.m_strCurrent, QStringLiteral("Grid"));
            EXPECT_EQ(SwatchColor(d), 0x00C0C0C0u);
            Click(d, IDC_CHART_COLOR_CHOOSE);
            EXPECT_EQ(SwatchColor(d), 0x00336699u);
            EXPECT_TRUE(Enabled(d, IDC_CHART_APPLY));
            SaveScreenshot(d.GetWidget(), QStringLiteral("chart-colors.png"));
            Click(d, IDCANCEL);
        },
        0x00336699);
    // Digits compare as characters, so RSI14 and RSI25 come before RSI9. MA comes before MACDFast
    // because it is a prefix of it.
    EXPECT_EQ(names, QStringList({"Axis", "Background", "BollingerHigh", "BollingerLow", "BollingerMedium", "Chart",
                                  "Grid", "MA", "MACDFast", "MACDSignal", "RSI14", "RSI25", "RSI9", "TickHighColor",
                                  "TickLowColor", "TickMediumColor", "VolumePriceHigher", "VolumePriceLower"}));
    EXPECT_EQ(chart->GetColor(kChartColorGrid), 0x00C0C0C0u) << "cancelled";
}

TEST_F(ChartDialogsTest, ColourApplyShowsAxesGridAndBackgroundAtOnceAndTheVolumeAtTheNextRedraw)
{
    Show();
    chart->graphShowVolume = 1;
    chart->MergeHistory({Row("2026/12/11 14:00:00", 101), Row("2026/12/11 15:00:00", 102)});
    // The volume's series number moves with the drawing list: 11 when the list has one entry, 12
    // when it has two. It is worked out after the merge, when the list is as the checks will find
    // it.
    const int volumeSeries = 11 + static_cast<int>(chart->DrawingList().size()) - 1;
    const COLORREF volumeBefore = control.lineColors[{2, volumeSeries}];
    RunProperties(
        [&](CGraphIntervalDlg& d) {
            Click(d, IDC_GRAPH_COLOR_SETTINGS);
            EXPECT_FALSE(d.m_bColorsChanged) << "Apply handed the colours over; OK adds nothing";
            Click(d, IDCANCEL);
        },
        [&](CChartColorDlg& d) {
            // The system dialog gives the same colour each time, so all four entries become
            // 0x00123456, and one Apply has to carry them all.
            for (const char* name : {"Axis", "Grid", "Background", "VolumePriceHigher"}) {
                ChooseItem(d, QString::fromLatin1(name));
                Click(d, IDC_CHART_COLOR_CHOOSE);
            }
            control.ClearLog();
            Click(d, IDC_CHART_APPLY);
            EXPECT_FALSE(Enabled(d, IDC_CHART_APPLY));
            EXPECT_EQ(control.axisLineColor[static_cast<int>(ChartAxis::X)], 0x00123456u);
            EXPECT_EQ(control.axisLineColor[static_cast<int>(ChartAxis::Y2)], 0x00123456u);
            EXPECT_EQ(control.gridColor[static_cast<int>(ChartAxis::Y)], 0x00123456u);
            EXPECT_EQ(control.areaBackground, 0x00123456u);
            // The extra parentheses keep the macro from splitting its argument at the comma inside
            // the braces.
            EXPECT_EQ(control.lineColors[(std::pair{2, volumeSeries})], volumeBefore) << "not before the redraw";
            Click(d, IDOK);
        },
        0x00123456);
    // The colour stays although the properties dialog was cancelled, because Apply in the colour
    // dialog had already given it to the chart.
    EXPECT_EQ(chart->GetColor(kChartColorVolumeHigher), 0x00123456u);
    chart->Redraw();
    EXPECT_EQ(control.lineColors[(std::pair{2, volumeSeries})], 0x00123456u);
}

TEST_F(ChartDialogsTest, ColoursChosenWithoutApplyReachTheChartWithTheProperties)
{
    // Kept for the check between the two dialogs: OK in the colour dialog only marks the colours
    // as changed, and the chart gets them when the properties dialog ends with OK.
    const COLORREF before = chart->GetColor(kChartColorChart);
    RunProperties(
        [&](CGraphIntervalDlg& d) {
            Click(d, IDC_GRAPH_COLOR_SETTINGS);
            EXPECT_TRUE(d.m_bColorsChanged);
            EXPECT_EQ(chart->GetColor(kChartColorChart), before) << "not yet";
            Click(d, IDOK);
        },
        [&](CChartColorDlg& d) {
            ChooseItem(d, QStringLiteral("Chart"));
            Click(d, IDC_CHART_COLOR_CHOOSE);
            Click(d, IDOK);
        },
        0x00654321);
    EXPECT_EQ(chart->GetColor(kChartColorChart), 0x00654321u);
    // The new colour is on the control without a call to Redraw from the test.
    EXPECT_EQ(control.lineColors[(std::pair{1, 1})], 0x00654321u);
}

}  // namespace
