#pragma once

#include "toolkit/AcceptedDrops.h"
#include "toolkit/FETabDropTarget.h"

#include "platform/ui/Font.h"
#include "platform/ui/TabCtrl.h"

class CmdUI;
class RecordDataObject;

// The toolkit's tab control, the base of the main window's tab strips and of the minders: each tab item
// carries its page window (a toolkit window or dialog, owned by the subclass), the control shows one page
// at a time over its display area and resizes every page with itself, offers commands to the current page
// first, keeps its font in [Font] under its settings key ("CFETabCtrl", shared by every control that
// names no key of its own), and takes records dragged over a tab: the tab is selected and its page
// answers. A right click on the tabs shows no menu.
//
// It adds no pages itself, paints nothing beyond the tab control, and is not a drop client of its own
// (CanAcceptData and DropData serve Paste only). A tab's page must have its window when the tab is added.
// Destroy the window before the object (DestroyWindow, or the parent's destruction): the base destroys it
// too when it goes, but by then a subclass's settings key no longer answers.
class CFETabCtrl : public TabCtrl {
public:
    // Hands drags to the control's DragOverTab and DropOnCurrentTab.
    class CFETabDropTarget : public ::CFETabDropTarget {
    public:
        explicit CFETabDropTarget(CFETabCtrl& owner);
        DROPEFFECT OnDragOver(QWidget* window, DataObject* data, DWORD keyState, POINT point) override;
        BOOL OnDrop(QWidget* window, DataObject* data, DROPEFFECT effect, POINT point) override;

    private:
        friend class CFETabCtrl;
        CFETabCtrl& m_owner;
    };

    CFETabCtrl();
    ~CFETabCtrl() override;

    // The tab control's creation; then the drop target, at every creation.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using TabCtrl::Create;

    // Appends (index -1) or inserts a tab whose item carries the page, and places the page over the display
    // area; the tab's index, -1 on failure.
    int InsertPage(int index, const QString& caption, Window* page);
    // The page a tab carries while its window exists; null otherwise.
    Window* GetPage(int index) const;
    Window* GetCurrentPage() const { return GetPage(GetCurSel()); }
    int GetHelpContext() const { return m_helpContext; }

    // --- the toolkit's operations, in slot order
    // Shows the page of the tab, hides every other page and gives the shown page the focus.
    virtual void ShowTab(int index);
    // Makes the tab current, then ShowTab.
    virtual void SelectTab(int index);
    // The control's item in the new-window menu: 0xFFFF none, 40015 a separator.
    virtual UINT GetNewWindowCommand();
    virtual QString GetNewWindowText();
    // A drag over the control (client coordinates): a tab other than the current one under the point is
    // selected; the current page's drop client answers (none: no effect).
    virtual DROPEFFECT DragOverTab(DataObject* data, DWORD keyState, int x, int y);
    // The drop goes to the current page's drop client; FALSE without one.
    virtual BOOL DropOnCurrentTab(DataObject* data, DROPEFFECT effect, int x, int y);
    virtual bool AcceptsMultiRows();
    virtual const AcceptedDrop* GetAcceptedDrops();
    // data null: the clipboard.
    virtual BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y);
    virtual int DropData(const RecordDataObject* data, DROPEFFECT effect, int x, int y);
    virtual int OnDataDropped(class CDataDriver* records, int x, int y);
    virtual QString QuerySettingsKey();
    virtual LOGFONT* GetLogFont();

    // Commands go to the current page first, then to the control's own handlers.
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(Window* window, POINT point) override;
    BOOL OnHelpInfo(HELPINFO* info) override;

    LRESULT OnSetHelpContext(WPARAM wParam, LPARAM lParam);
    LRESULT OnBuildContextMenu(WPARAM wParam, LPARAM lParam);
    void OnPaste();
    void OnUpdatePaste(CmdUI* ui);

    CFETabDropTarget m_dropTarget;
    int m_helpContext = 0;  // -1: the help contents
    Font m_font;
    LOGFONT m_logFont;

private:
    // The page of the current tab when it is a toolkit dialog.
    class CFECurDlg* CurrentDialogPage() const;
};
