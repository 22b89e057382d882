// The issue codes table: order by name then code, lookups before and after synchronization, rows
// arriving and going on the stream, and the list's texts.
#include "tables/IssueCode.h"

#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a row, or a search key when the id is 0. The second form is not part of the order or the
// search; it is what a lookup brings back.
CIssueCodeItem Code(int id, const char* name, const char* code, const char* second)
{
    CIssueCodeItem r(QString::fromLatin1(name), QString::fromLatin1(code));
    r.id = id;
    r.i_code_s = QString::fromLatin1(second);
    return r;
}

// The table without a stream: rows placed as the stream would place them.
class LocalCodes : public CAdminIssueCodeDataObject {
public:
    using CAdminIssueCodeDataObject::CAdminIssueCodeDataObject;
    // Lets a test choose the moment of synchronization, so the same lookups can run on both sides
    // of it.
    void Synchronize() { OnSynchronized(); }
};

// The rows go in out of order, and the first pass searches them before the table is synchronized.
// Both passes must give the same answers, since callers may look up codes while the stream is
// still loading.
TEST(IssueCodeTable, FindsTheSamePairsBeforeAndAfterSynchronization)
{
    StreamRegistry registry;
    WholeTable<LocalCodes> codes(registry);
    codes.InsertItem(Code(1, "NWND", "US2", "N2"));
    codes.InsertItem(Code(2, "ACME", "DE1", "A1"));
    codes.InsertItem(Code(3, "NWND", "US1", "N1"));
    codes.InsertItem(Code(4, "nwnd", "US1", "n1"));

    struct Case {
        const char* name;
        const char* code;
        bool found;
        const char* second;
    };
    const Case cases[] = {
        {"NWND", "US1", true, "N1"},
        {"NWND", "US2", true, "N2"},
        {"nwnd", "US1", true, "n1"},
        {"NWND", "DE1", false, "kept"},  // the right name, another instrument's code
        {"NWND", "us1", false, "kept"},  // codes compare with case
        {"ZZZZ", "US1", false, "kept"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            codes.Synchronize();
        for (const Case& c : cases) {
            // The key is both input and output: a hit overwrites its second form with the stored
            // one, and a miss leaves "kept" in place. It is built anew for each case so that no
            // earlier hit shows through.
            CIssueCodeItem key = Code(0, c.name, c.code, "kept");
            EXPECT_EQ(codes.Find(key), c.found) << pass << " " << c.name << "/" << c.code;
            EXPECT_EQ(key.i_code_s, QString::fromLatin1(c.second)) << pass << " " << c.name << "/" << c.code;
        }
    }
    std::vector<int> order;
    for (const auto& r : codes.Rows())
        order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 4}));  // ACME, NWND by code, then the lower-case name
}

TEST(IssueCodeTable, ListShowsThreeColumnsAndNothingBeyond)
{
    StreamRegistry registry;
    WholeTable<LocalCodes> codes(registry);
    codes.InsertItem(Code(7, "ACME", "DE1", "A1"));
    // The cell functions read the current row, so one has to be selected before they are called.
    ASSERT_TRUE(codes.SelectItem(0));
    const char* expected[] = {"ACME", "DE1", "A1", "", ""};
    // Goes two columns past the three that exist: columns 3 and 4 must give empty texts.
    for (int column = 0; column < 5; ++column) {
        QString cell, shown;
        codes.GetCellText(column, cell);
        codes.GetDisplayText(column, shown);
        EXPECT_EQ(cell, QString::fromLatin1(expected[column])) << column;
        EXPECT_EQ(shown, cell) << column;
    }
    EXPECT_EQ(codes.GetTableName(), QStringLiteral("IsCode"));
    EXPECT_EQ(codes.GetColorFolder(), 72);
    // Issue codes are not carried by the clipboard.
    CDataDriver container;
    codes.Current().ExportRecord(container, 0);
    EXPECT_EQ(container.GetColumnCount(), 0);
}

class IssueCodeSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    // The pointer refers to a table local to the test body, already destroyed by now, so it is
    // cleared before the sandbox is taken down.
    void TearDown() override
    {
        g_pIssueCodeDataObject = nullptr;
        RegistrySandboxTest::TearDown();
    }
    // Returns the id the exchange gave the row, which a later DeleteRow needs. A failed insert
    // fails the test and shows the exchange's own message.
    std::uint32_t InsertCode(const char* name, const char* code, const char* second)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("IsCode", {{"issue_name", name}, {"i_code", code}, {"i_code_s", second}},
                                         &id, &error))
            << error;
        return id;
    }
};

