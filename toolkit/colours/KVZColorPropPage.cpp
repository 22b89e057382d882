/*
 * Edits a colour table in place from three controls: a list of window kinds, a list of the chosen
 * kind's colours and a combo box of schemes. The selection handlers turn the selected rows into
 * m_strFolder and m_nColor, and the editing handlers look the folder up from those instead of
 * holding a pointer to it. An edit ends in Changed, whose two flags decide what OnApply and
 * OnReset do. The controls must be attached in OnInitDialog before the fill methods run, and
 * m_saved must be filled before the first edit.
 */
#include "toolkit/colours/KVZColorPropPage.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QDir>
#include <QFile>

namespace {

const QString kDefault = QString::fromUtf16(CKVZColorPropPage::kDefaultScheme);

void EnableItem(Window& page, int id, BOOL on)
{
    if (Window* control = page.GetDlgItem(id))
        control->EnableWindow(on);
}

void TellEveryWindow()
{
    Window* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
        main->SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged, 0, TRUE);
}

}  // namespace

// Without an argument the application's table is used. That pointer may be null as well, so the
// methods that use m_pTable test it first.
CKVZColorPropPage::CKVZColorPropPage(CColorTable* table)
    : COpPropPage(IDD_OPTIONS_COLORS), m_pTable(table ? table : g_pAppColorTable)
{
    if (m_pTable)
        m_saved = m_pTable->m_CurrentFolders;
    MapControl(LBN_SELCHANGE, IDC_COLORS_WINDOWS, &CKVZColorPropPage::OnWindowSelChange);
    MapControl(LBN_SELCHANGE, IDC_COLORS_ITEMS, &CKVZColorPropPage::OnItemSelChange);
    MapControl(LBN_DBLCLK, IDC_COLORS_ITEMS, &CKVZColorPropPage::OnColor);
    MapControl(BN_CLICKED, IDC_COLORS_COLOR, &CKVZColorPropPage::OnColor);
    MapControl(BN_CLICKED, IDC_COLORS_RESET, &CKVZColorPropPage::OnResetKind);
    MapControl(BN_CLICKED, IDC_COLORS_SAVEAS, &CKVZColorPropPage::OnSaveAs);
    MapControl(BN_CLICKED, IDC_COLORS_DELETE, &CKVZColorPropPage::OnDelete);
    // Refilled at each drop-down, so scheme files that came or went since the last one are
    // noticed.
    MapControl(CBN_DROPDOWN, IDC_COLORS_SCHEME, &CKVZColorPropPage::FillSchemeList);
    MapControl(CBN_SELCHANGE, IDC_COLORS_SCHEME, &CKVZColorPropPage::OnSchemeSelChange);
}

// Returned by reference so that the colour dialog works on this one array and the choices last
// until its next use. The sixteen entries start as white, on the first call.
std::array<COLORREF, 16>& CKVZColorPropPage::CustomColors()
{
    static std::array<COLORREF, 16> colors = [] {
        std::array<COLORREF, 16> white;
        white.fill(0x00FFFFFF);
        return white;
    }();
    return colors;
}

// Shared by the scheme list, the name proposed in OnSaveAs and OnDelete: a name refused here is
// neither listed from the directory nor deleted.
bool CKVZColorPropPage::IsUserScheme(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String("<Current>") && name != kDefault &&
           name.compare(QLatin1String("USER.ini"), Qt::CaseInsensitive) != 0;
}

QString CKVZColorPropPage::ProfileDirectory()
{
    const QString path = GetProfileWriter().Path();
    // The later of the two separators counts, as a path may mix them: "C:/a\b.ini" has them at 2
    // and 4 and gives "C:/a\".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return slash < 0 ? QStringLiteral("./") : path.left(slash + 1);
}

BOOL CKVZColorPropPage::OnInitDialog()
{
    COpPropPage::OnInitDialog();
    // The three members must be attached first, because FillWindowList and FillSchemeList reach
    // the controls through them.
    m_windows.SubclassDlgItem(IDC_COLORS_WINDOWS, this);
    m_colors.SubclassDlgItem(IDC_COLORS_ITEMS, this);
    m_schemes.SubclassDlgItem(IDC_COLORS_SCHEME, this);
    FillWindowList();
    const QFont listFont = CFECurWnd::CListFont().ToQFont(DeviceDpiY(nullptr));
    for (Window* control : GetChildren())
        control->SetFont(listFont, FALSE);
    FillSchemeList();
    return TRUE;
}

// The lookup is repeated at each call because a reset, a scheme change or a cancel replaces the
// folder objects, which would leave a stored pointer dangling. A name the table does not hold ends
// in null.
CColorTable::CColorsFolder* CKVZColorPropPage::SelectedFolder() const
{
    if (!m_pTable || m_strFolder.isEmpty())
        return nullptr;
    return m_pTable->FindColorsFolder(FindFolderIdByName(m_strFolder, *m_pTable));
}

