/*
 * Shows the limits between the user's firm and one or more other firms in both directions, and
 * sends the officer's edits firm by firm. Choosing a firm or a group leads to LoadPages, which
 * looks both directions up and fills the two pages. An edit on the "My Limits" page marks a flag
 * in its m_changed and enables Apply. Apply gathers the firms, lays the marked parts over each
 * firm's own value and sends the result; the flags stay marked until a run in which every send
 * succeeded.
 */
#include "assets/SetLimitsDlg.h"

#include "assets/LimitTransaction.h"
#include "assets/LimitsErrDlg.h"
#include "assets/resources/SetLimitsSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "tables/CurRate.h"
#include "tables/Firm.h"
#include "tables/ItemGroup.h"

#include <cstring>

namespace {

constexpr UINT kMyLimitsText = 475;
constexpr UINT kCounterpartyLimitsText = 476;
constexpr UINT kSetLimitsFirmsText = 477;
constexpr UINT kLimitsSucceededText = 478;
constexpr UINT kManyRecordsText = 479;
constexpr UINT kManyRecordsCaptionText = 480;
constexpr UINT kNoGroupText = 572;

// From this many firms on, the officer is asked before anything is sent.
constexpr std::size_t kConfirmFirms = 10;
constexpr int kFirmFullNameColumn = 4;

// Compares the amounts as numbers in the limit volume format, not as raw bytes.
bool AmountsEqual(const std::uint8_t* a, const std::uint8_t* b)
{
    return CompareBcd(a, kLimitVolumeFormat, b, kLimitVolumeFormat) == 0;
}

// Takes the volume of a default CLimitData as zero, the same value ReadAmount stores for an empty
// box.
bool IsZero(const std::uint8_t* amount)
{
    CLimitData empty;
    return AmountsEqual(amount, empty.total_vol);
}

QString AmountText(const std::uint8_t* amount)
{
    // Zero-filled, so the text is terminated even if the conversion writes nothing.
    char text[64] = {};
    BcdToTextA(text, amount, kLimitVolumeFormat);
    return QString::fromLatin1(text);
}

void ReadAmount(const QString& text, std::uint8_t* amount)
{
    // Empty text never reaches the converter. Text that fails to convert gets the default amount
    // as well, which overwrites whatever the failed call may have left in the buffer.
    if (text.isEmpty() || BcdFromTextA(amount, kLimitVolumeFormat, text.toLatin1().constData()) != kResultOk)
        std::memcpy(amount, CLimitData().total_vol, sizeof CLimitData().total_vol);
}

// The firm that grants the limit comes first and the one it is granted to second; swapping them
// reads the opposite direction. Find fills the key item itself, and its CLimitData part is
// returned as a copy. With no table or no row the result is a default value, so a caller can't
// tell a missing limit from an empty one.
CLimitData LookUpLimit(const QString& myFirm, const QString& contraFirm)
{
    CLimitItem key(myFirm, contraFirm);
    if (g_pAdminLimitDataObject && g_pAdminLimitDataObject->Find(key))
        return static_cast<const CLimitData&>(key);
    return CLimitData();
}

}  // namespace

bool CLimitChanges::Any() const
{
    return total || shares || sharesBid || sharesAsk || sharesDvp || bonds || repo || repoBid || repoAsk;
}

// Starts from the firm's value and overwrites only what is marked. If a firm has total 100 and
// shares 50, the page shows total 200 and only total is marked, the result is total 200 and shares
// 50. An unlimited flag travels with its volume because the two form one choice, while each
// permission has a mark of its own, so a new shares amount leaves the firm's bid, ask and DVP
// alone.
CLimitData MergeLimitChanges(const CLimitData& firmValue, const CLimitData& pageValue, const CLimitChanges& changes)
{
    CLimitData v = firmValue;
    // The size of total_vol is used for every volume, so all of them must have the same length.
    // The lambda needs no capture, since v stands only inside sizeof and is not evaluated.
    const auto amount = [](std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, sizeof v.total_vol); };
    if (changes.total) {
        v.total_unlimited = pageValue.total_unlimited;
        amount(v.total_vol, pageValue.total_vol);
    }
    if (changes.shares) {
        v.shs_unlimited = pageValue.shs_unlimited;
        amount(v.shs_vol, pageValue.shs_vol);
    }
    if (changes.sharesBid)
        v.shs_bid = pageValue.shs_bid;
    if (changes.sharesAsk)
        v.shs_ask = pageValue.shs_ask;
    if (changes.sharesDvp)
        v.shs_dvp = pageValue.shs_dvp;
    if (changes.bonds) {
        v.bon_unlimited = pageValue.bon_unlimited;
        amount(v.bon_vol, pageValue.bon_vol);
    }
    if (changes.repo) {
        v.repo_unlimited = pageValue.repo_unlimited;
        amount(v.repo_vol, pageValue.repo_vol);
    }
    if (changes.repoBid)
        v.repo_bid = pageValue.repo_bid;
    if (changes.repoAsk)
        v.repo_ask = pageValue.repo_ask;
    return v;
}

