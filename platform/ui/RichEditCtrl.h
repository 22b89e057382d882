#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/Window.h"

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

// Character format of a rich edit: yHeight in twips, colour as COLORREF.
struct CHARFORMAT {
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;
    COLORREF crTextColor = 0;
    QString szFaceName;
};

// The rich edit control ("RichEdit20W") over QTextEdit: text with character formats, appended
// lines, selection, read-only, background colour. Sends EN_CHANGE.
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
};
