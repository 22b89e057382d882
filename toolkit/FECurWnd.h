#pragma once

#include "toolkit/AcceptedDrops.h"
#include "toolkit/DragDropClient.h"
#include "toolkit/FEDropTarget.h"
#include "toolkit/LocalizedWnd.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/WindowRegistry.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"
#include "tables/CurRate.h"

class CDataDriver;
class CmdUI;
class Menu;

// The base of every window of the program that is not a dialog: lists, header windows, pages, the panes of
// the main window. It gives them one behaviour: a view currency shared by linked windows (FE_VIEWRATE;
// amounts are shown in it and the background takes its colour), the "View Stop Orders" flag, a font of its
// own kept in [Font] under the settings key, the toolkit's context menu, a help context passed down to the
// children, records dropped or pasted (GetAcceptedDrops, OnDataDropped), and a place in the window registry,
// so that a change of currency rates repaints it.
//
// It paints nothing itself: subclasses draw in PaintWindow with backColor and the font. It keeps no data
// exchange: UpdateData does nothing until a subclass gives it some. Destroy the window before the object
// (DestroyWindow, or the parent's destruction): the base destroys it too when it goes, but by then a
// subclass's operations (its settings key) no longer answer.
class CFECurWnd : public CLocalizedWnd, public IDragDropClient {
public:
    using CFEDropTarget = ::CFEDropTarget;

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
    bool SetViewRate(const QString& code);

    int GetFlags() const { return m_nFlags; }
    bool IsLinked() const { return (m_nFlags & FE_VIEWRATE) != 0; }
    const CurRate& GetViewRate() const { return m_rate; }
    BOOL GetViewStop() const { return m_bViewStop; }
    COLORREF GetBackColor() const { return m_backColor; }
    int GetHelpContext() const { return m_nHelpContext; }

    // --- the toolkit's operations, in slot order
    virtual COLORREF GetKeyColor(const QString& code);
    // Header windows: their list; the panes of the main window: non-null while shown.
    virtual Window* GetListWnd();
    // The rate or the currency changed: the base repaints the whole window without erasing.
    virtual void OnViewRateChanged();
    // Inside WM_PAINT, guarded against an undefined rate: the base draws nothing.
    virtual BOOL PaintWindow();
    // Called with the context menu's popup just before it shows.
    virtual void PrepareContextMenu(Menu& menu);
    virtual void GetMinSize(SIZE* size);
    // The window's item in the new-window menu: 0xFFFF none, 40015 a separator.
    virtual UINT GetNewWindowCommand();
    virtual QString GetNewWindowText();
    virtual int GetMenuFlags();
    virtual void SetMenuFlags(int flags);
    virtual ViewRateItems& GetViewRateItems();
    virtual bool AcceptsMultiRows();
    virtual const AcceptedDrop* GetAcceptedDrops();
    // data null: the clipboard.
    virtual BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y);
    virtual int DropData(const RecordDataObject* data, DROPEFFECT effect, int x, int y);
    // The records taken (x, y in client coordinates; 0, 0 for a paste); non-zero when taken.
    virtual int OnDataDropped(CDataDriver* records, int x, int y);
    // Names the window's settings; empty: none.
    virtual QString QuerySettingsKey();
    virtual LOGFONT* GetLogFont();
    virtual void LoadFont();
    virtual void SaveFont();

    // IDragDropClient
    DROPEFFECT CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    BOOL Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(Window* window, POINT point) override;
    BOOL OnHelpInfo(HELPINFO* info) override;

    // Message handlers a subclass may call from its own.
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnBuildContextMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetHelpContext(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetViewStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetViewRateIfSet(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnRatesChanged(WPARAM wParam, LPARAM lParam);

    void OnFont();
    void OnPaste();
    void OnUpdatePaste(CmdUI* ui);
    void OnViewStopCommand();
    void OnViewRateCommand(UINT id);
    void OnUpdateViewRateCommand(CmdUI* ui);
    // The window's dialog data from its members (after a paste); nothing in the base.
    virtual BOOL UpdateData(BOOL saveAndValidate);

    const int m_nFlags;
    int m_nMenuFlags = 0;
    CFEDropTarget m_dropTarget;
    int m_nHelpContext = 0;  // -1: the help contents
    CurRate m_rate;
    ViewRateItems m_viewRateItems;
    BOOL m_bViewStop;
    COLORREF m_defaultBackColor;
    COLORREF m_backColor;
    LOGFONT m_logFont;

private:
    CWindowRegistryEntry m_registry;
};
