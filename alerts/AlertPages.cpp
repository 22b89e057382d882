/*
 * Shows the conditions of one alert rule, with a page for each kind of rule, and edits the record
 * that the sheet passed in. A page's constructor binds its selections and handlers, OnInitDialog
 * attaches and fills the control objects, and DoDataExchange moves values between controls and
 * record in both directions. Word and tape edits on the news page bypass that exchange and change
 * the record at once. Instrument and firm choices are left to CAlertSelection, built by two shared
 * helpers and initialised after the base OnInitDialog. The manager may be null, which drops the
 * live lists and prices, but the record must exist.
 */
#include "alerts/AlertPages.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/AlertManager.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "tables/ItemGroup.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include <QStringList>

namespace {

constexpr CAlertSelectionControls kPriceChangeIssue{IDC_AP_ONE_ISSUE, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP,
                                                    IDC_AP_ISSUE_NAME, IDC_AP_ISSUE_GROUP_TEXT};
// Zero marks a control the page does not have: pages using this set take one instrument and offer
// no group.
constexpr CAlertSelectionControls kSingleIssue{0, IDC_AP_ISSUE, 0, IDC_AP_ISSUE_NAME, 0};
constexpr CAlertSelectionControls kIssueChoice{IDC_AP_ONE_ISSUE, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_NAME,
                                               IDC_AP_ISSUE_CONTENT};
constexpr CAlertSelectionControls kFirmChoice{IDC_AP_ONE_FIRM, IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_NAME,
                                              IDC_AP_FIRM_CONTENT};

// The levels' edits: 16 digits, at most 11 before the point and 5 after.
constexpr int kLevelFraction = 5;
constexpr int kLevelDigits = 16;

// The reference kinds' names in combo order (Last Trade .. Current Ask).
constexpr UINT kFirstReferenceText = 6211;
// A combo index is also the stored m_nRefKind, so text ids, combo entries and stored numbers must
// keep the same order.
constexpr int kReferenceKinds = 7;

// Without a manager the selection gets null for both the group sources and the live instruments.
// The rule is dereferenced unconditionally, so it must not be null.
CAlertSelection IssueSelection(PropertyPage& page, CAlertRecord* rule, CAlertManager* manager,
                               const CAlertSelectionControls& controls)
{
    return CAlertSelection(page, rule->m_Issue, manager ? &manager->IssueSources() : nullptr, &g_IssueGroup,
                           manager ? &manager->GetEngine().Issues() : nullptr, MakeLocalizedString(kIssueLabelText),
                           controls);
}

CAlertSelection FirmSelection(PropertyPage& page, CAlertRecord* rule, CAlertManager* manager)
{
    return CAlertSelection(page, rule->m_Firm, manager ? &manager->FirmSources() : nullptr, &g_FirmGroup,
                           manager ? &manager->GetEngine().Firms() : nullptr, MakeLocalizedString(kFirmLabelText),
                           kFirmChoice);
}

// A single item from now on when the page offers no "none".
void NoNone(CItemGroup& selection)
{
    // Kind 2 is "none" and becomes 0, a single item; kinds 0 and 1 (a group) pass through
    // unchanged.
    if (selection.kind > 1)
        selection.kind = 0;
}

void LimitLevel(CBcdEdit& edit)
{
    edit.SetPrecision(kLevelFraction, kLevelDigits, true);
}

// The members A and B give "A B"; an empty vector gives an empty string.
QString JoinWithBlanks(const std::vector<QString>& members)
{
    QStringList list;
    for (const QString& member : members)
        list << member;
    return list.join(QLatin1Char(' '));
}

}  // namespace

CAlertConditionPage::CAlertConditionPage(UINT templateId, CAlertRecord* rule, CAlertManager* manager)
    : PropertyPage(templateId), m_pRule(rule), m_pManager(manager)
{
    // The base constructor runs before the members of the derived pages are built, so the
    // resources are registered before those members load their label texts and pictures.
    RegisterAlertManagerResources();
}

// The handlers hold the choice by reference, so it must live as long as the page's handler map.
// Callers pass members of the same page.
void CAlertConditionPage::MapChoice(CAlertSelection& choice, int item, int group, int manage)
{
    MapControl(CBN_SELCHANGE, item, [&choice] { choice.OnItemChanged(); });
    if (group)
        MapControl(CBN_SELCHANGE, group, [&choice] { choice.OnGroupChanged(); });
    if (manage)
        MapCommand(manage, [&choice] { choice.OnGroupManager(); });
}

