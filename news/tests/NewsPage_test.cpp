// The News page over the sandbox, offscreen: the live list and its colours, the filter panel with its
// combos, "&All", Apply and drops, the detail of the focused news, opening a news by id and drops.
#include "news/tests/NewsTestSupport.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/ui/post/PrivateMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace news_test {

namespace {

// Reads the items straight from the Qt widget. A window whose widget is not a combo gives an empty
// list, so a polled condition on it stays false instead of crashing.
QStringList ComboItems(Window& combo)
{
    QStringList items;
    if (auto* box = qobject_cast<QComboBox*>(combo.GetWidget()))
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
    return items;
}

// An indeterminate check box counts as not checked here, since the state is compared with
// BST_CHECKED alone.
bool IsChecked(CNewsFilterDlg& panel, int id)
{
    return panel.IsDlgButtonChecked(id) == BST_CHECKED;
}

// Chooses the item of the text in a combo of the panel, as the user does.
void Choose(CDataKeyCombo& combo, const QString& text)
{
    combo_test::Choose(qobject_cast<QComboBox*>(combo.GetWidget()), text);
}

// Null when there is no view yet or its widget is not a text edit, so callers assert the result
// before using it.
QTextEdit* TextWidget(CNewsEdit* view)
{
    return view ? qobject_cast<QTextEdit*>(view->GetWidget()) : nullptr;
}

}  // namespace

// The three news share the default moment, so what puts the latest at row 0 is the order of
// insertion. Each insert waits until the previous news has reached the top, which keeps that order
// certain.
TEST_F(NewsPageTest, ANewsInsertedLiveComesFirstInTheColourOfItsPriorityAndSource)
{
    MakePage();
    const std::vector<int> before = ListIds();
    ASSERT_FALSE(before.empty());
    const std::uint32_t exchange = InsertNews("QVL", "Session extended", "", "", "1");
    ASSERT_TRUE(WaitUntil([&] { return List().GetItemId(0) == static_cast<int>(exchange); }));
    const std::uint32_t wire = InsertNews("WIRE", "Wire flash", "", "", "1");
    ASSERT_TRUE(WaitUntil([&] { return List().GetItemId(0) == static_cast<int>(wire); }));
    const std::uint32_t plain = InsertNews("WIRE", "Wire note");
    ASSERT_TRUE(WaitUntil([&] { return List().GetItemId(0) == static_cast<int>(plain); }));

    // The fixture's colours encode folder * 1000 + colour id. The folder is the character '0',
    // which is 48, so the exchange's priority news expects 48015, the wire's priority news 48016
    // and the plain note 48005.
    const struct {
        std::uint32_t id;
        COLORREF colour;
    } cases[] = {{exchange, '0' * 1000 + 15}, {wire, '0' * 1000 + 16}, {plain, '0' * 1000 + 5}};
    for (const auto& c : cases) {
        // Rows are looked up by id because later inserts push earlier ones down: the exchange
        // news, first at row 0, ends at row 2.
        const int row = List().FindIndexById(static_cast<int>(c.id));
        ASSERT_GE(row, 0);
        EXPECT_EQ(List().GetRowTextColor(row), c.colour) << c.id;
    }
}

TEST_F(NewsPageTest, TheSourceComboListsEverySourceOnceRightAfterSynchronization)
{
    // Inserted before the page exists, so it arrives with the first load. The data set already has
    // news from WIRE, which makes this a duplicate source that must not give a second entry.
    InsertNews("WIRE", "Another wire");
    MakePage();
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetSources().IsSynchronized(); }));
    // Waits for the size first, so the exact comparison below does not run on a half-filled combo.
    // The three entries are the blank choice, a single space, and the two sources.
    EXPECT_TRUE(WaitUntil([&] { return ComboItems(Panel().GetSourceCombo()).size() == 3; }));
    EXPECT_EQ(ComboItems(Panel().GetSourceCombo()), (QStringList{QStringLiteral(" "), QStringLiteral("SYS"), QStringLiteral("WIRE")}));
    EXPECT_TRUE(ComboItems(Panel().GetIssueCombo()).contains(QStringLiteral("NWND")));
}