// --- the page

// One shown group of the page: its controls and where its value lies.
struct CSetLimitsPage1::Part {
    // The two radios are passed to CheckRadioButton as the ends of a range, so no other radio
    // button's ID may lie between them.
    UINT unlimited;
    UINT limited;
    UINT amount;
    UINT currency;
    // The label shown in place of the group when the firms differ on the read-only page.
    UINT different;
    // Runs parallel to flags: ShowRecords reads the flag at the index of each check, so both lists
    // need the same length and order.
    std::vector<UINT> checks;
    // Marks the radio choice and the amount together; the checks are marked through flags of their
    // own.
    bool CLimitChanges::*changed;
    std::uint8_t CLimitData::*unlimitedFlag;
    std::uint8_t (CLimitData::*volume)[13];
    std::vector<std::uint8_t CLimitData::*> flags;

    // One difference makes the whole part differ: two firms with the same shares amount but
    // another bid permission count as different, and neither value is shown.
    bool Equal(const CLimitData& a, const CLimitData& b) const
    {
        if (a.*unlimitedFlag != b.*unlimitedFlag || !AmountsEqual(a.*volume, b.*volume))
            return false;
        for (auto flag : flags)
            if (a.*flag != b.*flag)
                return false;
        return true;
    }
};

// Built once on first use and never changed, so references to its elements stay valid for as long
// as the handlers need them. The repo group has no entry, which is why the code handles its
// controls separately wherever it touches them.
const std::vector<CSetLimitsPage1::Part>& CSetLimitsPage1::Parts()
{
    static const std::vector<Part> parts = {
        {IDC_SL_TOTAL_UNLIMITED, IDC_SL_TOTAL_LIMITED, IDC_SL_TOTAL_VOL, IDC_SL_TOTAL_CURRENCY, IDC_SL_TOTAL_DIFFERENT,
         {}, &CLimitChanges::total, &CLimitData::total_unlimited, &CLimitData::total_vol, {}},
        {IDC_SL_SHS_UNLIMITED, IDC_SL_SHS_LIMITED, IDC_SL_SHS_VOL, IDC_SL_SHS_CURRENCY, IDC_SL_SHS_DIFFERENT,
         {IDC_SL_SHS_BID, IDC_SL_SHS_ASK, IDC_SL_SHS_DVP}, &CLimitChanges::shares, &CLimitData::shs_unlimited,
         &CLimitData::shs_vol, {&CLimitData::shs_bid, &CLimitData::shs_ask, &CLimitData::shs_dvp}},
        {IDC_SL_BON_UNLIMITED, IDC_SL_BON_LIMITED, IDC_SL_BON_VOL, IDC_SL_BON_CURRENCY, IDC_SL_BON_DIFFERENT,
         {}, &CLimitChanges::bonds, &CLimitData::bon_unlimited, &CLimitData::bon_vol, {}},
    };
    return parts;
}

CSetLimitsPage1::CSetLimitsPage1()
    : CLocalizedDialog(IDD_SET_LIMITS_PAGE), m_total(kLimitVolumeFormat), m_shares(kLimitVolumeFormat),
      m_bonds(kLimitVolumeFormat), m_repo(kLimitVolumeFormat)
{
    // The handlers hold the Part by reference; this works only because Parts() returns the one
    // static vector and not a copy.
    for (const Part& part : Parts()) {
        MapCommand(part.unlimited, [this, &part] { OnRadio(part); });
        MapCommand(part.limited, [this, &part] { OnRadio(part); });
        MapControl(EN_CHANGE, part.amount, [this, &part] { OnAmount(part); });
    }
    MapControl(EN_CHANGE, IDC_SL_REPO_VOL, [this] {
        if (!m_bShowing) {
            m_changed.repo = true;
            Changed();
        }
    });
    // Each permission marks only itself, so ticking Bid sends nothing new for Ask, DVP or the
    // amount.
    MapCommand(IDC_SL_SHS_BID, [this] { OnCheck(IDC_SL_SHS_BID, &CLimitChanges::sharesBid); });
    MapCommand(IDC_SL_SHS_ASK, [this] { OnCheck(IDC_SL_SHS_ASK, &CLimitChanges::sharesAsk); });
    MapCommand(IDC_SL_SHS_DVP, [this] { OnCheck(IDC_SL_SHS_DVP, &CLimitChanges::sharesDvp); });
    MapCommand(IDC_SL_REPO_BID, [this] { OnCheck(IDC_SL_REPO_BID, &CLimitChanges::repoBid); });
    MapCommand(IDC_SL_REPO_ASK, [this] { OnCheck(IDC_SL_REPO_ASK, &CLimitChanges::repoAsk); });
}

