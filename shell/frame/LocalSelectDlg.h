#pragma once

#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/ListBox.h"

#include <QString>

// The language choice (6224): the languages the language file offers, by name. The choice goes to the
// exchange as a workstation transaction (so that its own texts to this workstation come in that
// language) and, once accepted, into [LANG] CODE; it takes full effect after a restart.
class CLocalSelectDlg : public CFECurDlg {
public:
    explicit CLocalSelectDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;

    // The index of a language code in the request: ENG 0, RUS 1, UKR 2, KKZ 3; any other 0.
    static std::uint8_t LanguageIndex(const QString& code);

    QString m_strStatusText;
    QString m_strSelectedName;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void FillList();

    ListBox m_list;
    QString m_strCode;  // the code being sent
};

// The main menu's "Language..." is offered only when the language file lists a language.
bool IsLanguageChoiceOffered();
