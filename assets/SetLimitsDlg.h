#pragma once
// "Set Limits" (6080): the limits the user's firm grants to one firm, to the firms chosen on the Firms page
// or to every member of a "FirmGroup" group, with beside them what those firms grant to the user's firm.
// Only the parts the officer changed are sent, each firm keeping the rest of its own value; putting values
// into the controls never counts as a change.
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/controls/KeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/TabCtrl.h"
#include "tables/Limit.h"

#include <QString>

#include <functional>
#include <vector>

// The nine parts of a limit the officer changed on the page.
struct CLimitChanges {
    bool total = false;
    bool shares = false;
    bool sharesBid = false;
    bool sharesAsk = false;
    bool sharesDvp = false;
    bool bonds = false;
    bool repo = false;
    bool repoBid = false;
    bool repoAsk = false;

    bool Any() const;
    friend bool operator==(const CLimitChanges&, const CLimitChanges&) = default;
};

// The firm's value with each changed part replaced by the page's.
CLimitData MergeLimitChanges(const CLimitData& firmValue, const CLimitData& pageValue, const CLimitChanges& changes);

// One tab of the dialog (6081): total, shares with their bid, ask and DVP permissions, and bonds. Editable
// (mode 0) on "My Limits", shown disabled (mode 1) on "Counterparty's Limits". The repo group stays hidden.
class CSetLimitsPage1 : public CLocalizedDialog {
public:
    CSetLimitsPage1();

    // The page as a child of the dialog, placed over the rectangle.
    BOOL Create(Window* parent, const RECT& rect);
    BOOL OnInitDialog() override;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // One value per firm. A part that differs between the firms shows "Different Settings" when read-only;
    // editable, it shows "Limited to" with no amount (shares permissions undetermined). Changes nothing.
    void ShowRecords(const std::vector<CLimitData>& values, bool readOnly);
    // The value the controls show: an empty amount is zero, an unlimited radio sets its flag, a check
    // that is not clear sets its permission.
    CLimitData ReadRecord() const;

    // Marked only by the officer's own clicks and typing; the dialog clears them after a good apply.
    CLimitChanges m_changed;
    // Called after each change the officer makes.
    std::function<void()> m_onChanged;

    void OnOK() override;
    void OnCancel() override;

private:
    struct Part;
    static const std::vector<Part>& Parts();

    void OnRadio(const Part& part);
    void OnAmount(const Part& part);
    void OnCheck(UINT id, bool CLimitChanges::*flag);
    void LayOut(const Part& part, bool different);
    void EnableAmount(const Part& part);
    void Changed();
    CBcdEdit& AmountEdit(UINT id);

    CBcdEdit m_total;
    CBcdEdit m_shares;
    CBcdEdit m_bonds;
    CBcdEdit m_repo;
    int m_mode = 0;
    // Values are being put into the controls: their notifications are no edits.
    bool m_bShowing = false;
};

class CSetLimitsDlg81 : public CLocalizedDialog {
public:
    explicit CSetLimitsDlg81(Window* parent = nullptr);
    ~CSetLimitsDlg81() override;

    // The firms chosen by the opener, before the dialog runs.
    void SetSelectedFirms(std::vector<QString> firms) { m_selected = std::move(firms); }

    BOOL OnInitDialog() override;
    void OnOK() override;

    CSetLimitsPage1& MyLimitsPage() { return m_myPage; }
    CSetLimitsPage1& CounterpartyPage() { return m_counterpartyPage; }

private:
    enum class ApplyEnd { Done, Stopped, Closed };

    void OnFirmChanged();
    void OnFirmDropDown();
    void OnGroupDropDown();
    void OnGroupChanged();
    void OnEditGroups();
    void OnTabChanged();
    void OnApply();
    void OnClearLimits();

    ApplyEnd Apply();
    bool ApplyPageToFirm(const QString& firm);
    bool ConfirmManyRecords();
    void RefillGroups();
    // The members of the chosen group; false when no group is chosen or it no longer exists.
    bool ChosenGroupMembers(std::vector<QString>& members) const;
    QString ChosenFirm() const;
    // Both pages for these firms: the counterparties' limits to the user's firm, then the user's firm's own.
    void LoadPages(const std::vector<QString>& firms);
    void LoadCounterpartyLimits();
    void LoadMyLimits();
    // The user's firm's value for the firm: the one shown on the page when it was loaded for it, else the
    // Limit table's.
    CLimitData MyLimitsFor(const QString& firm) const;
    void EnableApply(bool enable);

    std::vector<QString> m_selected;
    std::vector<QString> m_loadedFirms;
    std::vector<CLimitData> m_myLimits;
    std::vector<CLimitData> m_counterpartyLimits;
    CIssueDataKeyCombo m_firmCombo;
    CKeyCombo m_groupCombo;
    TabCtrl m_tabs;
    CSetLimitsPage1 m_myPage;
    CSetLimitsPage1 m_counterpartyPage;
};