TEST_F(IssueCodeSandboxTest, FollowsTheStreamAndLooksUpSecondForms)
{
    // Inserted before the table opens, so it arrives with the first load and makes the count 5
    // together with the data set's four rows.
    const std::uint32_t early = InsertCode("NWND", "XS0000000099", "NWND-XS");
    WholeTable<CAdminIssueCodeDataObject> codes(registry);
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    g_pIssueCodeDataObject = &codes;
    EXPECT_EQ(codes.GetCount(), 5);
    EXPECT_EQ(FindIssueCodeS(QStringLiteral("NWND"), QStringLiteral("US0000000017")), QStringLiteral("NWND-US"));
    EXPECT_EQ(FindIssueCodeS(QStringLiteral("NWND"), QStringLiteral("XS0000000099")), QStringLiteral("NWND-XS"));
    // The code is listed under ACME, not NWND. This lookup wants the exact pair and returns an
    // empty text; it does not fall back to another NWND row as GetIssueCodeS does.
    EXPECT_EQ(FindIssueCodeS(QStringLiteral("NWND"), QStringLiteral("DE0000000024")), QString());

    // A row arriving later is placed in order; one deleted removes that row only.
    table_test::RecordingListener listener(codes);
    listener.Attach();
    // "AA0000000001" sorts before both other NWND codes, so the row goes in at position 3 and not
    // at the end.
    InsertCode("NWND", "AA0000000001", "NWND-AA");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("IsCode", early, &error)) << error;
    // Deletion is by id and arrives over the stream. The two other NWND rows must still be there
    // afterwards, which the list of keys below checks.
    ASSERT_TRUE(listener.WaitCount("del", 1));
    EXPECT_TRUE(listener.Faults().empty());
    QStringList keys;
    for (const auto& r : codes.Rows())
        keys << r.issue_name + u'/' + r.i_code;
    EXPECT_EQ(keys, (QStringList{"ACME/DE0000000024", "BOND26/XS0000000031", "GULD28/CH0000000066",
                                 "NWND/AA0000000001", "NWND/US0000000017"}));
    EXPECT_EQ(FindIssueCodeS(QStringLiteral("NWND"), QStringLiteral("XS0000000099")), QString());

    // Prefix search on the instrument name, without case.
    EXPECT_EQ(codes.FindByPrefix(QStringLiteral("nw"), 0), 3);
    // The search starts at row 4, the last one, and finds GULD28 at row 2, so it goes on from the
    // top after the end. A prefix that no row has gives -1.
    EXPECT_EQ(codes.FindByPrefix(QStringLiteral("gu"), 4), 2);
    EXPECT_EQ(codes.FindByPrefix(QStringLiteral("QQ"), 0), -1);
}

// The two lookups differ on a miss. GetIssueCodeS falls back to the instrument's first row, while
// GetICodeByShortCode returns an empty text for a short code not listed under that instrument.
TEST_F(IssueCodeSandboxTest, SecondFormsForEntryKeepBlanksAndFallBackToTheInstrumentsFirstCode)
{
    InsertCode("NWND", "XS0000000099", "NWND-XS");
    WholeTable<CAdminIssueCodeDataObject> codes(registry);
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    const QString blank = QString::fromLatin1(kBlankIssueCode);
    // Twelve blanks come back without a table.
    EXPECT_EQ(GetIssueCodeS(QStringLiteral("NWND"), blank), blank);
    EXPECT_EQ(GetICodeByShortCode(QStringLiteral("NWND"), blank), blank);
    // With no table set, a code that is not blank gives an empty text.
    EXPECT_EQ(GetIssueCodeS(QStringLiteral("NWND"), QStringLiteral("US0000000017")), QString());
    g_pIssueCodeDataObject = &codes;

    struct Case {
        const char* issue;
        const char* code;
        const char* second;
    };
    // NWND has the codes US... and XS..., and the US row sorts first, so an unlisted or empty code
    // yields "NWND-US". ZZZZ has no rows to fall back to and yields an empty text. Blanks are
    // returned before any of this applies.
    const Case second[] = {
        {"NWND", "XS0000000099", "NWND-XS"},
        {"NWND", "US0000000017", "NWND-US"},
        {"NWND", "DE0000000024", "NWND-US"},  // not listed under NWND: the first NWND row
        {"NWND", "", "NWND-US"},
        {"ZZZZ", "US0000000017", ""},
        {"NWND", kBlankIssueCode, kBlankIssueCode},
    };
    for (const Case& c : second)
        EXPECT_EQ(GetIssueCodeS(QString::fromLatin1(c.issue), QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.second))
            << c.issue << "/" << c.code;

    // The way back from short code to code. An empty short code gives the twelve blanks, unlike
    // the empty code above, which takes the first row's second form.
    const Case code[] = {
        {"NWND", "NWND-XS", "XS0000000099"},
        {"NWND", "NWND-US", "US0000000017"},
        {"ACME", "NWND-US", ""},  // the short code of another instrument
        {"NWND", "nwnd-us", ""},  // compared with case
        {"NWND", "", kBlankIssueCode},
        {"NWND", kBlankIssueCode, kBlankIssueCode},
    };
    for (const Case& c : code)
        EXPECT_EQ(GetICodeByShortCode(QString::fromLatin1(c.issue), QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.second))
            << c.issue << "/" << c.code;

    // Lookups copy rows out: the list's selected row stays where it is.
    ASSERT_TRUE(codes.SelectItem(0));
    // The first call below takes the fallback and the second finds its row directly. Neither may
    // move the selection, which belongs to whoever is showing the list.
    const int current = codes.GetCurrentId();
    GetIssueCodeS(QStringLiteral("NWND"), QStringLiteral("DE0000000024"));
    GetICodeByShortCode(QStringLiteral("NWND"), QStringLiteral("NWND-XS"));
    EXPECT_EQ(codes.GetCurrentId(), current);

    CIssueCodeItem item(QStringLiteral("GULD28"), QStringLiteral("CH0000000066"));
    // The data set has a row for this same pair, but the item carries a text of its own. Getting
    // "third" back shows that the text is taken from the item and not looked up.
    item.i_code_s = QStringLiteral("third");
    EXPECT_EQ(GetThirdText(item), QStringLiteral("third"));
}

}  // namespace
