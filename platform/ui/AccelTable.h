#pragma once

#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

#include <vector>

class Window;

// An accelerator table: keys that become WM_COMMAND (HIWORD 1) to a window. A frame translates its
// table in PreTranslateMessage, before the key reaches the focus window.
class AccelTable {
public:
    AccelTable() = default;
    explicit AccelTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}

    BOOL LoadAccelerators(UINT resourceId);
    bool IsNull() const { return m_entries.empty(); }
    const std::vector<ACCEL>& Entries() const { return m_entries; }
    // The command the key message maps to, 0 when none.
    WORD Match(const MSG& msg) const;

private:
    std::vector<ACCEL> m_entries;
};

// Sends WM_COMMAND (cmd, 1) to target when the key message matches; TRUE when it did.
BOOL TranslateAccelerator(Window* target, const AccelTable& table, MSG* msg);
