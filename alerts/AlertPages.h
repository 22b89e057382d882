#pragma once
// The "Conditions && Actions" pages of a rule's sheet, one per kind. Each edits the sheet's copy of the
// rule and reads the engine's live tables, the sound names and the group sources through the manager.
// Nothing is checked beyond the decimal edits' digit limits: an empty level or an instrument the table
// does not hold is stored as it stands.
#include "alerts/AlertPageSelection.h"
#include "alerts/AlertRecord.h"

#include "toolkit/controls/BcdEdit.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PropertyPage.h"

#include <array>
#include <memory>

class CAlertManager;

// What every condition page holds: the sheet's copy of the rule and the manager.
class CAlertConditionPage : public PropertyPage {
protected:
    CAlertConditionPage(UINT templateId, CAlertRecord* rule, CAlertManager* manager);

    // The choice hears its item combo, its group combo and its "..." button (0: none).
    void MapChoice(CAlertSelection& choice, int item, int group, int manage);

    CAlertRecord* m_pRule;
    CAlertManager* m_pManager;
};

// Kind 1 (6181).
class CAlertPagePriceChange : public CAlertConditionPage {
public:
    CAlertPagePriceChange(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    CAlertSelection m_issue;
};

// Kind 2 (6190): the levels at most 11 integer and 5 fraction digits.
class CAlertPageTargetPrice : public CAlertConditionPage {
public:
    CAlertPageTargetPrice(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnIssueChanged();

    CAlertSelection m_issue;
    CBcdEdit m_rise;
    CBcdEdit m_drop;
};

// Kind 3 (6187): instruments, firms, words and news tapes.
class CAlertPageNews : public CAlertConditionPage {
public:
    CAlertPageNews(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnAddWord();
    void OnRemoveWords();
    void OnTapes();
    void ShowTapes();

    CAlertSelection m_issue;
    CAlertSelection m_firm;
    ListBox m_words;
};

// Kind 4 (6185): the periodic check, its period and the action.
class CAlertPageMMRule : public CAlertConditionPage {
public:
    CAlertPageMMRule(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    ComboBox m_period;
};

// Kind 5 (6191): a gain and a loss against a reference of the live instrument.
class CAlertPageGainLoss : public CAlertConditionPage {
public:
    CAlertPageGainLoss(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnIssueChanged();
    // The chosen reference's live value shown beside its combo (rise or drop side).
    void ShowReference(bool rise);

    CAlertSelection m_issue;
    CBcdEdit m_rise;
    CBcdEdit m_drop;
    CBcdEdit m_riseReference;
    CBcdEdit m_dropReference;
    ComboBox m_riseKind;
    ComboBox m_dropKind;
    CAlertPageIcon m_gains;
    CAlertPageIcon m_losses;
};

// Kind 6 (6188): the firms and instruments whose quote changes fire, and which changes.
class CAlertPageFirmActivity : public CAlertConditionPage {
public:
    CAlertPageFirmActivity(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    CAlertSelection m_issue;
    CAlertSelection m_firm;
    std::array<std::unique_ptr<CAlertPageIcon>, 6> m_icons;
};
