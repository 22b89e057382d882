#pragma once

#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <vector>

class DataExchange;
class QEventLoop;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// Dialog template styles.
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;

// The class library's dialog: made from a dialog template (each control a Qt widget of its class,
// placed by its rectangle in dialog units scaled by the dialog's font), modal with a nested loop that
// keeps posts flowing, or modeless. Enter presses the default button (or the focused push button),
// Escape cancels, Tab moves through the tab stops. Data exchange: DoDataExchange with the DDX_/DDV_
// routines; a failed validation keeps the dialog open with the focus on the offending control.
class Dialog : public Window {
public:
    explicit Dialog(UINT templateId = 0, Window* parent = nullptr);
    ~Dialog() override;

    // Runs the dialog modally; returns the EndDialog code, or -1 when it could not be created.
    virtual intptr_t DoModal();
    // Modeless creation from a registered template.
    BOOL Create(UINT templateId, Window* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, Window* parent = nullptr);
    // DoModal then runs this template instead of a registered one.
    void InitModalIndirect(const DialogTemplate& dialogTemplate) { m_indirect = dialogTemplate; }
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Tab order and the default button.
    Window* GetNextDlgTabItem(Window* control, BOOL previous = FALSE) const;
    Window* GetNextDlgGroupItem(Window* control, BOOL previous = FALSE) const;
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(Window* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    // Controls by id.
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    int GetDlgItemText(int id, QString& text) const;
    void SetDlgItemInt(int id, int value, BOOL isSigned = TRUE);
    int GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Dialog units to pixels with this dialog's font.
    void MapDialogRect(RECT* rect) const;
    static RECT MapDialogRect(const RECT& dialogUnits, const QFont& font);

    bool IsModalDialog() const override { return m_modal; }
    BOOL PreTranslateMessage(MSG* msg) override;
    // A page of a property sheet, whose keys the sheet takes.
    virtual bool IsPropertyPage() const { return false; }

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate;
    Window* m_pParentWnd;

protected:
    virtual void DoDataExchange(DataExchange* dx);
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    void OnClose() override;

private:
    BOOL CreateFromTemplate(const DialogTemplate& dialogTemplate, Window* parent);
    void AskHook();

    std::vector<std::unique_ptr<Window>> m_templateControls;
    std::optional<DialogTemplate> m_indirect;
    QEventLoop* m_loop = nullptr;
    int m_nModalResult = -1;
    bool m_modal = false;
    bool m_ended = false;
    UINT m_defId = 0;
};
