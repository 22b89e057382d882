#include "platform/ui/RichEditCtrl.h"

#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

QTextEdit* Text(const Window* w)
{
    return qobject_cast<QTextEdit*>(w->GetWidget());
}

QTextCharFormat ToQt(const CHARFORMAT& f)
{
    QTextCharFormat q;
    if (f.dwMask & CFM_BOLD)
        q.setFontWeight((f.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (f.dwMask & CFM_ITALIC)
        q.setFontItalic(f.dwEffects & CFE_ITALIC);
    if (f.dwMask & CFM_UNDERLINE)
        q.setFontUnderline(f.dwEffects & CFE_UNDERLINE);
    if ((f.dwMask & CFM_COLOR) && !(f.dwEffects & CFE_AUTOCOLOR))
        q.setForeground(QColor(GetRValue(f.crTextColor), GetGValue(f.crTextColor), GetBValue(f.crTextColor)));
    if ((f.dwMask & CFM_SIZE) && f.yHeight > 0)
        q.setFontPointSize(f.yHeight / 20.0);
    if ((f.dwMask & CFM_FACE) && !f.szFaceName.isEmpty())
        q.setFontFamilies({f.szFaceName});
    return q;
}

}  // namespace

BOOL RichEditCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("RichEdit20W"), QString(), style | WS_CHILD, rect, parent, id);
}

void RichEditCtrl::SetSel(long start, long end)
{
    QTextEdit* t = Text(this);
    if (!t)
        return;
    const long size = GetTextLength();
    if (start < 0) {
        QTextCursor c = t->textCursor();
        c.clearSelection();
        t->setTextCursor(c);
        return;
    }
    if (end < 0 || end > size)
        end = size;
    QTextCursor c = t->textCursor();
    c.setPosition(static_cast<int>(std::min(start, size)));
    c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    t->setTextCursor(c);
}

void RichEditCtrl::GetSel(long& start, long& end) const
{
    QTextEdit* t = Text(this);
    start = t ? t->textCursor().selectionStart() : 0;
    end = t ? t->textCursor().selectionEnd() : 0;
}

void RichEditCtrl::ReplaceSel(const QString& text, BOOL)
{
    if (QTextEdit* t = Text(this)) {
        QTextCursor c = t->textCursor();
        c.insertText(text, c.charFormat());
        t->setTextCursor(c);
    }
}

BOOL RichEditCtrl::SetDefaultCharFormat(const CHARFORMAT& format)
{
    QTextEdit* t = Text(this);
    if (!t)
        return FALSE;
    QTextCursor c(t->document());
    c.select(QTextCursor::Document);
    c.mergeCharFormat(ToQt(format));
    t->mergeCurrentCharFormat(ToQt(format));
    return TRUE;
}

BOOL RichEditCtrl::SetSelectionCharFormat(const CHARFORMAT& format)
{
    QTextEdit* t = Text(this);
    if (!t)
        return FALSE;
    QTextCursor c = t->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(ToQt(format));
    t->mergeCurrentCharFormat(ToQt(format));
    return TRUE;
}

COLORREF RichEditCtrl::SetBackgroundColor(BOOL systemColor, COLORREF color)
{
    QTextEdit* t = Text(this);
    if (!t)
        return 0;
    QPalette p = t->palette();
    const QColor before = p.color(QPalette::Base);
    p.setColor(QPalette::Base, systemColor ? t->style()->standardPalette().color(QPalette::Base)
                                           : QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    t->setPalette(p);
    return RGB(before.red(), before.green(), before.blue());
}

BOOL RichEditCtrl::SetReadOnly(BOOL readOnly)
{
    if (QTextEdit* t = Text(this)) {
        t->setReadOnly(readOnly);
        return TRUE;
    }
    return FALSE;
}

void RichEditCtrl::LimitText(long maxChars)
{
    if (QTextEdit* t = Text(this))
        t->setProperty("vantorLimit", static_cast<int>(maxChars));
}

int RichEditCtrl::GetLineCount() const
{
    QTextEdit* t = Text(this);
    return t ? t->document()->blockCount() : 0;
}

long RichEditCtrl::GetTextLength() const
{
    QTextEdit* t = Text(this);
    return t ? static_cast<long>(t->document()->characterCount() - 1) : 0;
}

void RichEditCtrl::ScrollToEnd()
{
    if (QTextEdit* t = Text(this))
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
}
