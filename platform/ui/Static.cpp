/*
 * Creates STATIC child windows and sets their bitmap, a call that does nothing unless the widget
 * is a QLabel.
 */
#include "platform/ui/Static.h"

#include <QLabel>

BOOL Static::Create(const QString& text, DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("STATIC"), text, style | WS_CHILD, rect, parent, id);
}

void Static::SetBitmap(const QPixmap& bitmap)
{
    if (auto* label = qobject_cast<QLabel*>(GetWidget()))
        label->setPixmap(bitmap);
}