// The window must exist before it can be moved. The rectangle is in the client coordinates of the
// parent.
BOOL CSetLimitsPage1::Create(Window* parent, const RECT& rect)
{
    if (!Dialog::Create(IDD_SET_LIMITS_PAGE, parent))
        return FALSE;
    MoveWindow(rect);
    return TRUE;
}

BOOL CSetLimitsPage1::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_SET_LIMITS_PAGE, this);
    // Setting up the edits and radios can raise change notifications; the flag keeps them from
    // being marked as edits.
    m_bShowing = true;
    m_total.SubclassDlgItem(IDC_SL_TOTAL_VOL, this);
    m_shares.SubclassDlgItem(IDC_SL_SHS_VOL, this);
    m_bonds.SubclassDlgItem(IDC_SL_BON_VOL, this);
    m_repo.SubclassDlgItem(IDC_SL_REPO_VOL, this);
    for (CBcdEdit* edit : {&m_total, &m_shares, &m_bonds, &m_repo})
        edit->SetDigitLimits(13, 2);
    const QString currency = GetBaseCurrencyCode();
    for (UINT id : {IDC_SL_TOTAL_CURRENCY, IDC_SL_SHS_CURRENCY, IDC_SL_BON_CURRENCY, IDC_SL_REPO_CURRENCY})
        SetDlgItemText(static_cast<int>(id), currency);
    for (const Part& part : Parts())
        CheckRadioButton(static_cast<int>(part.unlimited), static_cast<int>(part.limited), static_cast<int>(part.limited));
    CheckRadioButton(IDC_SL_REPO_UNLIMITED, IDC_SL_REPO_LIMITED, IDC_SL_REPO_LIMITED);
    m_bShowing = false;
    // The dialog sets the mode before the window exists, when only the number can be stored.
    // Repeating the call here applies it to the controls.
    SetMode(m_mode);
    return TRUE;
}

// Any ID other than the three listed gets the repo box.
CBcdEdit& CSetLimitsPage1::AmountEdit(UINT id)
{
    switch (id) {
    case IDC_SL_TOTAL_VOL:
        return m_total;
    case IDC_SL_SHS_VOL:
        return m_shares;
    case IDC_SL_BON_VOL:
        return m_bonds;
    default:
        return m_repo;
    }
}

void CSetLimitsPage1::SetMode(int mode)
{
    m_mode = mode;
    if (!GetSafeHwnd())
        return;
    for (const Part& part : Parts())
        LayOut(part, false);
}

// The group's controls shown (enabled on the editable page) or, when it differs on the read-only page,
// "Different Settings" in their place.
void CSetLimitsPage1::LayOut(const Part& part, bool different)
{
    std::vector<UINT> controls{part.unlimited, part.limited, part.amount, part.currency};
    controls.insert(controls.end(), part.checks.begin(), part.checks.end());
    // On the editable page a differing part keeps its controls, since the officer may want to give
    // all the firms one common value.
    const bool hide = different && m_mode == 1;
    for (UINT id : controls)
        if (Window* control = GetDlgItem(static_cast<int>(id))) {
            control->ShowWindow(hide ? SW_HIDE : SW_SHOW);
            control->EnableWindow(m_mode == 0);
        }
    if (Window* label = GetDlgItem(static_cast<int>(part.different))) {
        label->ShowWindow(hide ? SW_SHOW : SW_HIDE);
        label->EnableWindow(FALSE);
    }
    // Has to come last: the loop has just enabled the amount box along with the rest of the group,
    // and this disables it again when "unlimited" is chosen. For the same reason callers set the
    // radios before calling LayOut.
    EnableAmount(part);
}

