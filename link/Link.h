#pragma once
// The workstation's one session with the messaging library: opening and closing it, identifying
// the user and logging in and out (by the library, or by control texts to the data server for a
// local login), the one callback OnLinkMessage through which every incoming message arrives, the
// link's state, the exchange clock, and the windows that registered for the link's messages.
//
// Threads: OnLinkMessage and OnChatServerLost run on the library's threads and reach windows only
// by posting (a window that is gone by then simply does not get the message); everything else is
// for the user-interface thread. The flags are atomics; the window lists and time sinks are guarded.
//
// Posted payloads travel in lParam and belong to the posting layer, which frees them after the
// handler returns (the handler must not): a QString* for texts, a LarnixMsg* (a copy that keeps its
// reply context) for library messages. A payload that could not be made arrives as 0.
//
// Messages the link trusts only from the library itself (by the library's mark on its own
// messages, never by an empty sender) or the configured data server: system messages (login
// state, identity, address lists), control texts ("exit", status) and the session messages
// (server time, errors, status, replication progress). A user information request is answered
// only to the configured data server or chat server. Anything else claiming to be one of them is
// not obeyed and is logged with its sender and type.
//
// Not here: the table streams (DSDataSource) and the address watch, which the callback feeds first;
// the dialogs themselves (the shell installs LinkUiHooks to run them).
#include "link/Moment.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Message types of the session.
namespace link_msg {
inline constexpr std::uint16_t MMStat = 32;
inline constexpr std::uint16_t UserInfoRequest = 1281;
inline constexpr std::uint16_t UserInfo = 1282;
inline constexpr std::uint16_t VoiceEcho = 1285;
inline constexpr std::uint16_t VoiceBeep = 1292;
inline constexpr std::uint16_t VoiceCallState = 1296;
inline constexpr std::uint16_t VoicePeer = 1281;
inline constexpr std::uint16_t VoiceMode = 1287;
inline constexpr std::uint16_t VoiceControl = 1299;
inline constexpr std::uint16_t ChatCall = 1313;
inline constexpr std::uint16_t ChatText = 1314;
inline constexpr std::uint16_t ChatHold = 1315;
inline constexpr std::uint16_t ChatHangup = 1316;
inline constexpr std::uint16_t ChatTextIn = 1317;
inline constexpr std::uint16_t CommandersNotice = 1328;
inline constexpr std::uint16_t ServerTime = 0x8324;
inline constexpr std::uint16_t ServerError = 0x8700;
inline constexpr std::uint16_t ServerStatus = 0x8701;
inline constexpr std::uint16_t ReplProgress = 0x8702;

} // namespace link_msg

inline constexpr std::uint8_t kLinkNoticeFlags = 12;
inline constexpr const char* kLinkClientName = "GUI3";
inline constexpr const char* kVoiceAddress = ".Voice";
inline constexpr const char* kLocalLoginAddress = ".ds";
inline constexpr const char* kDefaultChatServer = "ROOT.ChatServ";
inline constexpr const char* kDefaultExtraPassword = "ZJQ";
// Replication complete, as WM_MAIN_PROGRESS carries it.
inline constexpr WPARAM kReplicationComplete = 101;
// String-table ids of the connection status pane.
inline constexpr int kStrOnLine = 233;
inline constexpr int kStrConnected = 244;
inline constexpr int kStrNotConnected = 245;

// A text shared between the user-interface thread and the library's threads.
class LinkText {
public:
    QString Get() const;
    void Set(const QString& text);
    void Clear() { Set(QString()); }
    operator QString() const { return Get(); }
    bool IsEmpty() const { return Get().isEmpty(); }

private:
    mutable std::mutex mutex_;
    QString text_;
};

// A window handle shared between threads (as one 64-bit word, so that it is lock-free everywhere).
class AtomicHwnd {
public:
    Hwnd load() const { return Hwnd::FromParam(value_.load()); }
    void store(Hwnd hwnd) { value_.store(static_cast<std::uint64_t>(hwnd.ToParam())); }

private:
    std::atomic<std::uint64_t> value_{0};
};

// Link values.
extern std::atomic<int> g_bLocalLogin;        // [Login] LocalLogin
extern std::atomic<int> g_nClockDelta;        // exchange clock minus local clock, seconds
extern char g_szDsAddress[256];               // [ROOT] DS, written only by OpenLink
extern LinkText g_strLoginName1;              // the user's firm (before the '@')
extern LinkText g_strLoginName3;              // the user's workstation (after the '@')
// The exchange clock when the link opened: written by OpenLink on the user-interface thread, read by
// the quote, market and trade tables on the library's threads, so it is shared as one atomic word.
extern std::atomic<Moment> g_LinkOpenMoment;
static_assert(std::atomic<Moment>::is_always_lock_free, "the open moment is one lock-free word");
extern std::atomic<int> g_bLinkConnected;
extern std::atomic<int> g_bLinkReplicated;
extern std::atomic<int> g_bVersionCompatible;
extern std::atomic<int> g_bIdentityReceived;

