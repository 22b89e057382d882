#pragma once
// Short messages between the desktop programs of one user: a listener named after a window class or
// title (the workstation's main window, the launcher's splash window) and a sender that finds it by
// the same name. Sockets live in the user's private runtime directory ($XDG_RUNTIME_DIR, else
// /tmp/vantor-<uid> made private), and a listener takes messages only from the same user.
// One message per connection: the sender connects, writes, closes. The names are scoped by
// SetRuntimeScope.
#include <optional>
#include <string>
#include <sys/types.h>

// A file in the user's private runtime directory for the name (any text: it is reduced to a safe
// file name with a hash of the whole text and the scope), with the suffix. Empty when no private
// directory can be had.
std::string UserRuntimePath(const std::string& name, const std::string& suffix);
// Names are taken within this folder from now on (empty: the run folder handed down in the
// environment, else the user's whole desktop): the programs set their run folder, so that the
// workstation and launcher of one run folder find each other and hold their single instance there,
// and a second run folder (another user's workstation on the same machine) has its own.
void SetRuntimeScope(const std::string& folder);
// The environment variable that hands the run folder down to the programs a program starts (the
// launcher may start the workstation in another current folder).
inline constexpr const char* kRunFolderVariable = "VANTOR_RUN_FOLDER";
// Scopes the names by the run folder handed down, else by this folder, and hands it down in turn.
void UseRunFolderScope(const std::string& folder);

class LocalSocketListener {
public:
    LocalSocketListener() = default;
    ~LocalSocketListener();
    LocalSocketListener(const LocalSocketListener&) = delete;
    LocalSocketListener& operator=(const LocalSocketListener&) = delete;

    // False when another live listener has the name, or the socket cannot be made. A socket file
    // left by a listener that died is replaced.
    bool Listen(const std::string& name);
    // The listening descriptor, for an event loop to watch (readable: a sender is waiting).
    int Descriptor() const { return fd_; }
    // One message, waiting up to timeoutMs (0: only what is already there; negative: no limit);
    // nullopt when none came.
    std::optional<std::string> Receive(int timeoutMs);
    void Close();
    bool IsListening() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
    ino_t inode_ = 0;
};

// The messages the launcher and the workstation exchange: the splash window closes on the first, the
// workstation's main window shows itself maximized in front on the second.
inline constexpr const char* kLocalMessageQuit = "QUIT";
inline constexpr const char* kLocalMessageShow = "SHOW";

// Sends one message (at most 4096 bytes) to the listener of that name; false when none listens.
bool SendLocalMessage(const std::string& name, const std::string& message, int timeoutMs = 2000);
