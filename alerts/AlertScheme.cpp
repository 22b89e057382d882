/*
 * Keeps one scheme for the whole process, shared by every AlertSchemeUse and counted by users. The
 * first successful Request stores it, AlertSchemeColumnType answers lookups from it, and the last
 * destructor takes it out and frees it. One mutex guards the pointer and the count, but opening
 * and freeing happen outside it so that readers are not blocked meanwhile.
 */
#include "alerts/AlertScheme.h"

#include "tables/AlertDataObject.h"

#include "link/DSDataSource.h"

#include <QByteArray>

#include <mutex>
#include <string>

namespace {

struct AlertSchemeState {
    std::mutex mutex;
    DsScheme* scheme = nullptr;
    int users = 0;
};

AlertSchemeState& TheAlertScheme()
{
    static AlertSchemeState state;
    return state;
}

std::string AlertSchemeColumnType(const char* table, const char* column)
{
    AlertSchemeState& state = TheAlertScheme();
    {
        const std::lock_guard lock(state.mutex);
        if (state.scheme) {
            for (const DsSchemeTable* entry : state.scheme->tables) {
                if (!entry || qstricmp(entry->name, table) != 0)
                    continue;
                for (const DsSchemeColumn& c : entry->columns)
                    if (qstricmp(c.name, column) == 0)
                        return c.format;
                // A held scheme has the final word: an unknown table or column gives an empty
                // format and does not fall back to g_SchemeWrapper.
                return {};
            }
            return {};
        }
    }
    return g_SchemeWrapper.ColumnFormat(table, column);
}

}  // namespace

AlertSchemeUse::AlertSchemeUse()
{
    {
        const std::lock_guard lock(TheAlertScheme().mutex);
        ++TheAlertScheme().users;
    }
    SetAlertColumnTypeLookup(&AlertSchemeColumnType);
    Request();
}

AlertSchemeUse::~AlertSchemeUse()
{
    AlertSchemeState& state = TheAlertScheme();
    DsScheme* scheme = nullptr;
    {
        const std::lock_guard lock(state.mutex);
        if (--state.users > 0)
            return;
        // The pointer is detached under the lock, so later lookups find no scheme before this one
        // is freed.
        scheme = state.scheme;
        state.scheme = nullptr;
    }
    SetAlertColumnTypeLookup(nullptr);
    FreeDsScheme(scheme);
}

bool AlertSchemeUse::Request()
{
    AlertSchemeState& state = TheAlertScheme();
    if (HasAlertScheme())
        return true;
    // The request waits for the server: never under the lock.
    DsScheme* scheme = OpenScheme(".ds");
    if (!scheme)
        return false;
    {
        const std::lock_guard lock(state.mutex);
        // Two callers can both find no scheme and both open one. The first to get here stores its
        // own; the other still holds its pointer and frees it below.
        if (!state.scheme) {
            state.scheme = scheme;
            scheme = nullptr;
        }
    }
    FreeDsScheme(scheme);
    // Formats looked up before the scheme came are looked up again.
    SetAlertColumnTypeLookup(&AlertSchemeColumnType);
    return true;
}

bool HasAlertScheme()
{
    const std::lock_guard lock(TheAlertScheme().mutex);
    return TheAlertScheme().scheme != nullptr;
}

std::vector<std::pair<std::string, std::string>> AlertTableColumns(const char* table)
{
    AlertSchemeState& state = TheAlertScheme();
    // The lock is held for the whole walk, and names and formats are copied into strings, so the
    // result outlives the scheme.
    const std::lock_guard lock(state.mutex);
    std::vector<std::pair<std::string, std::string>> columns;
    if (!state.scheme)
        return columns;
    for (const DsSchemeTable* entry : state.scheme->tables) {
        if (!entry || qstricmp(entry->name, table) != 0)
            continue;
        for (const DsSchemeColumn& c : entry->columns)
            columns.emplace_back(c.name, c.format);
        break;
    }
    return columns;
}
