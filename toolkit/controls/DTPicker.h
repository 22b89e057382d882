#pragma once

#include "toolkit/localisation/LocalizedWnd.h"

#include "platform/ui/DateTimeCtrl.h"

// The date and time picker of the program's dialogs and panels: a window that hosts the window layer's
// picker over its whole client area, always with the "none" state (no date), so a date filter can be
// left open. Its value is the hosted picker's: SetDatePickerText and GetDatePickerMoment take the
// CDTPicker itself. A change the user makes reaches the parent as DTN_DATETIMECHANGE from this window's id
// (with GDT_VALID or GDT_NONE after the header, as the layer's picker sends it), and the focus entering it
// as NM_SETFOCUS.
// The date edits of other subsystems derive from it. Not supported: creation from a dialog template's
// class name (a dialog creates its pickers itself).
class CDTPicker : public CLocalizedWnd {
public:
    CDTPicker();

    BOOL Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id);
    using CLocalizedWnd::Create;

    DateTimeCtrl& GetDateTimeCtrl() { return m_picker; }
    const DateTimeCtrl& GetDateTimeCtrl() const { return m_picker; }
    operator DateTimeCtrl&() { return m_picker; }
    operator const DateTimeCtrl&() const { return m_picker; }

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;

private:
    DateTimeCtrl m_picker;
};
