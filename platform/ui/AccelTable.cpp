/*
 * Turns key messages into command ids by searching a table copied from the program's resources,
 * and hands a hit to a window as WM_COMMAND. Match only reads the message and the current key
 * state; TranslateAccelerator does the sending.
 */
#include "platform/ui/AccelTable.h"

#include "platform/ui/Window.h"

BOOL AccelTable::LoadAccelerators(UINT resourceId)
{
    const AcceleratorResource* table = Resources::FindAccelerators(resourceId);
    if (!table)
        return FALSE;
    m_entries = table->entries;
    return TRUE;
}

WORD AccelTable::Match(const MSG& msg) const
{
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR || (msg.lParam & KF_ALTDOWN_BIT);
    for (const ACCEL& a : m_entries) {
        if (a.fVirt & FVIRTKEY) {
            if (!keyDown || a.key != msg.wParam)
                continue;
            // Modifiers must agree exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
            if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control || bool(a.fVirt & FALT) != alt)
                continue;
            return a.cmd;
        }
        // Shift and Control are not compared here, since the character already carries their
        // effect.
        if (character && a.key == msg.wParam && bool(a.fVirt & FALT) == alt)
            return a.cmd;
    }
    return 0;
}

BOOL TranslateAccelerator(Window* target, const AccelTable& table, MSG* msg)
{
    if (!target || !msg)
        return FALSE;
    const WORD cmd = table.Match(*msg);
    // 0 stands for no match, so an entry whose command is 0 sends nothing.
    if (!cmd)
        return FALSE;
    target->SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    return TRUE;
}
