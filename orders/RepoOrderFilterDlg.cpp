/*
 * Lets the user pick the instrument, listing or group of a repo order filter while working on a
 * private copy. DoModal copies the filter into m_edit, and OnInitDialog fills the combos and shows
 * the stored choice. ReadControls then runs DoDataExchange in its saving direction, which clears
 * the copy's section and rebuilds it from the checked radio button and the combo beside it. OnOK
 * is where the result goes back to the caller's filter.
 */
#include "orders/RepoOrderFilterDlg.h"

#include "orders/FilterChoice.h"

#include "orders/resources/RepoOrderSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "tables/ItemGroup.h"

namespace {

constexpr UINT kRepoFilterMoneyTitle = 397;   // "Set Filter for Money Repo"
constexpr UINT kRepoFilterSecurTitle = 398;   // "Set Filter for Securities Repo"
// The instrument list's column the group editor splits by.
constexpr int kRepoFilterGroupColumn = 10;

}  // namespace

// The comma expression registers the resources before the base class is given the dialog id. Both
// tables are declared ahead of the combos that take their addresses, so they are built before the
// combos and destroyed after them.
CRepoOrderFilterDlg::CRepoOrderFilterDlg(CRepoOrderFilter* filter, StreamRegistry& registry, Window* parent)
    : CLocalizedDialog((RegisterRepoOrderResources(), IDD_REPOORDERFILTER), parent),
      m_pFilter(filter),
      m_registry(registry),
      m_repoIssues(registry),
      m_listings(registry),
      m_instrumentCombo(&m_repoIssues, 0, 1),
      m_listingCombo(&m_listings, 0, 1)
{
    m_listings.Open(1);
    const bool money = !filter || filter->m_nKind == kRepoMoneyKind;
    LoadLocalizedString(money ? kRepoFilterMoneyTitle : kRepoFilterSecurTitle, m_strTitle);
    MapFocus(IDC_ROF_INSTRUMENT, IDC_ROF_INSTR);
    MapFocus(IDC_ROF_LISTING, IDC_ROF_LIST);
    MapFocus(IDC_ROF_ISSUEGROUP, IDC_ROF_GROUP);
    MapControl(CBN_SELENDOK, IDC_ROF_ISSUEGROUP, [this] { OnGroupChosen(); });
    MapControl(BN_CLICKED, IDC_ROF_GROUPS, [this] { OnGroups(); });
    MapCommand(ID_FAVORITES_INSTR, [this] { OnFavourites(); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9, [this](UINT id) { OnFavouriteKey(id); });
}

void CRepoOrderFilterDlg::MapFocus(UINT combo, int radio)
{
    // Entering a combo checks the radio button that belongs to it, so the mode read later follows
    // the combo the user last went into.
    MapControl(CBN_SETFOCUS, combo, [this, radio] { CheckRadioButton(IDC_ROF_ALL, IDC_ROF_GROUP, radio); });
}

intptr_t CRepoOrderFilterDlg::DoModal()
{
    // The copy is taken anew on each run, so edits left by a cancelled run do not come back.
    // Without a filter the dialog starts from the defaults.
    m_edit = m_pFilter ? *m_pFilter : CRepoOrderFilter();
    return CLocalizedDialog::DoModal();
}

BOOL CRepoOrderFilterDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_REPOORDERFILTER, this);
    SetWindowText(m_strTitle);
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    m_instrumentCombo.SubclassDlgItem(IDC_ROF_INSTRUMENT, this);
    m_groupCombo.SubclassDlgItem(IDC_ROF_ISSUEGROUP, this);
    m_listingCombo.SubclassDlgItem(IDC_ROF_LISTING, this);
    m_listingCombo.Refill();
    m_favourites.LoadFromImage(FavouritesHeartPicture());
    if (Window* button = GetDlgItem(ID_FAVORITES_INSTR))
        button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_favourites));
    // The names have to be in the combo before the stored group is looked up in it below.
    m_groupCombo.Refill(g_IssueGroup);
    CInstrumentSection& section = m_edit.m_instrument;
    switch (section.m_nMode) {
    case 1: ShowComboChoice(m_instrumentCombo, section.m_strStr); break;
    case 2: ShowComboChoice(m_listingCombo, section.m_strListingStr); break;
    case 3:
        SelectComboKey(section.m_strGroupStr, m_groupCombo);
        section.ExpandGroup();
        break;
    default: break;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CRepoOrderFilterDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    CInstrumentSection& section = m_edit.m_instrument;
    // Only the chosen mode's value survives a save.
    if (dx->m_bSaveAndValidate)
        m_edit.Reset();
    // The radio button is exchanged first because the switch depends on it: on a save the section
    // has just been cleared, and this line sets the mode that decides which combo is read.
    DDX_Radio(dx, IDC_ROF_ALL, section.m_nMode);
    switch (section.m_nMode) {
    case 1: DDX_DataKeyCombo(dx, IDC_ROF_INSTRUMENT, section.m_strStr); break;
    case 2: DDX_DataKeyCombo(dx, IDC_ROF_LISTING, section.m_strListingStr); break;
    case 3:
        DDX_CBString(dx, IDC_ROF_ISSUEGROUP, section.m_strGroupStr);
        if (dx->m_bSaveAndValidate)
            section.ExpandGroup();
        break;
    default: break;
    }
}

void CRepoOrderFilterDlg::OnOK()
{
    // A failed read keeps the dialog open and leaves the caller's filter untouched.
    if (!ReadControls())
        return;
    if (m_pFilter)
        StoreEditedFilter(*m_pFilter, m_edit, m_registry);
    EndDialog(IDOK);
}

BOOL CRepoOrderFilterDlg::PreTranslateMessage(MSG* msg)
{
    // Keyboard messages are offered to the accelerators first; one that is taken ends here and
    // does not reach the base class.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CLocalizedDialog::PreTranslateMessage(msg);
}

// Reading at once brings the chosen group's name and its expanded members into m_edit without
// waiting for OK.
void CRepoOrderFilterDlg::OnGroupChosen() { ReadControls(); }

void CRepoOrderFilterDlg::OnGroups()
{
    GroupManagerRequest request;
    request.parent = this;
    request.table = &m_repoIssues;
    request.groupColumn = kRepoFilterGroupColumn;
    request.groups = &g_IssueGroup;
    request.label = QStringLiteral("Repo");
    // The manager was handed g_IssueGroup itself, so after a true result the combo is filled again
    // from the same list.
    if (GetShellServices().RunGroupManager(request))
        m_groupCombo.Refill(g_IssueGroup);
}

void CRepoOrderFilterDlg::OnFavourites()
{
    PickFavouriteInstrument(*this, m_edit.m_instrument, m_instrumentCombo);
}

void CRepoOrderFilterDlg::OnFavouriteKey(UINT command)
{
    const QString name = GetShellServices().GetFavouriteInstrument(command);
    // Only an instrument the list offers is chosen.
    if (name.isEmpty() || FindComboKey(name, m_instrumentCombo) < 0)
        return;
    SelectComboKey(name, m_instrumentCombo);
    ReadControls();
}