TEST_F(NewsPageTest, AComboChoiceReopensTheListAtOnceAndTypedTextWaitsForApply)
{
    MakePage();
    EXPECT_TRUE(IsChecked(Panel(), IDC_ALL)) << "no filter";
    // The combo fills from data that arrives later, and an item can be chosen only once it is
    // there.
    ASSERT_TRUE(WaitUntil([&] { return ComboItems(Panel().GetSourceCombo()).contains(QStringLiteral("WIRE")); }));

    Choose(Panel().GetSourceCombo(), QStringLiteral("WIRE"));
    // Checked without waiting: the choice itself must hand the source to the list. The rows come
    // later, hence the wait for synchronization before they are read.
    EXPECT_EQ(List().m_strSource, QStringLiteral("WIRE"));
    EXPECT_FALSE(IsChecked(Panel(), IDC_ALL));
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized(); }));
    for (const CNewsItem& r : List().Rows())
        EXPECT_EQ(r.source_id, QStringLiteral("WIRE"));

    auto* edit = qobject_cast<QLineEdit*>(Panel().GetDlgItem(IDC_FILTER)->GetWidget());
    ASSERT_NE(edit, nullptr);
    // Key clicks go through the line edit as real typing does, so an applied filter would show in
    // m_strTextFilter on the next line.
    QTest::keyClicks(edit, QStringLiteral("contract"));
    EXPECT_TRUE(List().m_strTextFilter.isEmpty()) << "typing applies nothing";
    user_input::ClickButton(Panel().GetDlgItem(IDC_APPLY));
    EXPECT_EQ(List().m_strTextFilter, QStringLiteral("contract"));
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized(); }));
    EXPECT_EQ(ListIds(), std::vector<int>{3});

    // "&All" has to clear the typed text in the edit as well as the values held by the list. Four
    // is the number of news in the data set without a filter.
    user_input::ClickButton(Panel().GetDlgItem(IDC_ALL));
    EXPECT_TRUE(IsChecked(Panel(), IDC_ALL));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(List().m_strSource.isEmpty());
    EXPECT_TRUE(List().m_strTextFilter.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized() && List().GetCount() == 4; }));
}

TEST_F(NewsPageTest, TheAllCheckShowsExactlyWhenTheThreeValuesAreEmpty)
{
    MakePage();
    // The values stand in the order instrument, source, text. Each of the three is set alone once,
    // and the empty set is repeated at the end to show that the check comes back after a filter.
    const struct {
        NewsFilterValues values;
        bool all;
    } cases[] = {
        {{}, true},
        {{QStringLiteral("NWND"), {}, {}}, false},
        {{{}, QStringLiteral("SYS"), {}}, false},
        {{{}, {}, QStringLiteral("x")}, false},
        {{}, true},
    };
    for (const auto& c : cases) {
        // The panel's check and the list's three values are compared straight after the call, so
        // SendFilter must set them before it returns. The rows themselves are not looked at here.
        Panel().SendFilter(c.values, true);
        EXPECT_EQ(IsChecked(Panel(), IDC_ALL), c.all) << c.values.instrument.toStdString() << c.values.source.toStdString();
        EXPECT_EQ(List().m_strKeywordsFilter, c.values.instrument);
        EXPECT_EQ(List().m_strSource, c.values.source);
        EXPECT_EQ(List().m_strTextFilter, c.values.text);
    }
}

