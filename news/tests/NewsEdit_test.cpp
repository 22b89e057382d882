// The news text view, offscreen: instrument marks from the keywords, the drag of a marked instrument,
// its font setting, printing on as many pages as the text needs and appending to the print file.
#include "news/tests/NewsTestSupport.h"

#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/Print.h"
#include "platform/ui/SysColors.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextEdit>

namespace news_test {

namespace {

constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE;

// Gives each test a visible host window with a news view of 400 by 220 in it, and helpers that
// read the result from the Qt widget underneath, so marks are checked as drawn and not just as
// stored.
class NewsEditTest : public NewsPageTest {
protected:
    void SetUp() override
    {
        NewsPageTest::SetUp();
        ASSERT_TRUE(host.Create(QStringLiteral("NewsEditHost"), QStringLiteral("News"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 420, 240}, nullptr));
        host.ShowWindow(SW_SHOW);
        view = std::make_unique<CNewsEdit>();
        ASSERT_TRUE(view->Create(kViewStyle, RECT{0, 0, 400, 220}, &host, 1));
        // The font was read when the view was constructed, but it can be put on the widget only
        // once Create has made one.
        view->ApplyFont();
    }
    void TearDown() override
    {
        // The view goes first: it is a child of the host, and its destructor writes the font
        // setting, which needs the profile that the base class takes down last.
        view.reset();
        host.DestroyWindow();
        NewsPageTest::TearDown();
    }
    void Show(const QString& body, const QString& keywords)
    {
        // The text has to be set before the marks, since a mark is a position found in the text
        // the view holds at that moment.
        view->SetWindowText(body);
        view->MarkInstrumentNames(keywords);
    }
    // A client point on the character at the position (its left edge, mid-line).
    POINT PointAt(long position)
    {
        auto* text = qobject_cast<QTextEdit*>(view->GetWidget());
        QTextCursor cursor(text->document());
        cursor.setPosition(static_cast<int>(position));
        // cursorRect counts from the viewport, while the view's points count from the whole
        // widget, so the viewport's offset is added.
        const QRect r = text->cursorRect(cursor).translated(text->viewport()->pos());
        // One pixel to the right of the edge, so that the point falls on this character and not on
        // the border with the one before.
        return POINT{r.left() + 1, r.center().y()};
    }
    // The characters drawn bold in the highlight colour, as (start, length) runs.
    std::vector<std::pair<long, long>> HighlightedRuns()
    {
        auto* text = qobject_cast<QTextEdit*>(view->GetWidget());
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        const QColor colour(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight));
        std::vector<std::pair<long, long>> runs;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                // Both signs are required; text that is only bold, or only in the highlight
                // colour, is not a mark.
                if (format.fontWeight() < QFont::Bold || format.foreground().color() != colour)
                    continue;
                const long start = fragment.fragment().position();
                const long length = fragment.fragment().length();
                // Qt may split a stretch of equal look into several fragments. Those that touch
                // are joined, so (0, 2) and (2, 2) are reported as (0, 4).
                if (!runs.empty() && runs.back().first + runs.back().second == start)
                    runs.back().second += length;
                else
                    runs.emplace_back(start, length);
            }
        }
        return runs;
    }
    QString PrintFilePath() const { return dir_.filePath(QStringLiteral("print.txt")); }
    void SetPrint(const char* key, const QString& value)
    {
        GetProfileWriter().WriteProfileString(QStringLiteral("Print"), QString::fromLatin1(key), value);
    }

    Window host;
    std::unique_ptr<CNewsEdit> view;
};

}  // namespace

