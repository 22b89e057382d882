#pragma once

#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <optional>

class CmdTarget;

// The command-update object: a handler tells it whether a command is enabled, checked, marked as a
// radio choice or what its text is; the menu item or status pane that asked then applies what was set.
// Menus are updated when they are about to show, status panes in the idle pass.
class CmdUI {
public:
    explicit CmdUI(UINT id = 0, int index = 0) : m_nID(id), m_nIndex(index) {}
    virtual ~CmdUI() = default;

    virtual void Enable(BOOL on = TRUE) { m_enabled = on != FALSE; }
    virtual void SetCheck(int check = 1) { m_check = check; }  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE) { m_radio = on != FALSE; }
    virtual void SetText(const QString& text) { m_text = text; }

    // Routes the update through target; when nobody handles it and disableIfNoHandler is set, the
    // command is disabled unless a command handler exists for it. True when a handler answered.
    bool DoUpdate(CmdTarget* target, bool disableIfNoHandler);

    UINT m_nID;
    int m_nIndex;

    const std::optional<bool>& Enabled() const { return m_enabled; }
    const std::optional<int>& Checked() const { return m_check; }
    const std::optional<bool>& Radio() const { return m_radio; }
    const std::optional<QString>& Text() const { return m_text; }

private:
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<QString> m_text;
};
