#pragma once
// The address watch: any part of the program may ask to be called back, once, when an address of
// the bus goes away. The library reports reachability in two system messages: the list of
// addresses reachable now (SysMsgAddressList) and the addresses that went away
// (SysMsgAddressGone); OnAddressListMessage reads both and fires the watches of every address gone.
//
// Locking: the watch lock is the innermost lock of the link. It is never held while a callback
// runs, so a callback may take the stream registry's lock (which is always taken before this one)
// and may watch or unwatch. A watch added to an address while that address is being fired is
// called in the same pass.
#include "platform/comm/LarnixMsg.h"
#include "platform/os/Sync.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Called once when the watched address goes away, with the address and the watch's user data.
using AddressWatchCallback = void (*)(const char* address, std::uint64_t userData);

class AddressWatch {
public:
    AddressWatch() = default;
    AddressWatch(const AddressWatch&) = delete;
    AddressWatch& operator=(const AddressWatch&) = delete;

    // Appends a watch to the address's entry (made when absent). A null address is the empty one.
    void WatchAddress(const char* address, AddressWatchCallback callback, std::uint64_t userData);
    // Removes every watch of the address with this user data; returns how many. The entry stays,
    // also when empty, until its address goes away.
    int UnwatchAddress(const char* address, std::uint64_t userData);
    // Reads a SysMsgAddressList or SysMsgAddressGone and fires the entries gone; every other
    // message is ignored.
    void OnAddressListMessage(LarnixMsg* msg);

    // Number of watches of the address; -1 when it has no entry.
    int WatchCount(const char* address) const;

private:
    struct Watch {
        AddressWatchCallback callback;
        std::uint64_t userData;
    };
    // Calls the entry's watches one by one, then erases it.
    void FireAddressWatch(const std::string& address);

    mutable CriticalSection lock_;
    std::map<std::string, std::vector<Watch>> watches_;  // byte-wise order of the addresses
};

// The process's one address watch.
AddressWatch& TheAddressWatch();
void WatchAddress(const char* address, AddressWatchCallback callback, std::uint64_t userData);
int UnwatchAddress(const char* address, std::uint64_t userData);
void OnAddressListMessage(LarnixMsg* msg);

// True when the address is local to this workstation (begins with '.': ".ds", ".Voice").
bool IsLocalAddress(const std::string& address);