TEST_F(NewsEditTest, MarksEachKnownInstrumentOfTheKeywordsAtItsFirstWholeWordOccurrence)
{
    // A keyword counts only if a line feed ends it, and a carriage return before that is not part
    // of the name. An unknown name gives no mark at all, while a known one missing from the text
    // gives a mark with start -1. Letters, digits and the low line beside a name make it part of a
    // longer word: in "ACME_2 and ACME" the mark is at 11.
    const struct {
        const char* why;
        const char* body;
        const char* keywords;
        std::vector<std::pair<const char*, long>> marks;  // name, start (-1: not in the text)
    } cases[] = {
        {"the second line has no line feed", "NWND and ACME", "NWND\nACME", {{"NWND", 0}}},
        {"a name twice", "ACME, then ACME again", "ACME\n", {{"ACME", 0}}},
        {"a keyword naming no instrument", "ZZZQ and NWND", "ZZZQ\nNWND\n", {{"NWND", 9}}},
        {"a name inside a longer word", "XNWND and NWNDY, then NWND", "NWND\n", {{"NWND", 22}}},
        {"a name missing from the text", "nothing here", "ACME\n", {{"ACME", -1}}},
        {"another letter case", "acme and ACME", "ACME\n", {{"ACME", 9}}},
        {"CR LF line ends", "NWND and ACME", "NWND\r\nACME\r\n", {{"NWND", 0}, {"ACME", 9}}},
        {"CR LF, the last line without its line feed", "NWND and ACME", "NWND\r\nACME\r", {{"NWND", 0}}},
        {"a low line beside the name", "ACME_2 and ACME", "ACME\n", {{"ACME", 11}}},
        {"a digit beside the name, then the name at the end", "NWND2 NWND", "NWND\n", {{"NWND", 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Show(QString::fromLatin1(c.body), QString::fromLatin1(c.keywords));
        const std::vector<CNewsEdit::Mark>& marks = view->GetMarks();
        // Fatal on purpose, as the loop below uses the same index for both lists.
        ASSERT_EQ(marks.size(), c.marks.size());
        std::vector<std::pair<long, long>> marked;  // what the text shows bold in the highlight colour
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].name, QString::fromLatin1(c.marks[i].first));
            EXPECT_EQ(marks[i].start, c.marks[i].second);
            if (marks[i].start >= 0) {
                // The end is one past the last character: "ACME" at 9 ends at 13.
                EXPECT_EQ(marks[i].end, marks[i].start + marks[i].name.size());
                marked.emplace_back(marks[i].start, marks[i].end - marks[i].start);
            }
        }
        // The marks follow the order of the keywords, the runs the order of the text; sorting
        // makes the two comparable.
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(HighlightedRuns(), marked);
        long start = -1;
        long end = -1;
        // Marking must leave nothing selected and the caret at the start, whatever it selected on
        // its way.
        view->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 0);
    }
}

