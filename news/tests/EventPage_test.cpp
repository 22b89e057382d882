// The Events page: the filter panel offscreen with the exchange clock injected, driven by its control
// ids, and the page over the sandbox's event log.
#include "news/EventWnd.h"
#include "news/tests/NewsTestSupport.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/controls/DatePickerText.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "link/MomentText.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ExchangeClock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace news_test {

namespace {

// One shared value behind a function: the fixtures assign through the reference, and the installed
// clock function, which has no object of its own, reads the same value.
Moment& EventTestClock()
{
    static Moment clock{};
    return clock;
}
// Reads the value at each call, so a new assignment shows at the next reading without installing
// the clock again.
Moment ReadEventTestClock()
{
    return EventTestClock();
}

// The page's stand-in for the panel: keeps a copy of every filter it is sent.
class FilterReceiver : public Window {
public:
    // Takes any WM_FE_NOTIFY with a non-zero wParam for a filter pointer, so only a sender of
    // filters may notify this window. The filter is copied during the call, and the message still
    // goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_NOTIFY && wParam)
            filters.push_back(*reinterpret_cast<const CEventFilter*>(wParam));
        return Window::WindowProc(message, wParam, lParam);
    }
    std::vector<CEventFilter> filters;
};

// Puts the filter panel alone under a FilterReceiver, so the tests see exactly what a click sends,
// without a page or an exchange query.
class EventPanelTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // At 10:00:00, a default range of ten minutes starts at 09:50:00, the value the tests
        // below expect.
        EventTestClock() = Moment{2026, 12, 14, 10, 0, 0, 0};
        SetExchangeClock(&ReadEventTestClock);
        ASSERT_TRUE(receiver.Create(QStringLiteral("EventReceiver"), QStringLiteral("Events"), WS_OVERLAPPEDWINDOW,
                                    RECT{0, 0, 900, 120}, nullptr));
        receiver.ShowWindow(SW_SHOW);
        // The receiver is the parent, which is where the panel's notifications arrive.
        ASSERT_TRUE(panel.Create(IDD_EVENT_FILTER, &receiver));
        panel.ShowWindow(SW_SHOW);
    }
    // Undoes SetUp in reverse: the child panel goes before its parent, and the test clock is
    // removed before the base class cleans up.
    void TearDown() override
    {
        panel.DestroyWindow();
        receiver.DestroyWindow();
        SetExchangeClock(nullptr);
        LanguageFileTest::TearDown();
    }
    void Click(int id) { user_input::ClickButton(panel.GetDlgItem(id)); }
    // Gives null when the control is not a line edit; the id itself must exist in the panel.
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(panel.GetDlgItem(id)->GetWidget()); }
    bool Checked(int id) { return panel.IsDlgButtonChecked(id) == BST_CHECKED; }
    static QString Text(const Moment& m) { return FormatMomentDateTime(m); }

    FilterReceiver receiver;
    CEventFilterDlg panel;
};

}  // namespace

TEST_F(EventPanelTest, AllSendsTheLastTenMinutesOfTheExchangeClockWithEveryValueEmptied)
{
    // A typed firm and the other mode come first, so that All has something to reset.
    QTest::keyClicks(Edit(IDC_FIRM), QStringLiteral("ALFA"));
    Click(IDC_CONTAIN);
    Click(IDC_ALL);
    ASSERT_EQ(receiver.filters.size(), 1u);
    const CEventFilter& sent = receiver.filters.back();
    EXPECT_EQ(Text(sent.From), QStringLiteral("14/12/26 09:50:00"));
    EXPECT_EQ(Text(sent.To), QStringLiteral("14/12/26 10:00:00"));
    // IDC_CONTAIN was clicked, which gives mode 2 in the next test, so 1 shows that All put the
    // mode back.
    EXPECT_EQ(sent.mode, 1);
    for (const QString* text : {&sent.firm, &sent.wks, &sent.category, &sent.m_strSeverity, &sent.in_msg, &sent.out_msg})
        EXPECT_TRUE(text->isEmpty());
    // The pickers are filled with the range that was sent; their text reads to the minute, while
    // the filter above carries seconds.
    EXPECT_EQ(GetDatePickerMoment(panel.GetFromPicker()), QStringLiteral("14/12/26 09:50"));
    EXPECT_EQ(GetDatePickerMoment(panel.GetToPicker()), QStringLiteral("14/12/26 10:00"));
    EXPECT_TRUE(Edit(IDC_FIRM)->text().isEmpty());
    EXPECT_FALSE(Checked(IDC_ALL)) << "every send clears it again";
}