void CSetLimitsPage1::EnableAmount(const Part& part)
{
    if (Window* edit = GetDlgItem(static_cast<int>(part.amount)))
        edit->EnableWindow(m_mode == 0 && IsDlgButtonChecked(static_cast<int>(part.limited)) == BST_CHECKED);
}

// With no values the page keeps what it showed before. m_bShowing is raised while the controls are
// filled, so the notifications this causes mark nothing.
void CSetLimitsPage1::ShowRecords(const std::vector<CLimitData>& values, bool readOnly)
{
    if (values.empty() || !GetSafeHwnd())
        return;
    m_bShowing = true;
    // A single empty value leaves the amount boxes blank instead of writing a zero amount into
    // them. OnClearLimits uses this path to blank the page.
    if (values.size() == 1 && values[0].IsEmpty()) {
        for (const Part& part : Parts()) {
            CheckRadioButton(static_cast<int>(part.unlimited), static_cast<int>(part.limited),
                             static_cast<int>(part.limited));
            AmountEdit(part.amount).SetWindowText(QString());
            for (UINT id : part.checks)
                CheckDlgButton(static_cast<int>(id), BST_UNCHECKED);
            LayOut(part, false);
        }
        CheckRadioButton(IDC_SL_REPO_UNLIMITED, IDC_SL_REPO_LIMITED, IDC_SL_REPO_LIMITED);
        m_repo.SetWindowText(QString());
        CheckDlgButton(IDC_SL_REPO_BID, BST_UNCHECKED);
        CheckDlgButton(IDC_SL_REPO_ASK, BST_UNCHECKED);
        // Needed on this early return too; left raised, the flag would make the page ignore every
        // later edit.
        m_bShowing = false;
        return;
    }
    const CLimitData& first = values.front();
    for (const Part& part : Parts()) {
        bool different = false;
        // Comparing each value with the first is enough. For amounts 100, 100 and 50 the third
        // comparison fails and the part is different; a single value is compared with itself and
        // never is.
        for (const CLimitData& value : values)
            different = different || !part.Equal(first, value);
        // When the firms differ, the first one's "unlimited" must not appear as if it held for
        // all, so "limited" is chosen.
        const bool unlimited = first.*part.unlimitedFlag != 0 && !different;
        CheckRadioButton(static_cast<int>(part.unlimited), static_cast<int>(part.limited),
                         static_cast<int>(unlimited ? part.unlimited : part.limited));
        // Blanked first, so a differing part doesn't keep the amount of the firms shown earlier.
        AmountEdit(part.amount).SetWindowText(QString());
        if (!different)
            AmountEdit(part.amount).SetValue(AmountText(first.*part.volume));
        for (std::size_t i = 0; i < part.checks.size(); ++i)
            CheckDlgButton(static_cast<int>(part.checks[i]),
                           different ? BST_INDETERMINATE : (first.*part.flags[i] ? BST_CHECKED : BST_UNCHECKED));
        LayOut(part, different && readOnly);
    }
    m_bShowing = false;
}

// Reads every control, changed or not, including the hidden repo ones; MergeLimitChanges later
// drops what isn't marked. An undetermined check reads as 1, but it is used only if that
// permission is marked.
CLimitData CSetLimitsPage1::ReadRecord() const
{
    CLimitData v;
    const auto radio = [this](UINT unlimited) -> std::uint8_t {
        return IsDlgButtonChecked(static_cast<int>(unlimited)) == BST_CHECKED ? 1 : 0;
    };
    const auto check = [this](UINT id) -> std::uint8_t { return IsDlgButtonChecked(static_cast<int>(id)) != BST_UNCHECKED; };
    v.total_unlimited = radio(IDC_SL_TOTAL_UNLIMITED);
    ReadAmount(m_total.GetValue(), v.total_vol);
    v.shs_unlimited = radio(IDC_SL_SHS_UNLIMITED);
    ReadAmount(m_shares.GetValue(), v.shs_vol);
    v.shs_bid = check(IDC_SL_SHS_BID);
    v.shs_ask = check(IDC_SL_SHS_ASK);
    v.shs_dvp = check(IDC_SL_SHS_DVP);
    v.bon_unlimited = radio(IDC_SL_BON_UNLIMITED);
    ReadAmount(m_bonds.GetValue(), v.bon_vol);
    v.repo_unlimited = radio(IDC_SL_REPO_UNLIMITED);
    ReadAmount(m_repo.GetValue(), v.repo_vol);
    v.repo_bid = check(IDC_SL_REPO_BID);
    v.repo_ask = check(IDC_SL_REPO_ASK);
    return v;
}

