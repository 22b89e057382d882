/*
 * Runs the administrators' core commands from the main menu. A menu id is looked up in a table
 * that gives its command word and the dialog asking for its arguments; the checked line is
 * confirmed, sent with "core " in front, and the answer shown in a box. The core exit, the generic
 * command dialog and the customer combo switch have handlers of their own. An ini setting decides
 * whether the menu is added and the handlers are mapped.
 */
#include "shell/admin/AdminCommands.h"

#include "shell/admin/AdminHelpCoreDlg.h"
#include "shell/admin/AssetGrpClearDlg.h"
#include "shell/admin/HVNClearDlg.h"
#include "shell/admin/ListRightsDlg.h"
#include "shell/admin/ListingDlg.h"
#include "shell/frame/RevisionDlg.h"
#include "shell/admin/SetBestBidAskDlg.h"
#include "shell/admin/SettlPairGrpClearDlg.h"
#include "shell/admin/TableClrDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/dialogs/MasterCommand.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "link/MomentText.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tables/ExchangeClock.h"
#include "tables/QuoteItem.h"
#include "tables/SettlPair.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr UINT kFrameMenuPosition = 2;  // the Admin pop-up is the third
constexpr UINT kMainFrameMenu = 5255;

// How a command gets its arguments.
enum class Arguments {
    None,
    Revision,        // CRevisionDlg: table, count of rows
    ListRights,      // CListRightsDlg: parameter, parameter type
    Instrument,      // CSetBestBidAskDlg
    Listing,         // CListingDlg
    AssetGroup,      // CAssetGrpClearDlg: group, type
    SettlPairGroup,  // CSettlPairGrpClearDlg: depo group, bank group
    AccountsGroup,   // CHVNClearDlg: accounts group, type
    Table,           // CTableClrDlg
};

// The word may hold fixed arguments of its own, as "refresh 1" does; those are not put through the
// argument check.
struct AdminCommand {
    UINT id;
    const char* word;  // after "core "
    Arguments arguments;
};

// The one list behind both the handler mapping and the building of command lines: a new row gets
// its handler from the constructor, but its menu item must exist in the pop-up. The array's size
// has to be raised with it.
constexpr std::array<AdminCommand, 25> kCommands = {{
    {ID_ADMIN_GLOBALPAR, "global_par", Arguments::None},
    {ID_ADMIN_UPDATEREV, "update_rev", Arguments::Revision},
    {ID_ADMIN_LISTRIGHTS, "list_rights", Arguments::ListRights},
    {ID_ADMIN_REFRESH, "refresh", Arguments::None},
    {ID_ADMIN_REFRESHBYFIRM, "refresh 1", Arguments::None},
    {ID_ADMIN_EXPORT, "repl export export.cx", Arguments::None},
    {ID_ADMIN_SETBESTBIDASK, "set_best_bid_ask", Arguments::Instrument},
    {ID_ADMIN_REPLINFO, "repl info", Arguments::None},
    {ID_ADMIN_NEWDAY, "perform_new_day_issue", Arguments::None},
    {ID_ADMIN_RECALCAGGREGATE, "recalc_aggregate_issue", Arguments::Instrument},
    {ID_ADMIN_RECALCBQ, "recalc_BQ", Arguments::None},
    {ID_ADMIN_RECALCBQB, "recalc_BQB", Arguments::None},
    {ID_ADMIN_RECALCPREVCLOSE, "recalc_previous_close_issue", Arguments::Listing},
    {ID_ADMIN_STOP, "stop_kvz", Arguments::None},
    {ID_ADMIN_START, "start_kvz", Arguments::None},
    {ID_ADMIN_STARTHVN, "start_hvn_kvz", Arguments::None},
    {ID_ADMIN_STOPHVN, "stop_hvn_kvz", Arguments::None},
    {ID_ADMIN_GRNTCLEAR, "grnt_clear", Arguments::None},
    {ID_ADMIN_ASSETCLEAR, "asset_clear", Arguments::None},
    {ID_ADMIN_ASSETGRPCLEAR, "asset_grp_clear", Arguments::AssetGroup},
    {ID_ADMIN_SETTLPAIRCLEAR, "settlpair_clear", Arguments::None},
    {ID_ADMIN_SETTLPAIRGRPCLEAR, "settlpair_grp_clear", Arguments::SettlPairGroup},
    {ID_ADMIN_HVNQUOTECLEAR, "hvn_quote_clear", Arguments::AccountsGroup},
    {ID_ADMIN_HVNTRADECLEAR, "hvn_trade_clear", Arguments::AccountsGroup},
    {ID_ADMIN_TABLECLEAR, "table_clear", Arguments::Table},
}};

