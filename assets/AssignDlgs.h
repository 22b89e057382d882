#pragma once
// The two pickers with which the favourites dialog assigns a customer or an instrument to one of its
// buttons. Each takes its caption, runs modally and gives back one text after OK; each follows its own
// live list, opened when the picker is made.
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "tables/IssuesShortDataObjects.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

class StreamRegistry;

// What both pickers share: the caption, the text given back, and the list filled again once its table
// has arrived. The first load of a table tells no listener, so a picker opened before the exchange has
// sent the rows would otherwise stay empty.
class CAssignPickerDlg : public CLocalizedDialog {
public:
    const QString& GetResult() const { return m_strResult; }

    BOOL OnInitDialog() override;

protected:
    CAssignPickerDlg(UINT templateId, QString title, Window* parent);

    // The list's control, attached to its table.
    virtual void AttachList() = 0;
    virtual bool ListArrived() const = 0;
    virtual void RefillList() = 0;

    void OnTimer(UINT_PTR id) override;

    QString m_strResult;

private:
    UINT m_nTemplate;
    QString m_strTitle;
};

// "Assign customer" (5848): the settlement pairs offered as customers in an auto-completing combo. The
// result is the combo's text at OK, so a customer typed by hand that the list lacks is taken as typed.
class CAssignCustomerDlg : public CAssignPickerDlg {
public:
    // Every settlement pair of every account set and currency.
    using CSettlPairDO = CAllSettlPairsDataObject;

    explicit CAssignCustomerDlg(QString title, Window* parent = nullptr,
                                StreamRegistry& registry = TheStreamRegistry());

    CSettlPairDO& GetCustomers() { return m_customers; }
    CFUAutoCompleteCBEx& GetCustomerCombo() { return m_customerCombo; }

    void OnOK() override;

protected:
    void AttachList() override;
    bool ListArrived() const override;
    void RefillList() override { m_customerCombo.Refill(0); }

private:
    void OnCustomerSelected();

    WholeTable<CSettlPairDO> m_customers;
    CFUAutoCompleteCBEx m_customerCombo;
};

// "Assign instrument" (5847): the instruments outside auctions in a drop-down list, the chosen one's full
// name under it. The result is the last instrument chosen; none chosen (or the blank first item) gives an
// empty text.
class CAssignInstrDlg : public CAssignPickerDlg {
public:
    explicit CAssignInstrDlg(QString title, Window* parent = nullptr, StreamRegistry& registry = TheStreamRegistry());

    // The chosen instrument's full name from the global instruments table; empty when it lacks it.
    const QString& GetDescription() const { return m_strDescription; }
    CNonIPOIssuesDataObject& GetInstruments() { return m_instruments; }
    CIssueDataKeyCombo& GetInstrumentCombo() { return m_instrumentCombo; }

    void OnOK() override;

protected:
    void AttachList() override;
    bool ListArrived() const override;
    void RefillList() override { m_instrumentCombo.Refill(); }

private:
    void OnInstrumentSelected();

    QString m_strDescription;
    WholeTable<CNonIPOIssuesDataObject> m_instruments;
    CIssueDataKeyCombo m_instrumentCombo;
};
