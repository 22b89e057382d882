#pragma once

#include "toolkit/AcceptedDrops.h"
#include "toolkit/DragDropClient.h"
#include "toolkit/FEDropTarget.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/WindowRegistry.h"

#include "platform/ui/GdiTypes.h"
#include "tables/CurRate.h"

#include <type_traits>
#include <utility>

class CDataDriver;
class CmdUI;
class Dialog;
class Menu;

// What the window base CFECurWnd and the dialog base CFECurDlg share of the toolkit's protocol, over the
// class library's window (Base CLocalizedWnd) or dialog (Base CFEDlg): the construction flags, the view
// currency and its linking messages, "View Stop Orders", the toolkit's context menu, records dropped or
// pasted (GetAcceptedDrops, OnDataDropped), the drop target and the place in the window registry.
//
// Where windows and dialogs differ, each base decides: the meaning of an empty currency code
// (SetViewRate), how a change of rate or colour is shown (ShowViewRate), the background it keeps
// (SetBackColor), what Paste does, what happens at creation and destruction. Not meant to be used
// other than through those two bases.
template <class Base>
class TFECurBase : public Base, public IDragDropClient {
public:
    using CFEDropTarget = ::CFEDropTarget;

    template <class... BaseArgs>
    explicit TFECurBase(int flags, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), m_nFlags(flags), m_dropTarget(*this)
    {
        Construct();
    }
    ~TFECurBase() override;

    // Stores a new code and its rate as the base's rule says; false when nothing changed.
    virtual bool SetViewRate(const QString& code) = 0;

    int GetFlags() const { return m_nFlags; }
    bool IsLinked() const { return (m_nFlags & FE_VIEWRATE) != 0; }
    const CurRate& GetViewRate() const { return m_rate; }
    BOOL GetViewStop() const { return m_bViewStop; }
    COLORREF GetBackColor() const { return m_backColor; }

    // --- the toolkit's operations that windows and dialogs share
    virtual COLORREF GetKeyColor(const QString& code);
    // Header windows: their list; the panes of the main window: non-null while shown.
    virtual Window* GetListWnd();
    // Inside WM_PAINT, guarded against an undefined rate: the base draws nothing.
    virtual BOOL PaintWindow();
    // Called with the context menu's popup just before it shows.
    virtual void PrepareContextMenu(Menu& menu);
    virtual void GetMinSize(SIZE* size);
    // The item in the new-window menu: 0xFFFF none, 40015 a separator.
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
    // Names the settings kept ([Font] of windows, [ViewRate] of outermost dialogs); empty: none.
    virtual QString QuerySettingsKey();

    // IDragDropClient
    DROPEFFECT CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    BOOL Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y) override;

protected:
    static constexpr bool kDialog = std::is_base_of_v<Dialog, Base>;

    // After the window was created: the drop target (FE_DROPTARGET) and the registry entry.
    void RegisterCreated();
    void UnregisterCreated();
    // A change of rate, currency or colour shown: windows repaint (OnViewRateChanged), dialogs redraw with
    // their controls (RedrawDialog).
    virtual void ShowViewRate() = 0;
    virtual void SetBackColor(COLORREF color);

    void OnPaint() override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(Window* window, POINT point) override;

    // Message handlers a subclass may call from its own.
    LRESULT OnSetViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnBuildContextMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetViewStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetViewRateIfSet(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnRatesChanged(WPARAM wParam, LPARAM lParam);

    void OnViewStopCommand();
    void OnViewRateCommand(UINT id);
    void OnUpdateViewRateCommand(CmdUI* ui);

    const int m_nFlags;
    int m_nMenuFlags = 0;
    CFEDropTarget m_dropTarget;
    CurRate m_rate;
    ViewRateItems m_viewRateItems;
    BOOL m_bViewStop = FALSE;
    COLORREF m_defaultBackColor = 0;
    COLORREF m_backColor = 0;

private:
    // The initial state and the shared message map.
    void Construct();

    CWindowRegistryEntry m_registry;
};
