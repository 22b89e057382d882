/*
 * Connects the Larnix messaging library with the workstation's windows. The library calls
 * OnLinkMessage, which offers each message to the stream registry first, then sorts it by class
 * and sender; the handlers update the process-wide link flags and post texts or copies to
 * registered windows, so window work happens after the callback has returned. OpenLink reads the
 * settings and must come before RegisterLinkClient, which installs the callback; CloseLink writes
 * settings back and closes the library. LoginLink and LogoutLink send requests, and the verdicts
 * come back as messages. UpdateConnectionStatus turns the flags into the status text and reopens
 * the login dialog after a loss.
 */
#include "link/Link.h"

#include "link/AddressWatch.h"
#include "link/ChatAddress.h"
#include "link/DSDataSource.h"
#include "link/LocalLogin.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "platform/comm/LogLimiter.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

// Read from the profile by OpenLink. When set, login and logout travel as control texts to the
// local login's data server, and the login names come from an identity message.
std::atomic<int> g_bLocalLogin{0};
// Seconds to add to the local clock to get server time. It starts from the value saved by the last
// CloseLink and is replaced at each valid server time.
std::atomic<int> g_nClockDelta{0};
// Compared exactly with message senders to decide whose session messages are obeyed, so it must be
// set before the callback is registered.
char g_szDsAddress[256] = ".ds";
LinkText g_strLoginName1;
LinkText g_strLoginName3;
std::atomic<Moment> g_LinkOpenMoment{};
std::atomic<int> g_bLinkConnected{0};
std::atomic<int> g_bLinkReplicated{0};
// Set when a connection reports its versions. UpdateConnectionStatus also sets it once it has
// noticed a mismatch, so 1 does not prove that the versions match.
std::atomic<int> g_bVersionCompatible{0};
std::atomic<int> g_bIdentityReceived{0};
// Shared by the message handlers, which leave verdicts in it, and UpdateConnectionStatus, which
// decides from it whether to reopen the dialog.
LoginDialogLink g_LoginDlgLink;

// Returns a copy made under the lock, so the caller can use it while another thread sets a new
// text.
QString LinkText::Get() const
{
    std::lock_guard lock(mutex_);
    return text_;
}

void LinkText::Set(const QString& text)
{
    std::lock_guard lock(mutex_);
    text_ = text;
}

