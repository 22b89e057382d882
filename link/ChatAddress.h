#pragma once
// The chat's addresses: the chat server as configured, a contra's workstation (firm "@" user ".GUI3"),
// every workstation of a firm ("$@" firm ".GUI3") and the names read back from an address.
#include <string>
#include <string_view>

// [Root] ChatServ of the library's configuration file, read anew (at most 255 characters).
std::string ChatServerAddress();
// firm "@" user ".GUI3".
std::string ChatWorkstationAddress(std::string_view firm, std::string_view user);
// "$@" firm ".GUI3".
std::string ChatFirmAddress(std::string_view firm);
// True for exactly firm "@" user ".GUI3", both names non-empty and free of '@', '.' and '$'.
bool IsWorkstationAddress(std::string_view address);
// The address up to its first '.' (firm "@" user): how voice notices and the printed header name the contra.
std::string ChatContraName(std::string_view address);
// The user between the first '@' and the next '.'. False (trader empty) when the address has no '@'
// or no '.' after its first character.
bool ChatTraderOfAddress(std::string_view address, std::string& trader);
