/*
 * Drives AddressWatch with hand-built system messages and checks which callbacks fire, in what
 * order and with which user number. The callbacks append to the global g_fired, which the fixture
 * clears before each test, and reach the object under test through g_watch. The cases contrast the
 * two messages: an address list fires what it leaves out, an address-gone message fires what it
 * names.
 */
#include "link/AddressWatch.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// A system message whose body is the given "c" items.
struct SystemMessage {
    LarnixMsg msg;
    SystemMessage(std::uint16_t type, const std::vector<const char*>& items, std::uint8_t msgClass = kLarnixClassSystem)
    {
        LarnixConstructMsg(&msg);
        msg.msgClass = msgClass;
        msg.type = type;
        // Each item is appended to the same body, so no items means an empty body. An empty string
        // still adds an item, which the "empty item ends the list" case needs.
        for (const char* item : items)
            LarnixMsgCompose(&msg, "c", item);
    }
    ~SystemMessage() { LarnixDestructMsg(&msg); }
};

// Records every fire, in order.
std::vector<std::pair<std::string, std::uint64_t>> g_fired;
// A callback gets only an address and a number, so it finds the watch here. SetUp points it at the
// fixture's member, which lives as long as one test.
AddressWatch* g_watch = nullptr;

void RecordFired(const char* address, std::uint64_t user)
{
    g_fired.emplace_back(address, user);
}

// Watches the same address again from inside its fire, once.
void WatchAgain(const char* address, std::uint64_t user)
{
    RecordFired(address, user);
    // The new watch carries 2 and the plain recorder, so the chain stops after one more fire.
    if (user == 1)
        g_watch->WatchAddress(address, &RecordFired, 2);
}

// Unwatches another address from inside a fire (the watch lock is free during callbacks).
void UnwatchOther(const char* address, std::uint64_t user)
{
    RecordFired(address, user);
    g_watch->UnwatchAddress("ROOT.master", 9);
}

class AddressWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fired.clear();
        g_watch = &watch;
    }
    std::vector<std::string> FiredAddresses() const
    {
        std::vector<std::string> addresses;
        for (const auto& [address, user] : g_fired)
            addresses.push_back(address);
        return addresses;
    }
    void WatchAll(std::initializer_list<const char*> addresses)
    {
        // Watches are numbered from 100 in the order given; these tests compare addresses only.
        std::uint64_t user = 100;
        for (const char* address : addresses)
            watch.WatchAddress(address, &RecordFired, user++);
    }

    AddressWatch watch;
};

