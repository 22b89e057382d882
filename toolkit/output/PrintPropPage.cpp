/*
 * Edits the [Print] settings in a property page. The members are filled from the profile when the
 * page is made, DoDataExchange moves them to and from the controls, and OnApply writes them back.
 * User changes reach the members at once through OnControlChanged, OnBrowse or OnFont, each of
 * which marks the page modified. m_bShowing is set while the page fills its own controls, so that
 * their change notices are ignored.
 */
#include "toolkit/output/PrintPropPage.h"

#include "toolkit/output/PrintSettings.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr int kSeparatorLimit = 1;

}  // namespace

CPrintPropPage::CPrintPropPage()
    : COpPropPage(IDD_PRINTPAGE), m_strFileName(ReadPrintFileName()), m_strSeparator(ReadPrintSeparator()),
      m_bFile(ReadPrintInt(QStringLiteral("File"), 0)), m_bHardcopy(ReadPrintInt(QStringLiteral("Hardcopy"), 1))
{
    MapControl(EN_CHANGE, IDC_FILENAME, &CPrintPropPage::OnControlChanged);
    MapControl(EN_CHANGE, IDC_SEPARATOR, &CPrintPropPage::OnControlChanged);
    MapControl(BN_CLICKED, IDC_HARDCOPY, &CPrintPropPage::OnControlChanged);
    MapControl(BN_CLICKED, IDC_FILE, &CPrintPropPage::OnControlChanged);
    MapControl(BN_CLICKED, IDC_BROWSE, &CPrintPropPage::OnBrowse);
    MapControl(BN_CLICKED, IDC_FONT, &CPrintPropPage::OnFont);
}

BOOL CPrintPropPage::OnInitDialog()
{
    // Filling the edit controls can raise EN_CHANGE, which would otherwise mark an untouched page
    // as modified.
    m_bShowing = true;
    COpPropPage::OnInitDialog();
    m_bShowing = false;
    SendDlgItemMessage(IDC_SEPARATOR, EM_LIMITTEXT, kSeparatorLimit);
    return TRUE;
}

void CPrintPropPage::DoDataExchange(DataExchange* dx)
{
    COpPropPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_HARDCOPY, m_bHardcopy);
    DDX_Check(dx, IDC_FILE, m_bFile);
    DDX_Text(dx, IDC_FILENAME, m_strFileName);
    DDX_Text(dx, IDC_SEPARATOR, m_strSeparator);
    // The font labels are output only: the font changes through OnFont, so nothing is read back
    // from them.
    if (!dx->m_bSaveAndValidate) {
        SetDlgItemText(IDC_FONTNAME, FaceName(m_logFont));
        SetDlgItemText(IDC_FONTSIZE, QString::number(m_logFont.lfHeight / 10));
    }
}

BOOL CPrintPropPage::OnApply()
{
    if (!m_bModified)
        return TRUE;
    m_logFont.Save();
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileString(PRINT_SECTION, QStringLiteral("Filename"), m_strFileName);
    // A separator of one blank is written as three characters: quote, blank, quote.
    writer.WriteProfileString(PRINT_SECTION, QStringLiteral("Separator"),
                              QLatin1Char('"') + m_strSeparator + QLatin1Char('"'));
    writer.WriteProfileInt(PRINT_SECTION, QStringLiteral("File"), m_bFile);
    writer.WriteProfileInt(PRINT_SECTION, QStringLiteral("Hardcopy"), m_bHardcopy);
    ClearModified();
    return TRUE;
}

void CPrintPropPage::OnControlChanged()
{
    if (m_bShowing)
        return;
    // Copies the controls into the members now, because OnApply writes the members without asking
    // the controls.
    UpdateData(TRUE);
    MarkModified();
}

void CPrintPropPage::OnBrowse()
{
    FileDialog dialog(true, {}, m_strFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, {}, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    m_strFileName = dialog.GetPathName();
    ShowValues();
    MarkModified();
}

void CPrintPropPage::OnFont()
{
    // The dialog starts from the font's cell height on the screen; it answers the size in points.
    LOGFONT start = m_logFont;
    // Tenths of a point become pixels: 100 (10 points) gives 1000 / 72 = 13. The product is taken
    // in long long because a height near INT_MAX would overflow an int.
    start.lfHeight = static_cast<int>(static_cast<long long>(m_logFont.lfHeight) * 10 / 72);
    FontDialog dialog(&start, CF_SCREENFONTS | CF_SCALABLEONLY | CF_INITTOLOGFONTSTRUCT, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    // Bound to the LOGFONT base, so the dialog fills the font fields and m_strSection keeps its
    // section.
    LOGFONT& chosen = m_logFont;
    dialog.GetCurrentFont(&chosen);
    // Replaces the dialog's height with the size in tenths of a point, the unit that Save and the
    // size label divide by ten.
    m_logFont.lfHeight = dialog.GetSize();
    ShowValues();
    MarkModified();
}

void CPrintPropPage::ShowValues()
{
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
}
