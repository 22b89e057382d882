/*
 * Drives a "BUTTON" window: check state and clicks travel as messages, while a picture is set
 * straight on the Qt widget.
 */
#include "platform/ui/Button.h"

#include <QAbstractButton>

BOOL Button::Create(const QString& text, DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("BUTTON"), text, style | WS_CHILD, rect, parent, id);
}

int Button::GetCheck() const
{
    return static_cast<int>(const_cast<Button*>(this)->SendMessage(BM_GETCHECK));
}

void Button::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

void Button::Click()
{
    SendMessage(BM_CLICK);
}

void Button::SetBitmap(const QPixmap& bitmap)
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
        b->setIcon(QIcon(bitmap));
        // Qt would otherwise shrink a larger picture to the style's default icon size.
        b->setIconSize(bitmap.size());
    }
}
