/*
 * Keeps the up-down control's range, position and buddy on its SpinWidget, which each method
 * fetches again and does without if it is missing. The position is held inside the range whenever
 * either is set here.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include "platform/ui/ControlWidgets.h"

namespace {
SpinWidget* Spin(const Window* w)
{
    return dynamic_cast<SpinWidget*>(w->GetWidget());
}
}  // namespace

BOOL SpinButtonCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("msctls_updown32"), QString(), style | WS_CHILD, rect, parent, id);
}

void SpinButtonCtrl::SetRange(int lower, int upper)
{
    if (SpinWidget* s = Spin(this)) {
        s->lower = lower;
        s->upper = upper;
        // The range may run backwards, but std::clamp needs ordered bounds: with 100 to 0, a
        // position of 120 becomes 100.
        s->pos = std::clamp(s->pos, std::min(lower, upper), std::max(lower, upper));
    }
}

void SpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    SpinWidget* s = Spin(this);
    lower = s ? s->lower : 0;
    upper = s ? s->upper : 0;
}

int SpinButtonCtrl::SetPos(int pos)
{
    SpinWidget* s = Spin(this);
    if (!s)
        return 0;
    const int old = s->pos;
    s->pos = std::clamp(pos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
    // The buddy shows the clamped position, not the number asked for.
    if (s->style & UDS_SETBUDDYINT)
        if (Window* b = GetBuddy())
            b->SetWindowText(QString::number(s->pos));
    return old;
}

int SpinButtonCtrl::GetPos() const
{
    SpinWidget* s = Spin(this);
    return s ? s->pos : 0;
}

Window* SpinButtonCtrl::SetBuddy(Window* buddy)
{
    Window* old = GetBuddy();
    // The buddy is stored as a handle value and looked up again by GetBuddy(); an invalid QVariant
    // removes the property.
    if (SpinWidget* s = Spin(this))
        s->setProperty("vantorBuddy", buddy ? QVariant::fromValue<qulonglong>(static_cast<qulonglong>(buddy->GetSafeHwnd().ToParam())) : QVariant());
    return old;
}

Window* SpinButtonCtrl::GetBuddy() const
{
    SpinWidget* s = Spin(this);
    if (!s)
        return nullptr;
    const QVariant v = s->property("vantorBuddy");
    return v.isValid() ? FromHandle(Hwnd::FromParam(v.toULongLong())) : nullptr;
}

void SpinButtonCtrl::Step(int delta)
{
    if (SpinWidget* s = Spin(this))
        s->Step(delta);
}