namespace {

// What the link functions share beyond the public flags. Lists and hooks are copied out under
// their locks and used after release, so no window is posted to and no hook runs with those locks
// held. The time sinks are the exception: they are called with sinkMutex held.
struct LinkState {
    std::mutex listMutex;  // the three window lists
    std::vector<Hwnd> chatWindows;
    std::vector<Hwnd> commandersWindows;
    std::vector<Hwnd> linkStateWindows;
    std::recursive_mutex sinkMutex;  // taken after the stream registry's lock
    std::vector<ITimeSink*> timeSinks;
    AtomicHwnd mainWindow;
    AtomicHwnd replProgressWindow;
    AtomicHwnd marketMakingWindow;
    std::atomic<void (*)()> replicationGap{nullptr};
    std::mutex hookMutex;
    LinkUiHooks hooks;
    // Written by OpenLink before the callback is registered; read-only while the link is open.
    std::string profilePath;
    std::string extraPassword = kDefaultExtraPassword;
    // Not atomic, so OpenLink and CloseLink must not run at the same time.
    bool open = false;
    // Set by the first failed write, so that one failure gives one log line. The next OpenLink
    // clears it.
    std::atomic<bool> profileWriteFailed{false};
    // True from WatchChatServer until the chat server is lost or the link is closed, so that at
    // most one watch is asked for in between.
    std::atomic<bool> watchingChat{false};
    // A pending status was taken by one status update: the next one reopens the login dialog, so
    // that the pane shows the link's state (never "ON LINE" from before the loss) while it is open.
    std::atomic<bool> reopenDue{false};
    // Messages not obeyed are logged twenty a second per sending node at most: a peer's different
    // faults each show, a flood of them is counted.
    larnix::LogLimiter dropLog{"Link: ", "messages dropped from", 20};
};

LinkState& State()
{
    static LinkState* state = new LinkState;  // library threads may outlive static destruction
    return *state;
}

// Kept per thread: LinkLastError finds a login's own error text just on the thread that called
// LoginLink or LogoutLink.
thread_local QString t_linkError;

// Hands out a copy so that a hook runs without the lock. A hook may run a dialog for a long time,
// and SetLinkUiHooks would wait for it otherwise.
LinkUiHooks Hooks()
{
    LinkState& s = State();
    std::lock_guard lock(s.hookMutex);
    return s.hooks;
}

QString FromWire(std::string_view text)
{
    return QString::fromStdU16String(CodePageToUtf16(text));
}

std::string ToWire(const QString& text)
{
    return Utf16ToCodePage(text.toStdU16String());
}

const char* SenderOf(const LarnixMsg* msg)
{
    // A missing sender becomes an empty text, so callers can compare and print without a null
    // test.
    return msg->sender ? msg->sender : "";
}

std::string LibraryIniValue(const char* section, const char* key, const char* fallback)
{
    return GetPrivateProfileString(section, key, fallback, LarnixGetIniPath());
}

// The session's messages (login state, identity, address lists, "exit", status texts, server
// time, errors, replication progress) are obeyed only from the library itself, known by its mark
// and never by an empty sender, and from the configured data server.
bool IsFromLibraryOrDataServer(const LarnixMsg* msg)
{
    return msg->fromLibrary || std::strcmp(SenderOf(msg), g_szDsAddress) == 0;
}

// The exchange's addresses that may ask who the user is: the data server and the chat server as
// configured, compared exactly (another address on the same node is another peer).
bool IsExchangeAddress(const char* sender)
{
    if (!sender || !*sender)
        return false;
    return std::strcmp(sender, g_szDsAddress) == 0 || ChatServerAddress() == sender;
}

// Calls, texts, holds and hang-ups come only from the chat server as configured, compared exactly.
bool IsFromChatServer(const LarnixMsg* msg)
{
    // The test for an empty sender keeps a message without one from matching a chat server address
    // that is itself empty.
    return msg->sender && *msg->sender && ChatServerAddress() == msg->sender;
}

// The first text of the body; false when the body holds none.
bool ParseText(LarnixMsg* msg, std::string& text)
{
    // On failure the caller's text stays as it was. Handlers that ignore the result therefore work
    // on with an empty text.
    const char* place = nullptr;
    if (!ParseMessage(msg, "c", &place) || !place)
        return false;
    text = place;
    return true;
}

void Drop(const LarnixMsg* msg, const char* why)
{
    const std::string sender = SenderOf(msg);
    // Counts per node, the part before the first dot: "N7.chat" and "N7.page" share one allowance,
    // and ".ds" counts under the empty name.
    if (!State().dropLog.Allow(sender.substr(0, sender.find('.'))))
        return;
    LarnixPrint("Link: message class %u type 0x%04X from '%s' dropped: %s\n", static_cast<unsigned>(msg->msgClass),
                static_cast<unsigned>(msg->type), SenderOf(msg), why);
}

bool OnScreen(Hwnd hwnd)
{
    // True for a handle whose window exists, hidden or not. The window can still go between this
    // test and the post that follows.
    return hwnd && IsWindow(hwnd);
}

void PostString(Hwnd hwnd, UINT message, WPARAM wParam, const QString& text)
{
    // The window reads the text after this function has returned, so it gets a heap copy whose
    // ownership goes to PostOwned.
    PostOwned(hwnd, message, wParam, std::make_unique<QString>(text));
}

void PostCopy(Hwnd hwnd, UINT message, const LarnixMsg* msg)
{
    auto copy = std::make_unique<LarnixMsg>();
    // The copy outlives the callback. If it cannot be made, the message is still posted with a
    // zero lParam, so each receiver must cope with getting no copy.
    if (!LarnixConstructMsgCopy(copy.get(), msg)) {
        PostMessage(hwnd, message, 0, 0);
        return;
    }
    PostOwned(hwnd, message, 0, std::move(copy));
}

// The pointer to member picks the list. Posting works from the copy, so a window removed meanwhile
// may still be posted to, if it still exists.
std::vector<Hwnd> Snapshot(std::vector<Hwnd> LinkState::*list)
{
    LinkState& s = State();
    std::lock_guard lock(s.listMutex);
    return s.*list;
}

void CopyToEach(std::vector<Hwnd> LinkState::*list, UINT message, const LarnixMsg* msg)
{
    // Makes a separate copy for each window, because each posted copy has one owner.
    for (Hwnd hwnd : Snapshot(list))
        if (OnScreen(hwnd))
            PostCopy(hwnd, message, msg);
}

void PostToEach(std::vector<Hwnd> LinkState::*list, UINT message)
{
    for (Hwnd hwnd : Snapshot(list))
        if (OnScreen(hwnd))
            PostMessage(hwnd, message, 0, 0);
}

// Duplicates are not filtered: a window added twice gets each message twice and must be removed
// twice.
void AddTo(std::vector<Hwnd> LinkState::*list, Hwnd hwnd)
{
    LinkState& s = State();
    std::lock_guard lock(s.listMutex);
    (s.*list).push_back(hwnd);
}

void RemoveFrom(std::vector<Hwnd> LinkState::*list, Hwnd hwnd)
{
    LinkState& s = State();
    std::lock_guard lock(s.listMutex);
    auto& windows = s.*list;
    // Takes out the first match only; a window that is not listed is ignored.
    const auto it = std::find(windows.begin(), windows.end(), hwnd);
    if (it != windows.end())
        windows.erase(it);
}

// A verdict for the login dialog: posted when it is on screen, else kept for the status pane to
// reopen it with.
void TellLoginDialog(UINT message, const QString& posted, const QString& kept)
{
    const Hwnd dialog = g_LoginDlgLink.hwnd.load();
    if (OnScreen(dialog)) {
        PostString(dialog, message, 0, posted);
        return;
    }
    // UpdateConnectionStatus acts on this mark, not at once but over two updates.
    g_LoginDlgLink.pending.store(1);
    g_LoginDlgLink.statusText.Set(kept);
}

// For "msgcurver=88 msgprevver=87" and the field "msgcurver=" the result is 88. A missing field,
// or one without digits, gives 0.
int NumberAfter(const std::string& text, const char* field)
{
    const std::size_t at = text.find(field);
    if (at == std::string::npos)
        return 0;
    return std::atoi(text.c_str() + at + std::strlen(field));
}

// The status word equals as many leading characters of the name, ignoring case. An empty word
// names no status.
bool IsStatusWord(std::string_view word, std::string_view name)
{
    if (word.empty() || word.size() > name.size())
        return false;
    // Only the word is raised to upper case, so the name passed in must already be upper case.
    // "loginf" matches "LOGINFAILED".
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != name[i])
            return false;
    return true;
}

