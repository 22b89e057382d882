// The news lists over the sandbox: the administrator marker, the source and filter rules, rows
// that never change, the sources list and the scheme a news record cannot do without.
#include "tables/NewsDataObject.h"

#include "link/XHandle.h"
#include "tables/RecordTransfer.h"
#include "tables/WholeTable.h"
#include "tables/tests/NewsTestRows.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Colours that say which folder and colour id they are.
class NewsColours : public TableServices {
public:
    // The sum keeps both arguments readable in the result as long as the colour id stays below
    // 1000: folder 48 and colour 16 give 48016.
    COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
};

// Shared ground for the news tests: a sandbox exchange with the scheme loaded. Most tests insert
// news, open a list, wait for its first load and then compare rows. Those that follow live changes
// attach a recording listener after that load, so it counts just what comes later.
class NewsSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        // Must come before any news table or item is made, because their constructors throw
        // without a scheme.
        ASSERT_TRUE(g_SchemeWrapper.Load(false));
    }
    void TearDown() override
    {
        g_SchemeWrapper.Unload();
        // A test may have registered a services object that lives in its own body. Taking the
        // registration back here keeps that pointer from reaching the next test.
        SetTableServices(nullptr);
        RegistrySandboxTest::TearDown();
    }
    // Passes the fixture's exchange to the shared helper and returns the new row's id. A refused
    // insert is recorded there as a non-fatal failure, so the test goes on. The defaults give a
    // plain news without priority, dated after the sandbox's own four.
    std::uint32_t InsertNews(const char* source, const char* subject, const char* keywords = "",
                             const char* body = "", const char* priority = "0",
                             const char* moment = "2026/12/14 11:00:00.00")
    {
        return news_rows::InsertNews(Exchange(), source, subject, keywords, body, priority, moment);
    }
};

// The list as its window creates it, opened at once.
class NewsList : public CNewsDataObject {
public:
    // Opening in the constructor means that news inserted before this object exists come with the
    // first load, and later ones arrive as live inserts.
    explicit NewsList(StreamRegistry& registry) : CNewsDataObject(true, registry) { Open(1); }
};

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
std::vector<QString> Subjects(const std::vector<CNewsItem>& rows)
{
    std::vector<QString> subjects;
    for (const CNewsItem& r : rows)
        subjects.push_back(r.subject);
    return subjects;
}

// The result points into the vector passed in, so the caller must keep that vector in a local
// while it uses the row. An id that is not listed gives nullptr, which callers check before they
// read through the pointer.
const CNewsItem* ById(const std::vector<CNewsItem>& rows, std::uint32_t id)
{
    for (const CNewsItem& r : rows)
        if (static_cast<std::uint32_t>(r.id) == id)
            return &r;
    return nullptr;
}

TEST_F(NewsSandboxTest, StripsTheAdministratorMarkerOnlyAtTheStartOfTheSubject)
{
    struct Case {
        const char* subject;
        const char* stored;
        bool admin;
    };
    // Only a marker at the very first character counts. "!KVZ!Trading halted" loses its first five
    // characters, a single blank in front is enough to keep the text whole, and a subject that is
    // nothing but the marker becomes empty yet is still flagged.
    const Case cases[] = {
        {"!KVZ!Trading halted", "Trading halted", true},
        {"Notice !KVZ! inside", "Notice !KVZ! inside", false},
        {" !KVZ!leading blank", " !KVZ!leading blank", false},
        {"!KVZ!", "", true},
    };
    // Runs parallel to cases: ids[i] is the row made from cases[i].
    std::vector<std::uint32_t> ids;
    for (const Case& c : cases)
        ids.push_back(InsertNews("SYS", c.subject));
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    const std::vector<CNewsItem> rows = news.Rows();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Looked up by id because the list puts the highest id first, the reverse of the order of
        // insertion.
        const CNewsItem* r = ById(rows, ids[i]);
        ASSERT_NE(r, nullptr) << cases[i].subject;
        EXPECT_EQ(r->subject, QString::fromLatin1(cases[i].stored));
        EXPECT_EQ(r->m_bAdmin, cases[i].admin) << cases[i].subject;
        EXPECT_TRUE(r->m_bWideBody) << "the sandbox sends the body as UTF-16";
    }
}

