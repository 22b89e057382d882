/*
 * Lets the user pick the interface language and has the workstation's server record changed before
 * the choice is kept locally. FillList offers the known languages by name; OnOK turns the chosen
 * name back into a code and runs the transaction. ComposeRequest builds the message from that code
 * and the own workstation's row, and OnReply judges the answer. The two sides share m_strCode,
 * which must be set before DoTransaction, and m_strStatusText, which carries the reason of a
 * failure back to OnOK.
 */
#include "shell/frame/LocalSelectDlg.h"

#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/resources/FrameSymbols.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "platform/ui/DataExchange.h"
#include "tables/Workstation.h"

#include <cstring>

namespace {

constexpr char kLanguageAction = 'L';
constexpr std::uint16_t kWorkstationType = 3;

// The transaction server of the workstation's own record: [ROOT] BackServ of the library's settings.
std::string BackServerAddress()
{
    char address[256] = {};
    const char* ini = LarnixGetIniPath();
    // Without the key the name "ROOT.BackServ" itself is used as the address.
    GetPrivateProfileStringA("ROOT", "BackServ", "ROOT.BackServ", address, sizeof address, ini ? ini : "");
    return address;
}

// The name a language code has in the list, empty when it has none.
QString NameOfCode(const QString& code)
{
    const auto& names = GetLanguageNameMap();
    const auto it = names.find(code);
    return it == names.end() ? QString() : it->second;
}

QString CodeOfName(const QString& name)
{
    for (const auto& [code, text] : GetLanguageNameMap())
        if (text == name)
            return code;
    return {};
}

}  // namespace

CLocalSelectDlg::CLocalSelectDlg(Window* parent) : CFECurDlg(0, IDD_LANGUAGE, parent) {}

// The number the request carries is the code's place in this array: "UKR" gives 2. An unknown code
// gives 0, the same as "ENG".
std::uint8_t CLocalSelectDlg::LanguageIndex(const QString& code)
{
    static const char* const codes[] = {"ENG", "RUS", "UKR", "KKZ"};
    for (std::uint8_t i = 0; i < 4; ++i)
        if (code == QLatin1String(codes[i]))
            return i;
    return 0;
}

void CLocalSelectDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_LANGUAGE_LIST, m_list);
    DDX_LBString(dx, IDC_LANGUAGE_LIST, m_strSelectedName);
}

BOOL CLocalSelectDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_LANGUAGE, this);
    FillList();
    return TRUE;
}

void CLocalSelectDlg::FillList()
{
    QStringList codes;
    GetLanguageList(codes);
    for (const QString& code : codes) {
        const QString name = NameOfCode(code.trimmed());
        // Codes without a name are left out, and so is a name that is already listed.
        if (!name.isEmpty() && m_list.FindStringExact(-1, name) < 0)
            m_list.AddString(name);
    }
    // English is offered even when the language list lacks it.
    const QString english = NameOfCode(QStringLiteral("ENG"));
    if (m_list.FindStringExact(-1, english) < 0)
        m_list.AddString(english);
    const QString current = NameOfCode(EffectiveLanguage());
    if (current.isEmpty())
        return;
    // Looked up only after the last AddString, since an insertion could shift the rows. A current
    // language that is not listed selects the first row.
    const int at = m_list.FindStringExact(-1, current);
    m_list.SetCurSel(at >= 0 ? at : 0);
}

void CLocalSelectDlg::OnOK()
{
    m_strStatusText.clear();
    if (!UpdateData(TRUE))
        return;
    // The dialog ends with IDOK before the exchange, so the caller's IDOK does not tell that the
    // language was changed.
    EndDialog(IDOK);
    if (m_strSelectedName.isEmpty())
        return;
    m_strCode = CodeOfName(m_strSelectedName);
    // On failure neither the current code nor the stored setting is touched.
    if (!DoTransaction(kLanguageAction)) {
        MessageBox(m_strStatusText, QString(), MB_OK | MB_ICONWARNING);
        return;
    }
    CurrentLanguageCode = m_strCode;
    GetProfileWriter().WriteProfileString(QStringLiteral("LANG"), QStringLiteral("CODE"), m_strCode);
    MessageBox(MakeLocalizedString(242), QString(), MB_OK);
}

BOOL CLocalSelectDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    CWorkstationItem item;
    // The request needs the id and firm of the own workstation's row; without the row nothing is
    // composed.
    if (!FindOwnWorkstation(item)) {
        m_strStatusText = MakeLocalizedString(564);
        return FALSE;
    }
    MsgWorkstation body{};
    body.msg_action = static_cast<char>(kind);
    body.id = static_cast<std::uint32_t>(item.id);
    body.firmID = item.firmID;
    // Names that do not fit their fields are cut; the exchange then finds no such workstation and says so.
    const std::string firm = Utf16ToCodePage(g_strLoginName1.Get().toStdU16String());
    const std::string name = Utf16ToCodePage(g_strLoginName3.Get().toStdU16String());
    CopyFixedText(body.firm_name, firm.c_str(), 7);
    CopyFixedText(body.name, name.c_str(), 31);
    body.language_id = LanguageIndex(m_strCode);
    record->type = kWorkstationType;
    record->flags = kTransactionFlags;
    if (ComposeMsgWorkstation(body, *record) != kResultOk)
        return FALSE;
    // The address goes into the record before the record is copied, so that the message carries
    // it.
    if (SetMsgRecordAddress(*record, BackServerAddress().c_str()) != kResultOk)
        return FALSE;
    if (CopyRecordToMessage(request, *record) != kResultOk)
        return FALSE;
    *sync = TRUE;
    return TRUE;
}

BOOL CLocalSelectDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    return JudgeTransactionReply(record, reply, sent, m_strStatusText);
}

bool IsLanguageChoiceOffered()
{
    // The list is asked for only when the language file exists; a file that yields no codes offers
    // no choice either.
    if (!LanguageFileExists())
        return false;
    QStringList codes;
    GetLanguageList(codes);
    return !codes.isEmpty();
}
