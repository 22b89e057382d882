#pragma once
// "New Order Check Settings" (6281): a new rule on a listing ("List:", the exchange's listings, live) or
// on an instrument group ("Group:", with "..." for the group manager), and its six limits.
#include "orders/BaseRuleDlg.h"

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/KeyCombo.h"

#include "tables/ListingDataObject.h"
#include "tables/WholeTable.h"

#include <memory>

class StreamRegistry;

class CNewOrderCheckRuleDlg : public CBaseRuleDlg {
public:
    // Opens the listing list at once, so that its rows are there when the user looks.
    explicit CNewOrderCheckRuleDlg(Window* parent = nullptr, StreamRegistry* registry = nullptr);
    ~CNewOrderCheckRuleDlg() override;

    BOOL OnInitDialog() override;
    // The name from the chosen combo; a group with an amount limit over several currencies keeps the
    // dialog open.
    void OnOK() override;

    void OnListChosen();
    void OnGroupChosen();
    void OnBrowseGroups();

    CListingDataObject& Listings() { return *m_pListings; }
    CDataKeyCombo& ListCombo() { return m_listCombo; }
    CKeyCombo& GroupCombo() { return m_groupCombo; }

    // 0 "List:", 1 "Group:".
    int m_nChoice = 0;

private:
    void ShowChoice();

    std::unique_ptr<CListingDataObject> m_pListings;
    CDataKeyCombo m_listCombo;
    CKeyCombo m_groupCombo;
};