// Null for an id outside the table; otherwise a pointer into the constant array, valid for the
// whole run.
const AdminCommand* FindCommand(UINT id)
{
    const auto it = std::find_if(kCommands.begin(), kCommands.end(), [id](const AdminCommand& c) { return c.id == id; });
    return it != kCommands.end() ? &*it : nullptr;
}

// Commands handled besides the table's.
bool IsOtherAdminCommand(UINT id)
{
    // The last id has no action, yet it must be listed: OnCmdMsg turns away ids it does not know,
    // and the update handler that disables the item would not be reached.
    return id == ID_ADMIN_COREEXIT || id == ID_ADMIN_GENERIC || id == ID_ADMIN_EMPTYCUSTOMERCOMBO ||
           id == ID_ADMIN_RECALCASSETENOUGH;
}

// The messaging library's settings file: the open session's, else VAZUZO.ini in the current directory.
std::string LibraryIniPath()
{
    // A null and an empty path both count as no open session.
    const char* open = LarnixGetIniPath();
    if (open && *open)
        return open;
    return QDir::current().absoluteFilePath(QStringLiteral("VAZUZO.ini")).toStdString();
}

// Runs the dialog; its fields when it ended with OK.
template <class Dlg, class Fields>
std::optional<QStringList> RunDialog(Window* owner, Fields fields)
{
    // The fields are read after DoModal, while the dialog object still lives. No value means the
    // user did not press OK, which is different from an empty list of arguments.
    Dlg dialog(owner);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return fields(dialog);
}

}  // namespace

bool IsAdminMenuEnabled()
{
    // A missing key reads as 0, so the menu is off unless the settings turn it on.
    return GetPrivateProfileInt("Admin", "Menu", 0, LibraryIniPath().c_str()) != 0;
}

bool InsertAdminPopup(Menu& menu)
{
    const MenuResource* popup = Resources::FindMenu(IDR_ADMINPOPUP);
    // Position 2 needs two items before it: a menu of two gets the pop-up at its end, a menu of
    // one is left alone.
    if (!popup || popup->items.empty() || menu.GetMenuItemCount() < static_cast<int>(kFrameMenuPosition))
        return false;
    Menu admin;
    admin.LoadMenu(IDR_ADMINPOPUP);
    return menu.InsertMenu(kFrameMenuPosition, MF_BYPOSITION | MF_POPUP, admin.GetSubMenu(0), popup->items.front().text);
}

UINT AdminFrameMenuId(UINT frameMenuId)
{
    // Whenever the Admin menu cannot be made, the caller gets its own id back and can load that
    // menu as usual.
    if (!IsAdminMenuEnabled())
        return frameMenuId;
    // Made again each time, so that it always follows the frame's menu as registered now.
    const MenuResource* frame = Resources::FindMenu(frameMenuId);
    const MenuResource* popup = Resources::FindMenu(IDR_ADMINPOPUP);
    if (!frame || !popup || popup->items.empty() || frame->items.size() < kFrameMenuPosition)
        return frameMenuId;
    // Works on a copy, so the frame's registered menu stays as it is. Items A, B, C become A, B,
    // Admin, C under the new id.
    MenuResource admin = *frame;
    admin.id = IDR_MAINFRAME_ADMIN;
    admin.symbol = QStringLiteral("IDR_MAINFRAME_ADMIN");
    admin.items.insert(admin.items.begin() + kFrameMenuPosition, popup->items.front());
    Resources::AddMenu(std::move(admin));
    return IDR_MAINFRAME_ADMIN;
}

UINT AdminMainMenuId() { return AdminFrameMenuId(kMainFrameMenu); }

