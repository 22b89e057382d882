/*
 * Maps the Win32 progress bar calls onto the QProgressBar behind the window. Each call looks the
 * widget up again; without one, positions and ranges read as 0.
 */
#include "platform/ui/ProgressCtrl.h"

#include <QProgressBar>

namespace {
QProgressBar* Bar(const Window* w)
{
    return qobject_cast<QProgressBar*>(w->GetWidget());
}
}  // namespace

BOOL ProgressCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("msctls_progress32"), QString(), style | WS_CHILD, rect, parent, id);
}

void ProgressCtrl::SetRange(int lower, int upper)
{
    if (QProgressBar* b = Bar(this))
        b->setRange(lower, upper);
}

void ProgressCtrl::GetRange(int& lower, int& upper) const
{
    QProgressBar* b = Bar(this);
    lower = b ? b->minimum() : 0;
    upper = b ? b->maximum() : 0;
}

int ProgressCtrl::SetPos(int pos)
{
    QProgressBar* b = Bar(this);
    if (!b)
        return 0;
    // A QProgressBar that has been reset holds minimum - 1; callers see the minimum instead.
    const int old = b->value() < b->minimum() ? b->minimum() : b->value();
    b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
    return old;
}

int ProgressCtrl::GetPos() const
{
    QProgressBar* b = Bar(this);
    return b ? std::max(b->value(), b->minimum()) : 0;
}

int ProgressCtrl::OffsetPos(int delta)
{
    return SetPos(GetPos() + delta);
}

int ProgressCtrl::SetStep(int step)
{
    const int old = m_step;
    m_step = step;
    return old;
}

int ProgressCtrl::StepIt()
{
    QProgressBar* b = Bar(this);
    if (!b)
        return 0;
    const int old = GetPos();
    int next = old + m_step;
    // Range 0 to 100, step 10: from 95 the sum is 105, so the bar goes to 0 + 5 = 5; from 90 it
    // stops at 100 exactly and wraps on the next step.
    if (next > b->maximum())
        next = b->minimum() + (next - b->maximum());  // wraps, as the control does
    b->setValue(next);
    return old;
}