TEST_F(NewsSandboxTest, ASubjectAndBodyBeginningWithUFFFEKeepEveryUnit)
{
    // U+FFFE first: read as a byte-order mark it would swap every later unit of the text.
    const std::uint32_t id = InsertNews("SYS", "\xEF\xBF\xBEHalt", "", "\xEF\xBF\xBE" "Body \xD0\x96");
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    const std::vector<CNewsItem> rows = news.Rows();
    const CNewsItem* r = ById(rows, id);
    ASSERT_NE(r, nullptr);
    // Compared as UTF-16 units, so a swapped or lost unit shows up directly.
    EXPECT_EQ(r->subject.toStdU16String(), u"\xFFFEHalt");
    EXPECT_EQ(r->body.toStdU16String(), u"\xFFFE" u"Body \x0416");
}

TEST_F(NewsSandboxTest, ListsHighestIdFirstAndNeverANewsWithoutASource)
{
    // Inserted before the list opens, to test the first load. The second news without a source,
    // further down, tests the live path.
    const std::uint32_t blank = InsertNews("", "no source");
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    const std::vector<CNewsItem> rows = news.Rows();
    EXPECT_EQ(ById(rows, blank), nullptr);
    // The four are the sandbox's own news; a fifth row would be the one without a source.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<int> ids;
    for (const CNewsItem& r : rows)
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1}));

    table_test::RecordingListener listener(news);
    listener.Attach();
    const std::uint32_t live = InsertNews("WIRE", "Live one");
    InsertNews("", "still no source");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    // Inserted after the news without a source, so once this one is seen the other has already
    // gone by. The count of exactly 2 then shows that it was left out.
    const std::uint32_t later = InsertNews("WIRE", "Second live one");
    ASSERT_TRUE(listener.WaitCount("ins", 2));
    EXPECT_EQ(listener.Count("ins"), 2);
    // A live insert goes to the top, which keeps the highest id first without a reload.
    EXPECT_EQ(news.GetItemId(0), static_cast<int>(later));
    EXPECT_EQ(news.GetItemId(1), static_cast<int>(live));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(NewsSandboxTest, AnUpdatedNewsKeepsItsListedRow)
{
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    table_test::RecordingListener listener(news);
    listener.Attach();
    ASSERT_TRUE(Exchange().ChangeRow("News", 2, {{"subject", "Rewritten"}, {"priority", "1"}}, nullptr));
    // A later insert proves the update went by before it.
    InsertNews("WIRE", "After the update");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    // By now the update has passed the listener, so a zero here means that it was ignored and not
    // merely late.
    EXPECT_EQ(listener.Count("chg"), 0);
    const std::vector<CNewsItem> rows = news.Rows();
    const CNewsItem* r = ById(rows, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->subject, QStringLiteral("Northwind Traders raises its outlook"));
    EXPECT_FALSE(r->priority);
}

TEST_F(NewsSandboxTest, FiltersBySourceKeywordsAndText)
{
    // The word "supply" is only in this body, not in the subject, so the text filter has to look
    // at both. The QVL news also has it in its body but must fall out when the source is WIRE.
    InsertNews("WIRE", "Quiet day", "MISC", "Nothing about supply chains here");
    InsertNews("QVL", "Exchange notice", "NWND", "supply");
    struct Case {
        const char* keywords;
        const char* source;
        const char* text;
        std::vector<QString> subjects;
    };
    // An empty criterion does not restrict, and those given must all match. The text is compared
    // with case: "supply" finds two WIRE news, "Supply" none. "NWND" alone crosses sources and
    // finds one news from QVL and one from WIRE.
    const Case cases[] = {
        {"", "WIRE", "", {"Quiet day", "Acme Industrie signs supply contract", "Northwind Traders raises its outlook"}},
        {"NWND", "WIRE", "", {"Northwind Traders raises its outlook"}},
        {"NWND", "", "", {"Exchange notice", "Northwind Traders raises its outlook"}},
        {"", "WIRE", "supply", {"Quiet day", "Acme Industrie signs supply contract"}},
        {"", "WIRE", "outlook", {"Northwind Traders raises its outlook"}},
        {"", "WIRE", "Supply", {}},
        {"", "NOSUCH", "", {}},
    };
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    for (const Case& c : cases) {
        news.SetFilter(QString::fromLatin1(c.keywords), QString::fromLatin1(c.source), QString::fromLatin1(c.text));
        // A new filter loads the rows again, so the list has to be synchronized once more before
        // they are read. One list serves all the cases, which also shows that each filter fully
        // replaces the one before.
        ASSERT_TRUE(news.WaitSynchronized(20000));
        EXPECT_EQ(Subjects(news.Rows()), c.subjects) << c.keywords << "/" << c.source << "/" << c.text;
    }
}

