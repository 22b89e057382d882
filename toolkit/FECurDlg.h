#pragma once

#include "toolkit/AcceptedDrops.h"
#include "toolkit/DragDropClient.h"
#include "toolkit/FEDlg.h"
#include "toolkit/FEDropTarget.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/WindowRegistry.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/GdiTypes.h"
#include "tables/CurRate.h"

struct LarnixMsg;
struct MsgRecord;
class CDataDriver;
class CmdUI;
class Menu;

// The base of every dialog and form-like panel that takes part in the toolkit's protocol: order, quote,
// trade, repo, chat and language dialogs, filter panels, detail panels. As the window base CFECurWnd: view
// currency linking (the background and the control colours follow the currency), "View Stop Orders", the
// context menu (never with a Font item), help, records dropped or pasted, the window registry; besides
// the transaction frame of dialogs that send requests (DoTransaction).
//
// Differences from windows: an empty currency code changes nothing (windows take the base currency); an
// outermost dialog keeps its code in [ViewRate] under its settings key; Paste pastes text into the focused
// edit before it takes records. Dialogs keep no font of their own beyond font, for their subclasses. A
// dialog without a settings key keeps no [ViewRate].
// Only Create registers the drop target and the registry entry: a dialog run with DoModal has neither.
// Destroy the window before the object (DestroyWindow, or the parent's destruction): the base destroys it
// too when it goes, but by then a subclass's operations (its settings key) no longer answer.
class CFECurDlg : public CFEDlg, public IDragDropClient {
public:
    using CFEDropTarget = ::CFEDropTarget;

    explicit CFECurDlg(int flags, UINT templateId = 0, Window* parent = nullptr);
    ~CFECurDlg() override;

    // Modeless creation from the template; then the drop target (FE_DROPTARGET) and the registry entry.
    BOOL Create(UINT templateId, Window* parent = nullptr);

    // A linked dialog stores a new, non-empty code and its rate; false otherwise (an empty code changes
    // nothing).
    bool SetViewRate(const QString& code);

    int GetFlags() const { return m_nFlags; }
    bool IsLinked() const { return (m_nFlags & FE_VIEWRATE) != 0; }
    const CurRate& GetViewRate() const { return m_rate; }
    BOOL GetViewStop() const { return m_bViewStop; }
    COLORREF GetBackColor() const { return m_backColor; }

    // --- the toolkit's operations, in slot order
    virtual UINT GetNewWindowCommand();
    virtual QString GetNewWindowText();
    virtual COLORREF GetKeyColor(const QString& code);
    virtual Window* GetListWnd();
    // The rate or the currency changed: a linked dialog redraws itself and its controls.
    virtual void RedrawDialog();
    // Inside WM_PAINT, guarded against an undefined rate: the base draws nothing.
    virtual BOOL PaintWindow();
    virtual void PrepareContextMenu(Menu& menu);
    // The dialog's own surface was clicked.
    virtual void OnBackgroundClick(int flags);
    // The request-and-reply frame of one transaction of the given kind: the dialog composes the request,
    // the frame sends it, the dialog judges the reply; TRUE on success.
    virtual BOOL DoTransaction(int kind);
    // Composes the request; FALSE refuses it (nothing is sent). *sync FALSE: post without a reply.
    virtual BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync);
    // Judges the reply (sent: the send's result); TRUE is success.
    virtual BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent);
    virtual void OnTransactionFailed();
    virtual void GetMinSize(SIZE* size);
    virtual int GetMenuFlags();
    virtual void SetMenuFlags(int flags);
    virtual bool AcceptsMultiRows();
    virtual const AcceptedDrop* GetAcceptedDrops();
    // data null: the clipboard.
    virtual BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y);
    virtual int DropData(const RecordDataObject* data, DROPEFFECT effect, int x, int y);
    virtual int OnDataDropped(CDataDriver* records, int x, int y);
    // Names the dialog's [ViewRate] entry.
    virtual QString QuerySettingsKey();

    // IDragDropClient
    DROPEFFECT CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    BOOL Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    void OnLButtonDown(UINT flags, POINT point) override;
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

    void OnPaste();
    void OnUpdatePaste(CmdUI* ui);
    void OnViewStopCommand();
    void OnViewRateCommand(UINT id);
    void OnUpdateViewRateCommand(CmdUI* ui);
    void SetBackColor(COLORREF color);

    const int m_nFlags;
    int m_nMenuFlags = 0;
    CurRate m_rate;
    CFEDropTarget m_dropTarget;
    Brush m_backBrush;
    ViewRateItems m_viewRateItems;
    BOOL m_bViewStop;
    COLORREF m_defaultBackColor;
    COLORREF m_backColor;
    // A font for the subclasses' own use; released with the dialog.
    Font m_font;

private:
    CWindowRegistryEntry m_registry;
};