// ---- Price change

CAlertPagePriceChange::CAlertPagePriceChange(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_PRICE_CHANGE, rule, manager),
      m_issue(IssueSelection(*this, rule, manager, kPriceChangeIssue))
{
    MapChoice(m_issue, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_GROUPS);
}

BOOL CAlertPagePriceChange::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_PRICE_CHANGE, this);
    // A stored "none" is turned into a single item before the selection is initialised, because
    // this page has no such choice.
    NoNone(m_pRule->m_Issue);
    m_issue.Initialise();
    return TRUE;
}

void CAlertPagePriceChange::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    m_issue.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
    ExchangeAlertPriceTypes(dx, *m_pRule);
}

// ---- Target price

CAlertPageTargetPrice::CAlertPageTargetPrice(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_TARGET_PRICE, rule, manager),
      m_issue(IssueSelection(*this, rule, manager, kSingleIssue)),
      m_rise(kBcdPrice),
      m_drop(kBcdPrice)
{
    // MapChoice is not used here because a new instrument must also refresh the price currency,
    // which OnIssueChanged does after informing the selection.
    MapControl(CBN_SELCHANGE, IDC_AP_ISSUE, [this] { OnIssueChanged(); });
}

BOOL CAlertPageTargetPrice::OnInitDialog()
{
    // DoDataExchange reaches the levels through these two objects and not by control id, so they
    // need their windows before any exchange takes place.
    m_rise.SubclassDlgItem(IDC_AP_RISE, this);
    m_drop.SubclassDlgItem(IDC_AP_DROP, this);
    PropertyPage::OnInitDialog();
    m_issue.Initialise();
    LocalizePropertyPage(IDD_ALERT_PAGE_TARGET_PRICE, this);
    // The currency is looked up by the selection's item text, so this has to follow
    // m_issue.Initialise().
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
    LimitLevel(m_rise);
    LimitLevel(m_drop);
    return TRUE;
}

void CAlertPageTargetPrice::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    DDX_ConvertString(m_rise, dx, m_pRule->m_Rise.m_strValue);
    DDX_ConvertString(m_drop, dx, m_pRule->m_Drop.m_strValue);
    // A target is an absolute price with no reference. The reset has no direction check, so
    // loading the page clears a leftover kind as well as saving it: a 4 becomes 0 either way.
    m_pRule->m_Rise.m_nRefKind = 0;
    m_pRule->m_Drop.m_nRefKind = 0;
    m_issue.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
    ExchangeAlertPriceTypes(dx, *m_pRule);
}

void CAlertPageTargetPrice::OnIssueChanged()
{
    // The selection handles the change first, so that the item text read below belongs to the new
    // instrument.
    m_issue.OnItemChanged();
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
}

// ---- News

CAlertPageNews::CAlertPageNews(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_NEWS, rule, manager),
      m_issue(IssueSelection(*this, rule, manager, kIssueChoice)),
      m_firm(FirmSelection(*this, rule, manager))
{
    // An empty name means "none" on this page, whatever kind the record held. A new rule therefore
    // opens with neither an instrument nor a firm chosen, and a nameless group is reset in the
    // same way.
    if (rule->m_Issue.name.isEmpty())
        rule->m_Issue.kind = 2;
    if (rule->m_Firm.name.isEmpty())
        rule->m_Firm.kind = 2;
    MapChoice(m_issue, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_GROUPS);
    MapChoice(m_firm, IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_GROUPS);
    MapCommand(IDC_AP_WORD_ADD, [this] { OnAddWord(); });
    MapCommand(IDC_AP_WORD_REMOVE, [this] { OnRemoveWords(); });
    MapCommand(IDC_AP_TAPES_EDIT, [this] { OnTapes(); });
}

BOOL CAlertPageNews::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_NEWS, this);
    m_issue.Initialise();
    m_firm.Initialise();
    // Entry i of the list and m_Words[i] must stay the same word, because OnRemoveWords deletes
    // from both by one index. The list therefore has to keep the order of insertion.
    m_words.SubclassDlgItem(IDC_AP_WORDS, this);
    for (const QString& word : m_pRule->m_Words)
        m_words.AddString(word);
    ShowTapes();
    return TRUE;
}