TEST_F(EventPanelTest, ApplyTakesThePickersOrTheDefaultRangeWithTheTypedValuesAndMode)
{
    EXPECT_TRUE(GetDatePickerMoment(panel.GetFromPicker()).isEmpty()) << "both start unset";
    EXPECT_TRUE(GetDatePickerMoment(panel.GetToPicker()).isEmpty());
    QTest::keyClicks(Edit(IDC_FIRM), QStringLiteral("BETA"));
    QTest::keyClicks(Edit(IDC_SEVERITY), QStringLiteral("03"));
    Click(IDC_CONTAIN);
    Click(IDC_APPLY);
    ASSERT_EQ(receiver.filters.size(), 1u);
    // A copy rather than a reference, because the second Apply adds to the vector and may move its
    // elements.
    CEventFilter sent = receiver.filters.back();
    EXPECT_EQ(Text(sent.From), QStringLiteral("14/12/26 09:50:00"));
    EXPECT_EQ(Text(sent.To), QStringLiteral("14/12/26 10:00:00"));
    EXPECT_EQ(sent.firm, QStringLiteral("BETA"));
    EXPECT_EQ(sent.m_strSeverity, QStringLiteral("03")) << "sent as typed";
    EXPECT_EQ(sent.mode, 2);
    EXPECT_TRUE(Checked(IDC_APPLY));
    EXPECT_FALSE(Checked(IDC_ALL));

    // With both pickers set, their range replaces the one from the clock, and the 15 seconds of
    // the end time must survive.
    SetDatePickerText(QStringLiteral("13/12/26 08:00:00"), panel.GetFromPicker());
    SetDatePickerText(QStringLiteral("13/12/26 18:30:15"), panel.GetToPicker());
    Click(IDC_APPLY);
    ASSERT_EQ(receiver.filters.size(), 2u);
    sent = receiver.filters.back();
    EXPECT_EQ(Text(sent.From), QStringLiteral("13/12/26 08:00:00"));
    EXPECT_EQ(Text(sent.To), QStringLiteral("13/12/26 18:30:15"));
}

// Apply stays checked only while the panel matches what was last sent. Each edit must uncheck it
// without sending, and the counts of filters prove the second part.
TEST_F(EventPanelTest, AnyEditUnchecksApplyAndSwitchingTheModeSendsNothing)
{
    Click(IDC_APPLY);
    ASSERT_TRUE(Checked(IDC_APPLY));
    const std::size_t sent = receiver.filters.size();
    // Sends one more filter and checks the button again, so the next edit starts from a checked
    // Apply.
    const auto reapply = [&] {
        Click(IDC_APPLY);
        EXPECT_TRUE(Checked(IDC_APPLY));
    };
    for (const int id : {IDC_FIRM, IDC_WKS, IDC_SEVERITY, IDC_IN, IDC_OUT}) {
        QTest::keyClicks(Edit(id), QStringLiteral("1"));
        EXPECT_FALSE(Checked(IDC_APPLY)) << id;
        reapply();
    }
    auto* category = qobject_cast<QComboBox*>(panel.GetDlgItem(IDC_CATEGORY)->GetWidget());
    ASSERT_NE(category, nullptr);
    // The first entry is the empty one, so index 3 is a real category and the choice changes the
    // value.
    combo_test::Choose(category, category->itemText(3));
    EXPECT_FALSE(Checked(IDC_APPLY));
    reapply();
    const std::size_t before = receiver.filters.size();
    // Five line edits and one category, each followed by one reapply, make six; a larger number
    // would mean that an edit sent something itself.
    EXPECT_EQ(before, sent + 6);
    // The clicks end on IDC_CONTAIN, so the mode differs from the one last applied, and the final
    // reapply must carry 2.
    Click(IDC_CONTAIN);
    Click(IDC_IDENTICAL);
    Click(IDC_CONTAIN);
    EXPECT_EQ(receiver.filters.size(), before) << "the mode goes out only when applied";
    EXPECT_FALSE(Checked(IDC_APPLY));
    reapply();
    EXPECT_EQ(receiver.filters.back().mode, 2);
}

