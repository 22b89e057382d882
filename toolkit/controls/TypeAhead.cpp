#include "toolkit/controls/TypeAhead.h"

#include "link/VoiceNotice.h"
#include "platform/ui/Window.h"

QChar CTypeAhead::KeyCharacter(UINT vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z')
        return QChar(static_cast<char16_t>(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return QChar(static_cast<char16_t>('0' + (vk - VK_NUMPAD0)));
    switch (vk) {
    case VK_SPACE: return QLatin1Char(' ');
    case VK_ADD: return QLatin1Char('+');
    case VK_SUBTRACT: return QLatin1Char('-');
    case VK_MULTIPLY: return QLatin1Char('*');
    case VK_DIVIDE: return QLatin1Char('/');
    case VK_DECIMAL: return QLatin1Char('.');
    default: break;
    }
    // The keys of the main block as the keyboard's unshifted layer types them; shifted, only letters.
    if (shift)
        return QChar();
    if (vk >= '0' && vk <= '9')
        return QChar(static_cast<char16_t>(vk));
    switch (vk) {
    case VK_OEM_MINUS: return QLatin1Char('-');
    case VK_OEM_PLUS: return QLatin1Char('=');
    case VK_OEM_COMMA: return QLatin1Char(',');
    case VK_OEM_PERIOD: return QLatin1Char('.');
    case VK_OEM_2: return QLatin1Char('/');
    case VK_OEM_1: return QLatin1Char(';');
    default: return QChar();
    }
}

CTypeAhead::Result CTypeAhead::OnKeyDown(Window& control, UINT vk, bool spaceIsDefault,
                                         const std::function<int(const QString&)>& selectPrefix)
{
    control.KillTimer(kTypeAheadTimer);
    control.SetTimer(kTypeAheadTimer, kTypeAheadPauseMs);
    m_bKeyDefault = true;
    if (vk == VK_F1 || vk == VK_RETURN || vk == VK_ESCAPE || GetKeyState(VK_CONTROL) < 0 ||
        (spaceIsDefault && vk == VK_SPACE))
        return Result::Default;
    const QChar ch = KeyCharacter(vk, GetKeyState(VK_SHIFT) < 0);
    if (ch.isNull())
        return Result::Default;
    m_bKeyDefault = false;
    m_strPrefix += ch;
    if (selectPrefix(m_strPrefix) < 0) {
        PostVoiceBeep();
        m_strPrefix.chop(1);
        return Result::NoMatch;
    }
    return Result::Matched;
}
