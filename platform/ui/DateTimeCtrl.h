#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <QDateTime>

inline constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;

// The date and time picker ("SysDateTimePick32") over QDateTimeEdit; with DTS_SHOWNONE a check in
// front gives it the "none" state. Sends DTN_DATETIMECHANGE (WM_NOTIFY) when the user changes it.
class DateTimeCtrl : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    // GDT_VALID with the value, or GDT_NONE.
    DWORD GetTime(QDateTime& value) const;
    // null: the "none" state (only with DTS_SHOWNONE).
    BOOL SetTime(const QDateTime* value);
    BOOL SetTime(const QDateTime& value) { return SetTime(&value); }
    // A Windows picture ("dd.MM.yyyy", "HH:mm"); Qt reads the same letters.
    BOOL SetFormat(const QString& format);
    BOOL SetRange(const QDateTime* minimum, const QDateTime* maximum);
};
