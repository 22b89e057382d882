#include "tables/DataFilter.h"

#include "platform/os/Profile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
struct FilterProfile {
    std::mutex mutex;
    std::string path;
    std::atomic<bool> writeFailed{false};
};
FilterProfile& Profile()
{
    static FilterProfile p;
    return p;
}
}  // namespace

void ItfDataFilter::SetProfilePath(std::string path)
{
    std::lock_guard lock(Profile().mutex);
    Profile().path = std::move(path);
}

std::string ItfDataFilter::ProfilePath()
{
    std::lock_guard lock(Profile().mutex);
    return Profile().path.empty() ? std::string("USER.ini") : Profile().path;
}

bool ItfDataFilter::ProfileWriteFailed() { return Profile().writeFailed.load(); }
void ItfDataFilter::ClearProfileWriteFailed() { Profile().writeFailed.store(false); }

void ItfDataFilter::SaveSettings(const char* section)
{
    if (!section || Profile().writeFailed.load())
        return;
    char value[16];
    std::snprintf(value, sizeof value, "%d", static_cast<int>(m_nUseFilter));
    if (!WritePrivateProfileStringA(section, "UseFilter", value, ProfilePath().c_str()))
        Profile().writeFailed.store(true);
}

void ItfDataFilter::LoadSettings(const char* section)
{
    if (!section)
        return;
    char value[64] = {};
    GetPrivateProfileStringA(section, "UseFilter", "0", value, sizeof value, ProfilePath().c_str());
    m_nUseFilter = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
}