TEST_F(EventPanelTest, TheCategoryComboHoldsTheEmptyEntryAndTheFiftyNamesSorted)
{
    auto* category = qobject_cast<QComboBox*>(panel.GetDlgItem(IDC_CATEGORY)->GetWidget());
    ASSERT_NE(category, nullptr);
    QStringList items;
    for (int i = 0; i < category->count(); ++i)
        items << category->itemText(i);
    ASSERT_EQ(items.size(), 51);
    EXPECT_TRUE(items.front().isEmpty());
    QStringList names = EventCategoryNames();
    EXPECT_EQ(names.size(), 50);
    // Sorted here without regard to case, as the combo is expected to be, so the order
    // EventCategoryNames returns does not matter.
    names.sort(Qt::CaseInsensitive);
    // Skips the empty entry at the front: 51 items less one leave the 50 names.
    EXPECT_EQ(items.mid(1), names);
}

// --- the page over the sandbox

class EventPageTest : public NewsPageTest {
protected:
    void SetUp() override
    {
        NewsPageTest::SetUp();
        // Noon makes the default range 11:50 to 12:00, which takes in the first three rows of
        // kEvents and leaves out the one at 11:40.
        EventTestClock() = Moment{2026, 12, 14, 12, 0, 0, 0};
        SetExchangeClock(&ReadEventTestClock);
        // Inserted before the page exists, and in table order, so ids[n] belongs to kEvents[n].
        for (const auto& e : kEvents)
            ids.push_back(InsertEvent(e.moment, e.firm, e.severity, e.in));
        events = std::make_unique<CEventWnd>(registry);
        ASSERT_TRUE(events->Create(QString(), QStringLiteral("Events"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 360},
                                   nullptr));
        events->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // A test may already have destroyed the page and reset the pointer. Otherwise the page
        // goes here, before the base fixture it was built on is torn down.
        if (events)
            events->DestroyWindow();
        events.reset();
        SetExchangeClock(nullptr);
        NewsPageTest::TearDown();
    }
    struct EventRow {
        const char* moment;
        const char* firm;
        const char* severity;
        const char* in;
    };
    // For DELTA in the default range, rows 0 and 2 match; row 1 fails by its firm and row 3 by its
    // time. The tests rely on these positions.
    static constexpr EventRow kEvents[] = {
        {"2026/12/14 11:52:00.00", "DELTA", "3", "order NWND"},
        {"2026/12/14 11:55:00.00", "EPSILON", "1", "login"},
        {"2026/12/14 11:58:00.00", "DELTA", "3", "trade ACME"},
        {"2026/12/14 11:40:00.00", "DELTA", "3", "too early"},
    };
    // Writes one moment to both time columns and fixed values to the columns no test varies. A
    // failed insert is reported but does not stop the test, and the id may then stay 0.
    std::uint32_t InsertEvent(const char* moment, const char* firm, const char* severity, const char* in)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Event",
                                         {{"moment", moment},
                                          {"real_moment", moment},
                                          {"firm", firm},
                                          {"wks", "desk1"},
                                          {"category", "order"},
                                          {"severity", severity},
                                          {"in_msg", in},
                                          {"out_msg", "done"}},
                                         &id, &error))
            << error;
        return id;
    }
    // The reference leads into the page, so it must not be used once events has been reset.
    CEventsDataObject& Data() { return *events->GetHeader().GetDataObject(); }
    // Clicks Apply and waits until the table has loaded; the result is false if that does not
    // happen in time.
    bool Apply()
    {
        user_input::ClickButton(events->GetFilterPanel().GetDlgItem(IDC_APPLY));
        return WaitUntil([&] { return Data().IsSynchronized(); });
    }
    // Returns the ids in row order, so a comparison checks the sorting as well as the selection.
    std::vector<int> Listed()
    {
        std::vector<int> listed;
        for (const CEventItem& r : Data().Rows())
            listed.push_back(r.id);
        return listed;
    }

    std::unique_ptr<CEventWnd> events;
    std::vector<std::uint32_t> ids;
};

