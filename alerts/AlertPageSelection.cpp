/*
 * Gives the condition pages their choice of a single item, a group or none, and the lookups and
 * exchanges they share. A page builds its CAlertSelection in its constructor, connects it to its
 * controls, calls Initialise once those controls exist and passes each data exchange to Exchange.
 * While the page is open, combo changes update the selection's kind and the texts shown; its name
 * and members are written when Exchange saves. Live table rows are read under a TableLock.
 */
#include "alerts/AlertPageSelection.h"

#include "alerts/AlertManager.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/BitmapResources.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/PropertyPage.h"
#include "tables/AlertDataObject.h"
#include "tables/FEDataObject.h"
#include "tables/ItemGroup.h"

#include "link/Bcd.h"

#include <QStringList>

namespace {

// The levels' edits: 16 digits, at most 11 before the point and 5 after.
constexpr int kLevelFraction = 5;
constexpr int kLevelDigits = 16;

void ExchangeBit(DataExchange* dx, int id, std::uint32_t& bits, std::uint32_t bit)
{
    // DDX_Check moves a whole int, so the bit passes through a local 0 or 1. With bits 5 and bit
    // 1, an unchecked box stores 4 and leaves the other flag alone.
    int checked = (bits & bit) ? 1 : 0;
    DDX_Check(dx, id, checked);
    if (!dx->m_bSaveAndValidate)
        return;
    if (checked == 1)
        bits |= bit;
    else
        bits &= ~bit;
}

}  // namespace

// Stores references and pointers without owning them, so the page, the selection, the group list
// and the table must outlive this object. A null table offers no items; a null group list offers
// no groups and makes the Group Manager button do nothing.
CAlertSelection::CAlertSelection(PropertyPage& page, CItemGroup& selection, const std::vector<GroupSource>* sources,
                                 std::vector<CItemGroup>* groups, CFEDataObject* table, QString label,
                                 const CAlertSelectionControls& controls)
    : m_label(std::move(label)),
      m_page(page),
      m_selection(selection),
      m_pSources(sources),
      m_pGroups(groups),
      m_pTable(table),
      m_ids(controls)
{
}

void CAlertSelection::Initialise()
{
    m_item.SubclassDlgItem(m_ids.item, &m_page);
    if (m_ids.group)
        m_group.SubclassDlgItem(m_ids.group, &m_page);
    if (m_pTable) {
        // SelectItem picks the row that GetDisplayText then reads, so the lock has to span the
        // whole walk.
        TableLock lock(m_pTable->LockRows());
        const int count = m_pTable->GetCount();
        for (int i = 0; i < count; ++i) {
            if (!m_pTable->SelectItem(i))
                continue;
            QString key;
            m_pTable->GetDisplayText(0, key);
            // Rows skipped here make combo positions differ from table rows. Each entry therefore
            // carries its row's id, by which OnItemChanged finds the row again.
            if (key.isEmpty() || key.startsWith(QLatin1Char('-')) || key.startsWith(QLatin1Char('+')))
                continue;
            const int index = m_item.AddString(key);
            m_item.SetItemData(index, static_cast<std::uintptr_t>(m_pTable->GetItemId(i)));
        }
    }
    FillGroups();
    if (m_selection.kind != 0 && m_ids.group) {
        // A group by its exact name; a selection of none keeps its kind with no group chosen.
        m_group.SetCurSel(m_selection.name.isEmpty() ? -1 : m_group.FindStringExact(-1, m_selection.name));
        // OnGroupChanged would set the kind to 1, so a selection of none only has its radio shown.
        if (m_selection.kind == 1)
            OnGroupChanged();
        else
            ShowKind(m_selection.kind);
        return;
    }
    // The first key that begins with the name, as the combo selects a string.
    if (m_selection.name.isEmpty() || m_item.SelectString(-1, m_selection.name) < 0)
        m_item.SetCurSel(-1);
    // A nonzero kind on a page without a group combo also ends up here, and this call resets it to
    // 0.
    OnItemChanged();
}

