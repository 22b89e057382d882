#pragma once

#include "shell/options/CustomerChoices.h"

#include "toolkit/controls/DataCheckList.h"
#include "toolkit/controls/DataKeyList.h"
#include "toolkit/dialogs/OpPropPage.h"
#include "toolkit/controls/RefillListener.h"

#include "tables/RegistryLists.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

// "Default Customers" (5940), a page of the options: per depo account, which customers the entry dialogs
// offer, which one they preselect and which are market makers. The edits are kept per depo account and go
// into the customer filters when the page is applied; every window of the main window then hears of it
// (WM_FE_DEFCUSTCHANGED). "&Exceptions..." edits the same per instrument.
class CDeafCustomersPropPage : public COpPropPage {
public:
    // How long a depo account's customers are waited for.
    static constexpr int kCustomersWait = 3000;

    explicit CDeafCustomersPropPage(StreamRegistry& registry = TheStreamRegistry());
    ~CDeafCustomersPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    CDataCheckList& GetCheckList() { return m_checkList; }
    CDataKeyList<ListBox>& GetDepoList() { return m_depoList; }

private:
    QString SelectedDepo() const;
    void StoreCurrentDepo();
    void OnDepoChanged();
    void OnSetAsDefault();
    void OnCheckListCommand(void (CDataCheckList::*command)());
    void OnExceptions();
    void Changed();

    WholeTable<CDepoGrpAccDS> m_depoAccounts;
    WholeTable<CQuickSettlPairDataObject> m_customers;
    CDataKeyList<ListBox> m_depoList;
    CDataCheckList m_checkList;
    CRefillListener m_depoListener;
    CRefillListener m_customersListener;
    CCustomerChoices m_choices;
    // The depo account whose choices the check list holds, by name: the live list refills and its
    // indexes move. Empty: none.
    QString m_strSelected;
    StreamRegistry& m_registry;
};
