#pragma once

#include "toolkit/controls/KeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "tables/ItemGroup.h"
#include "tables/NotifyDataSource.h"

#include <QString>

#include <atomic>
#include <memory>

class CFEDataObject;

// The Orders page's selection panel (5515): one instrument, an instrument group of "IssueGroup", or
// every order. Each choice goes to the page as WM_FE_NOTIFY with the selection as an owned payload
// (lParam) and the flag 0 (wParam); the page applies it and shows it back through SelectIssue.
//
// The instrument combo is refilled at the next paint after the instrument table changed; each refill
// applies the mode again, so the page reopens its list with the names the table has now. The group
// combo is refilled when its list drops down and when the group editor changed the groups, so that a
// combo index always names a group that exists. [AllQuotesFilter] "Issue" and "IsGroup" keep the last
// choice.
class CAllQuotesFilterDlg : public CFECurDlg {
public:
    static constexpr int kModeIssue = 0;
    static constexpr int kModeGroup = 1;
    static constexpr int kModeAll = 2;

    CAllQuotesFilterDlg();
    ~CAllQuotesFilterDlg() override;

    // The panel from its template as a child of the page.
    BOOL Create(Window* parent);
    QString QuerySettingsKey() override { return QStringLiteral("CAllQuotesFilterDlg"); }

    // Shows a selection the page applied: a group in the group combo, an instrument in the instrument
    // combo; the current name follows. Anything else changes nothing.
    void SelectIssue(const CItemGroup& selection);
    // Enables the combo of the mode and checks its button; with notify, runs the mode's selection step.
    void SetMode(int mode, bool notify);

    int GetMode() const { return m_nMode; }
    QString GetCurrentName() const { return m_strCurrent; }
    QString GetShownCurrency() const { return m_strViewRate; }
    CKeyCombo& IssueCombo() { return m_issueCombo; }
    CKeyCombo& GroupCombo() { return m_groupCombo; }

    BOOL PaintWindow() override;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    void OnIssueSelection();
    void OnGroupSelection();
    void OnInstrRadio();
    void OnGroupRadio();
    void OnInstrGroups();
    void FillGroupCombo();
    void FillIssueCombo();
    void ShowMode();
    void PostSelection(std::unique_ptr<CItemGroup> selection);
    void Attach();
    void Detach();

    static void InstrumentsChanged(void* context);
    static void InstrumentRowsMoved(void* context, int, int);
    static void InstrumentRow(void* context, int);
    static void BaseCurrenciesReset(void* context);
    static void NoRow(void*, int) {}
    static void NoRows(void*, int, int) {}
    static const ListenerRoutines kIssuesListener;
    static const ListenerRoutines kBaseCurrencyListener;

    CKeyCombo m_issueCombo;
    CKeyCombo m_groupCombo;
    QString m_strCurrent;
    int m_nMode = kModeAll;
    std::atomic<bool> m_bIssuesChanged{false};
    std::atomic<bool> m_bViewRateChanged{false};
    QString m_strViewRate;
    // Read by the listeners on the stream's thread.
    Hwnd m_hPanel;
    bool m_bLinked = false;
    CFEDataObject* m_pIssues = nullptr;
    CFEDataObject* m_pBaseCurrencies = nullptr;
};