void CSetLimitsPage1::OnRadio(const Part& part)
{
    if (m_bShowing || m_mode != 0)
        return;
    // Choosing "unlimited" locks the amount box and "limited" opens it again. The text stays in
    // the box, so switching back brings the same amount.
    EnableAmount(part);
    m_changed.*part.changed = true;
    Changed();
}

void CSetLimitsPage1::OnAmount(const Part& part)
{
    if (m_bShowing || m_mode != 0)
        return;
    m_changed.*part.changed = true;
    Changed();
}

// Off turns on; on and undetermined turn off.
void CSetLimitsPage1::OnCheck(UINT id, bool CLimitChanges::*flag)
{
    if (m_bShowing || m_mode != 0)
        return;
    const int id_ = static_cast<int>(id);
    // The state is set by hand, so these boxes must not toggle themselves as well: an automatic
    // one would already have changed by now and be turned back. From undetermined, the first click
    // gives off and the second gives on.
    CheckDlgButton(id_, IsDlgButtonChecked(id_) == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
    m_changed.*flag = true;
    Changed();
}

void CSetLimitsPage1::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

// Enter and Escape on a page act as on the dialog.
void CSetLimitsPage1::OnOK()
{
    // Posted and not called directly, so the page's own handler has returned before the dialog
    // starts to close. The base handler isn't called, so the page doesn't end by itself.
    if (Window* parent = GetParent())
        parent->PostMessage(WM_COMMAND, IDOK, 0);
}

void CSetLimitsPage1::OnCancel()
{
    if (Window* parent = GetParent())
        parent->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// --- the dialog

CSetLimitsDlg81::CSetLimitsDlg81(Window* parent)
    : CLocalizedDialog(IDD_SET_LIMITS, parent ? parent : AfxGetMainWnd()),
      m_firmCombo(g_pParticipantsDataObject, 0, kFirmFullNameColumn)
{
    m_firmCombo.SetAnyItem(false);
    MapControl(CBN_SELCHANGE, IDC_SL_FIRM, [this] { OnFirmChanged(); });
    MapControl(CBN_DROPDOWN, IDC_SL_FIRM, [this] { OnFirmDropDown(); });
    MapControl(CBN_DROPDOWN, IDC_SL_GROUP, [this] { OnGroupDropDown(); });
    MapControl(CBN_SELCHANGE, IDC_SL_GROUP, [this] { OnGroupChanged(); });
    MapCommand(IDC_SL_EDIT_GROUPS, [this] { OnEditGroups(); });
    MapCommand(IDC_SL_APPLY, [this] { OnApply(); });
    MapCommand(IDC_SL_CLEAR, [this] { OnClearLimits(); });
    MapNotify(TCN_SELCHANGE, IDC_SL_TABS, [this](NMHDR*, LRESULT*) { OnTabChanged(); });
    // Only the editable page reports changes; the counterparty page runs in mode 1, where the
    // handlers of its parts and checks return early.
    m_myPage.m_onChanged = [this] { EnableApply(true); };
}

CSetLimitsDlg81::~CSetLimitsDlg81() = default;

BOOL CSetLimitsDlg81::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_SET_LIMITS, this);
    EnableApply(false);
    m_firmCombo.SubclassDlgItem(IDC_SL_FIRM, this);
    m_groupCombo.SubclassDlgItem(IDC_SL_GROUP, this);
    m_tabs.SubclassDlgItem(IDC_SL_TABS, this);
    m_tabs.InsertItem(0, MakeLocalizedString(kMyLimitsText));
    m_tabs.InsertItem(1, MakeLocalizedString(kCounterpartyLimitsText));
    CheckRadioButton(IDC_SL_BY_FIRM, IDC_SL_BY_GROUP, IDC_SL_BY_FIRM);

    // Finds the area below the tab headers, so the tabs must be inserted first. The pages are
    // children of the dialog and not of the tab control, hence the detour through screen
    // coordinates from one client area to the other.
    RECT area = m_tabs.GetClientRect();
    m_tabs.AdjustRect(FALSE, &area);
    m_tabs.ClientToScreen(&area);
    ScreenToClient(&area);
    area.left += 1;
    area.right -= 5;
    area.bottom -= 2;
    // Set before Create, because OnInitDialog of the page lays its controls out by the mode.
    m_myPage.SetMode(0);
    m_counterpartyPage.SetMode(1);
    m_myPage.Create(this, area);
    m_counterpartyPage.Create(this, area);
    m_myPage.ShowWindow(SW_SHOW);
    m_counterpartyPage.ShowWindow(SW_HIDE);

    if (m_selected.size() == 1) {
        // A firm the combo doesn't list leaves it without a selection; its limits are still loaded
        // further down.
        if (m_firmCombo.FindStringExact(-1, m_selected[0]) >= 0) {
            m_firmCombo.SetCurSel(m_firmCombo.FindStringExact(-1, m_selected[0]));
            OnFirmChanged();
        }
    } else if (m_selected.size() > 1) {
        // With several firms given by the opener, the choosers are locked so that the pages keep
        // showing the firms Apply will send to.
        for (UINT id : {IDC_SL_FIRM, IDC_SL_GROUP, IDC_SL_BY_FIRM, IDC_SL_BY_GROUP, IDC_SL_EDIT_GROUPS})
            if (Window* control = GetDlgItem(static_cast<int>(id)))
                control->EnableWindow(FALSE);
    }
    if (!m_selected.empty())
        LoadPages(m_selected);
    return TRUE;
}