void OnSystemMessage(LarnixMsg* msg)
{
    std::string text;
    switch (msg->type) {
    case kSysMsgIdentity: {
        if (!g_bLocalLogin.load())
            return;
        if (!ParseText(msg, text))
            return Drop(msg, "no user id");
        // Splits at the first '@': "ann@firm" gives the names "ann" and "firm". Without an '@' the
        // whole text becomes the second name and the first stays empty.
        const std::size_t at = text.find('@');
        if (at == std::string::npos)
            SetLoginNames(QString(), FromWire(text));
        else
            SetLoginNames(FromWire(std::string_view(text).substr(0, at)), FromWire(std::string_view(text).substr(at + 1)));
        // Set after the names, so whoever sees the flag, or gets the message posted below, finds
        // the names already stored.
        g_bIdentityReceived.store(1);
        const Hwnd dialog = g_LoginDlgLink.hwnd.load();
        if (OnScreen(dialog))
            PostMessage(dialog, WM_LOGIN_IDENTITY, 0, 0);
        return;
    }
    case kSysMsgRefused:
        // The result is ignored on purpose of the flow: a refusal without a text still ends the
        // login, with an empty reason.
        ParseText(msg, text);
        g_bLinkConnected.store(0);
        g_bIdentityReceived.store(0);
        TellLoginDialog(WM_LOGIN_FAILED, FromWire(text), FromWire(text));
        return;
    case kSysMsgDisconnected: {
        // A list of reachable addresses (SysMsgAddressList) is no loss: the address watch reads it.
        int connected = 1;
        // Acts on the change from 1 to 0 alone. A repeated loss, or one before any connection,
        // changes nothing and tells no window.
        if (!g_bLinkConnected.compare_exchange_strong(connected, 0))
            return;
        // Clears an earlier verdict, so that a dialog reopened after this loss does not show it as
        // the reason.
        g_LoginDlgLink.statusText.Clear();
        g_bLinkReplicated.store(0);
        g_bIdentityReceived.store(0);
        const Hwnd dialog = g_LoginDlgLink.hwnd.load();
        if (OnScreen(dialog))
            PostString(dialog, WM_LOGIN_STATUS, 0, QString());
        else
            g_LoginDlgLink.pending.store(1);
        PostToEach(&LinkState::linkStateWindows, WM_LOGIN_STATUS);
        return;
    }
    case kSysMsgConnected: {
        ParseText(msg, text);
        const int current = NumberAfter(text, "msgcurver=");
        const int previous = NumberAfter(text, "msgprevver=");
        // The peer passes when 88 is its current or its previous version: 89 with 88 passes, 90
        // with 89 does not. A text without these fields gives 0 and 0 and fails. Stored before the
        // connected flag, so that a reader who sees the new connection also sees its verdict.
        g_bVersionCompatible.store(current == 88 || previous == 88 ? 1 : 0);
        g_bLinkConnected.store(1);
        const Hwnd dialog = g_LoginDlgLink.hwnd.load();
        if (OnScreen(dialog))
            PostMessage(dialog, WM_LOGIN_OK, 0, 0);
        // A verdict kept from an earlier attempt is out of date now and must not reopen the
        // dialog.
        g_LoginDlgLink.pending.store(0);
        PostToEach(&LinkState::linkStateWindows, WM_LOGIN_OK);
        return;
    }
    // Unlike a refusal this leaves the identity flag alone, and the dialog gets a status instead
    // of a failed login.
    case kSysMsgDropped:
        ParseText(msg, text);
        g_bLinkConnected.store(0);
        TellLoginDialog(WM_LOGIN_STATUS, FromWire(text), FromWire(text));
        return;
    default:
        return;
    }
}

void OnControlMessage(LarnixMsg* msg)
{
    std::string text;
    if (msg->type == kCtlMsgText) {
        // The whole text must be "exit", in any case; a longer text that merely contains it is
        // ignored.
        if (ParseText(msg, text) && QString::fromLatin1(text.c_str()).compare(QLatin1String("exit"), Qt::CaseInsensitive) == 0) {
            const Hwnd main = State().mainWindow.load();
            if (OnScreen(main))
                PostMessage(main, WM_MAIN_CLOSENOW, 0, 0);
        }
        return;
    }
    if (msg->type != kCtlMsgStatus || !ParseText(msg, text))
        return;
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return;
    const std::string_view word = std::string_view(text).substr(0, blank);
    // A text that begins with a blank gives an empty word, which is logged here. A text without a
    // blank is left without a log line above.
    if (word.empty())
        return Drop(msg, "a status text without a status word");
    // The reason keeps its leading blank. For "LOGINFAILED bad name" an open dialog gets " bad
    // name", while the text kept for a later dialog is the whole one.
    const QString reason = FromWire(std::string_view(text).substr(blank));
    const QString whole = FromWire(text);
    if (IsStatusWord(word, "LOGINFAILED")) {
        g_bLinkConnected.store(0);
        g_bIdentityReceived.store(0);
        TellLoginDialog(WM_LOGIN_FAILED, reason, whole);
    }
    // Needs no else: the two names differ in their first letter, so a word can match just one of
    // them.
    if (IsStatusWord(word, "CONNECTFAILED")) {
        g_bLinkConnected.store(0);
        TellLoginDialog(WM_LOGIN_STATUS, reason, whole);
    }
}

