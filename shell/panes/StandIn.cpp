/*
 * Answers the toolkit's questions for placeholder windows and dialogs from a StandInPage and shows
 * one line naming what is missing. The shared template carries the answers for both toolkit bases.
 * The window paints the line itself, while the dialog puts it in a static control of a template
 * that is registered in code. Dropped records are only summarised in m_drops.
 */
#include "shell/panes/StandIn.h"

#include "toolkit/localisation/Localization.h"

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

QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString NewWindowText(const StandInPage& standIn)
{
    return standIn.newWindowTextId ? MakeLocalizedString(standIn.newWindowTextId) : Text(standIn.newWindowText);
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

QString StandInText(const QString& caption, const StandInPage& standIn)
{
    QString what = Text(standIn.missing);
    // The caption is only a fallback: nothing in missing and a caption of "News" give "News is not
    // built yet", and with both empty the sentence goes without a name.
    if (what.isEmpty())
        what = caption;
    if (what.isEmpty())
        return QStringLiteral("Not built yet");
    return QStringLiteral("%1 is not built yet").arg(what);
}

// The count accumulates while table and rows describe the latest drop only. A null record set
// still counts and resets them to an empty name and 0.
void StandInDrops::Take(const CDataDriver* records)
{
    ++count;
    table = records ? records->TableName() : QString();
    rows = records ? records->GetRowCount() : 0;
}

void ShowStandInBox(Window* owner, const QString& caption, const StandInPage& standIn)
{
    ShowMessageBox(owner, StandInText(caption, standIn), QString(), MB_OK | MB_ICONINFORMATION);
}

template <class Base>
void TStandIn<Base>::GetMinSize(SIZE* size)
{
    *size = m_standIn.minSize;
}

template <class Base>
UINT TStandIn<Base>::GetNewWindowCommand()
{
    return m_standIn.newWindowCommand;
}

template <class Base>
QString TStandIn<Base>::GetNewWindowText()
{
    return NewWindowText(m_standIn);
}

template <class Base>
const AcceptedDrop* TStandIn<Base>::GetAcceptedDrops()
{
    return m_standIn.drops;
}

template <class Base>
int TStandIn<Base>::OnDataDropped(CDataDriver* records, int, int)
{
    m_drops.Take(records);
    return 1;
}

template <class Base>
QString TStandIn<Base>::QuerySettingsKey()
{
    return Text(m_standIn.settingsKey);
}

// The header declares both as extern templates, so the member definitions above have to be
// instantiated here; a third Base would need its own line.
template class TStandIn<CFECurWnd>;
template class TStandIn<CFECurDlg>;

CStandInWnd::CStandInWnd(const StandInPage& standIn, int flags) : TStandIn(standIn, flags) {}

CStandInWnd::~CStandInWnd()
{
    // Destroyed here rather than left to the base destructor, so that virtual calls made meanwhile
    // still reach this class's overrides.
    if (GetSafeHwnd())
        DestroyWindow();
}

int CStandInWnd::OnCreate(CREATESTRUCT* cs)
{
    m_nHelpContext = m_standIn.helpContext;
    return CFECurWnd::OnCreate(cs);
}

QString CStandInWnd::GetText() const
{
    return StandInText(GetWindowText(), m_standIn);
}

int CStandInWnd::GetTextWidth() const
{
    Dc measure;
    ::Font font;
    font.CreateFontIndirect(m_logFont);
    measure.SelectObject(font);
    return measure.GetTextExtent(GetText()).cx + 2 * kTextMargin;
}

BOOL CStandInWnd::PaintWindow()
{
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
    // DT_NOPREFIX keeps an ampersand in a name visible, and DT_VCENTER takes effect only together
    // with DT_SINGLELINE.
    dc.DrawText(GetText(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    return TRUE;
}

CStandInDlg::CStandInDlg(const StandInPage& standIn, int flags) : TStandIn(standIn, flags, kTemplateId) {}

BOOL CStandInDlg::Create(Window* parent, const QString& caption)
{
    // The template must be registered and the caption stored before the base creates the dialog,
    // since OnInitDialog fills the text control from m_caption.
    RegisterStandInTemplate();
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
    // A height of 60 puts the 20-pixel line at 60 / 2 - 10 = 20. A width of 8 or less is used
    // without the margins, so subtracting them can't make it negative.
    if (Window* text = GetDlgItem(kTextId))
        text->MoveWindow(4, cy / 2 - 10, cx > 8 ? cx - 8 : cx, 20);
}

QString CStandInDlg::GetText() const
{
    return StandInText(m_caption, m_standIn);
}
