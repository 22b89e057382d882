/*
 * Provides placeholder windows, dialogs and message boxes that say which class is not built yet. A
 * StandInSpec drives them: it supplies the name, subsystem, minimum size, help context, menu
 * entry, accepted drops and settings key that the host asks for. The window paints its text
 * itself, while the dialog shows it in a static control from a template registered on demand.
 * Dropped records are only noted in a StandInDrops.
 */
#include "shell/StandIn.h"

#include "toolkit/Localization.h"

#include "tables/DataDriver.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinDefs.h"

namespace {

// A null pointer gives an empty string.
QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString NewWindowText(const StandInSpec& spec)
{
    // A text id of 0 means there is no localized text, and the literal in the spec is used.
    return spec.newWindowTextId ? MakeLocalizedString(spec.newWindowTextId) : Text(spec.newWindowText);
}

void RegisterStandInTemplate()
{
    if (Resources::FindDialog(CStandInDlg::kTemplateId))
        return;
    DialogTemplate t;
    t.id = CStandInDlg::kTemplateId;
    t.symbol = QStringLiteral("IDD_STANDIN");
    t.style = WS_CHILD | DS_CONTROL;
    t.rect = RECT{0, 0, 200, 40};
    t.items = {{CStandInDlg::kTextId, QStringLiteral("IDC_STANDIN_TEXT"), QStringLiteral("STATIC"), {},
                WS_CHILD | WS_VISIBLE | SS_CENTER, 0, RECT{4, 14, 196, 26}}};
    Resources::AddDialog(t);
}

}  // namespace

// With the caption "Calls", class CCallsHeaderWnd and subsystem 7 this gives "Calls — not built
// yet: CCallsHeaderWnd (subsystem 7)". An empty caption drops the dash too.
QString StandInText(const QString& caption, const StandInSpec& spec)
{
    const QString what = QStringLiteral("not built yet: %1 (subsystem %2)").arg(Text(spec.className)).arg(spec.subsystem);
    if (caption.isEmpty())
        return what;
    return caption + QStringLiteral(" \u2014 ") + what;
}

// The count adds up over all drops, while table and rows describe only the latest. A null driver
// still counts, but resets them to empty and 0.
void StandInDrops::Take(const CDataDriver* records)
{
    ++count;
    table = records ? records->TableName() : QString();
    rows = records ? records->GetRowCount() : 0;
}

void ShowStandInBox(Window* owner, const QString& caption, const StandInSpec& spec)
{
    ShowMessageBox(owner, StandInText(caption, spec), QString(), MB_OK | MB_ICONINFORMATION);
}

CStandInWnd::CStandInWnd(const StandInSpec& spec, int flags) : CFECurWnd(flags), m_spec(spec)
{
    m_nHelpContext = spec.helpContext;
}

CStandInWnd::~CStandInWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CStandInWnd::OnCreate(CREATESTRUCT* cs)
{
    // Sets the context again from the spec, undoing any change made between construction and
    // creation.
    m_nHelpContext = m_spec.helpContext;
    return CFECurWnd::OnCreate(cs);
}

QString CStandInWnd::GetText() const
{
    return StandInText(GetWindowText(), m_spec);
}

BOOL CStandInWnd::PaintWindow()
{
    // With nothing to repaint the message still counts as handled.
    if (GetPaintRegion().isEmpty())
        return TRUE;
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    RECT client = GetClientRect();
    dc.FillSolidRect(client, GetBackColor());
    ::Font font;
    font.CreateFontIndirect(m_logFont);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    // Vertical centring works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as
    // it is, and text too long for the window ends in an ellipsis.
    dc.DrawText(GetText(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    return TRUE;
}

// The pointer must not be null; it is written without a check.
void CStandInWnd::GetMinSize(SIZE* size)
{
    *size = m_spec.minSize;
}

UINT CStandInWnd::GetNewWindowCommand()
{
    return m_spec.newWindowCommand;
}

QString CStandInWnd::GetNewWindowText()
{
    return NewWindowText(m_spec);
}

const AcceptedDrop* CStandInWnd::GetAcceptedDrops()
{
    return m_spec.drops;
}

// Answers 1 for every drop and ignores the position.
int CStandInWnd::OnDataDropped(CDataDriver* records, int, int)
{
    m_drops.Take(records);
    return 1;
}

QString CStandInWnd::QuerySettingsKey()
{
    return Text(m_spec.settingsKey);
}

CStandInDlg::CStandInDlg(const StandInSpec& spec, int flags) : CFECurDlg(flags, kTemplateId), m_spec(spec)
{
    m_nHelpContext = spec.helpContext;
}

BOOL CStandInDlg::Create(Window* parent, const QString& caption)
{
    // The base Create looks the template up by its id, so it has to be registered by then.
    RegisterStandInTemplate();
    // Stored before the base call, because OnInitDialog reads the caption while the dialog is
    // being created.
    m_caption = caption;
    return CFECurDlg::Create(kTemplateId, parent);
}

BOOL CStandInDlg::OnInitDialog()
{
    const BOOL result = CFECurDlg::OnInitDialog();
    SetWindowText(m_caption);
    SetDlgItemText(kTextId, GetText());
    return result;
}

void CStandInDlg::OnSize(UINT type, int cx, int cy)
{
    CFECurDlg::OnSize(type, cx, cy);
    // Centres a strip 20 high: a height of 100 puts its top at 40. The width leaves 4 on each
    // side, unless the dialog is 8 wide or less, where subtracting would leave nothing. A size can
    // also arrive before the control exists.
    if (Window* text = GetDlgItem(kTextId))
        text->MoveWindow(4, cy / 2 - 10, cx > 8 ? cx - 8 : cx, 20);
}

QString CStandInDlg::GetText() const
{
    return StandInText(m_caption, m_spec);
}

void CStandInDlg::GetMinSize(SIZE* size)
{
    *size = m_spec.minSize;
}

UINT CStandInDlg::GetNewWindowCommand()
{
    return m_spec.newWindowCommand;
}

QString CStandInDlg::GetNewWindowText()
{
    return NewWindowText(m_spec);
}

const AcceptedDrop* CStandInDlg::GetAcceptedDrops()
{
    return m_spec.drops;
}

int CStandInDlg::OnDataDropped(CDataDriver* records, int, int)
{
    m_drops.Take(records);
    return 1;
}

QString CStandInDlg::QuerySettingsKey()
{
    return Text(m_spec.settingsKey);
}
