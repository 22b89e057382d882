#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/Window.h"

#include <QTextCharFormat>

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFE_BOLD = 0x0001;
inline constexpr DWORD CFE_ITALIC = 0x0002;
inline constexpr DWORD CFE_UNDERLINE = 0x0004;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFE_STRIKEOUT = 0x0008;
inline constexpr DWORD CFE_LINK = 0x0020;

// FindText's flags.
inline constexpr DWORD FR_DOWN = 0x00000001;
inline constexpr DWORD FR_WHOLEWORD = 0x00000002;
inline constexpr DWORD FR_MATCHCASE = 0x00000004;

// Paragraph format: indents in twips.
inline constexpr DWORD PFM_STARTINDENT = 0x00000001;
inline constexpr DWORD PFM_RIGHTINDENT = 0x00000002;

// Character format of a rich edit: yHeight in twips, colour as COLORREF.
struct CHARFORMAT {
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;
    COLORREF crTextColor = 0;
    std::uint8_t bCharSet = 0;
    std::uint8_t bPitchAndFamily = 0;
    QString szFaceName;
};

struct PARAFORMAT {
    DWORD dwMask = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
};

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

// What FindText looks for (chrg, lpstrText) and where it found it (chrgText).
struct FINDTEXTEX {
    CHARRANGE chrg;
    QString lpstrText;
    CHARRANGE chrgText;
};

// The rich edit control ("RichEdit20W") over QTextEdit: text with character formats, appended
// lines, selection, read-only, background colour, search, lines and paragraph indents. Sends
// EN_CHANGE. Text is always plain: nothing set or pasted is read as markup. A window made with
// WS_HSCROLL (or ES_AUTOHSCROLL) keeps its lines unwrapped; otherwise lines wrap at its width.
// Lines are paragraphs (the text's line ends), not the rows that wrapping makes.
class RichEditCtrl : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    void ReplaceSel(const QString& text, BOOL canUndo = FALSE);
    BOOL SetDefaultCharFormat(const CHARFORMAT& format);
    BOOL SetSelectionCharFormat(const CHARFORMAT& format);
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void LimitText(long maxChars);
    int GetLineCount() const;
    long GetTextLength() const;
    // Scrolls so that the end of the text is in view.
    void ScrollToEnd();
    // Scrolls both ways back to the start of the text.
    void ScrollToTop();

    // The default format of the text (what new text gets): face, character set, pitch and family,
    // bold, italic, underline, strike-out, link and colour, with dwMask saying which are given.
    void GetDefaultCharFormat(CHARFORMAT& format) const;
    // The paragraph format of every paragraph the selection touches.
    BOOL SetParaFormat(const PARAFORMAT& format);
    // The first match of the text inside chrg (cpMax -1 or past the end: to the end), searched
    // downwards (FR_DOWN is the only direction); FR_WHOLEWORD and FR_MATCHCASE as Windows reads
    // them. The start of the match, -1 when none; chrgText holds its range.
    long FindText(DWORD flags, FINDTEXTEX* find) const;
    // The character position nearest to the client point (the text's length past its end).
    int CharFromPos(POINT point) const;
    // Line n (from 0) with its line end ("\r\n"; the last line has none); empty past the end.
    QString GetLine(int line) const;
    // The caret is never drawn (a view that only shows text).
    void HideCaret();

private:
    QTextCharFormat m_defaultFormat;
    bool m_bHasDefaultFormat = false;
};