void OnServerTime(LarnixMsg* msg)
{
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // One 16-bit and five 8-bit fields; their types must agree with the digits of the parse
    // string.
    if (!ParseMessage(msg, "211111", &year, &month, &day, &hour, &minute, &second))
        return Drop(msg, "a server time that does not parse");
    const Moment server{year, month, day, hour, minute, second, 0};
    // Checked before anything is stored, so a bad time neither shifts the clock delta nor reaches
    // a sink.
    if (IsMomentNull(server) || ValidateMoment(server) != kResultOk)
        return Drop(msg, "a server time that is no valid moment");
    Moment now{};
    GetCurrentMoment(now);
    g_nClockDelta.store(GetMomentDifference(server, now, kMomentSeconds));
    // The registry's lock comes first, then sinkMutex. Taking them the other way round elsewhere
    // could leave two threads waiting for each other.
    std::lock_guard registry(TheStreamRegistry().Lock());
    LinkState& s = State();
    std::lock_guard sinks(s.sinkMutex);
    for (ITimeSink* sink : s.timeSinks)
        sink->OnServerTime(year, day, month, hour, minute, second);
}

void OnReplicationProgress(LarnixMsg* msg)
{
    std::string text;
    if (!ParseText(msg, text))
        return Drop(msg, "a replication progress without a text");
    LinkState& s = State();
    // An empty text is the end mark of the replication, so this value stands unless the text holds
    // a number.
    WPARAM percent = kReplicationComplete;
    if (!text.empty()) {
        // "37" gives 37. Negative numbers become 0, as they would turn huge in the unsigned
        // WPARAM, and a text without digits gives 0 too.
        percent = static_cast<WPARAM>(std::max(0L, std::strtol(text.c_str(), nullptr, 10)));
        const Hwnd dialog = s.replProgressWindow.load();
        if (OnScreen(dialog))
            PostMessage(dialog, WM_MAIN_PROGRESS, percent, 0);
    } else {
        // The flag before the window: the dialog registers its window before it reads the flag, so
        // whichever comes second sees the other, and the dialog always ends (at worst it is told twice).
        g_bLinkReplicated.store(1);
        if (const auto gap = s.replicationGap.load())
            gap();
        const Hwnd dialog = s.replProgressWindow.load();
        // Ends the progress dialog as if its OK button had been pressed.
        if (OnScreen(dialog))
            PostMessage(dialog, WM_COMMAND, 1 /* IDOK */, 0);
    }
    // The main window hears of both cases, a percentage or kReplicationComplete.
    const Hwnd main = s.mainWindow.load();
    if (OnScreen(main))
        PostMessage(main, WM_MAIN_PROGRESS, percent, 0);
}

void OnSessionMessage(LarnixMsg* msg)
{
    std::string text;
    LinkState& s = State();
    switch (msg->type) {
    case link_msg::ServerTime:
        return OnServerTime(msg);
    case link_msg::ServerError: {
        if (!ParseText(msg, text))
            return Drop(msg, "a server error without a text");
        const Hwnd main = s.mainWindow.load();
        // The message type travels as wParam, because errors and status texts share WM_FE_NOTIFY
        // and the window tells them apart by it.
        if (OnScreen(main))
            PostString(main, WM_FE_NOTIFY, link_msg::ServerError, FromWire(text));
        return;
    }
    case link_msg::ServerStatus: {
        if (!ParseText(msg, text))
            return Drop(msg, "a server status without a text");
        // The status goes to both windows, each with its own heap text.
        const Hwnd dialog = s.replProgressWindow.load();
        if (OnScreen(dialog))
            PostString(dialog, WM_FE_NOTIFY, link_msg::ServerStatus, FromWire(text));
        const Hwnd main = s.mainWindow.load();
        if (OnScreen(main))
            PostString(main, WM_FE_NOTIFY, link_msg::ServerStatus, FromWire(text));
        return;
    }
    case link_msg::ReplProgress:
        return OnReplicationProgress(msg);
    default:
        return;
    }
}

bool IsSessionMessage(std::uint16_t type)
{
    // Must name the same types as the switch in OnSessionMessage: OnPeerMessage asks here first,
    // so a type added only there would never arrive.
    return type == link_msg::ServerTime || type == link_msg::ServerError || type == link_msg::ServerStatus || type == link_msg::ReplProgress;
}