void CSetLimitsDlg81::EnableApply(bool enable)
{
    if (Window* apply = GetDlgItem(IDC_SL_APPLY))
        apply->EnableWindow(enable);
}

// Empty when nothing is selected; the item text is trimmed so that it can serve as a key for the
// tables.
QString CSetLimitsDlg81::ChosenFirm() const
{
    const int index = m_firmCombo.GetCurSel();
    return index < 0 ? QString() : m_firmCombo.GetLBText(index).trimmed();
}

void CSetLimitsDlg81::LoadPages(const std::vector<QString>& firms)
{
    // Must be set first, as both loaders walk this list. Each pushes one value per firm, so the
    // value at an index belongs to the firm at the same index, and MyLimitsFor relies on that.
    m_loadedFirms = firms;
    LoadCounterpartyLimits();
    LoadMyLimits();
}

void CSetLimitsDlg81::LoadCounterpartyLimits()
{
    const QString myFirm = GetLoginFirstName();
    m_counterpartyLimits.clear();
    // The other firm is the grantor here, so it is the first part of the key.
    for (const QString& firm : m_loadedFirms)
        m_counterpartyLimits.push_back(LookUpLimit(firm, myFirm));
    m_counterpartyPage.ShowRecords(m_counterpartyLimits, true);
}

void CSetLimitsDlg81::LoadMyLimits()
{
    const QString myFirm = GetLoginFirstName();
    m_myLimits.clear();
    // The user's firm is the grantor here, the reverse of the counterparty lookup.
    for (const QString& firm : m_loadedFirms)
        m_myLimits.push_back(LookUpLimit(myFirm, firm));
    m_myPage.ShowRecords(m_myLimits, false);
}

// The loaded value wins over the table, so the parts the officer left alone go out as they were
// when the page was filled, even if the table has been updated since. The table serves firms the
// pages weren't loaded for.
CLimitData CSetLimitsDlg81::MyLimitsFor(const QString& firm) const
{
    for (std::size_t i = 0; i < m_loadedFirms.size() && i < m_myLimits.size(); ++i)
        if (m_loadedFirms[i] == firm)
            return m_myLimits[i];
    return LookUpLimit(GetLoginFirstName(), firm);
}

void CSetLimitsDlg81::OnFirmChanged()
{
    const QString firm = ChosenFirm();
    // Stays empty when the table has no such firm, which clears the name of the firm chosen
    // before; the limits are loaded all the same.
    QString fullName;
    CParticipantItem item(firm);
    if (!firm.isEmpty() && g_pParticipantsDataObject && g_pParticipantsDataObject->Find(item))
        fullName = QLatin1Char(' ') + item.full_name;
    SetDlgItemText(IDC_SL_FIRM_NAME, fullName);
    if (!firm.isEmpty())
        LoadPages({firm});
}

void CSetLimitsDlg81::OnFirmDropDown()
{
    // Opening the list is enough to switch the mode: Apply reads these radios to decide between
    // the firm and the group.
    CheckRadioButton(IDC_SL_BY_FIRM, IDC_SL_BY_GROUP, IDC_SL_BY_FIRM);
}

