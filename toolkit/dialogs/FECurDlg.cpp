#include "toolkit/dialogs/FECurDlg.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

const QString kViewRateSection = QStringLiteral("ViewRate");

// Plain text pastes into an edit, and into an editable combo box: its edit has no window of its own
// here, so the caret in it is the combo's focus.
bool TakesPastedText(const Window& control)
{
    const QString& type = control.GetClassName();
    if (type.contains(QLatin1String("Edit"), Qt::CaseInsensitive))
        return true;
    const DWORD kind = control.GetStyle() & 0x3;
    return type.contains(QLatin1String("ComboBox"), Qt::CaseInsensitive) && (kind == CBS_SIMPLE || kind == CBS_DROPDOWN);
}

}  // namespace

CFECurDlg::CFECurDlg(int flags, UINT templateId, Window* parent) : TFECurBase(flags, templateId, parent)
{
    MapCommand(ID_EDIT_PASTE, &CFECurDlg::OnPaste);
    MapUpdateCommand(ID_EDIT_PASTE, &CFECurDlg::OnUpdatePaste);
}

CFECurDlg::~CFECurDlg()
{
    // Destroyed here, while the toolkit's handlers still have their dialog.
    m_bGoing = true;
    if (GetSafeHwnd())
        DestroyWindow();
    UnregisterCreated();
}

BOOL CFECurDlg::Create(UINT templateId, Window* parent)
{
    if (!CFEDlg::Create(templateId, parent))
        return FALSE;
    RegisterCreated();
    return TRUE;
}

bool CFECurDlg::SetViewRate(const QString& code)
{
    if (!IsLinked() || code.isEmpty() || code == m_rate.currency)
        return false;
    m_rate.currency = code;
    m_rate.invalid = 1;
    m_rate.Lookup();
    SetBackColor(GetKeyColor(code));
    return true;
}

void CFECurDlg::SetBackColor(COLORREF color)
{
    TFECurBase::SetBackColor(color);
    m_backBrush.CreateSolidBrush(color);
}

// --- the operations of dialogs

void CFECurDlg::RedrawDialog()
{
    if (IsLinked())
        RedrawWithDescendants(*this);
}

void CFECurDlg::ShowViewRate()
{
    RedrawDialog();
}

void CFECurDlg::OnBackgroundClick(int) {}

BOOL CFECurDlg::ComposeRequest(int, MsgRecord*, LarnixMsg*, BOOL*)
{
    return TRUE;
}

BOOL CFECurDlg::OnReply(MsgRecord*, LarnixMsg*, int sent)
{
    return sent;
}

void CFECurDlg::OnTransactionFailed() {}

// --- messages

int CFECurDlg::OnCreate(CREATESTRUCT* cs)
{
    if (CFEDlg::OnCreate(cs) == -1)
        return -1;
    // An outermost dialog starts with its stored currency (a dialog without a key shares the entry of the
    // empty name), the others with their parent's. A parent without a code yet gives none: the empty code
    // changes nothing, and the parent is not handed the base currency.
    QString code;
    if (IsOutermostToolkitWindow(*this)) {
        code = ReadProfileString(kViewRateSection, QuerySettingsKey());
        if (code.isEmpty())
            code = GetBaseCurrencyCode();
    } else {
        code = ParentViewRate(*this).value_or(GetBaseCurrencyCode());
    }
    SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code));
    SetBackColor(IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor);
    return 0;
}

void CFECurDlg::OnDestroy()
{
    // Dialogs without a key share the entry of the empty name: one that takes no part in the linking has
    // no code to keep there, and would erase the linked ones'.
    const QString key = QuerySettingsKey();
    if (!m_bGoing && IsOutermostToolkitWindow(*this) && (IsLinked() || !key.isEmpty()))
        GetProfileWriter().WriteProfileString(kViewRateSection, key, m_rate.currency);
    m_backBrush.DeleteObject();
    CFEDlg::OnDestroy();
}

const Brush* CFECurDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX)
        return CFEDlg::OnCtlColor(dc, control, ctlColor);
    if (ctlColor == CTLCOLOR_STATIC)
        dc->SetBkMode(TRANSPARENT);
    return m_backBrush.IsValid() ? &m_backBrush : nullptr;
}

void CFECurDlg::OnLButtonDown(UINT, POINT)
{
    SetFocus();
    OnBackgroundClick(0);
}

// --- commands

void CFECurDlg::OnPaste()
{
    // Text goes into the focused control; records, when there are acceptable ones, into the dialog.
    if (Window* focus = FocusedControl(); focus && focus != this)
        focus->SendMessage(WM_PASTE);
    if (CanAcceptData(nullptr, 0, 0, 0))
        DropData(nullptr, DROPEFFECT_COPY, 0, 0);
}

void CFECurDlg::OnUpdatePaste(CmdUI* ui)
{
    if (CanAcceptData(nullptr, 0, 0, 0)) {
        ui->Enable(TRUE);
        return;
    }
    const Window* focus = FocusedControl();
    ui->Enable(focus && focus != this && IsClipboardFormatAvailable(CF_UNICODETEXT) && TakesPastedText(*focus));
}