// A call, text, hold or hang-up of the chat server for the chat windows.
std::uint32_t OnChatMessage(LarnixMsg* msg, LarnixMsg* reply)
{
    switch (msg->type) {
    case link_msg::ChatCall: {
        // A call is answered with its id. Without a reply message there is nowhere to put the
        // answer, and the call is not shown either.
        if (!reply)
            break;
        std::uint32_t callId = 0;
        const char* text = nullptr;
        if (!ParseMessage(msg, "4c", &callId, &text)) {
            Drop(msg, "a chat call that does not parse");
            break;
        }
        CopyToEach(&LinkState::chatWindows, WM_LINK_CHATCALL, msg);
        // Returns the caller's id, taken from the message, so that the chat server can match the
        // answer to its call.
        LarnixMsgCompose(reply, "4", callId);
        break;
    }
    case link_msg::ChatText:
    case link_msg::ChatTextIn:
        if (!reply)
            break;
        CopyToEach(&LinkState::chatWindows, WM_LINK_CHATTEXT, msg);
        // Nothing is composed here; the return value tells the library that the answer follows
        // later.
        return kLarnixReplyLater;
    case link_msg::ChatHold:
        CopyToEach(&LinkState::chatWindows, WM_LINK_CHATHOLD, msg);
        break;
    case link_msg::ChatHangup:
        CopyToEach(&LinkState::chatWindows, WM_LINK_CHATHANGUP, msg);
        break;
    default:
        break;
    }
    return kLarnixReplyNow;
}

std::uint32_t OnPeerMessage(LarnixMsg* msg, LarnixMsg* reply)
{
    LinkState& s = State();
    switch (msg->type) {
    case link_msg::MMStat: {
        // The exchange's verdicts fire the market-maker alert: another peer's would be a forged one.
        if (std::strcmp(SenderOf(msg), g_szDsAddress) != 0) {
            Drop(msg, "market-making statistics come only from the data server");
            break;
        }
        const Hwnd page = s.marketMakingWindow.load();
        if (OnScreen(page))
            PostCopy(page, WM_LINK_MMSTAT, msg);
        break;
    }
    case link_msg::UserInfoRequest:
        // The exchange asks, and so does a workstation choosing this firm on its communications page;
        // the answer goes only to the sender's own address, which the library vouches for.
        if (IsExchangeAddress(msg->sender) || IsWorkstationAddress(SenderOf(msg)))
            SendUserInfoReply(msg->sender);
        else
            Drop(msg, "a user information request from outside the exchange and the workstations");
        break;
    case link_msg::UserInfo:
        CopyToEach(&LinkState::chatWindows, WM_LINK_USERINFO, msg);
        break;
    case link_msg::VoiceEcho: {
        std::string text;
        // Sends the text back unchanged, and just to the voice address, when a reply is wanted.
        if (reply && std::strcmp(SenderOf(msg), kVoiceAddress) == 0 && ParseText(msg, text))
            LarnixMsgCompose(reply, "c", text.c_str());
        break;
    }
    case link_msg::ChatCall:
    case link_msg::ChatText:
    case link_msg::ChatTextIn:
    case link_msg::ChatHold:
    case link_msg::ChatHangup:
        if (!IsFromChatServer(msg)) {
            Drop(msg, "chat messages come only from the chat server");
            break;
        }
        return OnChatMessage(msg, reply);
    case link_msg::CommandersNotice:
        // Membership is looked up for each message, so a change of the group takes effect at the
        // next notice.
        if (LarnixGroupContainsUser("Commanders", SenderOf(msg)))
            CopyToEach(&LinkState::commandersWindows, WM_LINK_COMMANDERS, msg);
        break;
    default:
        // The sender is tested here, before OnSessionMessage, which relies on it. Types known to
        // neither switch are ignored without a log line.
        if (IsSessionMessage(msg->type)) {
            if (IsFromLibraryOrDataServer(msg))
                OnSessionMessage(msg);
            else
                Drop(msg, "session messages come only from the data server");
        }
        break;
    }
    return kLarnixReplyNow;
}

bool WriteProfileValue(const char* section, const char* key, const char* value)
{
    // An installed hook replaces the file altogether: its result is returned, and neither the
    // failure mark nor the path is used.
    if (const auto write = Hooks().writeProfile)
        return write(section, key, value);
    LinkState& s = State();
    if (s.profileWriteFailed.load())
        return false;
    if (WritePrivateProfileStringA(section, key, value, s.profilePath.c_str()))
        return true;
    s.profileWriteFailed.store(true);
    LarnixPrint("Link: cannot write [%s] %s to %s; no further settings are written\n", section, key,
                s.profilePath.c_str());
    return false;
}

std::string InCurrentDirectory(const std::string& given, const char* name)
{
    // Made absolute when the link is opened, so a later change of the current directory does not
    // move the file. An empty name takes the default in the current directory; if the path cannot
    // be resolved, it is used as given.
    std::error_code error;
    const std::filesystem::path path = given.empty() ? std::filesystem::path(name) : std::filesystem::path(given);
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path.string() : absolute.string();
}

