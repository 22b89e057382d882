/*
 * Translates rich-edit calls into operations on a QTextEdit. The methods fetch the widget through
 * Text() and fall back to a neutral result (0, FALSE, -1 or empty) when there is none. Character
 * formats pass through ToQt(), which sets only what the mask names, so that merging leaves the
 * rest of the text's look alone. Positions are document positions, where a line end counts as one
 * character, though GetLine() writes it as two. The default format is kept beside the widget and
 * laid over its current format when read back.
 */
#include "platform/ui/RichEditCtrl.h"

#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

// What Qt's formats do not carry: the LOGFONT bytes a caller gave.
constexpr int kCharSetProperty = QTextFormat::UserProperty + 1;
constexpr int kPitchProperty = QTextFormat::UserProperty + 2;

// Null when the window has no widget or the widget is not a QTextEdit; qobject_cast passes a null
// through.
QTextEdit* Text(const Window* w)
{
    return qobject_cast<QTextEdit*>(w->GetWidget());
}

QTextCharFormat ToQt(const CHARFORMAT& f)
{
    QTextCharFormat q;
    // With the mask bit set and the effect bit clear, Normal is set explicitly, so a merge can
    // take bold away as well as add it.
    if (f.dwMask & CFM_BOLD)
        q.setFontWeight((f.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (f.dwMask & CFM_ITALIC)
        q.setFontItalic(f.dwEffects & CFE_ITALIC);
    if (f.dwMask & CFM_UNDERLINE)
        q.setFontUnderline(f.dwEffects & CFE_UNDERLINE);
    if ((f.dwMask & CFM_COLOR) && !(f.dwEffects & CFE_AUTOCOLOR))
        q.setForeground(QColor(GetRValue(f.crTextColor), GetGValue(f.crTextColor), GetBValue(f.crTextColor)));
    // Twips are twentieths of a point: a yHeight of 200 gives 10 points.
    if ((f.dwMask & CFM_SIZE) && f.yHeight > 0)
        q.setFontPointSize(f.yHeight / 20.0);
    if ((f.dwMask & CFM_FACE) && !f.szFaceName.isEmpty())
        q.setFontFamilies({f.szFaceName});
    if (f.dwMask & CFM_STRIKEOUT)
        q.setFontStrikeOut(f.dwEffects & CFE_STRIKEOUT);
    if (f.dwMask & CFM_LINK)
        q.setAnchor(f.dwEffects & CFE_LINK);
    if (f.dwMask & CFM_CHARSET)
        q.setProperty(kCharSetProperty, static_cast<int>(f.bCharSet));
    // The pitch has no mask bit of its own, so it travels with the face.
    if (f.dwMask & CFM_FACE)
        q.setProperty(kPitchProperty, static_cast<int>(f.bPitchAndFamily));
    return q;
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

BOOL RichEditCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("RichEdit20W"), QString(), style | WS_CHILD, rect, parent, id);
}

// A negative start drops the selection and leaves the caret where it is. A negative or too large
// end means the end of the text: SetSel(0, -1) selects everything, and in 10 characters SetSel(4,
// 50) selects 4 to 10.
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
    // The first setPosition() moved the anchor as well; KeepAnchor leaves it there and moves only
    // the caret.
    c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    t->setTextCursor(c);
}

void RichEditCtrl::GetSel(long& start, long& end) const
{
    QTextEdit* t = Text(this);
    // Qt orders the two, so start is the lower position even after a backward selection.
    start = t ? t->textCursor().selectionStart() : 0;
    end = t ? t->textCursor().selectionEnd() : 0;
}