void CSetLimitsDlg81::OnGroupDropDown()
{
    CheckRadioButton(IDC_SL_BY_FIRM, IDC_SL_BY_GROUP, IDC_SL_BY_GROUP);
    // Refilled at each opening, so the list shows the groups as they are now.
    RefillGroups();
}

// An empty first item, then the "FirmGroup" names in list order, each with its index; the text shown
// before stays chosen.
void CSetLimitsDlg81::RefillGroups()
{
    // Has to be read before ResetContent, which drops both the items and the selection.
    const QString shown = m_groupCombo.GetCurSel() >= 0 ? m_groupCombo.GetLBText(m_groupCombo.GetCurSel()) : QString();
    m_groupCombo.ResetContent();
    m_groupCombo.AddString(QString());
    for (std::size_t i = 0; i < g_FirmGroup.size(); ++i) {
        const int index = m_groupCombo.AddString(g_FirmGroup[i].name);
        // The position in the box is not the position in g_FirmGroup: the blank item comes first,
        // so group 0 sits at item 1 or later. The stored index leads back to the group.
        m_groupCombo.SetItemData(index, i);
    }
    // If nothing was chosen or the group has gone, the result is -1 and the box ends up with no
    // selection.
    const int again = shown.isEmpty() ? -1 : m_groupCombo.FindStringExact(-1, shown);
    m_groupCombo.SetCurSel(again);
}

bool CSetLimitsDlg81::ChosenGroupMembers(std::vector<QString>& members) const
{
    const int index = m_groupCombo.GetCurSel();
    // -1 means no selection and 0 is the blank item.
    if (index <= 0)
        return false;
    const std::size_t group = m_groupCombo.GetItemData(index);
    // g_FirmGroup may have changed since the box was filled. If the group at index 2 was removed
    // and another moved into its place, the index is still in range but the name no longer
    // matches, and the choice is refused.
    if (group >= g_FirmGroup.size() || g_FirmGroup[group].name != m_groupCombo.GetLBText(index))
        return false;
    const CItemGroup& g = g_FirmGroup[group];
    members.clear();
    // Kind 1 carries a list of members, while in kind 0 the name itself is the one member. For any
    // other kind the list comes back empty and the result is still true.
    if (g.kind == 1)
        members = g.members;
    else if (g.kind == 0)
        members.push_back(g.name);
    return true;
}

void CSetLimitsDlg81::OnGroupChanged()
{
    std::vector<QString> members;
    if (!ChosenGroupMembers(members)) {
        // Only the member text is cleared here; the pages keep the limits loaded last.
        SetDlgItemText(IDC_SL_GROUP_MEMBERS, QString());
        return;
    }
    QString text;
    for (const QString& member : members)
        text += QLatin1Char(' ') + member;
    SetDlgItemText(IDC_SL_GROUP_MEMBERS, text);
    LoadPages(members);
}

void CSetLimitsDlg81::OnEditGroups()
{
    GroupManagerRequest request;
    request.parent = this;
    request.table = g_pParticipantsDataObject;
    request.descriptionColumn = kFirmFullNameColumn;
    request.groups = &g_FirmGroup;
    request.label = MakeLocalizedString(kSetLimitsFirmsText);
    // The manager gets a pointer to g_FirmGroup itself, so the indices stored in the combo may be
    // stale afterwards. The box is refilled first, and only then are the chosen group's members
    // and limits loaded again.
    GetShellServices().RunGroupManager(request);
    RefillGroups();
    OnGroupChanged();
}

// Only visibility changes. Both pages stay filled, so edits survive a switch of tabs.
void CSetLimitsDlg81::OnTabChanged()
{
    const bool mine = m_tabs.GetCurSel() == 0;
    m_myPage.ShowWindow(mine ? SW_SHOW : SW_HIDE);
    m_counterpartyPage.ShowWindow(mine ? SW_HIDE : SW_SHOW);
}