// Rows are translated through their item data, so the result does not depend on the order in which
// the lists show them. m_nColor is an index into the folder's m_Colors, not a colour id.
void CKVZColorPropPage::ReadSelection()
{
    const int window = m_windows.GetCurSel();
    const auto at = window < 0 ? m_folderNames.end() : m_folderNames.find(static_cast<int>(m_windows.GetItemData(window)));
    m_strFolder = at == m_folderNames.end() ? QString() : at->second;
    const int colour = m_colors.GetCurSel();
    m_nColor = colour < 0 ? -1 : static_cast<int>(m_colors.GetItemData(colour));
}

void CKVZColorPropPage::FillWindowList()
{
    m_windows.ResetContent();
    m_colors.ResetContent();
    m_folderNames.clear();
    if (!m_pTable)
        return;
    for (std::size_t i = 0; i < m_pTable->m_CurrentFolders.Size(); ++i) {
        const CColorTable::CColorsFolder& folder = m_pTable->m_CurrentFolders[i];
        m_folderNames[static_cast<int>(i)] = folder.m_strName;
        // A kind without a display name (the currency folder without a language file) shows its own name.
        const QString shown = folder.m_strDisplayName.isEmpty() ? folder.m_strName : folder.m_strDisplayName;
        // The index i is stored with the row as the key into m_folderNames, since the shown text
        // may be the display name while lookups need the internal one.
        m_windows.SetItemData(m_windows.AddString(shown), i);
    }
    // After the refill no row is selected, so the two buttons that act on a selection stay
    // disabled until a handler enables them.
    m_nColor = -1;
    EnableItem(*this, IDC_COLORS_COLOR, FALSE);
    EnableItem(*this, IDC_COLORS_RESET, FALSE);
}

void CKVZColorPropPage::FillColorList()
{
    m_colors.ResetContent();
    if (const CColorTable::CColorsFolder* folder = SelectedFolder())
        for (std::size_t i = 0; i < folder->m_Colors.Size(); ++i)
            m_colors.SetItemData(m_colors.AddString(folder->m_Colors[i].m_strName), i);
    // ReadSelection ran while the list still held the previous kind's colours, so the index it
    // stored belongs to the old rows and is dropped here.
    m_nColor = -1;
    EnableItem(*this, IDC_COLORS_COLOR, FALSE);
}

COLORREF CKVZColorPropPage::SampleColor() const
{
    const CColorTable::CColorsFolder* folder = SelectedFolder();
    // The index is checked against the folder as it is now: with 7 colours, 0 to 6 are valid and 7
    // gives the button face.
    if (!folder || m_nColor < 0 || static_cast<std::size_t>(m_nColor) >= folder->m_Colors.Size())
        return GetSysColor(COLOR_BTNFACE);
    return folder->m_Colors[static_cast<std::size_t>(m_nColor)].m_crValue;
}

const Brush* CKVZColorPropPage::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    if (!control || control->GetDlgCtrlID() != IDC_COLORS_SAMPLE || ctlColor != CTLCOLOR_STATIC)
        return COpPropPage::OnCtlColor(dc, control, ctlColor);
    // The brush is rebuilt for each request because the selected colour may have changed. It is a
    // member because the caller uses the returned pointer after this method ends.
    m_sampleBrush.DeleteObject();
    m_sampleBrush.CreateSolidBrush(SampleColor());
    return &m_sampleBrush;
}

void CKVZColorPropPage::RepaintSample()
{
    if (Window* sample = GetDlgItem(IDC_COLORS_SAMPLE))
        sample->Invalidate();
}

// OnApply clears m_bColorsModified but leaves m_bChangedSinceOpen set, so a cancel after an apply
// still brings back the opening folders.
void CKVZColorPropPage::Changed()
{
    m_bColorsModified = 1;
    m_bChangedSinceOpen = true;
    MarkModified();
}

void CKVZColorPropPage::OnWindowSelChange()
{
    // The order matters: FillColorList needs the new m_strFolder, and RepaintSample should see the
    // index that FillColorList has reset.
    ReadSelection();
    FillColorList();
    RepaintSample();
    EnableItem(*this, IDC_COLORS_RESET, TRUE);
}

void CKVZColorPropPage::OnItemSelChange()
{
    ReadSelection();
    RepaintSample();
    EnableItem(*this, IDC_COLORS_COLOR, TRUE);
}

void CKVZColorPropPage::OnColor()
{
    CColorTable::CColorsFolder* folder = SelectedFolder();
    if (!folder || m_nColor < 0 || static_cast<std::size_t>(m_nColor) >= folder->m_Colors.Size())
        return;
    CColorTable::CColor& colour = folder->m_Colors[static_cast<std::size_t>(m_nColor)];
    ColorDialog dialog(colour.m_crValue, CC_RGBINIT | CC_FULLOPEN, GetWidget());
    dialog.SetCustomColors(&CustomColors());
    if (dialog.DoModal() != IDOK)
        return;
    // The reference points into the live table, so this assignment is the edit itself.
    colour.m_crValue = dialog.GetColor();
    RepaintSample();
    // The colours no longer match the scheme named in the box, so its selection is cleared.
    m_schemes.SetCurSel(-1);
    Changed();
}