void RichEditCtrl::ReplaceSel(const QString& text, BOOL)
{
    if (QTextEdit* t = Text(this)) {
        // textCursor() hands out a copy. Inserting replaces its selection, and setting it back
        // puts the widget's caret after the new text.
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
    // A cursor of its own does the reformatting, so the user's selection stays as it is.
    QTextCursor c(t->document());
    c.select(QTextCursor::Document);
    c.mergeCharFormat(ToQt(format));
    t->mergeCurrentCharFormat(ToQt(format));
    // Replaces the remembered default: attributes that only an earlier call named are dropped from
    // it.
    m_defaultFormat = ToQt(format);
    m_bHasDefaultFormat = true;
    return TRUE;
}

void RichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const
{
    format = CHARFORMAT{};
    QTextEdit* t = Text(this);
    QTextCharFormat q = t ? t->currentCharFormat() : QTextCharFormat();
    // Merged last, so the default wins over the format at the caret.
    if (m_bHasDefaultFormat)
        q.merge(m_defaultFormat);
    const QFont font = t ? t->font() : QFont();
    // Size is not reported: CFM_SIZE is left out and yHeight stays 0.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_FACE | CFM_CHARSET | CFM_COLOR;
    const QStringList families = q.fontFamilies().toStringList();
    format.szFaceName = families.isEmpty() ? font.family() : families.front();
    // hasProperty() tells an unset attribute from one set to plain; an unset one falls back to the
    // widget's font.
    const int weight = q.hasProperty(QTextFormat::FontWeight) ? q.fontWeight() : font.weight();
    if (weight > QFont::Normal)
        format.dwEffects |= CFE_BOLD;
    if (q.hasProperty(QTextFormat::FontItalic) ? q.fontItalic() : font.italic())
        format.dwEffects |= CFE_ITALIC;
    if (q.hasProperty(QTextFormat::FontUnderline) ? q.fontUnderline() : font.underline())
        format.dwEffects |= CFE_UNDERLINE;
    if (q.fontStrikeOut())
        format.dwEffects |= CFE_STRIKEOUT;
    if (q.isAnchor())
        format.dwEffects |= CFE_LINK;
    if (q.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = q.foreground().color();
        format.crTextColor = RGB(c.red(), c.green(), c.blue());
    } else {
        format.dwEffects |= CFE_AUTOCOLOR;
    }
    format.bCharSet = static_cast<std::uint8_t>(q.intProperty(kCharSetProperty));
    format.bPitchAndFamily = static_cast<std::uint8_t>(q.intProperty(kPitchProperty));
}

BOOL RichEditCtrl::SetParaFormat(const PARAFORMAT& format)
{
    QTextEdit* t = Text(this);
    if (!t)
        return FALSE;
    // An inch is 1440 twips, so a pixel is 1440 / 96 = 15 of them: an indent of 720 gives 48
    // pixels. An indent the mask does not name stays unset and survives the merge.
    QTextBlockFormat block;
    // Twips to pixels at the screen's 96 dots an inch.
    if (format.dwMask & PFM_STARTINDENT)
        block.setLeftMargin(format.dxStartIndent / 15.0);
    if (format.dwMask & PFM_RIGHTINDENT)
        block.setRightMargin(format.dxRightIndent / 15.0);
    QTextCursor c = t->textCursor();
    c.mergeBlockFormat(block);
    return TRUE;
}

long RichEditCtrl::FindText(DWORD flags, FINDTEXTEX* find) const
{
    QTextEdit* t = Text(this);
    if (!find)
        return -1;
    // Cleared before the other checks, so a failed search leaves no earlier range behind.
    find->chrgText = CHARRANGE{-1, -1};
    if (!t || find->lpstrText.isEmpty())
        return -1;
    const QString text = t->toPlainText();
    const qsizetype size = text.size();
    const qsizetype start = std::clamp<qsizetype>(find->chrg.cpMin, 0, size);
    const qsizetype end = find->chrg.cpMax < 0 || find->chrg.cpMax > size ? size : find->chrg.cpMax;
    const Qt::CaseSensitivity cs = (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = find->lpstrText.size();
    // A match must end inside the range: "cat" in "a cat" starts at 2, and with cpMax 4 the search
    // stops because 2 + 3 > 4. Stepping on by one character lets a rejected match be followed by
    // one that overlaps it.
    for (qsizetype at = text.indexOf(find->lpstrText, start, cs); at >= 0 && at + length <= end;
         at = text.indexOf(find->lpstrText, at + 1, cs)) {
        // The neighbours come from the whole text, even outside the searched range, so "cat" in
        // "concat" is refused even when the range starts at the "c" of "cat".
        if (flags & FR_WHOLEWORD) {
            const bool before = at > 0 && IsWordChar(text[at - 1]);
            const bool after = at + length < size && IsWordChar(text[at + length]);
            if (before || after)
                continue;
        }
        find->chrgText = CHARRANGE{static_cast<LONG>(at), static_cast<LONG>(at + length)};
        return static_cast<long>(at);
    }
    return -1;
}

int RichEditCtrl::CharFromPos(POINT point) const
{
    QTextEdit* t = Text(this);
    if (!t)
        return 0;
    // cursorForPosition() expects viewport coordinates, hence the subtraction.
    return t->cursorForPosition(QPoint(point.x, point.y) - t->viewport()->pos()).position();
}

QString RichEditCtrl::GetLine(int line) const
{
    QTextEdit* t = Text(this);
    if (!t || line < 0)
        return {};
    const QTextBlock block = t->document()->findBlockByNumber(line);
    if (!block.isValid())
        return {};
    return block.next().isValid() ? block.text() + QStringLiteral("\r\n") : block.text();
}

void RichEditCtrl::HideCaret()
{
    if (QTextEdit* t = Text(this))
        t->setCursorWidth(0);
}

void RichEditCtrl::ScrollToTop()
{
    if (QTextEdit* t = Text(this)) {
        t->verticalScrollBar()->setValue(0);
        t->horizontalScrollBar()->setValue(0);
    }
}

BOOL RichEditCtrl::SetSelectionCharFormat(const CHARFORMAT& format)
{
    QTextEdit* t = Text(this);
    if (!t)
        return FALSE;
    QTextCursor c = t->textCursor();
    // Without a selection only the format of text typed next changes.
    if (c.hasSelection())
        c.mergeCharFormat(ToQt(format));
    t->mergeCurrentCharFormat(ToQt(format));
    return TRUE;
}

// Returns the colour it replaces, or 0 (also black) without a widget.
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
    // Qt counts the final paragraph separator too: an empty document has a characterCount() of 1.
    return t ? static_cast<long>(t->document()->characterCount() - 1) : 0;
}

void RichEditCtrl::ScrollToEnd()
{
    if (QTextEdit* t = Text(this))
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
}
