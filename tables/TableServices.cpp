/*
 * Holds the process-wide services pointer and error window handle, both atomic so that threads can
 * read them without a lock. Table code asks GetTableServices at each use, which falls back to a
 * static default object while the pointer is null.
 */
#include "tables/TableServices.h"

#include "platform/os/Profile.h"

#include <atomic>

namespace {
TableServices g_defaultServices;
std::atomic<TableServices*> g_services{nullptr};
std::atomic<Hwnd> g_errorWindow{};
}  // namespace

COLORREF TableServices::GetAppColor(int, int) { return 0x808080; }

QString TableServices::LoadLocalizedString(int id)
{
    if (id == kStrDataServerError)
        return QStringLiteral("Data Server Error");
    return {};
}

int TableServices::GetProfileInt(const char*, const char*, int defaultValue) { return defaultValue; }

void TableServices::BeginWaitCursor() {}
void TableServices::EndWaitCursor() {}

std::string TableServices::GetProfilePath() { return "USER.ini"; }

bool TableServices::WriteProfileString(const char* section, const char* key, const char* value)
{
    // A null section returns false without setting the flag, so later writes still go through.
    if (!section || m_profileWriteFailed.load())
        return false;
    if (WritePrivateProfileStringA(section, key, value, GetProfilePath().c_str()))
        return true;
    // The flag is never cleared here: one failed write stops the rest for this object.
    m_profileWriteFailed.store(true);
    return false;
}

void SetTableServices(TableServices* services) { g_services = services; }
TableServices& GetTableServices()
{
    TableServices* services = g_services.load();
    return services ? *services : g_defaultServices;
}

void SetTableErrorWindow(Hwnd hwnd) { g_errorWindow = hwnd; }
Hwnd GetTableErrorWindow() { return g_errorWindow.load(); }