bool CSetLimitsDlg81::ConfirmManyRecords()
{
    return ShowMessageBox(this, MakeLocalizedString(kManyRecordsText), MakeLocalizedString(kManyRecordsCaptionText),
                          MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

bool CSetLimitsDlg81::ApplyPageToFirm(const QString& firm)
{
    // The page's values and marks are the same for every firm; only the base differs, which lets
    // one edit go to many firms without levelling their other limits.
    const CLimitData value = MergeLimitChanges(MyLimitsFor(firm), m_myPage.ReadRecord(), m_myPage.m_changed);
    return SendLimitChange(value, firm);
}

// Stopped means that nothing was sent, for lack of a change or a group. Closed means that the
// officer declined the question about many firms. Done means that the sending loop ran, even if
// some sends failed.
CSetLimitsDlg81::ApplyEnd CSetLimitsDlg81::Apply()
{
    if (!m_myPage.m_changed.Any())
        return ApplyEnd::Stopped;
    const bool byGroup = IsDlgButtonChecked(IDC_SL_BY_GROUP) == BST_CHECKED;
    DeleteLimitsErr();

    std::vector<QString> firms;
    // Two or more firms from the opener take precedence over the choosers, which are disabled
    // then. A single one goes through the firm combo, where the officer may have picked another
    // since.
    if (m_selected.size() >= 2) {
        firms = m_selected;
    } else if (!byGroup) {
        const QString firm = ChosenFirm();
        if (!firm.isEmpty())
            firms.push_back(firm);
    } else {
        if (m_groupCombo.GetCurSel() <= 0) {
            LocalizedMessageBox(kNoGroupText, MB_OK | MB_ICONWARNING);
            return ApplyEnd::Stopped;
        }
        ChosenGroupMembers(firms);
    }
    // Nine firms are sent without a question, ten bring it up. Cancelling sends nothing and makes
    // OnApply close the dialog.
    if (firms.size() >= kConfirmFirms && !ConfirmManyRecords())
        return ApplyEnd::Closed;

    bool ok = true;
    {
        WaitCursor wait;
        for (const QString& firm : firms)
            ok = ApplyPageToFirm(firm) && ok;
    }
    // Returns before the marks are reset, so after a failure the edits remain marked and can be
    // applied again.
    if (!ok) {
        CLimitsErrDlg(this).DoModal();
        return ApplyEnd::Done;
    }
    ShowMessageBox(this, MakeLocalizedString(kLimitsSucceededText), MakeLocalizedString(kAppTitleStringId),
                   MB_OK | MB_ICONINFORMATION);
    m_myPage.m_changed = CLimitChanges{};
    EnableApply(false);
    return ApplyEnd::Done;
}

void CSetLimitsDlg81::OnApply()
{
    // Done and Stopped keep the dialog open for further work.
    if (Apply() == ApplyEnd::Closed)
        EndDialog(IDOK);
}

void CSetLimitsDlg81::OnOK()
{
    // The result is not looked at, since the dialog closes either way. With nothing marked, Apply
    // returns at once and OK only closes.
    Apply();
    EndDialog(IDOK);
}

// Empties the shown values and sends nothing; each part that held something for a firm is marked changed,
// so Apply clears it for every firm. The repo part, never shown, stays as each firm has it.
void CSetLimitsDlg81::OnClearLimits()
{
    // Gathered over all loaded firms: if one has only a total of 100 and another only the bid
    // permission, both total and sharesBid are marked. This reads m_myLimits and not the controls,
    // because a differing part shows no amount there.
    CLimitChanges cleared;
    for (const CLimitData& v : m_myLimits) {
        cleared.total = cleared.total || v.total_unlimited || !IsZero(v.total_vol);
        cleared.shares = cleared.shares || v.shs_unlimited || !IsZero(v.shs_vol);
        cleared.sharesBid = cleared.sharesBid || v.shs_bid;
        cleared.sharesAsk = cleared.sharesAsk || v.shs_ask;
        cleared.sharesDvp = cleared.sharesDvp || v.shs_dvp;
        cleared.bonds = cleared.bonds || v.bon_unlimited || !IsZero(v.bon_vol);
    }
    // The loaded values stay the base of each firm's send: the marked parts are replaced by the page's
    // empty ones, the rest (repo) is kept.
    m_myPage.ShowRecords({CLimitData()}, false);
    CLimitChanges& changed = m_myPage.m_changed;
    // Added to the marks already there, so a part the officer edited before clearing stays marked
    // even if no firm held anything in it.
    changed.total = changed.total || cleared.total;
    changed.shares = changed.shares || cleared.shares;
    changed.sharesBid = changed.sharesBid || cleared.sharesBid;
    changed.sharesAsk = changed.sharesAsk || cleared.sharesAsk;
    changed.sharesDvp = changed.sharesDvp || cleared.sharesDvp;
    changed.bonds = changed.bonds || cleared.bonds;
    // When the firms held nothing and no edit was pending, there is nothing to send and Apply is
    // left as it was.
    if (changed.Any())
        EnableApply(true);
}