// Words and tapes are absent here since their handlers have already written them to the record.
void CAlertPageNews::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    m_issue.Exchange(dx);
    m_firm.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule, false);
}

void CAlertPageNews::OnAddWord()
{
    const QString word = GetDlgItemText(IDC_AP_WORD);
    if (word.isEmpty())
        return;
    // The word is stored as typed, without trimming or a check for duplicates, so adding it twice
    // gives two entries that are removed separately.
    m_pRule->m_Words.push_back(word);
    m_words.AddString(word);
    SetDlgItemText(IDC_AP_WORD, QString());
}

void CAlertPageNews::OnRemoveWords()
{
    // The index advances only past entries that stay, since a deletion moves the next entry into
    // the same place. With A, B and C listed and the first two selected, A goes at 0, B goes at 0,
    // then C is kept and i becomes 1, which ends the loop.
    for (int i = 0; i < m_words.GetCount();) {
        // GetSel returns a negative number on error, which counts as not selected.
        if (m_words.GetSel(i) <= 0) {
            ++i;
            continue;
        }
        m_words.DeleteString(i);
        if (static_cast<std::size_t>(i) < m_pRule->m_Words.size())
            m_pRule->m_Words.erase(m_pRule->m_Words.begin() + i);
    }
}

void CAlertPageNews::OnTapes()
{
    if (!m_pManager)
        return;
    CItemGroup& tapes = m_pRule->m_NewsTapes;
    tapes.name.clear();
    // The Edit Group dialog alone, offered the manager's tapes through a Group Manager that never opens.
    CAlertSelectGroup sources(this, &m_pManager->TapeSources(), {}, QString(), -1);
    // The editor is given the address of sources, which is declared first and so outlives it.
    CAlertGroups editor(&sources, tapes, -1);
    if (editor.DoModal() != IDOK)
        return;
    // Only the members come back from the editor; kind 1 marks them as a group. After a cancel,
    // neither the members nor the kind changes.
    tapes.members = editor.Group().members;
    tapes.kind = 1;
    ShowTapes();
}

void CAlertPageNews::ShowTapes()
{
    SetDlgItemText(IDC_AP_TAPES, JoinWithBlanks(m_pRule->m_NewsTapes.members));
}

// ---- Market Makers Rule

CAlertPageMMRule::CAlertPageMMRule(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_MM_RULE, rule, manager)
{
}

BOOL CAlertPageMMRule::OnInitDialog()
{
    m_period.SubclassDlgItem(IDC_AP_MM_PERIOD, this);
    // The entries are added before the base OnInitDialog so that a stored index has something to
    // select. The order is the stored meaning: 0 is 5 minutes, 1 is 15 minutes and 2 is 1 hour.
    for (const char* text : {"5 min", "15 min", "1 hour"})
        m_period.AddString(QString::fromLatin1(text));
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_MM_RULE, this);
    return TRUE;
}

void CAlertPageMMRule::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    // For this kind m_nPriceTypes is a plain on/off flag. Any nonzero value shows as checked, and
    // saving reduces it to 1 or 0, so a stored 4 comes back as 1.
    int check = m_pRule->m_nPriceTypes != 0 ? 1 : 0;
    DDX_Check(dx, IDC_AP_MM_CHECK, check);
    if (dx->m_bSaveAndValidate)
        m_pRule->m_nPriceTypes = check == 1 ? 1 : 0;
    DDX_CBIndex(dx, IDC_AP_MM_PERIOD, m_pRule->m_nAction2);
    ExchangeAlertActions(dx, *m_pRule, false);
}

// ---- Gains and losses

CAlertPageGainLoss::CAlertPageGainLoss(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_GAIN_LOSS, rule, manager),
      m_issue(IssueSelection(*this, rule, manager, kSingleIssue)),
      m_rise(kBcdPrice),
      m_drop(kBcdPrice),
      m_gains(IDB_ALERT_PRICE_GAINS, IDB_ALERT_PRICE_GAINS_MASK),
      m_losses(IDB_ALERT_PRICE_LOSSES, IDB_ALERT_PRICE_LOSSES_MASK)
{
    MapControl(CBN_SELCHANGE, IDC_AP_ISSUE, [this] { OnIssueChanged(); });
    MapControl(CBN_SELCHANGE, IDC_AP_RISE_REF, [this] { ShowReference(true); });
    MapControl(CBN_SELCHANGE, IDC_AP_DROP_REF, [this] { ShowReference(false); });
}

