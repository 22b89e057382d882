/*
 * Hosts a date picker as a child window and presents it to the parent as one control. The
 * constructor maps the child's notices before any window exists, OnCreate makes the child, and
 * from then on sizing and focus are handed down to it while its notices are sent up again.
 */
#include "toolkit/controls/DTPicker.h"

namespace {

constexpr UINT kPickerId = 1;

// What the picker's change notification carries: the header and GDT_VALID or GDT_NONE.
struct DateTimeChange {
    NMHDR hdr;
    DWORD dwFlags;
};

}  // namespace

CDTPicker::CDTPicker()
{
    // The header sent on starts zeroed and only the flags are copied. The parent's answer goes
    // back to the picker through result.
    MapNotify(DTN_DATETIMECHANGE, kPickerId, [this](NMHDR* header, LRESULT* result) {
        DateTimeChange change{};
        change.dwFlags = reinterpret_cast<const DateTimeChange*>(header)->dwFlags;
        *result = SendNotify(DTN_DATETIMECHANGE, &change.hdr);
    });
    MapNotify(NM_SETFOCUS, kPickerId, [this](NMHDR*, LRESULT* result) {
        NMHDR header{};
        *result = SendNotify(NM_SETFOCUS, &header);
    });
}

BOOL CDTPicker::Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return CLocalizedWnd::Create(QStringLiteral("CDTPicker"), windowName, style, rect, parent, id);
}

int CDTPicker::OnCreate(CREATESTRUCT* cs)
{
    if (CLocalizedWnd::OnCreate(cs) == -1)
        return -1;
    const RECT client = GetClientRect();
    if (!m_picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHOWNONE, client, this, kPickerId))
        return -1;
    return 0;
}

void CDTPicker::OnSize(UINT type, int cx, int cy)
{
    CLocalizedWnd::OnSize(type, cx, cy);
    // Guards a size message handled while the picker has no window.
    if (m_picker.GetSafeHwnd())
        m_picker.MoveWindow(0, 0, cx, cy, TRUE);
}

void CDTPicker::OnSetFocus(Window* oldWindow)
{
    CLocalizedWnd::OnSetFocus(oldWindow);
    if (m_picker.GetSafeHwnd())
        m_picker.SetFocus();
}
