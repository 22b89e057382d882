#pragma once

#include "toolkit/FECurBase.h"
#include "toolkit/localisation/LocalizedWnd.h"

#include "platform/ui/Font.h"

class CmdUI;

extern template class TFECurBase<CLocalizedWnd>;

// The base of every window of the program that is not a dialog: lists, header windows, pages, the panes of
// the main window. It gives them one behaviour: a view currency shared by linked windows (FE_VIEWRATE;
// amounts are shown in it and the background takes its colour), the "View Stop Orders" flag, a font of its
// own kept in [Font] under the settings key, the toolkit's context menu, a help context passed down to the
// children, records dropped or pasted (GetAcceptedDrops, OnDataDropped), and a place in the window registry,
// so that a change of currency rates repaints it. What it shares with the dialog base is TFECurBase's.
//
// It paints nothing itself: subclasses draw in PaintWindow with backColor and the font. It keeps no data
// exchange: UpdateData does nothing until a subclass gives it some. Destroy the window before the object
// (DestroyWindow, or the parent's destruction): the base destroys it too when it goes, but by then a
// subclass's operations (its settings key) no longer answer.
class CFECurWnd : public TFECurBase<CLocalizedWnd> {
public:
    explicit CFECurWnd(int flags);
    ~CFECurWnd() override;

    // The window library's creation; then the drop target (FE_DROPTARGET) and the registry entry. FALSE when
    // the window was not created.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    // The default font of lists: Tahoma, 8.5 points, character set 204; every toolkit window starts with it.
    static const Font& CListFont();

    // Stores the code (empty: the base currency; an unlinked window keeps an empty code) and its rate;
    // false when it is the code held already.
    bool SetViewRate(const QString& code) override;

    int GetHelpContext() const { return m_nHelpContext; }

    // --- the operations of windows only, in slot order among the shared ones
    // The rate or the currency changed: the base repaints the whole window without erasing.
    virtual void OnViewRateChanged();
    // Inside WM_PAINT, guarded against an undefined rate: the base selects the window's font, draws nothing.
    BOOL PaintWindow() override;
    virtual LOGFONT* GetLogFont();
    virtual void LoadFont();
    virtual void SaveFont();

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void ShowViewRate() override;

    // Message handlers a subclass may call from its own.
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetHelpContext(WPARAM wParam, LPARAM lParam);

    void OnFont();
    void OnPaste();
    void OnUpdatePaste(CmdUI* ui);
    // The window's dialog data from its members (after a paste); nothing in the base.
    virtual BOOL UpdateData(BOOL saveAndValidate);

    int m_nHelpContext = 0;  // -1: the help contents
    LOGFONT m_logFont;
};

// The height of one row of text in the list font.
int ListFontRowHeight();
