#include "platform/comm/LarnixConfig.h"

#include "platform/os/Profile.h"

namespace larnix {

// Keys of the library in VAZUZO.ini:
//
//   [LARNIX]
//   LOGFILE=vantor.log      where LarnixPrint and LarnixPrintW append (none: stderr)
//   CodePage=CP1251         the exchange's single-byte code page, an iconv name (none: CP1252)
//   Transport=inproc        the only transport so far; anything else fails LarnixOpenPath
//   SendTimeout=30000       ms a blocking or asynchronous request waits for its reply; 0 waits
//                           for ever
//
//   [GROUPS]
//   Commanders=ROOT, ADMIN@EXCH    members of a group, separated by commas, semicolons or blanks;
//                                  a member names a whole address ("ROOT.master") or everything
//                                  before its first dot ("ADMIN@EXCH" for "ADMIN@EXCH.GUI3")
LarnixConfig ReadConfig(const std::string& iniPath)
{
    LarnixConfig config;
    config.transport = GetPrivateProfileString("LARNIX", "Transport", "inproc", iniPath);
    config.logFile = GetPrivateProfileString("LARNIX", "LOGFILE", "", iniPath);
    config.codePage = GetPrivateProfileString("LARNIX", "CodePage", "", iniPath);
    const int timeout = GetPrivateProfileInt("LARNIX", "SendTimeout", 30000, iniPath);
    config.sendTimeoutMs = timeout < 0 ? 30000u : static_cast<std::uint32_t>(timeout);
    return config;
}

std::vector<std::string> ReadGroupMembers(const std::string& iniPath, const std::string& group)
{
    std::vector<std::string> members;
    const std::string list = GetPrivateProfileString("GROUPS", group, "", iniPath);
    std::string member;
    for (const char c : list + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!member.empty())
                members.push_back(member);
            member.clear();
        } else {
            member += c;
        }
    }
    return members;
}

} // namespace larnix