// Posts a control text to the local login's data server; the text is wiped from the message before
// its memory is given back.
int PostLoginText(std::string& text)
{
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.msgClass = kLarnixClassControl;
    msg.type = kCtlMsgText;
    msg.flags = kLinkNoticeFlags;
    // The text is composed only after the address has been accepted, and it is posted only if both
    // steps worked.
    int result = LarnixSetMsgToAddress(&msg, kLocalLoginAddress) && LarnixMsgCompose(&msg, "c", text.c_str());
    if (result)
        result = LarnixPostMsg(&msg);
    // The library's error is read before the message is destroyed, as a further library call might
    // replace it.
    if (!result)
        t_linkError = QString::fromLocal8Bit(LarnixGetLastError());
    // Clears the whole capacity, not just the used length, so that no part of the buffer keeps a
    // piece of the text.
    if (msg.body)
        std::memset(msg.body, 0, msg.capacity);
    LarnixDestructMsg(&msg);
    // The caller's string is wiped on failure too, so it cannot be posted a second time.
    WipeSecret(text);
    return result;
}

} // namespace

// The sink is not owned. It is called with the registry's lock and sinkMutex held, so it should
// return quickly and must stay alive until it is removed.
void AddTimeSink(ITimeSink* sink)
{
    LinkState& s = State();
    std::lock_guard lock(s.sinkMutex);
    s.timeSinks.push_back(sink);
}

void RemoveTimeSink(ITimeSink* sink)
{
    LinkState& s = State();
    // Waits while another thread is calling the sinks. Once this function has returned, that
    // thread no longer uses the sink, and its owner may destroy it.
    std::lock_guard lock(s.sinkMutex);
    const auto it = std::find(s.timeSinks.begin(), s.timeSinks.end(), sink);
    if (it != s.timeSinks.end())
        s.timeSinks.erase(it);
}

void SetLinkUiHooks(const LinkUiHooks& hooks)
{
    LinkState& s = State();
    std::lock_guard lock(s.hookMutex);
    s.hooks = hooks;
}

// A null handle withdraws a window here and in the similar setters below, since the handlers test
// the handle before they post.
void SetLinkMainWindow(Hwnd hwnd) { State().mainWindow.store(hwnd); }
void SetReplProgressWindow(Hwnd hwnd) { State().replProgressWindow.store(hwnd); }
void SetReplicationGapHook(void (*hook)()) { State().replicationGap.store(hook); }
void SetMarketMakingWindow(Hwnd hwnd) { State().marketMakingWindow.store(hwnd); }
Hwnd MarketMakingWindow() { return State().marketMakingWindow.load(); }
void AddChatWindow(Hwnd hwnd) { AddTo(&LinkState::chatWindows, hwnd); }
void RemoveChatWindow(Hwnd hwnd) { RemoveFrom(&LinkState::chatWindows, hwnd); }
void AddCommandersWindow(Hwnd hwnd) { AddTo(&LinkState::commandersWindows, hwnd); }
void RemoveCommandersWindow(Hwnd hwnd) { RemoveFrom(&LinkState::commandersWindows, hwnd); }
void AddLinkStateWindow(Hwnd hwnd) { AddTo(&LinkState::linkStateWindows, hwnd); }
void RemoveLinkStateWindow(Hwnd hwnd) { RemoveFrom(&LinkState::linkStateWindows, hwnd); }

void OpenLink(const LinkFiles& files)
{
    LinkState& s = State();
    // A second call changes nothing until CloseLink has run.
    if (s.open)
        return;
    g_bLinkConnected.store(0);
    g_bLinkReplicated.store(0);
    g_bVersionCompatible.store(0);
    g_bIdentityReceived.store(0);
    s.reopenDue.store(false);
    const std::string ini = InCurrentDirectory(files.libraryIni, "VAZUZO.ini");
    s.profilePath = InCurrentDirectory(files.profile, "USER.ini");
    s.profileWriteFailed.store(false);
    // Must precede the read of the data server's address, because LibraryIniValue asks the library
    // for the path of its ini file.
    LarnixOpenPath(ini.c_str());
    LarnixSetPing(1000);
    const std::string ds = LibraryIniValue("ROOT", "DS", ".ds");
    // Cuts a longer address to 255 characters and always terminates it.
    std::snprintf(g_szDsAddress, sizeof g_szDsAddress, "%s", ds.c_str());
    g_bLocalLogin.store(GetPrivateProfileInt("Login", "LocalLogin", 0, s.profilePath));
    g_nClockDelta.store(GetPrivateProfileInt("Time", "Delta", 0, s.profilePath));
    s.extraPassword = GetPrivateProfileString("Login", "ExtraPassword", kDefaultExtraPassword, s.profilePath);
    // A local login learns its names from the exchange.
    if (g_bLocalLogin.load())
        SetLoginNames(QString(), QString());
    else
        SetLoginNames(QString::fromStdString(GetPrivateProfileString("Login", "Name1", "", s.profilePath)),
                      QString::fromStdString(GetPrivateProfileString("Login", "Name3", "", s.profilePath)));
    // The opening moment is kept in server time: with a delta of 90, a local 10:00:00 is stored as
    // 10:01:30. The saved delta is used, as no server time has arrived yet.
    Moment opened{};
    GetCurrentMoment(opened);
    AddToMoment(opened, kMomentSeconds, g_nClockDelta.load());
    g_LinkOpenMoment.store(opened);
    s.open = true;
}

