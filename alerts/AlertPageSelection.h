#pragma once
// What the condition pages of a rule's sheet share: the instrument or firm choice (CAlertSelection), the
// action and price-type controls, the live lookups of an instrument's price currency and reference
// values, and the pictures drawn beside some controls.
#include "alerts/AlertRecord.h"
#include "alerts/GroupDialogs.h"

#include "toolkit/controls/BcdEdit.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/Static.h"

#include <QString>

#include <vector>

class CFEDataObject;
class CAlertIssueItem;
class CAlertManager;
class CAlertsListImpl;
class DataExchange;

// The controls of one choice on its page; 0 where the page has no such control. The radio group's
// radios follow its first id: single item (kind 0), group (1), none (2).
struct CAlertSelectionControls {
    int radio = 0;
    int item = 0;
    int group = 0;
    int name = 0;
    int content = 0;
};

// One instrument or firm choice of a page: a single item from a live table (its key in the item combo,
// its full name beside it) or a named group of the global list (its members shown), or none. It edits
// the rule copy's selection; the "..." button edits the global group list itself, which stays changed
// whatever the sheet's end.
class CAlertSelection {
public:
    CAlertSelection(PropertyPage& page, CItemGroup& selection, const std::vector<GroupSource>* sources,
                    std::vector<CItemGroup>* groups, CFEDataObject* table, QString label,
                    const CAlertSelectionControls& controls);

    // Page start: the items and groups offered, the selection shown.
    void Initialise();
    // The item combo's choice: its full name shown; a single item from now on.
    void OnItemChanged();
    // The group combo's choice: its members shown; a group from now on.
    void OnGroupChanged();
    // The "..." button: the Group Manager over the global list.
    void OnGroupManager();
    // The radio group and the chosen name (and group members) to and from the selection.
    void Exchange(DataExchange* dx);

    // The item combo's text: the chosen key, empty without a choice.
    QString ItemText() const;
    CItemGroup& Selection() { return m_selection; }

private:
    void ShowKind(int kind);
    void FillGroups();

    ComboBox m_item;
    ComboBox m_group;
    QString m_label;
    PropertyPage& m_page;
    CItemGroup& m_selection;
    const std::vector<GroupSource>* m_pSources;
    std::vector<CItemGroup>* m_pGroups;
    CFEDataObject* m_pTable;
    CAlertSelectionControls m_ids;
};

// The HVN action (1113 group), the non-HVN action (1109 group) and the price-type checks 1104, 1105 and
// 1107, each check setting or clearing only its own bit.
void ExchangeAlertActions(DataExchange* dx, CAlertRecord& rule, bool withSecondAction = true);
void ExchangeAlertPriceTypes(DataExchange* dx, CAlertRecord& rule);

// The live row of the instrument whose key begins with the name (case-insensitive), the first from the
// table's start, copied under the table's lock; false when there is none (or no name).
bool FindAlertIssue(CAlertsListImpl& engine, const QString& name, CAlertIssueItem& issue);
// The instrument's price currency written into both levels and into the currency statics 1151 and 1152;
// nothing when the instrument is not found.
void ShowAlertPriceCurrency(PropertyPage& page, CAlertsListImpl& engine, const QString& name, CAlertRecord& rule);
// The value of reference kind 0..6 of the live row as text: Last Trade, High, Low, Open and Close (both
// the previous close) in the trade price's format, Current Bid and Ask in their own. Empty for a value
// whose format is unknown.
QString AlertReferenceText(const CAlertIssueItem& issue, int referenceKind);

// A placeholder static with a picture drawn at its top-left corner: the mask with AND, then the
// picture with XOR.
class CAlertPageIcon : public Static {
public:
    CAlertPageIcon(UINT picture, UINT mask);

protected:
    void OnPaint() override;

private:
    UINT m_nPicture;
    UINT m_nMask;
    Bitmap m_picture;  // loaded at the first paint
    Bitmap m_mask;
};

// What every condition page holds: the sheet's copy of the rule and the manager.
class CAlertConditionPage : public PropertyPage {
protected:
    CAlertConditionPage(UINT templateId, CAlertRecord* rule, CAlertManager* manager);

    // The choice hears its item combo, its group combo and its "..." button (0: none).
    void MapChoice(CAlertSelection& choice, int item, int group, int manage);

    CAlertRecord* m_pRule;
    CAlertManager* m_pManager;
};

// The controls of the pages' choices: instruments with the group's members in 1103 (Price change) or
// 1196, an instrument alone (Target price, Gains and losses), firms.
extern const CAlertSelectionControls kAlertPriceChangeIssue;
extern const CAlertSelectionControls kAlertSingleIssue;
extern const CAlertSelectionControls kAlertIssueChoice;
extern const CAlertSelectionControls kAlertFirmChoice;

// The rule's instrument or firm choice on the page, over the manager's sources and the engine's table.
CAlertSelection AlertIssueSelection(PropertyPage& page, CAlertRecord* rule, CAlertManager* manager,
                                    const CAlertSelectionControls& controls);
CAlertSelection AlertFirmSelection(PropertyPage& page, CAlertRecord* rule, CAlertManager* manager);
// A page that offers no "none" shows a selection of none as a single item.
void NoNoneSelection(CItemGroup& selection);
// A level's edit: 16 digits, at most 11 before the point and 5 after.
void LimitAlertLevel(CBcdEdit& edit);
// A group's members joined by one blank each.
QString JoinAlertMembers(const std::vector<QString>& members);
