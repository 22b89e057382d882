#pragma once
// The News conditions (6187): instruments, firms, the words and the news tapes that a news item must match.
#include "alerts/AlertPageSelection.h"

#include "platform/ui/ListBox.h"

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
