// The status bar: its items from [Status] and back, the statistics values and their colours against an
// injected exchange clock, the user-defined currency fallback, the progress bar, the connection pane's
// colours and the tooltips; the Status Line options page and its two dialogs; and a statistics row the
// sandbox changes reaching its pane.
#include "shell/options/SLineAddDlg.h"
#include "shell/options/SLineEditDlg.h"
#include "shell/options/SLinePropPage.h"
#include "toolkit/tests/UserInputSupport.h"
#include "shell/tests/StatusTestSupport.h"

#include "tables/RegistryInfo.h"
#include "tables/WholeTable.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "link/AddressWatch.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QImage>
#include <QListWidget>

namespace {

// Builds a moment on one fixed date, so moments made here differ only in their time of day. The
// casts take each field's own type from the struct, and the braces zero whatever is not set here.
Moment At(int hour, int minute, int second)
{
    Moment m{};
    m.year = 2026;
    m.month = 3;
    m.day = 2;
    m.hour = static_cast<decltype(m.hour)>(hour);
    m.minute = static_cast<decltype(m.minute)>(minute);
    m.second = static_cast<decltype(m.second)>(second);
    return m;
}

class StatusItems : public StatusSettingsTest {
protected:
    // Writes the version and one ControlN key per pair. The number comes with the line, so a test
    // can leave gaps, and keys that a call does not name keep what an earlier call wrote.
    void Store(const std::vector<std::pair<int, QString>>& lines, const QString& version = QStringLiteral("1.3"))
    {
        Set(QStringLiteral("Status"), QStringLiteral("Version"), version);
        for (const auto& [n, line] : lines)
            Set(QStringLiteral("Status"), QStringLiteral("Control%1").arg(n), line);
    }
    // Flattens every item, fixed panes included, into one string of six fields, so a whole bar
    // compares as a list and a failure shows every difference at once. The four texts go in with
    // one arg call, which leaves %5 and %6 for the numbers.
    static QStringList Describe(const CStatus& bar)
    {
        QStringList out;
        for (const StatusLineItem& i : bar.Items())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(i.section, i.name, i.prompt, i.hint).arg(i.paneId).arg(i.flags);
        return out;
    }
};

TEST_F(StatusItems, LoadsTheStoredLinesBetweenTheFixedPanes)
{
    Store({{0, QStringLiteral("statistics;IDX1;Idx: ;Composite")},
           {1, QStringLiteral("list-A;day_volume;Vol: ;")},
           {2, QStringLiteral("currency rate;XYZ;Rate: ;XYZ;3")},
           {3, QStringLiteral("statistics;IDX2;;Bonds;")},
           {4, QStringLiteral("statistics;day_volume;Day: ;hint;2")}});
    CStatus bar;
    EXPECT_TRUE(bar.LoadItems());
    // The user items sit between the connection pane and the last two fixed panes, and their pane
    // ids count up from 1085 in stored order: five lines give 1085 to 1089. The last line stores
    // flags 2, and the user bit makes that 3.
    const QStringList expected = {
        QStringLiteral("InternalName1|InternalName2|||0|0"),
        QStringLiteral("login|InternalName4||Connection|1082|0"),
        QStringLiteral("statistics|IDX1|Idx: |Composite|1085|1"),
        QStringLiteral("list-A|day_volume|Vol: |day_volume|1086|1"),  // an empty hint becomes the name
        QStringLiteral("currency rate|XYZ|Rate: |XYZ|1087|3"),
        QStringLiteral("statistics|IDX2||Bonds|1088|1"),              // an empty flags field reads as 1
        QStringLiteral("statistics|day_volume|Day: |hint|1089|3"),    // a stored line is always a user item
        QStringLiteral("InternalName5|InternalName6|||1083|0"),
        QStringLiteral("InternalName7|InternalName8|||1084|0"),
    };
    EXPECT_EQ(Describe(bar), expected);
}

TEST_F(StatusItems, AMalformedLineIsSkippedAndTheTimeAndDatePanesStay)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, QString>> lines;
        QString version;
        bool result;
        QStringList userNames;
    };
    // The result is false when a line had to be skipped, not when lines are absent. An empty
    // Control0 is a bad line: loading goes on to Control1 and returns false. A missing Control1
    // ends the reading: Control2 is not looked at and the result stays true.
    const std::vector<Case> cases = {
        {"a line without its three ';'",
         {{0, "statistics;IDX1;A;"}, {1, "statistics;IDX2"}, {2, "statistics;day_volume;C;"}},
         "1.3", false, {"IDX1", "day_volume"}},
        {"an empty line", {{0, ""}, {1, "statistics;IDX2;B;"}}, "1.3", false, {"IDX2"}},
        {"a missing key ends the lines", {{0, "statistics;IDX1;A;"}, {2, "statistics;IDX2;B;"}}, "1.3", true, {"IDX1"}},
        {"another version shows the fixed panes only", {{0, "statistics;IDX1;A;"}}, "1.2", true, {}},
        {"only Control0 to Control9 are read",
         {{0, "s;n0;;"}, {1, "s;n1;;"}, {2, "s;n2;;"}, {3, "s;n3;;"}, {4, "s;n4;;"}, {5, "s;n5;;"}, {6, "s;n6;;"},
          {7, "s;n7;;"}, {8, "s;n8;;"}, {9, "s;n9;;"}, {10, "s;n10;;"}},
         "1.3", true, {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty section: the Control2 left by the first case would otherwise
        // follow the second case's Control1 and load as one more item.
        GetProfileWriter().DeleteProfileSection(QStringLiteral("Status"));
        Store(c.lines, c.version);
        CStatus bar;
        EXPECT_EQ(bar.LoadItems(), c.result) << c.what;
        QStringList names;
        for (const StatusLineItem& item : bar.UserItems())
            names << item.name;
        EXPECT_EQ(names, c.userNames) << c.what;
        // Stops the test if the four fixed panes are not there, because the next lines index back
        // from the end and size() - 2 would wrap around on a shorter list.
        ASSERT_GE(bar.Items().size(), 4u);
        EXPECT_EQ(bar.Items()[bar.Items().size() - 2].paneId, 1083u) << c.what;
        EXPECT_EQ(bar.Items().back().paneId, 1084u) << c.what;
        // Pane ids follow the position among the accepted items, not the number in the key. In the
        // first case Control1 is skipped, so day_volume from Control2 gets 1086.
        for (std::size_t i = 0; i < bar.UserItems().size(); ++i)
            EXPECT_EQ(bar.UserItems()[i].paneId, 1085u + i) << c.what;
    }
}

TEST_F(StatusItems, SavesTheUserItemsWithTheirFlagsOnlyForTheCurrencyItems)
{
    // Control7 lies beyond the gap at Control3, so it is not loaded. It is there to show that
    // saving clears the old keys and does not merely overwrite the first few.
    Store({{0, "statistics;IDX1;Idx: ;Composite"}, {1, "currency rate;XYZ;Rate: ;XYZ;3"}, {2, "list-A;day_volume;V;"},
           {7, "stale;line;;"}});
    CStatus bar;
    // Removing an item is itself what writes the section; the test calls no separate save. The two
    // items left become Control0 and Control1. Only the currency line keeps its fifth field, while
    // the statistics line is written without its flags of 1.
    bar.RemoveItem(QStringLiteral("list-A"), QStringLiteral("day_volume"));
    EXPECT_EQ(Get("Status", "Version"), QStringLiteral("1.3"));
    EXPECT_EQ(Get("Status", "Control0"), QStringLiteral("statistics;IDX1;Idx: ;Composite"));
    EXPECT_EQ(Get("Status", "Control1"), QStringLiteral("currency rate;XYZ;Rate: ;XYZ;3"));
    EXPECT_EQ(Get("Status", "Control2"), QStringLiteral("<none>"));
    EXPECT_EQ(Get("Status", "Control7"), QStringLiteral("<none>"));
    EXPECT_EQ(bar.UserItems().size(), 2u);
}

// --- statistics values and their colours

TEST_F(StatusItems, AStatisticsValueColoursItsChangeAndItsValueForThreeHundredSecondsOfExchangeTime)
{
    Moment now = At(10, 0, 0);
    CStatus bar;
    // The lambda captures now by reference, so moving that variable in the loop below moves the
    // bar's time without setting the clock again.
    bar.SetClock([&] { return now; });
    struct Step {
        const char* what;
        // Counted from the previous step, not from the start; the steps share one bar and one
        // clock.
        int secondsLater;
        const char* value;
        int valid;
        const char* valueText;
        const char* changeText;
        double change;
        int direction;
    };
    // The rise comes at 10:00:10. At 10:05:10, exactly 300 s later, it still counts, and at
    // 10:05:11 it is over; sending 1510 again does not restart the period. The fall to 1490 starts
    // a new one, and since the later steps add no time it stays at -1. The direction follows the
    // value, so a change of 3.5 does not turn it upwards.
    const std::vector<Step> steps = {
        {"first value: no direction", 0, "1500.25;a;b;c;d; +12.5 ", 1, "1500.25", "+12.5", 12.5, 0},
        {"a rise", 10, "1510;a;b;c;d;+22.25", 1, "1510", "+22.25", 22.25, 1},
        {"still rising at 300 s", 300, "1510;a;b;c;d;+22.25", 1, "1510", "+22.25", 22.25, 1},
        {"no colour after 300 s", 1, "1510;a;b;c;d;+22.25", 1, "1510", "+22.25", 22.25, 0},
        {"a fall", 0, "1490;a;b;c;d;-2", 1, "1490", "-2", -2, -1},
        {"an unsigned change is read whole", 0, "1490;a;b;c;d;3.5", 1, "1490", "3.5", 3.5, -1},
        {"an empty change: invalid", 0, "1490;a;b;c;d;  ", 0, "1490", "", 0, -1},
        {"fewer than five ';': invalid", 0, "1490;a;b", 0, "1490;a;b", "", 0, -1},
    };
    for (const Step& s : steps) {
        // The clock has to move before the update, so that the new value is stamped with the
        // step's own time.
        AddToMoment(now, kMomentSeconds, s.secondsLater);
        bar.UpdateStatEntry(QStringLiteral("IDX1"), QString::fromLatin1(s.value));
        const StatusStatEntry* entry = bar.FindStatEntry(QStringLiteral("IDX1"));
        ASSERT_NE(entry, nullptr) << s.what;
        EXPECT_EQ(entry->valid, s.valid) << s.what;
        EXPECT_EQ(entry->valueText, QString::fromLatin1(s.valueText)) << s.what;
        EXPECT_EQ(entry->changeText, QString::fromLatin1(s.changeText)) << s.what;
        EXPECT_DOUBLE_EQ(entry->change, s.change) << s.what;
        // The direction is compared for valid entries only, so the -1 in the last two steps is not
        // checked.
        if (s.valid) {
            EXPECT_EQ(bar.Direction(*entry), s.direction) << s.what;
        }
    }
}

// The settings keep an item's fields apart with ";": the edit dialog refuses one in the prompt or the hint
// (with a message, the dialog staying open) instead of saving an item that comes back split.
TEST_F(StatusItems, TheEditDialogRefusesTheSeparatorInThePromptAndTheHint)
{
    const StatusLineItem item{"statistics", "IDX1", 0, "Idx: ", "Composite", 1085, 1};
    struct Typed {
        const char* prompt;
        const char* hint;
        bool refused;
    };
    // One separator in the prompt, one in the hint, then a clean pair. The order matters: the
    // accepted pair has to come last because it closes the dialog.
    const Typed typed[] = {{"a;b", "Composite", true}, {"a b", "x;y", true}, {"a b", "x y", false}};
    CSLineEditDlg dialog(item);
    QStringList messages;
    std::size_t step = 0;
    // One hook serves both levels. The dialog's own request runs the loop, and each refused OK
    // raises a message box that comes back into this same hook while the loop is still waiting in
    // ClickButton.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind == ModalKind::MessageBox) {
            messages << r.text;
            return IDOK;
        }
        if (r.kind != ModalKind::Dialog)
            return IDCANCEL;
        for (step = 0; step < std::size(typed); ++step) {
            dialog.SetDlgItemText(IDC_SLINE_PROMPT, QString::fromLatin1(typed[step].prompt));
            dialog.SetDlgItemText(IDC_SLINE_HINT, QString::fromLatin1(typed[step].hint));
            // A refusal is recognised by a message arriving during the click, so the count is
            // taken just before it.
            const qsizetype before = messages.size();
            user_input::ClickButton(dialog.GetDlgItem(IDOK));
            EXPECT_EQ(messages.size() > before, typed[step].refused) << step;
        }
        // Gives no answer of its own, so DoModal returns what the last click on OK produced.
        return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("The prompt and the tool hint cannot contain \";\"."));
    EXPECT_EQ(dialog.m_item.prompt, QStringLiteral("a b"));
    EXPECT_EQ(dialog.m_item.hint, QStringLiteral("x y"));
    // The dialog edits only the prompt and the hint; the flags come back as they went in.
    EXPECT_EQ(dialog.m_item.flags, 1);
}

