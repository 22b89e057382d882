#pragma once
// The library's settings in its configuration file (VAZUZO.ini).
#include <cstdint>
#include <string>
#include <vector>

namespace larnix {

struct LarnixConfig {
    std::string transport = "inproc";
    std::string logFile;            // empty: stderr
    std::string codePage;           // empty: the program's default
    std::uint32_t sendTimeoutMs = 30000;
};

LarnixConfig ReadConfig(const std::string& iniPath);
// Members of a group, as listed in the file now.
std::vector<std::string> ReadGroupMembers(const std::string& iniPath, const std::string& group);

} // namespace larnix