void CAlertSelection::FillGroups()
{
    if (!m_ids.group || !m_pGroups)
        return;
    m_group.ResetContent();
    for (std::size_t i = 0; i < m_pGroups->size(); ++i) {
        // The entry carries its index in the group list, so later lookups do not depend on the
        // order in which the combo shows the names.
        const int index = m_group.AddString((*m_pGroups)[i].name);
        m_group.SetItemData(index, i);
    }
}

void CAlertSelection::OnItemChanged()
{
    // The name stays empty when nothing is chosen or the row has left the table since the combo
    // was filled. The name control is then blanked, but the selection still becomes a single item.
    QString name;
    const int chosen = m_item.GetCurSel();
    if (chosen >= 0 && m_pTable) {
        TableLock lock(m_pTable->LockRows());
        const int row = m_pTable->FindIndexById(static_cast<int>(m_item.GetItemData(chosen)));
        if (row >= 0 && m_pTable->SelectItem(row))
            m_pTable->GetDisplayText(1, name);
    }
    if (m_ids.name)
        m_page.SetDlgItemText(m_ids.name, name);
    m_selection.kind = 0;
    ShowKind(0);
}

void CAlertSelection::OnGroupChanged()
{
    QString members;
    const int chosen = m_group.GetCurSel();
    if (chosen >= 0 && m_pGroups) {
        const std::size_t index = m_group.GetItemData(chosen);
        // The group list is shared and may have shrunk since the combo was filled, so the stored
        // index is checked before use.
        if (index < m_pGroups->size())
            members = JoinAlertMembers((*m_pGroups)[index].members);
    }
    if (m_ids.content)
        m_page.SetDlgItemText(m_ids.content, members);
    m_selection.kind = 1;
    ShowKind(1);
}

void CAlertSelection::OnGroupManager()
{
    if (!m_pGroups)
        return;
    CAlertSelectGroup manager(&m_page, m_pSources, *m_pGroups, m_label, -1);
    if (manager.DoModal() != IDOK)
        return;
    *m_pGroups = manager.WorkingGroups();
    // The entries hold indexes into the list just replaced, so they must be rebuilt before any
    // lookup. Refilling also drops the combo's current choice, which is set again only if the
    // manager returned a name that is found.
    FillGroups();
    if (manager.m_strSelected.isEmpty())
        return;
    const int index = m_group.FindStringExact(-1, manager.m_strSelected);
    if (index < 0)
        return;
    m_group.SetCurSel(index);
    OnGroupChanged();
}

void CAlertSelection::ShowKind(int kind)
{
    // The kind is an offset from the first radio: kind 1 checks the second of the three. The ids
    // must be consecutive and the kind within 0 to 2.
    if (m_ids.radio)
        m_page.CheckRadioButton(m_ids.radio, m_ids.radio + 2, m_ids.radio + kind);
}

QString CAlertSelection::ItemText() const
{
    const int chosen = m_item.GetCurSel();
    return chosen < 0 ? QString() : m_item.GetLBText(chosen);
}

void CAlertSelection::Exchange(DataExchange* dx)
{
    // Loading touches only the radios, so it does not depend on Initialise having filled the
    // combos. A page without radios can hold only a single item, hence the forced kind 0.
    if (!dx->m_bSaveAndValidate) {
        if (m_ids.radio)
            ShowKind(m_selection.kind);
        else
            m_selection.kind = 0;
        return;
    }
    int kind = 0;
    if (m_ids.radio)
        DDX_Radio(dx, m_ids.radio, kind);
    // Members are rebuilt on every save: only a chosen group fills them, so switching from a group
    // to a single item or to none leaves no old members behind.
    m_selection.members.clear();
    if (kind == 0) {
        m_selection.kind = 0;
        m_selection.name = ItemText();
    } else if (kind == 1) {
        m_selection.kind = 1;
        const int chosen = m_group.GetCurSel();
        m_selection.name = chosen < 0 ? QString() : m_group.GetLBText(chosen);
        if (chosen >= 0 && m_pGroups) {
            const std::size_t index = m_group.GetItemData(chosen);
            if (index < m_pGroups->size())
                m_selection.members = (*m_pGroups)[index].members;
        }
    } else {
        // Any radio value other than 0 or 1 is stored as none, with an empty name.
        m_selection.name.clear();
        m_selection.kind = 2;
    }
}

