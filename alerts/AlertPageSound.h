#pragma once
// The "Sound && Note" page (6180), the second page of every alert rule's sheet: the sound the rule
// plays when it fires, chosen from the sounds the rules use or browsed to, tried with the play
// button, and the rule's free-text note.
#include "alerts/AlertRecord.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertyPage.h"

#include <QString>

#include <set>

class CAlertPageSound : public PropertyPage {
public:
    // The combo's text for no sound; never stored in a rule.
    static constexpr const char16_t* kNoSound = u" (None)";

    // rule: the sheet's copy of the rule; soundNames: the engine's sound-name set.
    CAlertPageSound(CAlertRecord* rule, const std::set<QString>* soundNames);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnPlay();
    void OnBrowse();

    CAlertRecord* m_pRule;
    const std::set<QString>* m_pSoundNames;
    ComboBox m_cbSound;
    Button m_btnPlay;  // shows the play bitmap
};