TEST_F(NewsEditTest, APressOnAMarkDragsItsInstrumentAtItsFirstOccurrenceAndItsEnd)
{
    DragRecorder recorder;
    Show(QStringLiteral("ACME signs. Later ACME pays."), QStringLiteral("ACME\n"));
    const CNewsEdit::Mark mark = view->GetMarks().at(0);
    // The first "ACME" covers 0 to 4, and position 4, the blank behind it, still drags. Position 6
    // lies in "signs" and 19 in the second "ACME", which has no mark, so neither drags.
    const struct {
        const char* why;
        long position;
        bool drags;
    } cases[] = {
        {"its first character", mark.start, true},
        {"its end position", mark.end, true},
        {"past its end", mark.end + 2, false},
        {"the second occurrence", 19, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        recorder.drags.clear();
        auto* text = qobject_cast<QTextEdit*>(view->GetWidget());
        const POINT at = PointAt(c.position);
        // PointAt answers in the view's coordinates, but the mouse events go to the viewport, so
        // the point is mapped back.
        const QPoint onText = text->viewport()->mapFrom(text, QPoint(at.x, at.y));
        QTest::mousePress(text->viewport(), Qt::LeftButton, Qt::NoModifier, onText);
        // The button is released so that the next round begins with a fresh press.
        QTest::mouseRelease(text->viewport(), Qt::LeftButton, Qt::NoModifier, onText);
        ASSERT_EQ(recorder.drags.size(), c.drags ? 1u : 0u);
        if (!c.drags)
            continue;
        CDataDriver records;
        ASSERT_EQ(records.Load(recorder.drags[0]), 1);
        EXPECT_EQ(records.TableName(), QStringLiteral("Issue"));
        EXPECT_EQ(records.ClassTag(), QStringLiteral("ONLY_ISSUE"));
        ASSERT_EQ(records.GetRowCount(), 1);
        EXPECT_EQ(records.GetCellText(0, records.FindColumn(QStringLiteral("issue_name"))), QStringLiteral("ACME"));
    }
}

TEST_F(NewsEditTest, TheFontIsReadAtConstructionAndWrittenAtDestruction)
{
    // The fixture's view writes its own font when it is destroyed. Left alive, it would overwrite
    // the settings checked here at some later point.
    view.reset();
    LOGFONT lf{};
    SetFaceName(lf, QStringLiteral("Courier New"));
    lf.lfHeight = -15;
    lf.lfWeight = 700;
    // Deliberately not zero, so that the 0 expected below shows that the byte was left out on
    // reading.
    lf.lfQuality = 3;
    GetProfileWriter().WriteProfileString(QStringLiteral("Font"), QStringLiteral("NewsEdit"), FontToString(lf));
    {
        CNewsEdit edit;
        EXPECT_EQ(FaceName(edit.GetLogFont()), QStringLiteral("Courier New"));
        EXPECT_EQ(edit.GetLogFont().lfWeight, 700);
        EXPECT_EQ(edit.GetLogFont().lfQuality, 0) << "the quality byte is never taken";
    }
    // Written only after the block above has closed, because the first view stores its font on
    // leaving it and would replace this text.
    GetProfileWriter().WriteProfileString(QStringLiteral("Font"), QStringLiteral("NewsEdit"), QStringLiteral("garbage"));
    {
        CNewsEdit edit;
        LOGFONT list{};
        CFECurWnd::CListFont().GetLogFont(&list);
        EXPECT_EQ(FaceName(edit.GetLogFont()), FaceName(list)) << "an unreadable setting gives the lists' font";
    }
    // The second view has been destroyed by now and has stored the font it fell back to, so the
    // unreadable setting is replaced by a readable one.
    LOGFONT stored{};
    ASSERT_TRUE(StringToFont(ReadProfileString(QStringLiteral("Font"), QStringLiteral("NewsEdit")), &stored));
    LOGFONT list{};
    CFECurWnd::CListFont().GetLogFont(&list);
    EXPECT_EQ(FaceName(stored), FaceName(list));
}

TEST_F(NewsEditTest, PrintsATwoPageNewsOnTwoPages)
{
    QString body;
    for (int i = 0; i < 400; ++i)
        body += QStringLiteral("Line %1 of the news text\n").arg(i);
    Show(body, QString());
    PrinterSetup setup;
    setup.outputFileName = dir_.filePath(QStringLiteral("news.pdf"));
    PrinterDc dc(setup);
    const int pages = view->PrintTextTo(dc);
    // At least two and not an exact number, since the count depends on the font and the page size.
    // Every page counted must also have been ended on the device.
    EXPECT_GE(pages, 2) << "the text goes on to further pages";
    EXPECT_EQ(dc.PagesEnded(), pages);
    EXPECT_TRUE(QFile::exists(setup.outputFileName));

    Show(QStringLiteral("Short"), QString());
    PrinterSetup one;
    one.outputFileName = dir_.filePath(QStringLiteral("short.pdf"));
    PrinterDc dcOne(one);
    EXPECT_EQ(view->PrintTextTo(dcOne), 1);
}

TEST_F(NewsEditTest, PrintingToTheFileTwiceAppendsTheTextTwiceBehindOneMarkWithLongLinesWhole)
{
    SetPrint("Filename", PrintFilePath());
    // Far wider than the view, so it is wrapped on the screen; the file must not take over those
    // line breaks.
    const QString longLine(300, QLatin1Char('x'));
    Show(QStringLiteral("First\n") + longLine, QString());
    ASSERT_TRUE(view->PrintToFile());
    ASSERT_TRUE(view->PrintToFile());
    QFile file(PrintFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // The two bytes of the mark are skipped and the rest is halved, as each UTF-16 unit takes two
    // bytes.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const QString once = QStringLiteral("First\r\n") + longLine;
    // Line feeds become CR LF and nothing is added at the end, so the second copy starts right
    // behind the first, without a mark of its own.
    EXPECT_EQ(text, once + once);
}

TEST_F(NewsEditTest, WithFileAndHardcopySetThePrintCommandWritesTheFileFirst)
{
    SetPrint("Filename", PrintFilePath());
    SetPrint("File", QStringLiteral("1"));
    SetPrint("Hardcopy", QStringLiteral("1"));
    Show(QStringLiteral("To the file first"), QString());
    bool dialogAsked = false;
    // Stays -1 if the dialog is never asked for, which keeps that case apart from an empty or
    // missing file.
    qint64 fileSizeAtDialog = -1;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // Any other request is passed on unanswered; only the print dialog is met here.
        if (r.kind != ModalKind::CommonDialog || r.name != QLatin1String("Print"))
            return std::nullopt;
        dialogAsked = true;
        fileSizeAtDialog = QFileInfo(PrintFilePath()).size();
        // Cancelling ends the command at the dialog, after the size has been noted, so no printer
        // is needed.
        return IDCANCEL;
    });
    // "&Print..." of the view's menu, which the right button opens on the text.
    const POINT on = PointAt(3);
    const auto menu = user_input::RightClick(view->GetWidget(), QPoint(on.x, on.y), UINT(ID_FILE_PRINT));
    EXPECT_TRUE(menu && menu->Enabled(ID_FILE_PRINT));
    EXPECT_TRUE(WaitUntil([&] { return dialogAsked; }));
    // Two bytes would be the mark alone; more means that the text was in the file too.
    EXPECT_GT(fileSizeAtDialog, 2) << "the file was written before the print dialog";
}

}  // namespace news_test
