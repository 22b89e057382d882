/*
 * Drives an edit control, mostly by sending it EM_ messages, with a few calls that go straight to
 * the Qt widget behind it.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

BOOL Edit::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("EDIT"), QString(), style | WS_CHILD, rect, parent, id);
}

int Edit::GetLimitText() const
{
    // The limit is kept as a property on the widget; without a widget or a stored value the answer
    // is 30000.
    const QVariant v = GetWidget() ? GetWidget()->property("vantorLimit") : QVariant();
    return v.isValid() ? v.toInt() : 30000;
}

void Edit::SetSel(int start, int end, BOOL)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
}

void Edit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    const_cast<Edit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void Edit::ReplaceSel(const QString& text, BOOL)
{
    SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.utf16()));
}

BOOL Edit::CanUndo() const
{
    return static_cast<BOOL>(const_cast<Edit*>(this)->SendMessage(EM_CANUNDO));
}

int Edit::GetLineCount() const
{
    // Blocks are paragraphs, so a line wrapped on screen counts once. Any other widget, or none,
    // answers 1.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget()))
        return plain->document()->blockCount();
    return 1;
}

void Edit::SetPasswordChar(QChar ch)
{
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->setEchoMode(ch.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}