void ExchangeAlertActions(DataExchange* dx, CAlertRecord& rule, bool withSecondAction)
{
    DDX_Radio(dx, IDC_AP_ACTION_NONE, rule.m_nAction);
    if (withSecondAction)
        DDX_Radio(dx, IDC_AP_ACTION2_NONE, rule.m_nAction2);
}

void ExchangeAlertPriceTypes(DataExchange* dx, CAlertRecord& rule)
{
    ExchangeBit(dx, IDC_AP_LAST_TRADE, rule.m_nPriceTypes, kAlertLastTrade);
    ExchangeBit(dx, IDC_AP_BEST_BID, rule.m_nPriceTypes, kAlertBestBid);
    ExchangeBit(dx, IDC_AP_BEST_ASK, rule.m_nPriceTypes, kAlertBestAsk);
}

bool FindAlertIssue(CAlertsListImpl& engine, const QString& name, CAlertIssueItem& issue)
{
    // A key begins with every empty name: no name finds nothing.
    if (name.isEmpty())
        return false;
    CAlertPriceDataObject& prices = engine.Prices();
    TableLock lock(prices.LockRows());
    const int row = prices.FindByPrefix(name, 0);
    if (row < 0 || !prices.SelectItem(row))
        return false;
    issue = prices.Current();
    return true;
}

void ShowAlertPriceCurrency(PropertyPage& page, CAlertsListImpl& engine, const QString& name, CAlertRecord& rule)
{
    CAlertIssueItem issue;
    if (!FindAlertIssue(engine, name, issue))
        return;
    // Written straight into the rule, outside data exchange, so the currency follows the
    // instrument before the page is saved.
    rule.m_Rise.m_strCurrency = issue.price_currency;
    rule.m_Drop.m_strCurrency = issue.price_currency;
    page.SetDlgItemText(IDC_AP_RISE_CURRENCY, issue.price_currency);
    page.SetDlgItemText(IDC_AP_DROP_CURRENCY, issue.price_currency);
}

QString AlertReferenceText(const CAlertIssueItem& issue, int referenceKind)
{
    const std::uint8_t* value = nullptr;
    // The trade price's format serves all kinds except bid and ask, which replace it with their
    // own below.
    std::int32_t format = issue.trade.priceFormat;
    switch (referenceKind) {
    case 0:
        value = issue.trade.price;
        break;
    case 1:
        value = issue.max_trade_price;
        break;
    case 2:
        value = issue.min_trade_price;
        break;
    case 3:
    case 4:
        // The instrument row has no open price: both read the previous close.
        value = issue.previous_close;
        break;
    case 5:
        value = issue.bid.price;
        format = issue.bid.priceFormat;
        break;
    case 6:
        value = issue.ask.price;
        format = issue.ask.priceFormat;
        break;
    default:
        return QString();
    }
    // These checks must come before the conversion: a format that asks for more bytes than a price
    // field holds would make it read past the value. Format 0 gives an empty text.
    const auto bcd = static_cast<BcdFormat>(format);
    if (format == 0 || BcdDigits(bcd) > kMaxBcdDigits || BcdByteCount(bcd) > static_cast<int>(sizeof(issue.trade.price)))
        return QString();
    // The vector starts zero-filled and has one char beyond the text capacity, leaving room for
    // the terminator that fromLatin1 needs.
    std::vector<char> text(static_cast<std::size_t>(BcdTextCapacity(bcd)) + 1);
    BcdToTextA(text.data(), value, bcd);
    return QString::fromLatin1(text.data());
}

CAlertPageIcon::CAlertPageIcon(UINT picture, UINT mask) : m_nPicture(picture), m_nMask(mask) {}