void CKVZColorPropPage::OnResetKind()
{
    if (!m_pTable || m_strFolder.isEmpty())
        return;
    // m_nColor is kept, so the sample then shows the default of the colour that was selected.
    RestoreDefaultFolder(*m_pTable, FindFolderIdByName(m_strFolder, *m_pTable));
    RepaintSample();
    Changed();
}

void CKVZColorPropPage::LoadDefaultScheme(CColorTable& table)
{
    table.m_CurrentFolders.Clear();
    table.CreateFolders(table.m_CurrentFolders);
}

void CKVZColorPropPage::OnSchemeSelChange()
{
    const int selected = m_schemes.GetCurSel();
    const QString name = selected < 0 ? QString() : m_schemes.GetLBText(selected);
    if (name.isEmpty() || !m_pTable)
        return;
    if (name == kDefault) {
        LoadDefaultScheme(*m_pTable);
    } else {
        const QString path = ProfileDirectory() + name;
        // A path of more than 260 characters ends the handler before the table is touched or
        // marked as changed.
        if (path.size() > 260)
            return;
        // A scheme file changes just the colours it has keys for; the others keep their present
        // values.
        m_pTable->LoadAll(path);
    }
    m_nColor = -1;
    FillWindowList();
    RepaintSample();
    Changed();
}

void CKVZColorPropPage::FillSchemeList()
{
    const int selected = m_schemes.GetCurSel();
    // The text is kept rather than the row, because the refill can move it. If the name is gone,
    // the search at the end finds nothing and the box is left without a selection.
    const QString current = selected < 0 ? QString() : m_schemes.GetLBText(selected);
    m_schemes.ResetContent();
    m_schemes.AddString(kDefault);
    const QString dir = ProfileDirectory();
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (!IsUserScheme(file))
            continue;
        // An .ini file is offered as a scheme only if its colour section has at least one line.
        if (!GetPrivateProfileSectionLines(kColorTableSection, (dir + file).toStdString()).empty())
            m_schemes.AddString(file);
    }
    m_schemes.SetCurSel(m_schemes.FindStringExact(-1, current));
}

void CKVZColorPropPage::OnSaveAs()
{
    const int selected = m_schemes.GetCurSel();
    const QString current = selected < 0 ? QString() : m_schemes.GetLBText(selected);
    FileDialog dialog(false, QStringLiteral("ini"), IsUserScheme(current) ? current : QString(),
                      OFN_NOCHANGEDIR | OFN_CREATEPROMPT | OFN_NOREADONLYRETURN, QStringLiteral("Ini files (*.ini)|*.ini||"),
                      GetWidget());
    dialog.SetInitialDir(ProfileDirectory());
    if (dialog.DoModal() == IDOK && m_pTable && !SaveColorScheme(dialog.GetPathName(), *m_pTable)) {
        QString text = MakeLocalizedString(IDS_SCHEME_WRITE_FAILED);
        MessageBox(text.replace(QLatin1String("%s"), dialog.GetPathName()), {}, MB_OK | MB_ICONERROR);
    }
    // The refill follows a cancelled or failed save too, and picks up a new file when one was
    // written.
    FillSchemeList();
}

void CKVZColorPropPage::OnDelete()
{
    const int selected = m_schemes.GetCurSel();
    const QString current = selected < 0 ? QString() : m_schemes.GetLBText(selected);
    if (!IsUserScheme(current))
        return;
    const QString path = ProfileDirectory() + current;
    if (MessageBox(MakeLocalizedString(240) + u' ' + path + QStringLiteral(" ?"), {}, MB_ICONERROR | MB_YESNO) != IDYES)
        return;
    QFile::remove(path);
    // The directory is read again, so a file that could not be removed is still listed. The
    // colours in the table stay as they are.
    FillSchemeList();
}

BOOL CKVZColorPropPage::OnApply()
{
    if (!m_bColorsModified)
        return TRUE;
    // The windows can be told before the save because the edits are already in the live table.
    TellEveryWindow();
    if (m_pTable)
        m_pTable->SaveAll();
    m_bColorsModified = 0;
    ClearModified();
    return TRUE;
}

void CKVZColorPropPage::OnReset()
{
    // Cancel: the folders the sheet opened with, and the windows recoloured when anything had changed.
    if (m_pTable && m_bChangedSinceOpen) {
        // The assignment clones the folders, so m_saved stays a separate copy. It has to come
        // before the windows are told, or they would read the abandoned colours.
        m_pTable->m_CurrentFolders = m_saved;
        m_bChangedSinceOpen = false;
        m_bColorsModified = 0;
        TellEveryWindow();
    }
    COpPropPage::OnReset();
}
