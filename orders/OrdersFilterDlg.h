#pragma once
// "Set Filter for Deactivate/Restore Orders" (6197): the orders filter's instrument (one, a listing or a
// group), workstation and customer (one or a group), with the favourites and the two group editors. It
// edits a copy of the filter: OK stores the copy (under the registry lock, the streams read the filter
// while they run), Cancel leaves the filter exactly as it was, favourites and group choices included.
#include "orders/OrdersFilter.h"

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/GroupNameCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/ListingDataObject.h"
#include "tables/WholeTable.h"

class CFEDataObject;
class CItemGroup;
class StreamRegistry;

class COrdersFilterDlg : public CLocalizedDialog {
public:
    // The filter is the dialog's owner's, not owned; the listing list opens live on the registry.
    explicit COrdersFilterDlg(COrdersFilter* filter, StreamRegistry& registry = TheStreamRegistry(),
                              Window* parent = nullptr);

    // Edits a copy of the filter; IDOK when the copy was stored.
    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The filter as the dialog edits it now.
    const COrdersFilter& Editing() const { return m_edit; }
    CIssueDataKeyCombo& GetInstrumentCombo() { return m_instrumentCombo; }
    CDataKeyCombo& GetListingCombo() { return m_listingCombo; }
    CGroupNameCombo& GetIssueGroupCombo() { return m_issueGroupCombo; }
    CGroupNameCombo& GetCustGroupCombo() { return m_custGroupCombo; }
    CFUAutoCompleteCBEx& GetCustomerCombo() { return m_customerCombo; }
    CDataKeyCombo& GetWksCombo() { return m_wksCombo; }

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    bool ReadControls() { return UpdateData(TRUE) != FALSE; }
    void MapFocus(UINT combo, int firstRadio, int lastRadio, int radio);
    void OnInstrumentGroupChosen();
    void OnCustomerGroupChosen();
    void OnFavouriteInstruments();
    void OnFavouriteCustomers();
    void OnFavouriteKey(UINT command);
    void RunGroups(CFEDataObject* table, std::vector<CItemGroup>& groups, UINT title, int column,
                   CGroupNameCombo& combo);
    QString CustomerText();

    COrdersFilter* m_pFilter;
    COrdersFilter m_edit;
    StreamRegistry& m_registry;
    WholeTable<CListingDataObject> m_listings;
    CIssueDataKeyCombo m_instrumentCombo;
    CDataKeyCombo m_listingCombo;
    CGroupNameCombo m_issueGroupCombo;
    CFUAutoCompleteCBEx m_customerCombo;
    CGroupNameCombo m_custGroupCombo;
    CDataKeyCombo m_wksCombo;
    Bitmap m_favourites;
    AccelTable m_accel;
};