TEST_F(NewsSandboxTest, AsksTheServerForOneSourceOverTheWholeTimeRange)
{
    // The table is never opened; the test calls the key methods directly with buffers of its own.
    WholeTable<CNewsDataObject> news(false, registry);
    char from[1024];
    char to[1024];
    // Without a source there is no key range, and the null result says so.
    EXPECT_EQ(news.GetKeyFrom(from), nullptr);
    EXPECT_EQ(news.GetKeyTo(to), nullptr);
    news.m_strSource = QStringLiteral("WIRE");
    ASSERT_NE(news.GetKeyFrom(from), nullptr);
    ASSERT_NE(news.GetKeyTo(to), nullptr);
    // rfind with position 0 tests just the start of the key: the source, a byte of value 1, then
    // the year. The literal is split because the digits of 1900 would otherwise be read as part of
    // the hex escape.
    EXPECT_EQ(std::string(from).rfind("WIRE\x01" "1900", 0), 0u) << from;
    EXPECT_EQ(std::string(to).rfind("WIRE\x01" "2999", 0), 0u) << to;
}

TEST_F(NewsSandboxTest, TellsAListWindowThatFilteredRowsReplacedTheOldOnes)
{
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    table_test::RecordingListener listener(news);
    // Set before Attach, so it already holds when the first notification comes.
    listener.checkOnReset = false;
    listener.Attach();
    news.SetFilter({}, QStringLiteral("SYS"), {});
    ASSERT_TRUE(news.WaitSynchronized(20000));
    // The list being synchronized does not show that the listener has heard of it, so the test
    // waits for both. The mirror is compared after the second reset and then holds the two SYS
    // news, highest id first.
    ASSERT_TRUE(listener.WaitCount("reset", 2));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{4, 1}));
}

TEST_F(NewsSandboxTest, DrawsPriorityNewsOfTheExchangeAndOfOtherSources)
{
    NewsColours colours;
    // The services object must stay alive while the list asks it for colours; it is declared
    // before the list, so it is destroyed after it.
    SetTableServices(&colours);
    InsertNews("QVL", "Exchange priority", "", "", "1");
    InsertNews("QVL", "Exchange plain", "", "", "0");
    InsertNews("WIRE", "Wire priority", "", "", "1");
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    struct Case {
        int row;
        const char* subject;
        COLORREF colour;
    };
    // The three inserted news sit on top, the last one in row 0. Priority gives colour 16 for WIRE
    // and 15 for QVL, and plain news gets 5. Row 99 does not exist and gets the plain colour.
    const Case cases[] = {
        {0, "Wire priority", 48016},
        {1, "Exchange plain", 48005},
        {2, "Exchange priority", 48015},
        {99, "", 48005},
    };
    for (const Case& c : cases) {
        // The list has seven rows, so row 99 is asked for its colour but never selected.
        if (c.row < news.GetCount()) {
            // The text calls below take just a column and read the selected row, so a row must be
            // selected first.
            ASSERT_TRUE(news.SelectItem(c.row));
            QString subject;
            news.GetDisplayText(2, subject);
            EXPECT_EQ(subject, QString::fromLatin1(c.subject));
        }
        EXPECT_EQ(news.GetRowTextColor(c.row), c.colour) << c.subject;
    }
    ASSERT_TRUE(news.SelectItem(news.FindIndexById(1)));
    QString text;
    news.GetCellText(0, text);
    EXPECT_EQ(text, QStringLiteral("14/12/26 08:30"));
    news.GetCellText(1, text);
    EXPECT_EQ(text, QStringLiteral("SYS"));
    // Column 3 has no text in the list; the subject is column 2.
    news.GetCellText(3, text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(news.GetDefaultCommand(), 5303);
}

TEST_F(NewsSandboxTest, ExportsIdMomentSourceAndSubject)
{
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    // The export takes the selected row, so the row is found by id and selected first.
    ASSERT_TRUE(news.SelectItem(news.FindIndexById(3)));
    CDataDriver c;
    news.ExportCurrent(c, 0);
    EXPECT_EQ(c.TableName(), QStringLiteral("News"));
    EXPECT_TRUE(c.ClassTag().isEmpty());
    ASSERT_EQ(c.GetColumnCount(), 4);
    // The order matters to whoever reads the block by position: id, moment, source, subject.
    // Source and subject have different text types.
    const std::int32_t types[] = {kColUint, kColMoment, kColTextA, kColTextW};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.GetColumnProperty(1, i), types[i]);
    EXPECT_EQ(c.GetCellText(0, 2), QStringLiteral("WIRE"));
    EXPECT_EQ(c.GetCellText(0, 3), QStringLiteral("Acme Industrie signs supply contract"));
}