TEST_F(EventPageTest, AnAppliedRangeListsExactlyItsMatchingEventsHigherIdsFirst)
{
    EXPECT_EQ(Data().GetCount(), 0) << "nothing before the first filter";
    auto* firm = qobject_cast<QLineEdit*>(events->GetFilterPanel().GetDlgItem(IDC_FIRM)->GetWidget());
    QTest::keyClicks(firm, QStringLiteral("DELTA"));
    ASSERT_TRUE(Apply());
    // ids[2] from 11:58 stands above ids[0] from 11:52 because its id is higher.
    EXPECT_EQ(Listed(), (std::vector<int>{static_cast<int>(ids[2]), static_cast<int>(ids[0])}))
        << "the last ten minutes, DELTA only";

    // Matches both the firm and the range, so it would appear if the list followed the exchange.
    const std::uint32_t later = InsertEvent("2026/12/14 11:59:00.00", "DELTA", "3", "later");
    // Gives an update time to arrive; without the wait, an unchanged count would prove little.
    QTest::qWait(100);
    EXPECT_EQ(Data().GetCount(), 2) << "a snapshot does not follow";
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Data().GetItemId(0), static_cast<int>(later));

    // keyClicks adds to the text already there, so the field is emptied first.
    firm->clear();
    QTest::keyClicks(firm, QStringLiteral("delta"));
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Data().GetCount(), 0) << "the firm in another letter case";

    // An empty firm sets no condition, which brings EPSILON into the list for the searches below.
    firm->clear();
    ASSERT_TRUE(Apply());
    // The prefix search ignores case, as "eps" finds EPSILON, while FindByName needs the exact
    // spelling and gives -1 for no match.
    const int row = Data().FindByPrefix(QStringLiteral("eps"), 0);
    EXPECT_EQ(Data().GetItemId(row), static_cast<int>(ids[1])) << "type-ahead finds an event by its firm";
    EXPECT_EQ(Data().FindByName(QStringLiteral("EPSILON"), 0), row);
    EXPECT_EQ(Data().FindByName(QStringLiteral("epsilon"), 0), -1);
}

TEST_F(EventPageTest, DestroyingTheWindowClosesItsStream)
{
    // Both counts are taken with the page open, so its own table object is included and must be
    // the one missing afterwards.
    const std::size_t sources = registry.SourceCount();
    const std::size_t streams = Exchange().StreamCount();
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Exchange().StreamCount(), streams) << "a snapshot ends at the exchange once it is loaded";
    events->DestroyWindow();
    events.reset();
    EXPECT_EQ(registry.SourceCount(), sources - 1) << "the table object left the stream registry";
    EXPECT_EQ(Exchange().StreamCount(), streams);
}

TEST_F(EventPageTest, ThePageWithAFilteredList)
{
    // The colours are changed first, then the page is told and the table reloads them, all before
    // any row is listed for the picture.
    UseProgramColours();
    events->SendMessage(WM_FE_SETTINGSCHANGED, kColorTableChanged, 0);
    Data().LoadColors();

    auto* firm = qobject_cast<QLineEdit*>(events->GetFilterPanel().GetDlgItem(IDC_FIRM)->GetWidget());
    QTest::keyClicks(firm, QStringLiteral("DELTA"));
    // An earlier start lets in the 11:40 row beside those of 11:52 and 11:58, hence three; EPSILON
    // is still left out by the firm.
    SetDatePickerText(QStringLiteral("14/12/26 11:30:00"), events->GetFilterPanel().GetFromPicker());
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Data().GetCount(), 3);
    // Lets pending paint events run, so the picture shows the loaded rows.
    QApplication::processEvents();
    SaveScreenshot(events->GetWidget(), QStringLiteral("events-page.png"));
}

}  // namespace news_test
