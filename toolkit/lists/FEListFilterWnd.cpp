/*
 * Sends filter keys typed in a list to the window two levels up, and remembers from the key-down
 * to the character that follows that this character must be dropped. Without such a window, the
 * keys take the base list's path.
 */
#include "toolkit/lists/FEListFilterWnd.h"

#include "platform/ui/post/PrivateMessages.h"

bool CFEListFilterWnd::IsFilterKey(UINT vk)
{
    return (vk >= 48 && vk <= 90) || (vk >= 96 && vk <= 105) || (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
}

void CFEListFilterWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    m_bSwallowChar = false;
    Window* owner = GetParent() ? GetParent()->GetParent() : nullptr;
    if (GetKeyState(VK_CONTROL) < 0 || !IsFilterKey(vk) || !owner) {
        CFEListWnd::OnKeyDown(vk, repeat, flags);
        return;
    }
    m_bSwallowChar = true;
    // Puts the key message's lParam together again: repeat count in the low 16 bits, flags in the
    // high 16.
    const LPARAM lParam = static_cast<LPARAM>((static_cast<DWORD>(flags) << 16) | (repeat & 0xFFFF));
    owner->SendMessage(WM_FE_FILTERKEY, vk, lParam);
}

void CFEListFilterWnd::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (std::exchange(m_bSwallowChar, false))
        return;
    CFEListWnd::OnChar(ch, repeat, flags);
}