TEST_F(NewsPageTest, ADroppedTradeSetsTheInstrumentAndClearsSourceAndTextWhileQuotesAreRefused)
{
    MakePage();
    // Source and text are filled first, so that the drop has something to clear.
    Panel().SendFilter(NewsFilterValues{{}, QStringLiteral("SYS"), QStringLiteral("opens")}, true);
    const BlockData trade(OneTextRow("Trade", "class_CTradeItem", "issue_name", QStringLiteral("ACME")));
    ASSERT_NE(Panel().CanAccept(&trade, 0, 0, 0), DROPEFFECT_NONE);
    EXPECT_TRUE(Panel().Drop(&trade, DROPEFFECT_COPY, 0, 0));
    EXPECT_EQ(Panel().m_strIssue, QStringLiteral("ACME"));
    EXPECT_TRUE(Panel().m_strSource.isEmpty());
    EXPECT_TRUE(Panel().m_strFilter.isEmpty());
    EXPECT_EQ(List().m_strKeywordsFilter, QStringLiteral("ACME"));
    EXPECT_TRUE(List().m_strSource.isEmpty());
    EXPECT_TRUE(List().m_strTextFilter.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized(); }));
    EXPECT_EQ(ListIds(), std::vector<int>{3});

    // Built with the same issue_name column as the trade. The two differ in table name and class
    // tag, so the refusal rests on the kind of row and not on a lacking instrument.
    const BlockData quote(OneTextRow("Quote", "class_CQuoteItem", "issue_name", QStringLiteral("NWND")));
    EXPECT_EQ(Panel().CanAccept(&quote, 0, 0, 0), DROPEFFECT_NONE) << "quote rows are refused";
}

TEST_F(NewsPageTest, TheDetailIsAskedOnTheSecondIdlePassForTheLastFocusedNewsOnly)
{
    MakePage();
    // The count of open streams is the measure of requests. While loads are held, a requested
    // detail keeps its stream open and the count stands one above this base.
    const std::size_t streams = Exchange().StreamCount();
    Exchange().HoldLoads(0);
    page->SendMessage(WM_NEWS_SELECTED, 2, 0);
    IdlePass();
    // Moving the focus starts the count of passes again. News 2 had one pass, the next is the
    // first for news 3, and the one after it opens news 3.
    page->SendMessage(WM_NEWS_SELECTED, 3, 0);
    IdlePass();
    EXPECT_EQ(page->GetOpenedId(), -1) << "the focus moved before the second pass";
    IdlePass();
    EXPECT_EQ(page->GetOpenedId(), 3);
    // One pass more than needed, to show that an opened news is not asked for a second time.
    IdlePass();
    ASSERT_TRUE(WaitUntil([&] { return Exchange().StreamCount() == streams + 1; }));
    EXPECT_EQ(Exchange().StreamCount(), streams + 1) << "one snapshot";
    Exchange().ReleaseLoads();
    ASSERT_TRUE(WaitForText(QStringLiteral("Acme Industrie AG signed a five-year supply contract.")));

    // The news shown already asks for nothing.
    page->SendMessage(WM_NEWS_SELECTED, 3, 0);
    // Loads are held again so that a request, if one were made, would stay visible in the count.
    Exchange().HoldLoads(0);
    IdlePass();
    IdlePass();
    // A request that must not happen cannot be waited for, so the test allows it 50 ms to appear.
    // The expected count is the base itself, the earlier stream having ended.
    QTest::qWait(50);
    EXPECT_EQ(Exchange().StreamCount(), streams);
    Exchange().ReleaseLoads();
}

TEST_F(NewsPageTest, TheListFocusReachesTheWindowAsTheFocusedNewsId)
{
    MakePage();
    CFEListRAWnd& list = page->GetHeader().GetListWindow();
    {
        // The lock covers the row selection alone. The block ends it before the focus changes and
        // the test starts to wait.
        TableLock lock(List().Lock());
        list.SelectRowKeepRecord(1);
    }
    list.SetFocusRow(1, TRUE);
    // GetWantedId is the news in focus, set before any detail is opened, so no idle pass is needed
    // here.
    EXPECT_TRUE(WaitUntil([&] { return page->GetWantedId() == List().GetItemId(1); }));
}