BOOL CAlertPageGainLoss::OnInitDialog()
{
    m_rise.SubclassDlgItem(IDC_AP_RISE, this);
    m_drop.SubclassDlgItem(IDC_AP_DROP, this);
    m_riseReference.SubclassDlgItem(IDC_AP_RISE_REF_VALUE, this);
    m_dropReference.SubclassDlgItem(IDC_AP_DROP_REF_VALUE, this);
    LimitLevel(m_drop);
    LimitLevel(m_rise);
    // A rule without a price type starts with the best ask. This precedes the base OnInitDialog,
    // so the exchange does not meet the zero.
    if (m_pRule->m_nPriceTypes == 0)
        m_pRule->m_nPriceTypes = kAlertBestAsk;
    m_riseKind.SubclassDlgItem(IDC_AP_RISE_REF, this);
    m_dropKind.SubclassDlgItem(IDC_AP_DROP_REF, this);
    for (int kind = 0; kind < kReferenceKinds; ++kind) {
        // Kind 4 takes text 6211 + 4 = 6215 and lands at index 4, the number stored for Close.
        // Both combos are filled before the base OnInitDialog so that a stored kind can be
        // selected.
        const QString text = MakeLocalizedString(kFirstReferenceText + static_cast<UINT>(kind));
        m_riseKind.AddString(text);
        m_dropKind.AddString(text);
    }
    m_gains.SubclassDlgItem(IDC_AP_GAINS_ICON, this);
    m_losses.SubclassDlgItem(IDC_AP_LOSSES_ICON, this);
    PropertyPage::OnInitDialog();
    m_issue.Initialise();
    LocalizePropertyPage(IDD_ALERT_PAGE_GAIN_LOSS, this);
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
    // These calls need the instrument from Initialise and the kinds in the combos. When the
    // instrument is found they replace the displayed reference with the live one; otherwise the
    // field keeps what it had.
    ShowReference(true);
    ShowReference(false);
    return TRUE;
}

void CAlertPageGainLoss::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    int priceType = static_cast<int>(m_pRule->m_nPriceTypes);
    DDX_Radio(dx, IDC_AP_GL_NO_PRICE, priceType);
    // With no button chosen the index is -1, which would turn into 4294967295 as an unsigned
    // value, with every bit set. The clamp stores 0 instead.
    if (dx->m_bSaveAndValidate)
        m_pRule->m_nPriceTypes = static_cast<std::uint32_t>(std::max(priceType, 0));
    DDX_Text(dx, IDC_AP_RISE_CURRENCY, m_pRule->m_Rise.m_strCurrency);
    DDX_Text(dx, IDC_AP_DROP_CURRENCY, m_pRule->m_Drop.m_strCurrency);
    DDX_ConvertString(m_rise, dx, m_pRule->m_Rise.m_strValue);
    DDX_CBIndex(dx, IDC_AP_RISE_REF, m_pRule->m_Rise.m_nRefKind);
    DDX_ConvertString(m_drop, dx, m_pRule->m_Drop.m_strValue);
    DDX_CBIndex(dx, IDC_AP_DROP_REF, m_pRule->m_Drop.m_nRefKind);
    // Saving stores the reference values as displayed, so the rule keeps the figures its gain and
    // loss were set against.
    DDX_ConvertString(m_riseReference, dx, m_pRule->m_Rise.m_strRefValue);
    DDX_ConvertString(m_dropReference, dx, m_pRule->m_Drop.m_strRefValue);
    // The index within the radio pair is the flag itself: the first button, the amount, gives 0
    // and the second gives 1 for a percentage.
    DDX_Radio(dx, IDC_AP_RISE_AMOUNT, m_pRule->m_Rise.m_bPercent);
    DDX_Radio(dx, IDC_AP_DROP_AMOUNT, m_pRule->m_Drop.m_bPercent);
    m_issue.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
}

void CAlertPageGainLoss::OnIssueChanged()
{
    m_issue.OnItemChanged();
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
    // Both references belong to the instrument, so a change of instrument refreshes the two sides,
    // whereas a change of kind refreshes its own side alone.
    ShowReference(true);
    ShowReference(false);
}