bool IsCommandArgument(const QString& value)
{
    // Arguments are joined by single spaces, so one holding a space would reach the core as two:
    // "A B" is refused, "A_B" passes.
    return std::none_of(value.begin(), value.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

bool RunCoreCommand(QString& reply, const QString& command)
{
    // Starts from the exchange clock, so a failure line has a time even if the call sets none.
    Moment moment = ExchangeClockNow();
    QString text;
    int answer = 0;
    {
        WaitCursor wait;
        answer = SendMasterCommand(QStringLiteral("core ") + command, text, moment);
    }
    // Only 0 is success and gives the bare text. With an answer of 3 the reply reads "<time>
    // (severity: 3): <text>" and the result is false.
    if (answer == 0) {
        reply = text;
        return true;
    }
    reply = FormatMomentDateTime(moment) + QStringLiteral(" (severity: %1): ").arg(answer) + text;
    return false;
}

// The setting is read once, here; changing the ini file later does not alter an existing object.
// When it is off, no handler is mapped.
CAdminCommands::CAdminCommands(Window* frame) : m_pFrame(frame), m_bEnabled(IsAdminMenuEnabled())
{
    if (!m_bEnabled)
        return;
    // The id is captured by value, so the handler does not depend on the loop's reference.
    for (const AdminCommand& command : kCommands)
        MapCommand(command.id, [this, id = command.id] { OnAdminCommand(id); });
    MapCommand(ID_ADMIN_COREEXIT, [this] { OnCoreExit(); });
    MapCommand(ID_ADMIN_GENERIC, [this] { OnGenericCommand(); });
    MapCommand(ID_ADMIN_EMPTYCUSTOMERCOMBO, [this] { OnEmptyCustomerCombo(); });
    // No handler: the item stays disabled.
    MapUpdateCommand(ID_ADMIN_RECALCASSETENOUGH, [](CmdUI* ui) { ui->Enable(FALSE); });
}

bool CAdminCommands::IsAdminCommand(UINT id) { return FindCommand(id) || IsOtherAdminCommand(id); }

// Foreign ids return FALSE so that routing can go on to other targets. With the menu off, an
// update request is answered here by disabling the item, since no update handler was mapped to do
// it.
BOOL CAdminCommands::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    if (!IsAdminCommand(id))
        return FALSE;
    if (!m_bEnabled && code == CN_UPDATE_COMMAND_UI && ui) {
        ui->Enable(FALSE);
        return TRUE;
    }
    return CmdTarget::OnCmdMsg(id, code, ui);
}

// The question shows the line without "core ", which is added only on sending. True means that the
// command was sent, not that it succeeded: the answer is shown to the user but not passed on.
bool CAdminCommands::ConfirmAdminCommand(const QString& command)
{
    const QString question = MakeLocalizedString(IDS_CONFIRM_COMMAND) + u' ' + command;
    if (ShowMessageBox(m_pFrame, question, MakeLocalizedString(IDS_CONFIRMATION), MB_OKCANCEL) != IDOK)
        return false;
    SendAdminCommand(QStringLiteral("core ") + command);
    return true;
}

// Takes the full text, "core " included, and returns the answer after the user has closed the box.
int CAdminCommands::SendAdminCommand(const QString& text)
{
    QString reply;
    Moment moment{};
    int answer = 0;
    {
        // The block ends the wait cursor before the message box opens.
        WaitCursor wait;
        answer = SendMasterCommand(text, reply, moment);
    }
    // An answer of -1 shows the reply alone, without time or severity. The three values go into
    // one arg call because chained calls would also replace a "%2" or "%3" that came in with an
    // earlier value.
    const QString box = answer == -1
                            ? reply
                            : QStringLiteral("%1\nseverity: %2\n%3")
                                  .arg(FormatMomentDateTime(moment), QString::number(answer), reply);
    ShowMessageBox(m_pFrame, box, {}, MB_OK | (answer != 0 ? MB_ICONERROR : MB_ICONINFORMATION));
    return answer;
}

// Stops at the first unfit argument, names it in a box and gives no line. Otherwise "update_rev"
// with the arguments T and 5 becomes "update_rev T 5", and a word without arguments gets no
// trailing space.
std::optional<QString> CAdminCommands::CommandLine(const char* word, const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (IsCommandArgument(argument))
            continue;
        ShowMessageBox(m_pFrame, MakeLocalizedString(IDS_ADMIN_BADARGUMENT).arg(argument), {}, MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    QString line = QString::fromLatin1(word);
    if (!arguments.isEmpty())
        line += u' ' + arguments.join(u' ');
    return line;
}

std::optional<QString> CAdminCommands::CommandText(UINT id)
{
    const AdminCommand* command = FindCommand(id);
    if (!command)
        return std::nullopt;
    // Stays without a value when a dialog is cancelled, which ends the command below without a
    // message.
    std::optional<QStringList> arguments;
    switch (command->arguments) {
    case Arguments::None:
        // An empty list, not a missing value: the command goes ahead with no arguments.
        arguments = QStringList();
        break;
    case Arguments::Revision:
        arguments = RunDialog<CRevisionDlg>(m_pFrame, [](CRevisionDlg& d) { return QStringList{d.m_strTable, d.m_strCount}; });
        break;
    case Arguments::ListRights:
        arguments = RunDialog<CListRightsDlg>(m_pFrame,
                                              [](CListRightsDlg& d) { return QStringList{d.m_strParameter, d.m_strType}; });
        break;
    case Arguments::Instrument:
        arguments = RunDialog<CSetBestBidAskDlg>(m_pFrame, [](CSetBestBidAskDlg& d) { return QStringList{d.m_strIssue}; });
        break;
    case Arguments::Listing:
        arguments = RunDialog<CListingDlg>(m_pFrame, [](CListingDlg& d) { return QStringList{d.m_strListing}; });
        break;
    case Arguments::AssetGroup:
        arguments = RunDialog<CAssetGrpClearDlg>(m_pFrame,
                                                 [](CAssetGrpClearDlg& d) { return QStringList{d.m_strGroup, d.m_strType}; });
        break;
    case Arguments::SettlPairGroup:
        arguments = RunDialog<CSettlPairGrpClearDlg>(
            m_pFrame, [](CSettlPairGrpClearDlg& d) { return QStringList{d.m_strDepoGroup, d.m_strBankGroup}; });
        break;
    case Arguments::AccountsGroup:
        arguments =
            RunDialog<CHVNClearDlg>(m_pFrame, [](CHVNClearDlg& d) { return QStringList{d.m_strGroup, d.m_strType}; });
        break;
    case Arguments::Table:
        arguments = RunDialog<CTableClrDlg>(m_pFrame, [](CTableClrDlg& d) { return QStringList{d.m_strTable}; });
        break;
    }
    if (!arguments)
        return std::nullopt;
    return CommandLine(command->word, *arguments);
}

// An unknown id, a cancelled dialog and a refused argument all end here, before anything is asked
// or sent.
void CAdminCommands::OnAdminCommand(UINT id)
{
    if (const std::optional<QString> text = CommandText(id))
        ConfirmAdminCommand(*text);
}

void CAdminCommands::OnCoreExit()
{
    const QString danger = MakeLocalizedString(IDS_CORE_EXIT_DANGER);
    // Needs three Yes answers in a row; one other answer ends it. No is the default button, so
    // pressing Enter repeatedly cannot stop the core. These questions replace the usual
    // confirmation, and the command is sent directly.
    for (int asked = 0; asked < 3; ++asked) {
        if (ShowMessageBox(m_pFrame, danger, {}, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) != IDYES)
            return;
    }
    SendAdminCommand(QStringLiteral("core exit"));
}

void CAdminCommands::OnGenericCommand()
{
    CAdminHelpCoreDlg dialog(m_pFrame);
    dialog.DoModal();
}

// Flips the option from the menu's check mark, not from the global, then brings the mark, the
// global and the profile to the same new value.
void CAdminCommands::OnEmptyCustomerCombo()
{
    auto* frame = dynamic_cast<FrameWnd*>(m_pFrame);
    Menu menu = frame ? frame->GetMenu() : Menu();
    const UINT state = menu ? menu.GetMenuState(ID_ADMIN_EMPTYCUSTOMERCOMBO, MF_BYCOMMAND) : UINT(-1);
    // A missing menu or item gives -1, which has every bit set and would pass for checked; the
    // test makes it count as unchecked, so the option is turned on.
    const bool checked = state != UINT(-1) && (state & MF_CHECKED) != 0;
    const bool on = !checked;
    if (menu)
        menu.CheckMenuItem(ID_ADMIN_EMPTYCUSTOMERCOMBO, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    // The global serves the running program, while the profile keeps the choice as "1" or "0".
    g_bEmptyCustomerCombo = on ? 1 : 0;
    GetProfileWriter().WriteProfileString(QStringLiteral("Admin Options"), QStringLiteral("EmptyCustomerCombo"),
                                          on ? QStringLiteral("1") : QStringLiteral("0"));
}
