#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ComboBox.h"

#include <QString>

#include <functional>

// The core's command word list, read page by page: run(reply, "help <position>") answers one page, its
// first five characters the list's total length and the next five the page's position (both decimal),
// then the page. The list grows by each page placed at its position until it reaches the total. Ends
// early when a run fails, a reply is shorter than ten characters, a page adds nothing, or a page is at
// another position ("Bad pos <page> (<asked>) " before the reply). Returns the list; reply is left empty
// when the whole list came, else it holds the last reply (and the list is to be ignored).
QString ReadCoreHelpPages(const std::function<bool(QString& reply, const QString& command)>& run, QString& reply);

// The generic command (1198): any word the core lists, with free-form parameters, confirmed and sent;
// the reply is shown in the dialog, which stays open for the next command until "&Close".
class CAdminHelpCoreDlg : public CLocalizedDialog {
public:
    explicit CAdminHelpCoreDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    QString m_strCommand;
    QString m_strParameters;
    QString m_strReply;

    // The text sent after "core ": the first word of the command, a blank and the parameters, trailing
    // white space cut.
    static QString CommandText(const QString& command, const QString& parameters);

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    ComboBox m_commandCombo;
};