void CAlertPageGainLoss::ShowReference(bool rise)
{
    const int kind = (rise ? m_riseKind : m_dropKind).GetCurSel();
    CAlertIssueItem issue;
    // The tests run from left to right, so the engine is reached only with a manager present. With
    // no kind chosen or an unknown instrument, the old value stays on display.
    if (kind < 0 || !m_pManager || !FindAlertIssue(m_pManager->GetEngine(), m_issue.ItemText(), issue))
        return;
    (rise ? m_riseReference : m_dropReference).SetValue(AlertReferenceText(issue, kind));
}

// ---- Firm activity

namespace {

struct ActivityIcon {
    int control;
    UINT picture;
    UINT mask;
};

// Row i describes m_icons[i]. The loops run to the size of that array, so the table needs at least
// as many rows, now six.
constexpr ActivityIcon kActivityIcons[] = {
    {IDC_AP_ADD_QUOTE_ICON, IDB_ALERT_FIRM_ADDQ, IDB_ALERT_FIRM_ADDQ_MASK},
    {IDC_AP_RISE_PRICE_ICON, IDB_ALERT_PRICECHANGE_RISE, IDB_ALERT_PRICECHANGE_RISE_MASK},
    {IDC_AP_DROP_PRICE_ICON, IDB_ALERT_PRICECHANGE_DROP, IDB_ALERT_PRICECHANGE_DROP_MASK},
    {IDC_AP_WITHDRAW_QUOTE_ICON, IDB_ALERT_FIRM_WITHDRAWQ, IDB_ALERT_FIRM_WITHDRAWQ_MASK},
    {IDC_AP_VOLUME_UP_ICON, IDB_ALERT_FIRM_VOLUME_INCR, IDB_ALERT_FIRM_VOLUME_INCR_MASK},
    {IDC_AP_VOLUME_DOWN_ICON, IDB_ALERT_FIRM_VOLUME_DECR, IDB_ALERT_FIRM_VOLUME_DECR_MASK},
};

// Each change has a bit of its own in m_nActivity, so they combine freely: a price rise and a
// withdrawn quote give 2 + 8 = 10.
constexpr std::pair<int, std::uint32_t> kActivityChecks[] = {
    {IDC_AP_ADD_QUOTE, 1},    {IDC_AP_RISE_PRICE, 2}, {IDC_AP_DROP_PRICE, 4},
    {IDC_AP_WITHDRAW_QUOTE, 8}, {IDC_AP_VOLUME_UP, 16}, {IDC_AP_VOLUME_DOWN, 32},
};

}  // namespace

CAlertPageFirmActivity::CAlertPageFirmActivity(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_FIRM_ACTIVITY, rule, manager),
      m_issue(IssueSelection(*this, rule, manager, kIssueChoice)),
      m_firm(FirmSelection(*this, rule, manager))
{
    // The pointers start out null, and OnInitDialog dereferences them without a check, so every
    // icon must be created here.
    for (std::size_t i = 0; i < m_icons.size(); ++i)
        m_icons[i] = std::make_unique<CAlertPageIcon>(kActivityIcons[i].picture, kActivityIcons[i].mask);
    MapChoice(m_issue, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_GROUPS);
    MapChoice(m_firm, IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_GROUPS);
}

BOOL CAlertPageFirmActivity::OnInitDialog()
{
    for (std::size_t i = 0; i < m_icons.size(); ++i)
        m_icons[i]->SubclassDlgItem(kActivityIcons[i].control, this);
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_FIRM_ACTIVITY, this);
    NoNone(m_pRule->m_Issue);
    NoNone(m_pRule->m_Firm);
    m_issue.Initialise();
    m_firm.Initialise();
    return TRUE;
}

void CAlertPageFirmActivity::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    m_issue.Exchange(dx);
    m_firm.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
    for (const auto& [control, bit] : kActivityChecks) {
        // Each pass touches one bit and leaves the others alone, including bits the table does not
        // list. Unchecking the withdrawn quote in 10 gives 10 & ~8 = 2.
        int checked = (m_pRule->m_nActivity & bit) ? 1 : 0;
        DDX_Check(dx, control, checked);
        if (!dx->m_bSaveAndValidate)
            continue;
        if (checked == 1)
            m_pRule->m_nActivity |= bit;
        else
            m_pRule->m_nActivity &= ~bit;
    }
}