void CloseLink()
{
    LinkState& s = State();
    if (!s.open) {
        // The library is closed even when OpenLink has not run, but no settings are written, since
        // none were read.
        LarnixClose();
        return;
    }
    s.open = false;
    WriteProfileValue("Time", "Delta", std::to_string(g_nClockDelta.load()).c_str());
    // Names of a local login are left out: they come from the exchange, and the next OpenLink
    // would clear them anyway.
    if (!g_bLocalLogin.load()) {
        WriteProfileValue("Login", "Name1", g_strLoginName1.Get().toStdString().c_str());
        WriteProfileValue("Login", "Name3", g_strLoginName3.Get().toStdString().c_str());
    }
    LarnixClose();
    // Lets WatchChatServer ask for a new watch after the link has been opened again.
    s.watchingChat.store(false);
}

bool RegisterLinkClient(const char* name)
{
    bool ok = false;
    if (g_bLocalLogin.load()) {
        // A local login does not identify itself to the library here; the user is made known later
        // by the login text.
        ok = LarnixRegisterCallback(kLinkClientName, &OnLinkMessage) != 0;
    } else {
        const char* who = name && *name ? name : kLinkClientName;
        // The given name serves for identification only. The callback is registered under
        // kLinkClientName in both branches, and not at all if identification fails.
        ok = LarnixIdentify(who, nullptr, nullptr) && LarnixRegisterCallback(kLinkClientName, &OnLinkMessage);
    }
    if (ok)
        return true;
    // Read before the hook runs, because work done in a message box could change the library's
    // last error.
    const QString error = QString::fromLocal8Bit(LarnixGetLastError());
    if (const auto box = Hooks().messageBox)
        box(error);
    else
        LarnixPrint("Link: %s\n", error.toLocal8Bit().constData());
    return false;
}

std::uint32_t OnLinkMessage(LarnixMsg* msg, LarnixMsg* reply)
{
    StreamRegistry& registry = TheStreamRegistry();
    // The registry comes first, even for a null message. A result other than zero means it has
    // handled the message, and that result goes back to the library.
    if (const std::uint32_t result = registry.Dispatch(msg, reply))
        return result;
    // A call without a message gives the limiter a chance to write out what it has counted;
    // nothing below could work on null.
    if (!msg) {
        State().dropLog.Flush();
        return kLarnixReplyNow;
    }
    if (msg->msgClass == kLarnixClassSystem || msg->msgClass == kLarnixClassControl) {
        if (!IsFromLibraryOrDataServer(msg)) {
            Drop(msg, "system and control messages come only from the library or the data server");
            return kLarnixReplyNow;
        }
        // The address watch sees system and control messages only after the sender test, so a
        // foreign peer cannot report addresses as lost through them.
        registry.Watch().OnAddressListMessage(msg);
        if (msg->msgClass == kLarnixClassSystem)
            OnSystemMessage(msg);
        else
            OnControlMessage(msg);
        return kLarnixReplyNow;
    }
    // For the remaining classes no sender test applies to all; OnPeerMessage makes the one that
    // fits each type.
    registry.Watch().OnAddressListMessage(msg);
    return OnPeerMessage(msg, reply);
}

bool RunLoginDialog()
{
    // Set before the dialog starts, as the hook may not return until the dialog is closed.
    g_LoginDlgLink.loginOnOk.store(1);
    if (g_bLocalLogin.load())
        g_LoginDlgLink.statusText.Clear();
    const auto run = Hooks().runLoginDialog;
    // Without a hook the result is false, the same as a dialog that reports no login.
    return run ? run() : false;
}

int UpdateConnectionStatus()
{
    // Each flag is read once, so the text and the decisions below rest on the same state even if a
    // message changes it meanwhile.
    const bool connected = g_bLinkConnected.load() != 0;
    const bool replicated = g_bLinkReplicated.load() != 0;
    const LinkUiHooks hooks = Hooks();
    // The exchange runs only when connected and replicated, and it sets the flag, so a mismatch
    // shows the dialog once per connection and not at each update.
    if (connected && replicated && !g_bVersionCompatible.exchange(1) && hooks.showVersionDialog)
        hooks.showVersionDialog();
    const int text = connected && replicated ? kStrOnLine : connected ? kStrConnected : kStrNotConnected;
    LinkState& s = State();
    // Reopening takes two updates. After a loss the first finds pending set, clears it and sets
    // reopenDue; the second finds reopenDue and opens the dialog. If the link is back by then, the
    // mark is used up and no dialog appears.
    if (s.reopenDue.exchange(false) && !connected && !OnScreen(g_LoginDlgLink.hwnd.load())) {
        // Set before the hook runs, so the dialog can tell a reconnect from a first login.
        g_LoginDlgLink.reconnect.store(1);
        if (g_bLocalLogin.load())
            g_LoginDlgLink.statusText.Clear();
        if (hooks.runLoginDialog)
            hooks.runLoginDialog();
    } else if (g_LoginDlgLink.pending.exchange(0) && !OnScreen(g_LoginDlgLink.hwnd.load())) {
        s.reopenDue.store(true);
    }
    // Worked out before the dialog ran, so a login made in it shows at the next update.
    return text;
}