// The pane's text without a Registry row: the user-defined currency for bit-1 items while a code is set.
TEST_F(StatusItems, ACurrencyItemWithoutItsRowFallsBackToTheUserDefinedCurrency)
{
    // Flags 3 are the user bit 1 plus the bit of value 2 that allows the fallback. The second line
    // has no flags field, so it reads as 1 and lacks that bit.
    Store({{0, "currency rate;XYZ;Rate: ;XYZ;3"}, {1, "currency rate;XQZ;Q: ;XQZ"}});
    CStatus bar;
    EXPECT_EQ(bar.GetItemText(1085), QString()) << "no code set";
    // Set after the bar has already answered once: the next call sees the new currency without
    // loading the items again. The text is the prompt, the rate, a slash and the second currency,
    // here "Rate: " + "0.25" + "/" + "EUR".
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("0.25"), QStringLiteral("EUR"));
    EXPECT_EQ(bar.GetItemText(1085), QStringLiteral("Rate: 0.25/EUR"));
    EXPECT_EQ(bar.GetItemText(1086), QString()) << "without flag bit 1 there is no fallback";
    EXPECT_EQ(bar.GetItemText(1099), QString()) << "no such pane";
    // The drawing pieces have to agree with the pane's text; a fallback value is one piece, with
    // no separately coloured part.
    const std::vector<StatusPiece> pieces = bar.ItemPieces(bar.UserItems()[0]);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, QStringLiteral("Rate: 0.25/EUR"));
}