class WaitableSources : public CNewsSourceDataObject {
public:
    // The flag is set before Open, as in the list windows' other test tables, and the sources load
    // at once.
    explicit WaitableSources(StreamRegistry& registry) : CNewsSourceDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

// A clipboard that keeps what it was given.
class KeepingTransfer : public RecordTransfer {
public:
    // Keeps its own copy of the block, so the test can decode it after the call has returned.
    bool PutOnClipboard(const DataBlock& b) override
    {
        block = b;
        return true;
    }
    // Stores the text and hands the block to the other method, so both ways of copying end with
    // the block in the same place.
    bool PutOnClipboardWithText(const DataBlock& b, const QString& t) override
    {
        text = t;
        return PutOnClipboard(b);
    }
    // Empty until something has been put on the clipboard.
    std::optional<DataBlock> ReadClipboard() override { return block; }
    bool DragCopy(const DataBlock&) override { return false; }
    std::optional<DataBlock> block;
    QString text;
};

TEST_F(NewsSandboxTest, CopiesTheRecordWithItsIdMomentAndSourceAsText)
{
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    // No transfer object is registered yet, so the copy has to report failure.
    EXPECT_FALSE(news.CopyRowToClipboard(news.FindIndexById(2), 0)) << "no clipboard";
    KeepingTransfer clipboard;
    SetRecordTransfer(&clipboard);
    EXPECT_TRUE(news.CopyRowToClipboard(news.FindIndexById(2), 0));
    // Unregistered before the first ASSERT, which would leave the test early, and before the local
    // clipboard is destroyed.
    SetRecordTransfer(nullptr);
    // Each of the three fields ends with CR LF, the last one too. The subject is not in the text;
    // it travels in the block checked below.
    EXPECT_EQ(clipboard.text, QStringLiteral("2\r\n14/12/26 09:15\r\nWIRE\r\n"));
    ASSERT_TRUE(clipboard.block.has_value());
    CDataDriver c;
    // Loading the kept block into a fresh driver checks that the record survives the trip through
    // the clipboard.
    ASSERT_EQ(c.Load(*clipboard.block), 1);
    EXPECT_EQ(c.TableName(), QStringLiteral("News"));
    EXPECT_EQ(c.GetCellText(0, 3), QStringLiteral("Northwind Traders raises its outlook"));
}

TEST_F(NewsSandboxTest, ListsEachSourceOnceInSourceOrderFromTheFirstLoadOn)
{
    InsertNews("", "no source");
    WholeTable<WaitableSources> sources(registry);
    ASSERT_TRUE(sources.WaitSynchronized(20000));
    // Reads the rows again on each call, so the same lambda serves before and after the live
    // inserts.
    auto names = [&] {
        std::vector<QString> n;
        for (const CNewsSourceItem& r : sources.Rows())
            n.push_back(r.source_id);
        return n;
    };
    EXPECT_EQ(names(), (std::vector<QString>{"SYS", "WIRE"}));
    table_test::RecordingListener listener(sources);
    listener.Attach();
    InsertNews("QVL", "first of its source");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    InsertNews("WIRE", "known source");
    InsertNews("", "still none");
    // Comes after a known source and an empty one. When its insert is seen both have gone by, and
    // the total of two shows that neither added a row.
    InsertNews("AGENCY", "another new one");
    ASSERT_TRUE(listener.WaitCount("ins", 2));
    // New sources are put in their sorted place, not at the end: AGENCY came last and is row 0.
    EXPECT_EQ(names(), (std::vector<QString>{"AGENCY", "QVL", "SYS", "WIRE"}));
    EXPECT_EQ(listener.Count("ins"), 2);

    // Searched and shown by the source name, in the news folder.
    EXPECT_EQ(sources.FindByPrefix(QStringLiteral("sy"), 0), 2);
    EXPECT_EQ(sources.FindByPrefix(QStringLiteral("ag"), 3), 0) << "from the start index, then from row 0";
    EXPECT_EQ(sources.FindByName(QStringLiteral("QVL"), 0), 1);
    EXPECT_EQ(sources.FindByName(QStringLiteral("qvl"), 0), -1);
    QString cell;
    {
        // The selection and the reading of the selected row belong together, so one lock covers
        // both. The inner block releases it before the checks that follow.
        TableLock lock(sources.Lock());
        ASSERT_TRUE(sources.SelectItem(3));
        sources.GetCellText(0, cell);
    }
    EXPECT_EQ(cell, QStringLiteral("WIRE"));
    // The character '0' has the code 48, the same folder number as in the colours 48005 to 48016
    // of the drawing test.
    EXPECT_EQ(sources.GetColorFolder(), '0');
}

TEST_F(NewsSandboxTest, ANewsRecordWithoutTheSchemeIsAnErrorAndARowWithoutItIsDropped)
{
    WholeTable<NewsList> news(registry);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    table_test::RecordingListener listener(news);
    listener.Attach();

    // Unloaded while the list is open, so that a live row arrives with no scheme to build it from.
    g_SchemeWrapper.Unload();
    // A try block in place of EXPECT_THROW, because the test also looks inside the exception.
    try {
        CNewsItem item;
        ADD_FAILURE() << "a news record needs the scheme";
    } catch (const XHandle& error) {
        EXPECT_EQ(error.Kind(), 1);
        EXPECT_EQ(error.Line(), 643);
    }
    EXPECT_THROW(WholeTable<CNewsDataObject>(false, registry), XHandle);
    const std::uint32_t dropped = InsertNews("WIRE", "Arrives without a scheme");
    // The wait has to come before the scheme is loaded again; otherwise the row could still arrive
    // afterwards and be accepted.
    ASSERT_TRUE(session.WaitForLog("news row " + std::to_string(dropped) + " dropped"));

    ASSERT_TRUE(g_SchemeWrapper.Load(false));
    const std::uint32_t kept = InsertNews("WIRE", "Arrives with the scheme again");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(news.GetItemId(0), static_cast<int>(kept));
    // Loading the scheme again does not bring the lost row back.
    EXPECT_EQ(news.FindIndexById(static_cast<int>(dropped)), -1);
}

// A row message as the stream hands it, ending where the test says.
class RowMessage {
public:
    // Builds the message in the order a reader takes it apart: two four-byte numbers, then the raw
    // field bytes. The number 5 is read off here as the connection, which leaves 31 as the next
    // value, the row's id. Empty values are not composed at all, so the message then ends after
    // the id.
    explicit RowMessage(const std::string& values)
    {
        LarnixConstructMsg(&msg);
        msg.type = MsgDsInsert;
        LarnixMsgCompose(&msg, "44", 5u, 31u);
        if (!values.empty())
            LarnixMsgCompose(&msg, "%", values.data(), static_cast<unsigned>(values.size()));
        LarnixMsgBeginPartialParse(&msg, &state);
        std::uint32_t connection = 0;
        LarnixMsgPartialParse(&msg, &state, "4", &connection);
    }
    // The partial parse is ended first, while the message it runs over still exists.
    ~RowMessage()
    {
        LarnixMsgEndPartialParse(&msg, &state);
        LarnixDestructMsg(&msg);
    }
    // A RowCursor is given the addresses of both members, so the RowMessage must outlive the
    // cursor.
    LarnixMsg msg;
    LarnixParseState state;
};

TEST_F(NewsSandboxTest, AShortRowLeavesTheMissingFieldsEmpty)
{
    // Moment, source and a subject; the keywords, priority and body are missing.
    const char moment[] = {static_cast<char>(0xEA), 0x07, 12, 14, 9, 0, 0, 0};
    // The length is given because the bytes contain zeros, at which a plain C string would stop.
    // The same goes for the two strings appended below.
    std::string values(moment, sizeof moment);
    values += std::string("WIRE\0", 5);
    values += std::string("\xFE\xFFO\0k\0\0\0", 9);
    RowMessage row(values);
    RowCursor cursor(&row.msg, &row.state);
    // The item is built from the cursor only after this step has succeeded.
    ASSERT_TRUE(cursor.PreParse());
    const CNewsItem item(cursor);
    EXPECT_EQ(item.id, 31);
    EXPECT_EQ(item.source_id, QStringLiteral("WIRE"));
    EXPECT_EQ(item.subject, QStringLiteral("Ok"));
    // Fields past the end of the message take empty values, and a missing priority counts as
    // false; the short row is not an error.
    EXPECT_TRUE(item.keywords.isEmpty());
    EXPECT_FALSE(item.priority);
    EXPECT_TRUE(item.body.isEmpty());
    EXPECT_FALSE(item.m_bAdmin);
}

}  // namespace