int LoginLink(const char* userId, const char* password)
{
    // A new attempt starts from "not connected"; the flags rise again when the library or data
    // server reports.
    g_bLinkConnected.store(0);
    g_bLinkReplicated.store(0);
    t_linkError.clear();
    const std::string user = userId ? userId : "";
    // A private copy that can be wiped. The caller's own buffer is not touched and remains the
    // caller's task.
    std::string secret = password ? password : "";
    const std::string& extra = State().extraPassword;
    if (secret.empty()) {
        // The library reads an empty password as a logout.
        t_linkError = QStringLiteral("The password is empty.");
        return 0;
    }
    if (g_bLocalLogin.load()) {
        std::string text;
        QString reason;
        const bool made = MakeLocalLoginText(user, secret, extra, text, reason);
        // Wiped before the result is tested, so a failure leaves no copy of the password behind in
        // this string.
        WipeSecret(secret);
        if (!made) {
            t_linkError = reason;
            return 0;
        }
        // A result other than 0 means that the text was posted, not that the login was accepted.
        // That verdict arrives later through OnSystemMessage or OnControlMessage.
        return PostLoginText(text);
    }
    const int result = LarnixIdentify(user.c_str(), secret.c_str(), extra.c_str());
    WipeSecret(secret);
    if (!result)
        t_linkError = QString::fromLocal8Bit(LarnixGetLastError());
    return result;
}

// The login names are kept, so a later dialog can still offer them. A failure is left for
// LinkLastError, as nothing is returned.
void LogoutLink()
{
    g_bLinkConnected.store(0);
    g_bLinkReplicated.store(0);
    t_linkError.clear();
    // Built from the two names, "ann" and "firm" giving "ann@firm", in the library's code page.
    const std::string user = ToWire(g_strLoginName1.Get() + QLatin1Char('@') + g_strLoginName3.Get());
    if (g_bLocalLogin.load()) {
        std::string text;
        QString reason;
        if (!MakeLocalLogoutText(user, text, reason)) {
            t_linkError = reason;
            LarnixPrint("Link: logout not sent: %s\n", reason.toLocal8Bit().constData());
            return;
        }
        PostLoginText(text);
        return;
    }
    // The empty password is what makes this call a logout, which is why LoginLink refuses one.
    if (!LarnixIdentify(user.c_str(), "", State().extraPassword.c_str()))
        t_linkError = QString::fromLocal8Bit(LarnixGetLastError());
}

QString LinkLastError()
{
    // The text stored by this thread's last login or logout goes first; without one the library's
    // last error is shown.
    return t_linkError.isEmpty() ? QString::fromLocal8Bit(LarnixGetLastError()) : t_linkError;
}

void SendUserInfoReply(const char* address)
{
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = link_msg::UserInfo;
    msg.flags = kLinkNoticeFlags;
    const std::string name1 = ToWire(g_strLoginName1.Get());
    const std::string name3 = ToWire(g_strLoginName3.Get());
    // Sends both names and an empty third text. A failure at any step is silent, but the message
    // is destroyed in each case.
    if (LarnixSetMsgToAddress(&msg, address ? address : "") &&
        LarnixMsgCompose(&msg, "ccc", name1.c_str(), name3.c_str(), ""))
        LarnixPostMsg(&msg);
    LarnixDestructMsg(&msg);
}

QString GetLoginUserId()
{
    const QString name1 = g_strLoginName1.Get();
    const QString name3 = g_strLoginName3.Get();
    // Without this test a user with no names would get the id "@". One name is enough for an id:
    // "firm" alone gives "@firm".
    if (name1.isEmpty() && name3.isEmpty())
        return {};
    return name1 + QLatin1Char('@') + name3;
}

QString GetLoginFirstName()
{
    return g_strLoginName1.Get();
}

QString GetLoginSecondName()
{
    return g_strLoginName3.Get();
}

void SetLoginNames(const QString& name1, const QString& name3)
{
    g_strLoginName1.Set(name1);
    g_strLoginName3.Set(name3);
    // Signing holds the names separately, so change them through this function; setting the two
    // texts directly would leave signing with the old names.
    SetSignLoginNames(SignLoginNames{name1, name3});
}

void WatchChatServer()
{
    // The exchange lets one caller through when several ask at once. After a loss the watch is not
    // renewed by itself; this function must be called again.
    if (State().watchingChat.exchange(true))
        return;
    std::string address = LibraryIniValue("Root", "ChatServ", kDefaultChatServer);
    if (address.size() > 255)
        address.resize(255);
    WatchAddress(address.c_str(), &OnChatServerLost, 0);
}

void OnChatServerLost(const char*, std::uint64_t)
{
    // Cleared before the windows are told, so a window that reacts by calling WatchChatServer gets
    // a new watch.
    State().watchingChat.store(false);
    // Posted without a message copy, unlike a hang-up sent by the chat server, so the chat windows
    // must accept a zero lParam.
    PostToEach(&LinkState::chatWindows, WM_LINK_CHATHANGUP);
}