// --- the bar in a frame

class StatusBarWindow : public StatusItems {
protected:
    // Only stores the lines. The bar reads them in Open, so a test can still replace them or
    // change the language before that.
    void SetUp() override
    {
        StatusItems::SetUp();
        Store({{0, "statistics;IDX1;Idx: ;Composite"}, {1, "list-A;day_volume;Vol: ;List A volume"}});
    }
    void Open()
    {
        // The items are loaded before the frame is created, so that the panes exist from the first
        // layout. The idle run afterwards lets pending updates finish before a test looks at the
        // bar.
        frame.status.LoadItems();
        ASSERT_TRUE(frame.Create(QStringLiteral("StatusFrame"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW,
                                 RECT{40, 40, 900, 200}));
        frame.ShowWindow(SW_SHOW);
        app_->RunIdle();
    }
    // Reads one pixel at an offset from the pane's top left corner. Pane rectangles are in logical
    // units while the grabbed image is in device pixels, so the point is scaled: with a ratio of
    // 2, a point at 10,5 is read at 20,10.
    QColor PixelIn(int pane, int dx = 3, int dy = 3)
    {
        RECT r;
        frame.status.GetItemRect(pane, &r);
        const QImage shot = frame.status.GetWidget()->grab().toImage();
        return shot.pixelColor(QPoint(r.left + dx, r.top + dy) * shot.devicePixelRatio());
    }

    StatusFrame frame;
};

TEST_F(StatusBarWindow, TheConnectionPaneIsColouredByItsText)
{
    Open();
    const int pane = frame.status.CommandToIndex(1082);
    // Index 0 is the message pane, so the connection pane is 1 and the first user item is 2.
    EXPECT_EQ(pane, 1);
    EXPECT_TRUE(frame.status.GetPaneStyle(pane) & SBPS_OWNERDRAW);
    struct Case {
        const char* text;
        QColor back;
    };
    // "ON LINE" keeps the ordinary button face. GetSysColor returns red in the lowest byte, then
    // green, then blue, hence the shifts by 8 and 16. The last case shows that spaces around the
    // text do not matter.
    const std::vector<Case> cases = {
        {"ON LINE", QColor::fromRgb(GetSysColor(COLOR_BTNFACE) & 0xFF, (GetSysColor(COLOR_BTNFACE) >> 8) & 0xFF,
                                    (GetSysColor(COLOR_BTNFACE) >> 16) & 0xFF)},
        {"CONNECTED", QColor(255, 255, 0)},
        {"NOT CONNECTED", QColor(255, 0, 0)},
        {"    NOT CONNECTED    ", QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        frame.status.SetConnectionText(QString::fromLatin1(c.text));
        // One pixel in from the left edge, to sample the pane's background and not its lettering.
        EXPECT_EQ(PixelIn(pane, 1, 12), c.back) << c.text;
    }
    COLORREF fore = 0;
    COLORREF back = 0;
    CStatus::ConnectionColors(QStringLiteral("NOT CONNECTED"), &fore, &back);
    EXPECT_EQ(fore, 0xFFFFFFu);
}

TEST_F(StatusBarWindow, TheConnectionColoursFollowTheLocalisedTexts)
{
    // The colours are chosen by comparing with the string table: #244 is the text that gives
    // yellow and #245 the one that gives red. Both the file and the language code are in place
    // before the bar is opened.
    WriteLanguageFile("[RUS:STRINGTABLE]\n#233=V SETI\n#244=SOEDINENO\n#245=NET SVYAZI\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    Open();
    const int pane = frame.status.CommandToIndex(1082);
    frame.status.SetConnectionText(QStringLiteral("NET SVYAZI"));
    EXPECT_EQ(PixelIn(pane, 1, 12), QColor(255, 0, 0));
    frame.status.SetConnectionText(QStringLiteral("SOEDINENO"));
    EXPECT_EQ(PixelIn(pane, 1, 12), QColor(255, 255, 0));
    frame.status.SetConnectionText(QStringLiteral("NOT CONNECTED"));
    EXPECT_NE(PixelIn(pane, 1, 12), QColor(255, 0, 0)) << "the English text is not this language's";
}

TEST_F(StatusBarWindow, ProgressRunsFromFiveToOneHundredAndFiveAndGoesAbove100)
{
    Open();
    // The position is the percentage plus 5, so 0 percent already shows a little of the bar and
    // 100 percent reaches the upper limit of 105.
    const std::vector<std::pair<int, int>> steps = {{0, 5}, {40, 45}, {100, 105}};
    for (const auto& [percent, position] : steps) {
        frame.status.ShowProgress(percent);
        ASSERT_NE(frame.status.GetProgress(), nullptr);
        EXPECT_EQ(frame.status.GetProgress()->GetPos(), position) << percent;
        int lower = 0;
        int upper = 0;
        frame.status.GetProgress()->GetRange(lower, upper);
        EXPECT_EQ(upper, 105);
        EXPECT_EQ(frame.status.GetProgress()->GetDlgCtrlID(), 100);
    }
    RECT pane;
    frame.status.GetItemRect(1, &pane);
    RECT bar;
    frame.status.GetProgress()->GetWindowRect(&bar);
    // GetWindowRect answers in screen coordinates and GetItemRect in the bar's own, so one is
    // converted before the left edges are compared.
    frame.status.ScreenToClient(&bar);
    EXPECT_EQ(bar.left, pane.left) << "over the connection pane";
    // Any step above 100 is the signal to end: the progress control is removed, not just filled.
    frame.status.ShowProgress(101);
    EXPECT_EQ(frame.status.GetProgress(), nullptr);
}

TEST_F(StatusBarWindow, TooltipsNameThePanesFromTheConnectionPaneOn)
{
    Open();
    struct Case {
        int pane;
        const char* hint;
    };
    for (const Case& c : std::vector<Case>{{1, "Connection"}, {2, "Composite"}, {3, "List A volume"}}) {
        RECT r;
        frame.status.GetItemRect(c.pane, &r);
        QString hint;
        // The hit test returns the index of the pane under the point, or -1 when no tool is there,
        // and hands the hint back through the pointer.
        EXPECT_EQ(frame.status.OnToolHitTest(POINT{r.left + 2, r.top + 2}, &hint), c.pane);
        EXPECT_EQ(hint, QString::fromLatin1(c.hint));
    }
    RECT message;
    frame.status.GetItemRect(0, &message);
    QString hint;
    EXPECT_EQ(frame.status.OnToolHitTest(POINT{message.left + 2, message.top + 2}, &hint), -1) << "no tool for pane 0";
    EXPECT_EQ(frame.status.OnToolHitTest(POINT{-5, -5}, &hint), -1);

    // The bar's tooltip event shows the hint as it stands.
    frame.status.SetUserItems({{"statistics", "IDX1", 0, "", "A & <b>B</b>", 1085, 1}});
    // Rebuilds the panes from the new items; it has to run before the rectangle of pane 2 is read.
    frame.status.ApplyIndicators();
    RECT item;
    frame.status.GetItemRect(2, &item);
    QWidget* bar = frame.status.GetClientWidget();
    const QPoint at(item.left + 2, item.top + 2);
    QHelpEvent event(QEvent::ToolTip, at, bar->mapToGlobal(at));
    // sendEvent delivers the event before it returns, so the tooltip's text can be read on the
    // next line.
    QApplication::sendEvent(bar, &event);
    // Qt tooltips treat text that looks like markup as rich text, so the hint has to be escaped;
    // otherwise the B would show in bold and its tags would vanish.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("A &amp; &lt;b&gt;B&lt;/b&gt;"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

// --- against the sandbox

class StatusSandbox : public StatusBarWindow {
protected:
    // The order is fixed: the sandbox must run before the session opens, the login comes next, and
    // the table is built on the registry after that. Only then is the bar given its source and
    // clock.
    void SetUp() override
    {
        StatusBarWindow::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        info = std::make_unique<WholeTable<CInfoDataObject>>(registry);
        // Rows arrive asynchronously; waiting for more than 20 of them keeps a test from starting
        // on a table that is still nearly empty.
        ASSERT_TRUE(WaitUntil([&] { return info->Rows().size() > 20; }));
        frame.status.SetInfoSource(info.get());
        frame.status.SetClock([&] { return clock; });
    }
    // Undoes SetUp from the inside out. The bar was given a plain pointer to the table, so the
    // frame goes before the table, and the table goes before the sandbox that feeds it.
    void TearDown() override
    {
        frame.DestroyWindow();
        info.reset();
        sandbox.Stop();
        StatusBarWindow::TearDown();
    }
    // Changes the row on the exchange side, then waits until the local table shows the same value.
    // Find looks the row up by section and name and fills in the rest. On return the table is
    // current, but the bar may still need an idle run to show it.
    void ChangeStatistics(const char* value)
    {
        std::string error;
        ASSERT_TRUE(sandbox.Exchange().ChangeRow("Registry", 34, {{"item_value", value}}, &error)) << error;
        ASSERT_TRUE(WaitUntil([&] {
            CInfoItem row(QStringLiteral("statistics"), QStringLiteral("IDX1"));
            return info->Find(row) && row.item_value == QLatin1String(value);
        }));
    }
    // The colour of the first pixel of that colour family in the pane's middle row.
    bool PaneHasColour(int pane, QColor colour)
    {
        RECT r;
        frame.status.GetItemRect(pane, &r);
        const QImage shot = frame.status.GetWidget()->grab().toImage();
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()) == colour)
                    return true;
        return false;
    }

    Moment clock = At(11, 0, 0);
    AddressWatch watch;
    // Members are destroyed in reverse order, so the registry, which keeps a pointer to the watch,
    // has to be declared after it, and the table after the registry.
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<CInfoDataObject> info;
};

TEST_F(StatusSandbox, AStatisticsRowTheExchangeChangesUpdatesItsPaneAndItsColour)
{
    // Sent before the bar opens, so that 1523.47 is the first value the bar meets and sets the
    // level the next one is compared with.
    ChangeStatistics("1523.47;x;x;x;x;+1.5");
    Open();
    EXPECT_EQ(frame.status.GetItemText(1086), QStringLiteral("Vol: 1 234 567")) << "day volumes are digit-grouped";
    // The pane shows the prompt, the value and the change in brackets, followed by a space: the
    // first and sixth fields of the row.
    EXPECT_EQ(frame.status.GetPaneText(2), QStringLiteral("Idx: 1523.47 (+1.5) "));
    frame.status.GetWidget()->grab();  // the first drawing meets the value
    // A first value has no direction, so nothing is red yet. This also shows that the red found
    // further down comes from the fall.
    EXPECT_FALSE(PaneHasColour(2, QColor(255, 0, 0)));

    ChangeStatistics("1519.00;x;x;x;x;-4.47");
    // The table already holds the new row; the idle run is what brings it into the pane. 1519.00
    // is below 1523.47, hence the direction of -1.
    app_->RunIdle();
    EXPECT_EQ(frame.status.GetPaneText(2), QStringLiteral("Idx: 1519.00 (-4.47) "));
    EXPECT_TRUE(PaneHasColour(2, QColor(255, 0, 0))) << "a fall is drawn red";
    const StatusStatEntry* entry = frame.status.FindStatEntry(QStringLiteral("IDX1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(frame.status.Direction(*entry), -1);
    SaveScreenshot(frame.status.GetWidget(), QStringLiteral("status-bar.png"));

    // One second past the limit. No new value is sent: the direction is worked out from the entry
    // and the clock at the time of the call.
    AddToMoment(clock, kMomentSeconds, 301);
    EXPECT_EQ(frame.status.Direction(*entry), 0) << "the value's colour ends after 300 s of exchange time";
}

// --- the Status Line page

class StatusLinePage : public StatusSandbox {
protected:
    // Shows the page in a sheet of its own. The first callback acts as the user while the sheet is
    // open, and the second answers the dialogs opened from it. The page belongs to the caller, so
    // its state can still be checked after the sheet has closed.
    void RunPage(CSLinePropPage& page, const std::function<void(PropertySheet&)>& drive,
                 const std::function<ModalAnswer(ModalRequest&)>& dialogs = {})
    {
        PropertySheet sheet(QStringLiteral("Options"));
        sheet.AddPage(&page);
        RunSheet(sheet, [&] { drive(sheet); }, dialogs);
    }
    static void Click(Dialog& dialog, int id) { user_input::ClickButton(dialog.GetDlgItem(id)); }
    // Reads the texts from the Qt list widget behind the control, so the tests compare what the
    // user sees and not the page's own items.
    static QStringList Lines(Dialog& dialog, int id)
    {
        QStringList lines;
        auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(id)->GetWidget());
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    static void Select(Dialog& dialog, int id, int row) { user_input::ClickRow(*dialog.GetDlgItem(id), row); }
};

TEST_F(StatusLinePage, TheAddDialogOffersStatisticsRatesAndDayVolumesNotOnTheLineSorted)
{
    const std::vector<StatusLineItem> rows = {
        {"statistics", "IDX2", 0, "", "IDX2", 0, 0},
        {"list-B", "day_volume", 0, "", "day_volume", 0, 0},
        {"statistics", "IDX1", 0, "", "IDX1", 0, 0},
        {"currency rate", "EUR", 0, "", "EUR", 0, 0},
    };
    const std::vector<StatusLineItem> extras = {{"currency rate", "XYZ", 0, "", "XYZ", 0, 2}};
    // The prompt, hint and flags differ from the row's on purpose: an item counts as already on
    // the line when its section and name match.
    const std::vector<StatusLineItem> items = {{"statistics", "IDX2", 0, "p", "h", 1085, 1}};
    QStringList offered;
    for (const StatusLineItem& c : CSLineAddDlg::BuildCandidates(rows, extras, items))
        offered << c.section + u';' + c.name;
    // Sorted by section first and then by name, with the extras mixed in and not put at the end.
    EXPECT_EQ(offered, (QStringList{"currency rate;EUR", "currency rate;XYZ", "list-B;day_volume", "statistics;IDX1"}));

    // The same rules, now with the rows of the live table. Of a list's rows only day_volume is
    // offered, so t_rules must not appear.
    CSLineAddDlg dialog(items, extras, nullptr, info.get());
    QStringList fromRows;
    for (const StatusLineItem& c : dialog.Candidates())
        fromRows << c.section + u';' + c.name;
    EXPECT_TRUE(fromRows.contains(QStringLiteral("statistics;IDX1")));
    EXPECT_TRUE(fromRows.contains(QStringLiteral("list-A;day_volume")));
    EXPECT_TRUE(fromRows.contains(QStringLiteral("currency rate;XYZ")));
    EXPECT_FALSE(fromRows.contains(QStringLiteral("statistics;IDX2"))) << "already on the line";
    EXPECT_FALSE(fromRows.contains(QStringLiteral("list-A;t_rules")));
}

TEST_F(StatusLinePage, AddEditMoveRemoveAndApplyGiveTheBarItsNewLine)
{
    Open();
    CSLinePropPage page(&frame.status, info.get());
    EXPECT_EQ(page.m_nTemplateId, 6145);
    RunPage(
        page,
        [&](PropertySheet& sheet) {
            EXPECT_EQ(Lines(page, IDC_SLINE_LIST), (QStringList{"statistics; IDX1", "list-A; day_volume"}));
            // The new item is appended, so it becomes row 2, which the next steps select and edit.
            Click(page, IDC_SLINE_ADD);  // the hook picks statistics; IDX2
            EXPECT_EQ(Lines(page, IDC_SLINE_LIST).last(), QStringLiteral("statistics; IDX2"));
            EXPECT_TRUE(page.m_bModified);
            Select(page, IDC_SLINE_LIST, 2);
            Click(page, IDC_SLINE_EDIT);  // the hook types a prompt and a hint
            EXPECT_EQ(page.m_items[2].prompt, QStringLiteral("Bonds: "));
            EXPECT_EQ(page.m_items[2].hint, QStringLiteral("Bond index"));
            // The first two clicks take the item from row 2 to 1 and then to 0; the third must
            // leave the order alone. That leaves list-A; day_volume in row 2, the one removed
            // below.
            Click(page, IDC_SLINE_UP);
            Click(page, IDC_SLINE_UP);
            Click(page, IDC_SLINE_UP);  // nothing above the first
            EXPECT_EQ(Lines(page, IDC_SLINE_LIST).first(), QStringLiteral("statistics; IDX2"));
            EXPECT_EQ(page.SendDlgItemMessage(IDC_SLINE_LIST, LB_GETCURSEL), 0) << "the moved item stays selected";
            Select(page, IDC_SLINE_LIST, 2);
            Click(page, IDC_SLINE_REMOVE);
            EXPECT_EQ(Lines(page, IDC_SLINE_LIST), (QStringList{"statistics; IDX2", "statistics; IDX1"}));
            SaveScreenshot(sheet.GetWidget(), QStringLiteral("options-status-line.png"));
            // Apply passes the items to the bar, which saves them, and clears the page's modified
            // mark while the sheet stays open.
            ASSERT_TRUE(user_input::ClickApply(sheet));
            EXPECT_FALSE(page.m_bModified);
        },
        [&](ModalRequest& r) -> ModalAnswer {
            auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            if (r.kind != ModalKind::Dialog || !dialog)
                return IDCANCEL;
            if (r.id == IDD_SLINE_ADD) {
                SaveScreenshot(r.widget, QStringLiteral("status-line-add.png"));
                const QStringList lines = Lines(*dialog, IDC_SLINE_LIST);
                // The row is looked up by its text, since its position depends on which rows the
                // exchange holds.
                Select(*dialog, IDC_SLINE_LIST, static_cast<int>(lines.indexOf(QStringLiteral("statistics; IDX2"))));
                Click(*dialog, IDOK);
                return std::nullopt;
            }
            // The other dialog expected here is the edit dialog. It must show the section and name
            // of the item selected on the page.
            EXPECT_EQ(dialog->GetDlgItemText(IDC_SLINE_SECTION), QStringLiteral("statistics"));
            EXPECT_EQ(dialog->GetDlgItemText(IDC_SLINE_NAME), QStringLiteral("IDX2"));
            dialog->SetDlgItemText(IDC_SLINE_PROMPT, QStringLiteral("Bonds: "));
            dialog->SetDlgItemText(IDC_SLINE_HINT, QStringLiteral("Bond index"));
            SaveScreenshot(r.widget, QStringLiteral("status-line-edit.png"));
            Click(*dialog, IDOK);
            return std::nullopt;
        });
    EXPECT_EQ(Get("Status", "Control0"), QStringLiteral("statistics;IDX2;Bonds: ;Bond index"));
    EXPECT_EQ(Get("Status", "Control1"), QStringLiteral("statistics;IDX1;Idx: ;Composite"));
    EXPECT_EQ(Get("Status", "Control2"), QStringLiteral("<none>"));
    ASSERT_EQ(frame.status.UserItems().size(), 2u);
    // Pane ids are given out afresh in the new order: IDX2 was added last but now stands first, so
    // it gets 1085 in the pane after the connection pane.
    EXPECT_EQ(frame.status.GetItemID(2), 1085u);
    EXPECT_EQ(frame.status.UserItems()[0].name, QStringLiteral("IDX2"));
}

TEST_F(StatusLinePage, AddsAtMostTenItemsAndResetTakesTheBarsItemsAgain)
{
    std::vector<std::pair<int, QString>> lines;
    // Ten lines fill Control0 to Control9, all the keys that are read, so the page starts at its
    // limit.
    for (int i = 0; i < 10; ++i)
        lines.emplace_back(i, QStringLiteral("statistics;N%1;;").arg(i));
    Store(lines);
    Open();
    CSLinePropPage page(&frame.status, info.get());
    int addDialogs = 0;
    RunPage(
        page,
        [&](PropertySheet&) {
            Click(page, IDC_SLINE_ADD);
            EXPECT_EQ(addDialogs, 0) << "no eleventh item";
            Select(page, IDC_SLINE_LIST, 0);
            Click(page, IDC_SLINE_REMOVE);
            EXPECT_EQ(page.m_items.size(), 9u);
            // The removal was not applied, so the bar still has its ten items, and Reset copies
            // them back over the page's nine.
            Click(page, IDC_SLINE_RESET);
            EXPECT_EQ(page.m_items.size(), 10u);
            EXPECT_EQ(Lines(page, IDC_SLINE_LIST).size(), 10);
        },
        [&](ModalRequest& r) -> ModalAnswer {
            // Adds 1 for each add dialog that opens and 0 for other requests; cancelling keeps an
            // unexpected dialog from blocking the test.
            addDialogs += r.id == IDD_SLINE_ADD;
            return IDCANCEL;
        });
}

TEST_F(StatusLinePage, AUserCurrencyWithARateIsOfferedAsAnExtraCandidate)
{
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("0.25"), QStringLiteral("EUR"));
    // The page works without a bar here, and it fills its extras while it is constructed. That is
    // why a second page is made below to see the effect of the cleared rate.
    CSLinePropPage page(nullptr, info.get());
    ASSERT_EQ(page.m_extras.size(), 1u);
    EXPECT_EQ(page.m_extras[0].section, QStringLiteral("currency rate"));
    EXPECT_EQ(page.m_extras[0].name, QStringLiteral("XYZ"));
    // Only the fallback bit is set at this stage; the user bit is not part of a candidate, whereas
    // a line loaded from the settings reads as 3.
    EXPECT_EQ(page.m_extras[0].flags, 2);
    SetUserCurrency(QStringLiteral("XYZ"), QString(), QStringLiteral("EUR"));
    EXPECT_TRUE(CSLinePropPage(nullptr, info.get()).m_extras.empty()) << "no rate, no candidate";
}

}  // namespace
