#pragma once

#include "shell/options/CustomerChoices.h"

#include "toolkit/controls/DataCheckList.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"
#include "toolkit/controls/RefillListener.h"

#include "platform/ui/ListCtrl.h"
#include "tables/RegistryLists.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

// "Exceptions" (5826): the default-customer choices of single instruments of a depo account, overriding the
// depo account's. An instrument with choices of its own carries "#". OK puts the edits into the customer
// filters and saves them; "&Reset exception" takes an instrument's choices out of the filters at once,
// whatever follows. Modal only.
class CExceptionsDlg : public CLocalizedDialog {
public:
    static constexpr int kDepoAccountsWait = 3000;
    static constexpr int kCustomersWait = 3000;

    CExceptionsDlg(QString depo, Window* parent = nullptr, StreamRegistry& registry = TheStreamRegistry());
    ~CExceptionsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    ListCtrl& GetInstrumentList() { return m_instruments; }
    CDataCheckList& GetCheckList() { return m_checkList; }
    CDataKeyCombo& GetDepoCombo() { return m_depoCombo; }
    const QString& GetCurrentInstrument() const { return m_strInstrument; }

private:
    QString Depo() const;
    void FillInstruments();
    void StoreCurrentInstrument();
    void OnInstrumentChanged();
    void LoadInstrument();
    void MarkException();
    void EnableReset(bool enable);
    void OnSetAsDefault();
    void OnCheckListCommand(void (CDataCheckList::*command)());
    void OnResetException();

    QString m_strDepo;
    WholeTable<CDepoGrpAccDS> m_depoAccounts;
    WholeTable<CQuickSettlPairDataObject> m_customers;
    CDataKeyCombo m_depoCombo;
    ListCtrl m_instruments;
    CDataCheckList m_checkList;
    CRefillListener m_customersListener;
    CCustomerChoices m_choices;
    QString m_strInstrument;
    int m_nItem = -1;
    bool m_bExceptionChanged = false;
};
