// The local list of chat calls: keys, end serials, the lookups and what the list window hears.
#include "tables/CallsDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a local table of chat calls and checks its rows, events, colours and exported key. The
// fixture installs a colour service and owns the registry the tables are built on. Tests add calls
// made by Call() and, where events matter, attach a recording listener, which hears only what
// happens after the attach. Methods that change a call address it by row index, while lookup and
// removal use the call id together with the end serial. The colour stub folds both arguments into
// one number, so folder 51 with colour 5 gives 51005 and an expected value shows which entry was
// asked for.
class NumberedColours : public TableServices {
public:
    COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
};

class CallsTest : public ::testing::Test {
protected:
    void SetUp() override { SetTableServices(&colours); }
    // The service pointer is global, so it is cleared while colours still exists; otherwise it
    // would outlive the fixture.
    void TearDown() override { SetTableServices(nullptr); }

    NumberedColours colours;
    AddressWatch watch;
    // Declared after watch because it holds its address: members are destroyed in reverse order,
    // so the registry goes first.
    StreamRegistry registry{{}, &watch};
};

CCallsItem Call(std::uint32_t callid, const char* trader, int state = kCallOnLine)
{
    return CCallsItem(callid, QString::fromLatin1(trader),
                      QStringLiteral("BETA@") + QString::fromLatin1(trader) + QStringLiteral(".GUI3"), state, 0);
}

TEST_F(CallsTest, FindsCallsByKeyAndAddressAndRemovesOnlyTheOneNamed)
{
    WholeTable<CCallsDataObject> calls(registry);
    table_test::RecordingListener listener(calls);
    listener.Attach();
    calls.AddCall(Call(7, "desk1"));
    calls.AddCall(Call(9, "desk2", kCallWaiting));
    // Call id 7 is added a second time on purpose: the table accepts duplicates, and FindCall must
    // then settle for the lower row.
    calls.AddCall(Call(7, "desk3"));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"ins:0", "ins:1", "ins:2"}));

    EXPECT_EQ(calls.FindCall(9, 0), 1);
    EXPECT_EQ(calls.FindCall(7, 0), 0) << "the first of two with one key";
    // Both halves of the key must match, so the right call id with end serial 1 finds nothing.
    EXPECT_EQ(calls.FindCall(9, 1), -1);
    EXPECT_EQ(calls.FindCallByAddress(QStringLiteral("BETA@desk2.GUI3")), 1);
    // Address comparison is case-sensitive.
    EXPECT_EQ(calls.FindCallByAddress(QStringLiteral("beta@desk2.GUI3")), -1);

    // Removing a key that is not in the table is a quiet no-op.
    calls.RemoveCall(5, 0);
    EXPECT_EQ(calls.GetCount(), 3);
    calls.RemoveCall(9, 0);
    EXPECT_EQ(calls.GetCount(), 2);
    EXPECT_EQ(listener.Events().back(), "del:1");
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(CallsTest, EndingCallsNumbersThemInTurnAndResumingClearsTheNumber)
{
    WholeTable<CCallsDataObject> calls(registry);
    calls.AddCall(Call(1, "desk1"));
    calls.AddCall(Call(2, "desk2"));
    calls.AddCall(Call(3, "desk3"));
    calls.SetCallState(0, kCallEnded);
    calls.SetCallState(1, kCallEnded);
    CCallsItem a, b;
    ASSERT_TRUE(calls.GetCall(0, a));
    ASSERT_TRUE(calls.GetCall(1, b));
    EXPECT_NE(a.endSerial, 0u);
    // Serials are handed out consecutively in the order calls end, which keeps two ended calls
    // with the same call id apart.
    EXPECT_EQ(b.endSerial, a.endSerial + 1);
    EXPECT_EQ(calls.FindCall(1, 0), -1) << "an ended call is no longer found by its call id alone";
    EXPECT_EQ(calls.FindCall(1, a.endSerial), 0);

    // Resuming resets the serial to 0, so the call can be found by its call id with serial 0
    // again.
    calls.SetCallState(1, kCallOnLine);
    ASSERT_TRUE(calls.GetCall(1, b));
    EXPECT_EQ(b.endSerial, 0u);
    EXPECT_EQ(b.state, kCallOnLine);

    table_test::RecordingListener listener(calls);
    listener.Attach();
    calls.HoldAllCalls();
    // Holding all calls is announced as one reset, not as a change for each row.
    EXPECT_EQ(listener.Events(), std::vector<std::string>{"reset"});
    // Starting from 0 makes the first comparison also prove that row 0 has a serial at all.
    std::uint32_t last = 0;
    for (int i = 0; i < 3; ++i) {
        CCallsItem c;
        ASSERT_TRUE(calls.GetCall(i, c));
        EXPECT_EQ(c.state, kCallEnded);
        EXPECT_GT(c.endSerial, last) << "in row order";
        last = c.endSerial;
    }
    // A row index out of range is ignored by the setter and reported as false by the getter.
    calls.SetCallState(99, kCallEnded);
    EXPECT_FALSE(calls.GetCall(99, a));
}

TEST_F(CallsTest, ShowsTheTraderAndColoursByState)
{
    WholeTable<CCallsDataObject> calls(registry);
    calls.AddCall(Call(4, "desk1", kCallWaiting));
    calls.AddCall(Call(5, "desk2", kCallOnLine));
    calls.AddCall(Call(6, "desk3", kCallEnded));
    EXPECT_EQ(calls.GetRowTextColor(0), 51005u);
    EXPECT_EQ(calls.GetRowTextColor(1), 51015u);
    EXPECT_EQ(calls.GetRowTextColor(2), 51018u);
    // GetDisplayText takes no row and reads the selected record, so the selection has to come
    // first.
    ASSERT_TRUE(calls.SelectItem(1));
    const char* texts[] = {"desk2", "BETA@desk2.GUI3", "5", "0", ""};
    for (int column = 0; column < 5; ++column) {
        QString text;
        calls.GetDisplayText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(texts[column])) << column;
    }
    EXPECT_EQ(calls.GetDefaultCommand(), 5283);

    table_test::RecordingListener listener(calls);
    listener.Attach();
    calls.SetCallCurrent(2, true);
    calls.AppendConversation(2, QStringLiteral("10:05\r\n"));
    // The two calls above produce a single change event between them, although both alter the
    // record.
    EXPECT_EQ(listener.Events(), std::vector<std::string>{"chg:2"});
    CCallsItem c;
    ASSERT_TRUE(calls.GetCall(2, c));
    EXPECT_EQ(c.current, 1);
    EXPECT_EQ(c.conversation, QStringLiteral("10:05\r\n"));
}

TEST_F(CallsTest, ExportsTheCallKeyAsOneEightByteValue)
{
    CCallsItem call = Call(0x01020304, "desk1");
    call.endSerial = 0x0A0B0C0D;
    CDataDriver c;
    call.ExportRecord(c, 0);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CCallsItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("Chart"));
    ASSERT_EQ(c.GetColumnCount(), 4);
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("name"))), QStringLiteral("desk1"));
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("addr"))), QStringLiteral("BETA@desk1.GUI3"));
    std::uint8_t key[8] = {};
    ASSERT_EQ(c.GetRawValue(0, c.FindColumn(QStringLiteral("callid")), key, kColCallId), 1);
    // The call id fills the first four bytes and the end serial the last four, each with its
    // lowest byte first: 0x01020304 is stored as 4, 3, 2, 1.
    const std::uint8_t expected[8] = {4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(std::memcmp(key, expected, 8), 0);
}

}  // namespace
