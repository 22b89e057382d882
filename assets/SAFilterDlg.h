#pragma once
// "Set filter for Assets": the dialog behind the Assets page's filter strip. It edits a copy of the strip's
// filter, taken when it opens: OK stores the copy, Cancel leaves the strip's filter as it was, a favourite
// chosen before Cancel included. Its three lists (customers, instruments, accounts) are opened once, when
// the strip is made, and live as long as it does; the window exists only while the dialog runs.
#include "assets/IssueCustomerFilter.h"
#include "assets/SPItem.h"

#include "toolkit/controls/AutoCompleteComboBox.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/GroupNameCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/controls/KeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/WholeTable.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

class CItemGroup;
class StreamRegistry;

// A group combo: an empty entry, then the group names of its list.
using CSAGroupCombo = CGroupNameCombo;

class CSAFilterDlg : public CLocalizedDialog {
public:
    // The customers: every pair not marked "NON", none at all while "Empty Customer Combo" is set.
    class LocalSPDO : public CSP_DO_NotNON<CSAFilterSPItem> {
    public:
        using CSP_DO_NotNON<CSAFilterSPItem>::CSP_DO_NotNON;
        bool Admit(const CSAFilterSPItem& item) override;
    };

    // Opens the three lists live. The filter is the strip's, not owned.
    explicit CSAFilterDlg(CIssueCustomerFilter* filter, StreamRegistry& registry = TheStreamRegistry(),
                          Window* parent = nullptr);

    // Edits a copy of the strip's filter; IDOK when the copy was stored.
    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The filter as the dialog edits it now.
    const CIssueCustomerFilter& Editing() const { return m_edit; }
    LocalSPDO& GetCustomers() { return m_customers; }
    CHVNStockDataObject& GetInstruments() { return m_instruments; }
    CSP_DO_NotNON<CSPItem>& GetAccounts() { return m_accounts; }
    CAutoCompleteComboBox& GetCustomerField() { return m_customerField; }
    CIssueDataKeyCombo& GetInstrumentCombo() { return m_instrumentCombo; }
    CSAGroupCombo& GetIssueGroupCombo() { return m_issueGroupCombo; }
    CSAGroupCombo& GetCustGroupCombo() { return m_custGroupCombo; }
    CDataKeyCombo& GetDepoCombo() { return m_depoCombo; }
    CDataKeyCombo& GetBankCombo() { return m_bankCombo; }

    // The customer field's text (its edit's while it has one).
    QString CustomerFieldText();
    void SetCustomerFieldText(const QString& text);

    // The choices the favourites give: the instrument or customer becomes the one of the filter.
    void SelectInstrument(const QString& name);
    void SelectCustomer(const QString& customer);

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void EnableOnly(std::initializer_list<int> enabled, std::initializer_list<int> disabled);
    void OnCustomerMode(int mode);
    void OnInstrumentMode(int mode);
    void OnInstrumentGroups();
    void OnCustomerGroups();
    // The favourites of the kind (0 customers, 1 instruments) in their dialog; the focus stays where it was.
    void RunFavourites(int kind);

    CIssueCustomerFilter* m_pFilter;
    CIssueCustomerFilter m_edit;
    WholeTable<LocalSPDO> m_customers;
    CAutoCompleteComboBox m_customerField;
    WholeTable<CHVNStockDataObject> m_instruments;
    CIssueDataKeyCombo m_instrumentCombo;
    CSAGroupCombo m_issueGroupCombo;
    CSAGroupCombo m_custGroupCombo;
    WholeTable<CSP_DO_NotNON<CSPItem>> m_accounts;
    CDataKeyCombo m_depoCombo;
    CDataKeyCombo m_bankCombo;
    Bitmap m_favourites;
    AccelTable m_accel;
};
