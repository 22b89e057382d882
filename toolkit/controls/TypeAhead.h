#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <functional>

class Window;

// The timers of the key combos and key lists.
inline constexpr UINT_PTR kTypeAheadTimer = 100;     // clears the typed prefix 1500 ms after the last key
inline constexpr UINT_PTR kInfoPopupTimer = 101;     // closes the info pop-up after 10 s
inline constexpr UINT_PTR kSelectionNoticeTimer = 102;  // tells the parent of a typed selection after 500 ms
inline constexpr UINT kTypeAheadPauseMs = 1500;
inline constexpr UINT kSelectionNoticeMs = 500;
inline constexpr UINT kInfoPopupMs = 10000;

// The type-ahead of the key combos and key lists: the keys typed without a pause of 1.5 s select the
// first item that begins with them, in either case. A key that matches nothing sounds the error signal
// and is forgotten; the selection stays.
//
// Keys the type-ahead does not take (F1, Enter, Esc, anything with Ctrl, keys that type no character,
// Space in a list) get the control's default processing, and so does the character they type.
class CTypeAhead {
public:
    enum class Result { Default, Matched, NoMatch };

    // Restarts the pause timer on the control, then takes the key: selectPrefix selects the first item
    // beginning with the prefix and answers its index, or -1 when none does.
    Result OnKeyDown(Window& control, UINT vk, bool spaceIsDefault, const std::function<int(const QString&)>& selectPrefix);
    // Whether the character of the last key is to get the control's default processing.
    bool CharIsDefault() const { return m_bKeyDefault; }
    // The pause timer fired.
    void Clear() { m_strPrefix.clear(); }
    const QString& Prefix() const { return m_strPrefix; }

    // The character a key types for the type-ahead, from the key and the Shift state; 0 when none.
    static QChar KeyCharacter(UINT vk, bool shift);

private:
    QString m_strPrefix;
    bool m_bKeyDefault = true;
};
