/*
 * Reads and sets a date and time picker through the DateTimeWidget behind the window. Picker()
 * looks that widget up anew on each call, and a window with no widget of that type makes the
 * accessors report failure and change nothing.
 */
#include "platform/ui/DateTimeCtrl.h"

#include "platform/ui/ControlWidgets.h"

namespace {
DateTimeWidget* Picker(const Window* w)
{
    return dynamic_cast<DateTimeWidget*>(w->GetWidget());
}
}  // namespace

BOOL DateTimeCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("SysDateTimePick32"), QString(), style | WS_CHILD, rect, parent, id);
}

DWORD DateTimeCtrl::GetTime(QDateTime& value) const
{
    DateTimeWidget* p = Picker(this);
    if (!p)
        return GDT_ERROR;
    if (p->IsNone())
        return GDT_NONE;
    value = p->edit->dateTime();
    return GDT_VALID;
}

BOOL DateTimeCtrl::SetTime(const QDateTime* value)
{
    DateTimeWidget* p = Picker(this);
    if (!p)
        return FALSE;
    // Null asks for the "none" state, which needs the check box; without one the call fails and
    // the date stays.
    if (!value) {
        if (!p->check)
            return FALSE;
        p->SetNone(true);
        return TRUE;
    }
    if (!value->isValid())
        return FALSE;
    p->setProperty("vantorSilent", true);
    p->edit->setDateTime(*value);
    p->setProperty("vantorSilent", false);
    p->SetNone(false);
    return TRUE;
}

BOOL DateTimeCtrl::SetFormat(const QString& format)
{
    DateTimeWidget* p = Picker(this);
    if (!p)
        return FALSE;
    QString qt = format;
    // Windows writes the AM/PM marker as "tt", Qt as "AP": "hh:mm tt" becomes "hh:mm AP".
    qt.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    p->edit->setDisplayFormat(qt);
    return TRUE;
}

BOOL DateTimeCtrl::SetRange(const QDateTime* minimum, const QDateTime* maximum)
{
    DateTimeWidget* p = Picker(this);
    if (!p)
        return FALSE;
    if (minimum)
        p->edit->setMinimumDateTime(*minimum);
    if (maximum)
        p->edit->setMaximumDateTime(*maximum);
    return TRUE;
}