TEST_F(AddressWatchTest, AddressListFiresEveryWatchedAddressItDoesNotName)
{
    struct Case {
        const char* name;
        std::vector<const char*> items;
        std::vector<std::string> fired;
    };
    // The expected order is the byte order of the addresses, not the order of watching: '.' sorts
    // before letters and 'V' before 'd', so ".Voice" comes before ".ds". Addresses with a leading
    // dot fire only when the list is empty.
    const std::vector<Case> cases = {
        {"empty list fires all, local ones too", {}, {".Voice", ".ds", "BETA.GUI3", "ROOT.ChatServ"}},
        {"a node name keeps its addresses and the local ones", {"ROOT"}, {"BETA.GUI3"}},
        {"a full address keeps only itself", {"ROOT.ChatServ"}, {"BETA.GUI3"}},
        {"another address of the node does not keep it", {"ROOT.master"}, {"BETA.GUI3", "ROOT.ChatServ"}},
        {"an empty item ends the list", {"BETA", "", "ROOT"}, {"ROOT.ChatServ"}},
        {"comparison is case-sensitive", {"root", "BETA"}, {"ROOT.ChatServ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fired.clear();
        WatchAll({"ROOT.ChatServ", ".ds", ".Voice", "BETA.GUI3"});
        SystemMessage list(kSysMsgAddressList, c.items);
        watch.OnAddressListMessage(&list.msg);
        EXPECT_EQ(FiredAddresses(), c.fired);
        // Clean up what stayed for the next case.
        SystemMessage all(kSysMsgAddressList, {});
        // An empty list names nothing, so whatever is still watched fires and leaves the map; the
        // next case then clears g_fired.
        watch.OnAddressListMessage(&all.msg);
    }
}

TEST_F(AddressWatchTest, AddressGoneFiresEveryWatchedAddressItNames)
{
    struct Case {
        const char* name;
        std::vector<const char*> items;
        std::vector<std::string> fired;
    };
    // Here a name selects what fires. "ROOT" takes both of its addresses, ChatServ before master
    // because 'C' sorts before 'm', while an empty body selects nothing, the reverse of an empty
    // address list.
    const std::vector<Case> cases = {
        {"the data server by its local address", {".ds"}, {".ds"}},
        {"a node takes all its addresses", {"ROOT"}, {"ROOT.ChatServ", "ROOT.master"}},
        {"a full address takes only itself", {"ROOT.master"}, {"ROOT.master"}},
        {"nothing named, nothing fired", {"BETA.GUI3"}, {}},
        {"an empty list fires nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fired.clear();
        WatchAll({"ROOT.ChatServ", "ROOT.master", ".ds"});
        SystemMessage gone(kSysMsgAddressGone, c.items);
        watch.OnAddressListMessage(&gone.msg);
        EXPECT_EQ(FiredAddresses(), c.fired);
        SystemMessage all(kSysMsgAddressList, {});
        watch.OnAddressListMessage(&all.msg);
    }
}

TEST_F(AddressWatchTest, WatchFiresOnceAndTheAddressStartsAFreshEntry)
{
    watch.WatchAddress(".ds", &RecordFired, 7);
    SystemMessage gone(kSysMsgAddressGone, {".ds"});
    watch.OnAddressListMessage(&gone.msg);
    watch.OnAddressListMessage(&gone.msg);
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_fired[0], std::make_pair(std::string(".ds"), std::uint64_t{7}));
    // WatchCount tells a missing entry (-1) from an entry without watchers (0).
    EXPECT_EQ(watch.WatchCount(".ds"), -1) << "a fired entry leaves the map";

    watch.WatchAddress(".ds", &RecordFired, 8);
    EXPECT_EQ(watch.WatchCount(".ds"), 1);
    watch.OnAddressListMessage(&gone.msg);
    EXPECT_EQ(g_fired.back().second, 8u);
}

TEST_F(AddressWatchTest, UnwatchRemovesOnlyThatUserDataAndKeepsTheEntry)
{
    watch.WatchAddress("ROOT.ChatServ", &RecordFired, 1);
    watch.WatchAddress("ROOT.ChatServ", &RecordFired, 2);
    watch.WatchAddress("ROOT.ChatServ", &RecordFired, 1);
    // The result is the number of watches removed: user 1 was added twice, so both go at once and
    // user 2 stays.
    EXPECT_EQ(watch.UnwatchAddress("ROOT.ChatServ", 1), 2);
    EXPECT_EQ(watch.UnwatchAddress("ROOT.ChatServ", 1), 0);
    EXPECT_EQ(watch.UnwatchAddress("nowhere", 1), 0);
    EXPECT_EQ(watch.WatchCount("ROOT.ChatServ"), 1);
    EXPECT_EQ(watch.UnwatchAddress("ROOT.ChatServ", 2), 1);
    EXPECT_EQ(watch.WatchCount("ROOT.ChatServ"), 0) << "an emptied entry stays until its address goes";

    SystemMessage gone(kSysMsgAddressGone, {"ROOT"});
    watch.OnAddressListMessage(&gone.msg);
    EXPECT_TRUE(g_fired.empty());
    EXPECT_EQ(watch.WatchCount("ROOT.ChatServ"), -1);
}

TEST_F(AddressWatchTest, CallbacksMayWatchAndUnwatchWhileTheyFire)
{
    watch.WatchAddress(".ds", &WatchAgain, 1);
    watch.WatchAddress(".Voice", &UnwatchOther, 3);
    watch.WatchAddress("ROOT.master", &RecordFired, 9);
    SystemMessage gone(kSysMsgAddressGone, {".ds", ".Voice"});
    watch.OnAddressListMessage(&gone.msg);
    // ".Voice" fires first and removes user 9 from ROOT.master. Then ".ds" fires user 1, whose
    // callback adds user 2 to the same address, and that one fires before the entry is dropped.
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {{".Voice", 3}, {".ds", 1}, {".ds", 2}};
    EXPECT_EQ(g_fired, expected) << "a watch added during the fire of its address fires in the same pass";
    EXPECT_EQ(watch.WatchCount(".ds"), -1);
    EXPECT_EQ(watch.WatchCount("ROOT.master"), 0);
}

TEST_F(AddressWatchTest, OtherMessagesAndUnreadableListsAreHandledSafely)
{
    watch.WatchAddress(".ds", &RecordFired, 1);
    watch.WatchAddress("ROOT.master", &RecordFired, 2);
    // Same type number and body as a real address-gone message but another class, so only the
    // class check can keep ".ds" from firing.
    SystemMessage control(kSysMsgAddressGone, {".ds"}, kLarnixClassControl);
    SystemMessage otherType(kSysMsgConnected, {});
    watch.OnAddressListMessage(&control.msg);
    watch.OnAddressListMessage(&otherType.msg);
    watch.OnAddressListMessage(nullptr);
    EXPECT_TRUE(g_fired.empty());

    // A list whose text has no terminator counts as an empty list.
    LarnixMsg broken;
    LarnixConstructMsg(&broken);
    broken.msgClass = kLarnixClassSystem;
    broken.type = kSysMsgAddressList;
    // Length 4 leaves the terminator out. The unreadable name does not keep ROOT.master, and ".ds"
    // fires as well, as it does for an empty list.
    LarnixSetMsgBody(&broken, "ROOT", 4);
    watch.OnAddressListMessage(&broken);
    LarnixDestructMsg(&broken);
    EXPECT_EQ(FiredAddresses(), (std::vector<std::string>{".ds", "ROOT.master"}));
}

} // namespace
