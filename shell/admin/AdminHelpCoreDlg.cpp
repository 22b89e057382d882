/*
 * Reads the core's command words page by page and sends a chosen word with free parameters to the
 * core. On opening, the dialog gives RunCoreCommand to the page reader and fills the combo from
 * the comma-separated list that comes back. OK builds the command, asks for confirmation and shows
 * the answer. The reply string doubles as the page reader's status: text left in it means the list
 * is not used.
 */
#include "shell/admin/AdminHelpCoreDlg.h"

#include "shell/admin/AdminCommands.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr qsizetype kHeaderLength = 10;

// A number as the C library's atoi reads it: blanks skipped, a sign, the digits up to the first other
// character; 0 when there are none.
int ReadNumber(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+'))
        negative = text.at(at++) == u'-';
    int value = 0;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at)
        value = value * 10 + (text.at(at).unicode() - u'0');
    return negative ? -value : value;
}

}  // namespace

QString ReadCoreHelpPages(const std::function<bool(QString& reply, const QString& command)>& run, QString& reply)
{
    QString list;
    int position = 0;
    int total = 0;
    reply.clear();
    do {
        // With a total of 12, "help 0" may answer "0001200000" and 8 characters; the list is then
        // 8 long, "help 8" brings the other 4, and 12 < 12 ends the loop.
        if (!run(reply, QStringLiteral("help %1").arg(position)) || reply.size() < kHeaderLength)
            break;
        // Five characters each; never more, whatever the reply holds after them.
        total = ReadNumber(reply.left(5));
        const int page = ReadNumber(reply.mid(5, 5));
        if (page != position) {
            // The message stays in the reply, which makes the caller show it instead of filling
            // the combo.
            reply = QStringLiteral("Bad pos %1 (%2) ").arg(page).arg(position) + reply;
            break;
        }
        list = list.leftJustified(position, u' ', true);
        list += reply.mid(kHeaderLength);
        // An accepted page must not stay in the reply, since the caller takes leftover text for a
        // failure.
        reply.clear();
        // A page that adds nothing would be asked for again and again.
        if (list.size() <= position)
            break;
        position = static_cast<int>(list.size());
    } while (position < total);
    return list;
}

CAdminHelpCoreDlg::CAdminHelpCoreDlg(Window* parent) : CLocalizedDialog(IDD_ADMINHELPCORE, parent) {}

QString CAdminHelpCoreDlg::CommandText(const QString& command, const QString& parameters)
{
    // Further words of the combo entry are dropped: "help 0" with parameters "5 " gives "help 5".
    // Without parameters the joining blank is cut again, leaving "help".
    const QString word = command.split(u' ', Qt::SkipEmptyParts).value(0);
    QString text = word + u' ' + parameters;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

void CAdminHelpCoreDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_CORECOMMAND, m_strCommand);
    DDX_Text(dx, IDC_COREPARAMS, m_strParameters);
    DDX_Text(dx, IDC_COREREPLY, m_strReply);
}

BOOL CAdminHelpCoreDlg::OnInitDialog()
{
    LocalizeDialog(IDD_ADMINHELPCORE, this);
    UpdateData(FALSE);
    m_commandCombo.SubclassDlgItem(IDC_CORECOMMAND, this);
    QString reply;
    const QString list = ReadCoreHelpPages(&RunCoreCommand, reply);
    // The dialog still opens when the list could not be read; the combo just gets no words.
    if (!reply.isEmpty()) {
        SetDlgItemText(IDC_COREREPLY, reply);
        return TRUE;
    }
    for (const QString& part : list.split(u',')) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty())
            m_commandCombo.AddString(entry);
    }
    m_commandCombo.SetCurSel(0);
    return TRUE;
}

void CAdminHelpCoreDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const QString command = CommandText(m_strCommand, m_strParameters);
    const QString question = MakeLocalizedString(IDS_CONFIRM_COMMAND) + u' ' + command;
    if (ShowMessageBox(this, question, MakeLocalizedString(IDS_CONFIRMATION), MB_OKCANCEL) != IDOK)
        return;
    QString reply;
    // The result can be ignored because RunCoreCommand puts a text for the user into the reply on
    // success and on failure.
    RunCoreCommand(reply, command);
    SetDlgItemText(IDC_COREREPLY, reply);
}
