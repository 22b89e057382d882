#pragma once

#include "toolkit/FECurBase.h"
#include "toolkit/dialogs/FEDlg.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"

struct LarnixMsg;
struct MsgRecord;
class CmdUI;

extern template class TFECurBase<CFEDlg>;

// The base of every dialog and form-like panel that takes part in the toolkit's protocol: order, quote,
// trade, repo, chat and language dialogs, filter panels, detail panels. As the window base CFECurWnd (what
// both share is TFECurBase's): view currency linking (the background and the control colours follow the
// currency), "View Stop Orders", the context menu (never with a Font item), help, records dropped or pasted,
// the window registry; besides the transaction frame of dialogs that send requests (DoTransaction).
//
// Differences from windows: an empty currency code changes nothing (windows take the base currency); an
// outermost dialog keeps its code in [ViewRate] under its settings key; Paste pastes text into the focused
// edit before it takes records. Dialogs keep no font of their own beyond font, for their subclasses.
// Outermost linked dialogs without a settings key share the [ViewRate] entry of the empty name.
// Only Create registers the drop target and the registry entry: a dialog run with DoModal has neither.
// Destroy the window before the object (DestroyWindow, or the parent's destruction): the base destroys it
// too when it goes, but by then a subclass's settings key no longer answers and nothing is kept.
class CFECurDlg : public TFECurBase<CFEDlg> {
public:
    explicit CFECurDlg(int flags, UINT templateId = 0, Window* parent = nullptr);
    ~CFECurDlg() override;

    // Modeless creation from the template; then the drop target (FE_DROPTARGET) and the registry entry.
    BOOL Create(UINT templateId, Window* parent = nullptr);

    // A linked dialog stores a new, non-empty code and its rate; false otherwise (an empty code changes
    // nothing).
    bool SetViewRate(const QString& code) override;

    // --- the operations of dialogs only, in slot order among the shared ones
    // The rate or the currency changed: a linked dialog redraws itself and its controls.
    virtual void RedrawDialog();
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

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void ShowViewRate() override;
    // The colour and the brush the controls are painted with.
    void SetBackColor(COLORREF color) override;

    void OnPaste();
    void OnUpdatePaste(CmdUI* ui);

    Brush m_backBrush;
    // A font for the subclasses' own use; released with the dialog.
    Font m_font;

private:
    // Set while the object itself destroys its window: its settings key is gone by then.
    bool m_bGoing = false;
};