TEST_F(NewsPageTest, ATableBodyShowsUnwrappedAndThePlainBodyAfterItWrapsFromTheTop)
{
    // A hundred short lines overflow a page 300 high, which gives the vertical scroll bar a range
    // to check at the end.
    QString longBody;
    for (int i = 0; i < 100; ++i)
        longBody += QStringLiteral("Line %1 of a long report\n").arg(i);
    const std::uint32_t table =
        InsertNews("WIRE", "Prices", "", "Name     Price\n-------- -----\nNWND     101.5\nACME      44.0");
    const std::uint32_t plain = InsertNews("WIRE", "Long", "", longBody.toUtf8().constData());
    MakePage(600, 300);
    // The view starts out wrapping, so the later true comes from the table body. Showing the plain
    // body after it then proves that the view switches back.
    ASSERT_FALSE(page->GetTextView()->m_bHorzScroll);

    page->SendMessage(WM_NEWS_SELECTED, table, 0);
    // Two passes, because the detail is requested on the second one after a news gets the focus.
    IdlePass();
    IdlePass();
    ASSERT_TRUE(WaitUntil([&] { return page->GetTextView()->GetWindowText().contains(QStringLiteral("NWND     101.5")); }));
    EXPECT_TRUE(page->GetTextView()->m_bHorzScroll);
    QTextEdit* text = TextWidget(page->GetTextView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_NE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    page->SendMessage(WM_NEWS_SELECTED, plain, 0);
    IdlePass();
    IdlePass();
    ASSERT_TRUE(WaitUntil([&] { return page->GetTextView()->GetWindowText().startsWith(QStringLiteral("Line 0")); }));
    EXPECT_FALSE(page->GetTextView()->m_bHorzScroll);
    // The widget is fetched again after the mode change and not kept from before, so the checks
    // look at the one now shown.
    text = TextWidget(page->GetTextView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Lets the pending layout run, so that the scroll bar has its final range before it is read.
    QApplication::processEvents();
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0) << "longer than the view";
    EXPECT_EQ(text->verticalScrollBar()->value(), 0) << "starts at the top";
}

TEST_F(NewsPageTest, ShowNewsEmptiesTheFilterAndFocusesTheNewsOnceTheListIsWhole)
{
    MakePage();
    // The filter leaves news 2 alone in the list, so news 3 cannot be focused until the filter is
    // emptied and the list has loaded again.
    Panel().SendFilter(NewsFilterValues{QStringLiteral("NWND"), {}, {}}, true);
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized(); }));
    ASSERT_EQ(ListIds(), std::vector<int>{2});

    page->SendMessage(WM_TAB_SHOWNEWS, 0, 3);
    EXPECT_TRUE(Panel().m_strIssue.isEmpty());
    EXPECT_TRUE(IsChecked(Panel(), IDC_ALL));
    EXPECT_TRUE(List().m_strKeywordsFilter.isEmpty());
    // A negative pending id means the request is finished. The filter fields above are checked
    // without a wait, since they change within SendMessage.
    ASSERT_TRUE(WaitUntil([&] { return page->GetPendingShowId() < 0; }));
    EXPECT_EQ(List().GetCount(), 4);
    EXPECT_EQ(page->GetHeader().GetListWindow().GetFocusRecordId(), 3);
}

TEST_F(NewsPageTest, WhileTheDataServerHoldsItsRepliesPostsFlowAndRowZeroIsFocusedAfterTenSeconds)
{
    MakePage();
    Panel().SendFilter(NewsFilterValues{{}, QStringLiteral("WIRE"), {}}, true);
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized(); }));
    // The filter set before makes the page reopen its list for news 4, and the hold keeps that
    // list from becoming whole, so the request stays pending.
    Exchange().HoldLoads(0);
    page->SendMessage(WM_TAB_SHOWNEWS, 0, 4);
    EXPECT_EQ(page->GetPendingShowId(), 4) << "the reopened list is held";
    bool posted = false;
    ASSERT_TRUE(page->PostMessage(WM_NULL, 0, 0));
    QTimer::singleShot(0, [&] { posted = true; });
    EXPECT_TRUE(WaitUntil([&] { return posted; })) << "the user-interface thread runs on";
    // The fixture's clock moves by hand and the timer message is sent directly, so the limit is
    // tested without real waiting. At 9 seconds the request still stands; at 11 it is dropped and
    // row 0 takes the focus.
    NewsTestClock() += std::chrono::seconds(9);
    page->SendMessage(WM_TIMER, CNewsWnd::kShowTimer, 0);
    EXPECT_EQ(page->GetPendingShowId(), 4);
    NewsTestClock() += std::chrono::seconds(2);
    page->SendMessage(WM_TIMER, CNewsWnd::kShowTimer, 0);
    EXPECT_EQ(page->GetPendingShowId(), -1);
    EXPECT_EQ(page->GetHeader().GetListWindow().GetFocusRow(), 0);
    Exchange().ReleaseLoads();
}