void CAlertPageIcon::OnPaint()
{
    Static::OnPaint();
    // Loaded once and kept. If the picture fails to load, the next paint tries again; a missing
    // mask alone is not retried.
    if (!m_picture.IsValid()) {
        LoadBitmapResource(m_picture, m_nPicture);
        LoadBitmapResource(m_mask, m_nMask);
    }
    if (!m_picture.IsValid())
        return;
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    const SIZE size = m_picture.GetSize();
    Dc source;
    source.CreateCompatibleDC(&dc);
    // Where the mask is white, AND keeps the background, and a black picture pixel leaves it
    // unchanged under XOR. Where it is black, the background is cleared and XOR puts the picture's
    // colour there. Without a mask the picture is simply copied.
    if (m_mask.IsValid()) {
        source.SelectObject(m_mask);
        dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCAND);
    }
    source.SelectObject(m_picture);
    dc.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, m_mask.IsValid() ? SRCINVERT : SRCCOPY);
}

// ---- what the condition pages share

const CAlertSelectionControls kAlertPriceChangeIssue{IDC_AP_ONE_ISSUE, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP,
                                                     IDC_AP_ISSUE_NAME, IDC_AP_ISSUE_GROUP_TEXT};
// With no radios and no group combo, Initialise takes the single-item path and Exchange stores
// kind 0.
const CAlertSelectionControls kAlertSingleIssue{0, IDC_AP_ISSUE, 0, IDC_AP_ISSUE_NAME, 0};
const CAlertSelectionControls kAlertIssueChoice{IDC_AP_ONE_ISSUE, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_NAME,
                                                IDC_AP_ISSUE_CONTENT};
const CAlertSelectionControls kAlertFirmChoice{IDC_AP_ONE_FIRM, IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_NAME,
                                               IDC_AP_FIRM_CONTENT};

// Called from the initialiser list of a page still under construction, which works because the
// CAlertSelection constructor only stores the reference. The rule must not be null. A null manager
// leaves the choice without sources or items, while the groups still come from the global list.
CAlertSelection AlertIssueSelection(PropertyPage& page, CAlertRecord* rule, CAlertManager* manager,
                                    const CAlertSelectionControls& controls)
{
    return CAlertSelection(page, rule->m_Issue, manager ? &manager->IssueSources() : nullptr, &g_IssueGroup,
                           manager ? &manager->GetEngine().Issues() : nullptr, MakeLocalizedString(kIssueLabelText),
                           controls);
}

CAlertSelection AlertFirmSelection(PropertyPage& page, CAlertRecord* rule, CAlertManager* manager)
{
    return CAlertSelection(page, rule->m_Firm, manager ? &manager->FirmSources() : nullptr, &g_FirmGroup,
                           manager ? &manager->GetEngine().Firms() : nullptr, MakeLocalizedString(kFirmLabelText),
                           kAlertFirmChoice);
}

void NoNoneSelection(CItemGroup& selection)
{
    if (selection.kind > 1)
        selection.kind = 0;
}

void LimitAlertLevel(CBcdEdit& edit)
{
    edit.SetPrecision(kLevelFraction, kLevelDigits, true);
}

QString JoinAlertMembers(const std::vector<QString>& members)
{
    QStringList list;
    for (const QString& member : members)
        list << member;
    return list.join(QLatin1Char(' '));
}

CAlertConditionPage::CAlertConditionPage(UINT templateId, CAlertRecord* rule, CAlertManager* manager)
    : PropertyPage(templateId), m_pRule(rule), m_pManager(manager)
{
    // Done in the constructor so that the resources are registered before a page's OnInitDialog
    // localises it.
    RegisterAlertManagerResources();
}

void CAlertConditionPage::MapChoice(CAlertSelection& choice, int item, int group, int manage)
{
    // The handlers capture the choice by reference, so it must live as long as the page; the pages
    // pass their own members.
    MapControl(CBN_SELCHANGE, item, [&choice] { choice.OnItemChanged(); });
    if (group)
        MapControl(CBN_SELCHANGE, group, [&choice] { choice.OnGroupChanged(); });
    if (manage)
        MapCommand(manage, [&choice] { choice.OnGroupManager(); });
}
