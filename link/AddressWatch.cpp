/*
 * Keeps the callbacks waiting on each bus address and, when a message tells which addresses are
 * reachable or gone, compares its items with the watched addresses and calls the watches of those
 * gone. The comparison runs under lock_; the firing follows with it released, working from copied
 * address strings. The free functions at the end forward to one shared instance.
 */
#include "link/AddressWatch.h"

#include "link/MsgRecord.h"

#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// The items of an address list, up to the first one that cannot be read or is empty.
std::vector<std::string_view> ReadAddressItems(LarnixMsg* msg)
{
    // The views own no text: what the parse hands out has to stay valid until the caller has
    // compared the items, after the parse has ended.
    std::vector<std::string_view> items;
    LarnixParseState state;
    if (!LarnixMsgBeginPartialParse(msg, &state))
        return items;
    for (;;) {
        const char* item = nullptr;
        if (!PartialParseMessage(msg, &state, "c", &item) || !item || !*item)
            break;
        items.emplace_back(item);
    }
    LarnixMsgEndPartialParse(msg, &state);
    return items;
}

// An item without a '.' names a node: it matches every address of that node. An item with a '.'
// must match the whole address.
bool ItemNamesAddress(std::string_view item, std::string_view address)
{
    // The item "n1" matches "n1.svc" and also a plain "n1", since without a dot substr takes the
    // whole address.
    if (item.find('.') == std::string_view::npos)
        return address.substr(0, address.find('.')) == item;
    return address == item;
}

} // namespace

bool IsLocalAddress(const std::string& address)
{
    return !address.empty() && address[0] == '.';
}

void AddressWatch::WatchAddress(const char* address, AddressWatchCallback callback, std::uint64_t userData)
{
    std::lock_guard lock(lock_);
    watches_[address ? address : ""].push_back({callback, userData});
}

int AddressWatch::UnwatchAddress(const char* address, std::uint64_t userData)
{
    std::lock_guard lock(lock_);
    const auto it = watches_.find(address ? address : "");
    if (it == watches_.end())
        return 0;
    auto& list = it->second;
    const auto before = list.size();
    std::erase_if(list, [userData](const Watch& w) { return w.userData == userData; });
    return static_cast<int>(before - list.size());
}

int AddressWatch::WatchCount(const char* address) const
{
    std::lock_guard lock(lock_);
    const auto it = watches_.find(address ? address : "");
    return it == watches_.end() ? -1 : static_cast<int>(it->second.size());
}

void AddressWatch::OnAddressListMessage(LarnixMsg* msg)
{
    if (!msg || msg->msgClass != kLarnixClassSystem)
        return;
    const bool reachableList = msg->type == kSysMsgAddressList;
    if (!reachableList && msg->type != kSysMsgAddressGone)
        return;
    const std::vector<std::string_view> items = ReadAddressItems(msg);

    // Addresses are copied and fired after the loop, because firing erases entries from the map
    // being iterated.
    std::vector<std::string> gone;
    {
        std::lock_guard lock(lock_);
        for (const auto& [address, list] : watches_) {
            bool listed = false;
            for (const std::string_view item : items) {
                // A list of reachable addresses never names the workstation's own local services.
                if ((reachableList && IsLocalAddress(address)) || ItemNamesAddress(item, address)) {
                    listed = true;
                    break;
                }
            }
            // Gone means named by no item of a reachable list, or named by an item of a gone list.
            // With "n1.a" and "n2.b" watched, the item "n1" selects "n2.b" in the first case and
            // "n1.a" in the second.
            if (listed != reachableList)
                gone.push_back(address);
        }
    }
    for (const std::string& address : gone)
        FireAddressWatch(address);
}

void AddressWatch::FireAddressWatch(const std::string& address)
{
    for (;;) {
        Watch watch{};
        {
            std::lock_guard lock(lock_);
            // Searched again on every pass: the callback just run, or another thread, may have
            // changed the map while the lock was free.
            const auto it = watches_.find(address);
            if (it == watches_.end())
                return;
            if (it->second.empty()) {
                watches_.erase(it);
                return;
            }
            watch = it->second.front();
            // Removed before the call, so a second thread firing this address cannot get the same
            // watch. UnwatchAddress no longer finds it from here on, though its callback is still
            // about to run.
            it->second.erase(it->second.begin());
        }
        if (watch.callback)
            watch.callback(address.c_str(), watch.userData);
    }
}

AddressWatch& TheAddressWatch()
{
    static AddressWatch* watch = new AddressWatch;  // never destroyed: library threads may outlive statics
    return *watch;
}

void WatchAddress(const char* address, AddressWatchCallback callback, std::uint64_t userData)
{
    TheAddressWatch().WatchAddress(address, callback, userData);
}

int UnwatchAddress(const char* address, std::uint64_t userData)
{
    return TheAddressWatch().UnwatchAddress(address, userData);
}

void OnAddressListMessage(LarnixMsg* msg)
{
    TheAddressWatch().OnAddressListMessage(msg);
}
