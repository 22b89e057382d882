#pragma once
// "Set Filter for Reports" (6096): the reports filter's instrument, trade moment, settlement day, the
// firm's own side and kind, the repo legs, the counterparty, its workstation and the customer. Alt+0 to
// Alt+9 choose "Instr:" with a favourite instrument, Ctrl+0 to Ctrl+9 "Customer:" with a favourite
// customer. Its customers are every settlement pair, opened live with the dialog.
#include "trades/ReportsFilter.h"
#include "trades/TradeFilterDlgBase.h"

#include "toolkit/controls/FUAutoCompleteCBEx.h"

#include "tables/SettlPair.h"

class StreamRegistry;

class CReportsFilterDlg : public CTradeFilterDlgBase {
public:
    // The pairs as the customer list shows them: the pair's code alone.
    class CSettlPairDO : public CAllSettlPairsDataObject {
    public:
        using CAllSettlPairsDataObject::CAllSettlPairsDataObject;
        void GetCellText(int column, QString& text) const override;
        void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    };

    // The filter is the page's, not owned; the listing and customer lists open live on the registry.
    explicit CReportsFilterDlg(CReportsFilter* filter, StreamRegistry& registry = TheStreamRegistry(),
                               Window* parent = nullptr);

    // Edits a copy of the filter; IDOK when the copy was stored.
    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    const CReportsFilter& Editing() const { return m_edit; }
    CSettlPairDO& GetCustomers() { return m_customers; }
    CFUAutoCompleteCBEx& GetCustomerCombo() { return m_customerCombo; }
    CFilterGroupCombo& GetCustGroupCombo() { return m_custGroupCombo; }
    CDataKeyCombo& GetContraCombo() { return m_contraCombo; }
    CDataKeyCombo& GetWksCombo() { return m_wksCombo; }
    CDTPicker& GetSettleFromPicker() { return m_settleFrom; }
    CDTPicker& GetSettleToPicker() { return m_settleTo; }

protected:
    CInstrumentSection& Instrument() override { return m_edit.m_instrument; }
    CMomentSection& TradeMoment() override { return m_edit.m_moment; }
    void SetAllFlags(int value) override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnCustomerGroupChosen();
    void OnCustomerGroups();
    void OnFavouriteCustomersButton();
    void SelectCustomer(const QString& customer);

    CReportsFilter* m_pFilter;
    CReportsFilter m_edit;
    WholeTable<CSettlPairDO> m_customers;
    CFUAutoCompleteCBEx m_customerCombo;
    CFilterGroupCombo m_custGroupCombo;
    CDataKeyCombo m_contraCombo;
    CDataKeyCombo m_wksCombo;
    CDTPicker m_settleFrom;
    CDTPicker m_settleTo;
};
