#pragma once

#include "toolkit/controls/DTPicker.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "link/Moment.h"
#include "platform/ui/ComboBox.h"
#include "tables/EventsDataObject.h"

#include <QString>
#include <QStringList>

// A filter of the event log: the field values of an EventData and the time range From..To.
struct CEventFilter : EventData {
    Moment From{};
    Moment To{};
};

// The 50 categories of the exchange's event log, in the order the exchange lists them (8-bit texts).
const QStringList& EventCategoryNames();

// The Events window's filter panel (5228): a time range and exact or partial field values. "Apply
// filter" sends the range of the two pickers (an unset picker takes the last ten minutes of the exchange
// clock and shows it) with the typed values and the mode; "Al&l" sends the last ten minutes with every
// value emptied. Each send goes to the parent window as WM_FE_NOTIFY with the filter's address (a
// synchronous send: the window copies it). "Apply filter" shows checked while the panel's values are
// the ones applied; any edit unchecks it. The panel stores no settings.
class CEventFilterDlg : public CFECurDlg {
public:
    CEventFilterDlg();
    ~CEventFilterDlg() override;

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CEventFilterDlg"); }

    void OnAll();
    void OnApply();
    // The range and values of the controls into the filter (its mode stays the caller's).
    void FillFilter(CEventFilter& filter);
    void SendFilter(CEventFilter& filter);

    CDTPicker& GetFromPicker() { return m_fromPicker; }
    CDTPicker& GetToPicker() { return m_toPicker; }
    ComboBox& GetCategoryCombo() { return m_categoryCombo; }

    QString m_strWks;
    QString m_strFirm;
    QString m_strCategory;
    QString m_strSeverity;
    QString m_strIn;
    QString m_strOut;
    int m_nMode = 1;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnValueChanged();
    void OnModeChanged(int mode);
    bool CreatePicker(CDTPicker& picker, UINT id, RECT dialogUnits);

    CDTPicker m_fromPicker;
    CDTPicker m_toPicker;
    ComboBox m_categoryCombo;
};