TEST_F(NewsPageTest, ADroppedNewsAlertOpensItsNewsAndADroppedInstrumentSetsOnlyTheInstrument)
{
    MakePage();
    // An alert carries the id of its news in an integer column, here 2. Dropping it leads to that
    // news and sets no instrument.
    CDataDriver alert;
    alert.SetTableName(QStringLiteral("News"));
    alert.SetClassTag(QStringLiteral("Alert"));
    alert.AddColumn(QStringLiteral("id"), kColInt, 0, 0);
    alert.AddRows(1);
    alert.SetInt(0, 0, 2);
    const BlockData alertData(alert);
    ASSERT_NE(page->CanAccept(&alertData, 0, 0, 0), DROPEFFECT_NONE);
    EXPECT_TRUE(page->Drop(&alertData, DROPEFFECT_COPY, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return page->GetHeader().GetListWindow().GetFocusRecordId() == 2; }));

    Panel().SendFilter(NewsFilterValues{{}, QStringLiteral("SYS"), QStringLiteral("x")}, true);
    const BlockData issue(OneTextRow("Issue", "ONLY_ISSUE", "issue_name", QStringLiteral("IPO27")));
    EXPECT_TRUE(page->Drop(&issue, DROPEFFECT_COPY, 0, 0));
    EXPECT_EQ(List().m_strKeywordsFilter, QStringLiteral("IPO27"));
    EXPECT_TRUE(List().m_strSource.isEmpty());
    EXPECT_TRUE(List().m_strTextFilter.isEmpty());
    EXPECT_EQ(Panel().m_strIssue, QStringLiteral("IPO27"));

    // The filter panel accepts this same trade row, while the page as a whole refuses it.
    const BlockData trade(OneTextRow("Trade", "class_CTradeItem", "issue_name", QStringLiteral("ACME")));
    EXPECT_EQ(page->CanAccept(&trade, 0, 0, 0), DROPEFFECT_NONE) << "the page takes what its list shows";
}

TEST_F(NewsPageTest, ThePageLiveWithAFilterAndMarkedInstruments)
{
    // Called before the page is made, so that it is built with the program's colours and not the
    // numbered ones of the fixture.
    UseProgramColours();
    const std::uint32_t id = InsertNews("WIRE", "NWND and ACME agree on a joint venture", "NWND\nACME\n",
                                        "Northwind Traders (NWND) and Acme Industrie (ACME) agreed to build a joint "
                                        "logistics hub.\nThe venture starts in the second quarter; ACME holds 40% of it.",
                                        "1");
    MakePage(760, 420);
    ASSERT_TRUE(WaitUntil([&] { return ComboItems(Panel().GetSourceCombo()).contains(QStringLiteral("WIRE")); }));
    Choose(Panel().GetSourceCombo(), QStringLiteral("WIRE"));
    // The data set has two news from WIRE, and the inserted one makes three.
    ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized() && List().GetCount() == 3; }));
    page->SendMessage(WM_NEWS_SELECTED, id, 0);
    IdlePass();
    IdlePass();
    // The keywords name two instruments, one to a line. Two marks are expected although ACME
    // stands twice in the body.
    ASSERT_TRUE(WaitUntil([&] { return page->GetTextView()->GetMarks().size() == 2; }));
    EXPECT_GE(page->GetTextView()->GetMarks()[0].start, 0);
    {
        TableLock lock(List().Lock());
        page->GetHeader().GetListWindow().SelectRowKeepRecord(0);
    }
    // Lets the selection be painted before the picture is taken.
    QApplication::processEvents();
    SaveScreenshot(page->GetWidget(), QStringLiteral("news-page.png"));
}

}  // namespace news_test