namespace {

// A hot line that is ready to load once constructed. The stack size and start moment are set
// before Open, so they already apply to the first load.
class HotLine : public THotNewsDataObject<CNewsItem> {
public:
    HotLine(StreamRegistry& registry, std::int32_t stack, const char* since) : THotNewsDataObject(registry)
    {
        Moment m{};
        // EXPECT and not ASSERT, because a fatal googletest assertion returns from the function
        // and cannot be used in a constructor.
        EXPECT_EQ(MomentFromText(m, since), kResultOk);
        SetStack(stack, m);
        m_bWaitable = 1;
        Open(1);
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const CNewsItem& r : Rows())
            ids.push_back(r.id);
        return ids;
    }
};

TEST_F(NewsSandboxTest, HotLineAdmitsOnlyNewerNewsAndKeepsAsManyAsItsStack)
{
    struct Case {
        std::int32_t stack;
        std::vector<int> first;
    };
    // News 2 is dated exactly at the line's start; 3 and 4 are later.
    const Case cases[] = {{2, {4, 3}}, {5, {4, 3}}, {1, {4}}, {0, {}}, {-1, {}}};
    for (const Case& c : cases) {
        WholeTable<HotLine> line(registry, c.stack, "2026/12/14 09:15:00.00");
        ASSERT_TRUE(line.WaitSynchronized(20000));
        EXPECT_EQ(line.Ids(), c.first) << "stack " << c.stack;
    }

    // Two lines with the same start and different stacks watch the same inserts, so the effect of
    // the stack can be compared.
    WholeTable<HotLine> one(registry, 1, "2026/12/14 09:15:00.00");
    WholeTable<HotLine> two(registry, 2, "2026/12/14 09:15:00.00");
    ASSERT_TRUE(one.WaitSynchronized(20000));
    ASSERT_TRUE(two.WaitSynchronized(20000));
    table_test::RecordingListener listener(one);
    listener.Attach();
    table_test::RecordingListener listener2(two);
    listener2.Attach();
    const std::uint32_t fresh = InsertNews("WIRE", "Newest", "", "", "0", "2026/12/14 11:00:00.00");
    InsertNews("WIRE", "Too old", "", "", "0", "2026/12/14 09:00:00.00");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    ASSERT_TRUE(listener2.WaitCount("ins", 1));
    // With stack 1 the new row takes the place of news 4, which accounts for the one deletion
    // counted below. The line with stack 2 is expected to hold three rows at this point: the new
    // one, 4 and 3.
    EXPECT_EQ(one.Ids(), std::vector<int>{static_cast<int>(fresh)});
    EXPECT_EQ(two.Ids(), (std::vector<int>{static_cast<int>(fresh), 4, 3}));
    EXPECT_EQ(listener.Count("del"), 1);
    EXPECT_TRUE(listener.Faults().empty());
    // An index outside the list, below or above, gives id 0, and the id that was pushed out is no
    // longer found.
    EXPECT_EQ(one.GetItemId(-1), 0);
    EXPECT_EQ(one.GetItemId(one.GetCount()), 0);
    EXPECT_EQ(one.FindIndexById(4), -1);
    {
        // The lock is held across both removals. Id 99 is not in the line, and removing it changes
        // nothing.
        TableLock lock(two.Lock());
        two.RemoveNewsById(3);
        two.RemoveNewsById(99);
    }
    EXPECT_EQ(two.Ids(), (std::vector<int>{static_cast<int>(fresh), 4}));
    // Row 1 is news 4, which does not match, so the search goes round to "Newest" in row 0. The
    // search by name finds nothing for a text that differs in case.
    EXPECT_EQ(two.FindByPrefix(QStringLiteral("nEW"), 1), 0) << "subjects, without case, from the top again";
    EXPECT_EQ(two.FindByName(QStringLiteral("newest"), 0), -1);
}

}  // namespace
