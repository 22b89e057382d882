/*
 * Joins names and a fixed suffix into chat addresses, and gets names back by searching for '@' and
 * '.'. The builders do not check their input: a name that is empty or holds '@', '.' or '$' gives
 * an address that IsWorkstationAddress refuses.
 */
#include "link/ChatAddress.h"

#include "link/Link.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"

namespace {

constexpr std::string_view kChatWorkstationSuffix = ".GUI3";

bool ChatIsPlainName(std::string_view name)
{
    return !name.empty() && name.find_first_of("@.$") == std::string_view::npos;
}

} // namespace

std::string ChatServerAddress()
{
    std::string address = GetPrivateProfileString("Root", "ChatServ", kDefaultChatServer, LarnixGetIniPath());
    if (address.size() > 255)
        address.resize(255);
    return address;
}

std::string ChatWorkstationAddress(std::string_view firm, std::string_view user)
{
    std::string address(firm);
    address += '@';
    address += user;
    address += kChatWorkstationSuffix;
    return address;
}

std::string ChatFirmAddress(std::string_view firm)
{
    std::string address = "$@";
    address += firm;
    address += kChatWorkstationSuffix;
    return address;
}

bool IsWorkstationAddress(std::string_view address)
{
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || address.size() < kChatWorkstationSuffix.size() ||
        address.substr(address.size() - kChatWorkstationSuffix.size()) != kChatWorkstationSuffix)
        return false;
    const std::size_t userEnd = address.size() - kChatWorkstationSuffix.size();
    if (userEnd < at + 1)
        return false;
    return ChatIsPlainName(address.substr(0, at)) && ChatIsPlainName(address.substr(at + 1, userEnd - at - 1));
}

std::string ChatContraName(std::string_view address)
{
    // Without a '.' the search gives npos and the whole address is kept.
    return std::string(address.substr(0, address.find('.')));
}

bool ChatTraderOfAddress(std::string_view address, std::string& trader)
{
    trader.clear();
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || address.size() < 2 || address.find('.', 1) == std::string_view::npos)
        return false;
    // A '.' standing only before the '@', as in "a.b@c", gives true with an empty trader.
    const std::size_t dot = address.find('.', at + 1);
    if (dot != std::string_view::npos)
        trader.assign(address.substr(at + 1, dot - at - 1));
    return true;
}