// What the link keeps of the shell's login dialog. The dialog sets hwnd while it is on screen (null
// otherwise) and reads the flags and the status text; the link posts to it.
struct LoginDialogLink {
    AtomicHwnd hwnd;
    std::atomic<int> pending{0};    // a refusal, drop or loss came while it was not on screen
    std::atomic<int> loginOnOk{0};  // OK sends LoginLink; else OK only ends the dialog
    std::atomic<int> reconnect{0};  // open disabled, titled "Reconnecting..."
    LinkText statusText;            // shown in control 1033
};
extern LoginDialogLink g_LoginDlgLink;

// Told the exchange's time on every MsgServerTime, on the library's thread, under the stream
// registry's lock (the sink may touch its table's rows).
class ITimeSink {
public:
    virtual void OnServerTime(std::uint32_t year, std::uint32_t day, std::uint32_t month, std::uint32_t hour,
                              std::uint32_t minute, std::uint32_t second) = 0;

protected:
    ~ITimeSink() = default;
};
void AddTimeSink(ITimeSink* sink);
void RemoveTimeSink(ITimeSink* sink);

// What the shell does for the link on the user-interface thread. Unset hooks do nothing (the
// message box logs its text).
struct LinkUiHooks {
    bool (*runLoginDialog)() = nullptr;                 // modal; true when it ended with OK
    void (*showVersionDialog)() = nullptr;              // the incompatible-version notice
    void (*messageBox)(const QString& text) = nullptr;  // an error box with OK
    // Writes one profile key (the profile writer); null: written straight to the profile file.
    bool (*writeProfile)(const char* section, const char* key, const char* value) = nullptr;
};
void SetLinkUiHooks(const LinkUiHooks& hooks);

// Windows the link posts to. Null handles mean "none".
void SetLinkMainWindow(Hwnd hwnd);
void SetReplProgressWindow(Hwnd hwnd);  // the replication progress dialog while it is shown
// Tests: runs on the library's thread between the two steps of completing replication (the replicated
// flag set, the progress dialog's window read), to widen that gap. Null: none.
void SetReplicationGapHook(void (*hook)());
void SetMarketMakingWindow(Hwnd hwnd);  // the market-making page while it exists
Hwnd MarketMakingWindow();  // the page the statistics are posted to; none without a page
void AddChatWindow(Hwnd hwnd);
void RemoveChatWindow(Hwnd hwnd);
void AddCommandersWindow(Hwnd hwnd);
void RemoveCommandersWindow(Hwnd hwnd);
void AddLinkStateWindow(Hwnd hwnd);
void RemoveLinkStateWindow(Hwnd hwnd);

// Where the link's files are; empty names mean VAZUZO.ini and USER.ini in the current directory.
struct LinkFiles {
    std::string libraryIni;
    std::string profile;
};

// Opens the library and reads the link's settings. Opening an open link does nothing.
void OpenLink(const LinkFiles& files = {});
// Saves the clock delta (and the login names unless local login) and closes the library. Harmless
// when not open.
void CloseLink();
// Identifies the user (unless local login) and registers OnLinkMessage as the client "GUI3". False
// (after the error box) when the library refuses.
bool RegisterLinkClient(const char* name);
std::uint32_t OnLinkMessage(LarnixMsg* msg, LarnixMsg* reply);
// Sets the login-on-OK flag (and with local login empties the status text), then runs the dialog.
bool RunLoginDialog();
// The status pane's update: offers the version notice once per connection, reopens the login
// dialog after a refusal, drop or loss (at the update after the one that found it, so that the pane
// shows the state first; not when the link is connected again by then), and returns the pane's
// string id (kStrOnLine, ...).
int UpdateConnectionStatus();

// Logs in: with local login by the control text to ".ds", else through the library. Nonzero when
// the request went out; 0 with the reason in LinkLastError() (an empty password is refused: the
// library would read it as a logout). The password is not kept.
int LoginLink(const char* userId, const char* password);
void LogoutLink();
// Why the last LoginLink or LogoutLink of this thread failed: the link's own refusal, else the
// library's last error.
QString LinkLastError();

void SendUserInfoReply(const char* address);
// name1 '@' name3, or empty when both are empty.
QString GetLoginUserId();
// The user's firm (the part before the '@').
QString GetLoginFirstName();
QString GetLoginSecondName();
// Sets both login names (the login dialog, the identity message), and the names the signer signs
// with.
void SetLoginNames(const QString& name1, const QString& name3);

void WatchChatServer();
void OnChatServerLost(const char* address, std::uint64_t userData);
