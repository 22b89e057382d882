#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

// An edit control ("EDIT"): single or multi-line, password, read-only, upper/lower case, digits
// only, a length limit (EN_MAXTEXT when passed), undo, cut, copy and paste. Sends EN_UPDATE then
// EN_CHANGE on every change of its text (also a change made by SetWindowText), EN_SETFOCUS and
// EN_KILLFOCUS.
class Edit : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
    void SetLimitText(int maxChars) { LimitText(maxChars); }
    int GetLimitText() const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const QString& text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    BOOL CanUndo() const;
    // The modification flag: set by the user's typing, read and cleared by the owner.
    BOOL GetModify() const { return static_cast<BOOL>(const_cast<Edit*>(this)->SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
    int GetLineCount() const;
    void SetPasswordChar(QChar ch);
};
