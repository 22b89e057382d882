// The client session of the messaging library: one per process, opened by LarnixOpenPath.
#include "platform/comm/Larnix.h"

#include "platform/comm/Bus.h"
#include "platform/comm/LarnixConfig.h"
#include "platform/comm/LarnixLog.h"
#include "platform/comm/Transport.h"

#include "platform/os/CodePage.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace larnix {

namespace {

// Keeps the process's one client session and turns the library's plain functions into operations
// on its endpoint and transport. LarnixOpenPath has to succeed first: it reads the configuration,
// opens the transport and starts the delivery thread. Sending calls then copy the shared pointers
// out under the session's mutex and work without it, so a slow send holds up no other call and a
// close on another thread cannot free what is in use. The reason for a failure is kept per thread,
// in this text.
thread_local std::string t_lastError;

// The mutex guards the other fields. The endpoint and transport are set only while the session is
// open; the path, configuration and user stay after a close, until the next opening replaces them.
struct Session {
    std::mutex mutex;
    bool open = false;
    std::string iniPath;
    LarnixConfig config;
    std::string user;        // who this client speaks for
    std::string clientName;  // set by LarnixRegisterCallback
    std::shared_ptr<Endpoint> endpoint;
    std::shared_ptr<Transport> transport;
};

Session& TheSession()
{
    static Session* session = new Session; // never destroyed: library threads may outlive statics
    return *session;
}

// The session's endpoint and send time-out, or null (with the thread's error) when not open.
std::shared_ptr<Endpoint> OpenEndpoint(std::uint32_t* timeoutMs = nullptr,
                                       std::shared_ptr<Transport>* transport = nullptr)
{
    // The time-out, transport and endpoint are read under one hold of the lock, so they belong to
    // the same session even if another thread closes and reopens it.
    Session& session = TheSession();
    std::lock_guard lock(session.mutex);
    if (!session.open) {
        SetThreadError("The messaging library is not open");
        return nullptr;
    }
    if (timeoutMs)
        *timeoutMs = session.config.sendTimeoutMs;
    if (transport)
        *transport = session.transport;
    return session.endpoint;
}

std::string ClientAddress(const std::string& user, const std::string& name)
{
    // User "ann" with client "GUI3" gives "ann.GUI3"; without a user the address is just "GUI3".
    return user.empty() ? name : user + "." + name;
}

bool IsSystemClass(const LarnixMsg* msg)
{
    // A null message is not refused here but passed on to the transport.
    if (msg && msg->msgClass == kLarnixClassSystem) {
        SetThreadError("System messages come only from the library");
        return true;
    }
    return false;
}

} // namespace

void SetThreadError(const std::string& text)
{
    t_lastError = text;
}

} // namespace larnix

using namespace larnix;

int LarnixOpenPath(const char* iniPath)
{
    if (!iniPath || !*iniPath) {
        SetThreadError("No configuration file");
        return 0;
    }
    Session& session = TheSession();
    std::lock_guard lock(session.mutex);
    if (session.open) {
        SetThreadError("The messaging library is already open");
        return 0;
    }
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(iniPath, error);
    if (error)
        path = iniPath;
    const LarnixConfig config = ReadConfig(path.string());
    // Checked before the log file and code page are changed, so that an unsupported name leaves
    // both as they were.
    if (config.transport != "inproc" && config.transport != "nats") {
        SetThreadError("Transport \"" + config.transport + "\" is not supported");
        return 0;
    }
    // A relative log file is taken from the working directory of the opening, not of a later write.
    std::string logFile = config.logFile;
    if (!logFile.empty()) {
        const auto absolute = std::filesystem::absolute(logFile, error);
        if (!error)
            logFile = absolute.string();
    }
    SetLogFile(logFile);
    if (!std::filesystem::exists(path, error))
        WriteLog("Larnix: configuration file " + EscapeControls(path.string()) + " not found, using the defaults\n");
    if (!config.codePage.empty() && !SetCodePage(config.codePage))
        WriteLog("Larnix: unknown code page \"" + EscapeControls(config.codePage) + "\", keeping " +
                 GetCodePage() + "\n");
    // Opened once the log goes to its file, so that what the transport reports lands there.
    auto transport = OpenTransport(config);
    // The session's fields are written only after this point: a failed opening leaves it closed,
    // and it can be tried again.
    if (!transport)
        return 0;
    session.iniPath = path.string();
    session.config = config;
    session.transport = std::move(transport);
    session.user.clear();
    session.clientName.clear();
    // The endpoint starts with a ping interval of 1000 ms and no handler; LarnixRegisterCallback
    // sets the handler later.
    session.endpoint = std::make_shared<Endpoint>(true, 1000);
    session.endpoint->Start();
    session.open = true;
    return 1;
}

int LarnixSetPing(std::uint32_t milliseconds)
{
    auto endpoint = OpenEndpoint();
    if (!endpoint)
        return 0;
    endpoint->SetPing(milliseconds);
    return 1;
}

const char* LarnixGetIniPath()
{
    Session& session = TheSession();
    std::lock_guard lock(session.mutex);
    return session.iniPath.c_str();
}

int LarnixIdentify(const char* user, const char* password, const char* extra)
{
    Session& session = TheSession();
    std::shared_ptr<Endpoint> client;
    std::shared_ptr<Transport> transport;
    const std::string who = user ? user : "";
    // The user's name becomes part of the client's address.
    if (!who.empty() && !IsValidAddress(who)) {
        SetThreadError("The user name holds a control character");
        return 0;
    }
    {
        std::lock_guard lock(session.mutex);
        if (!session.open) {
            SetThreadError("The messaging library is not open");
            return 0;
        }
        client = session.endpoint;
        transport = session.transport;
        // Null and empty passwords differ: null only stores the name, without asking the exchange,
        // while an empty one goes on to Login as a logout.
        if (!password) {
            session.user = who;
            return 1;
        }
    }
    if (!transport->Login(client, who, password, extra ? extra : ""))
        return 0;
    std::lock_guard lock(session.mutex);
    // The lock was free during Login, so the session may have been closed or reopened meanwhile;
    // the name is stored only if the endpoint is still the same one. It is stored once the request
    // is accepted, before any verdict.
    if (session.endpoint == client)
        session.user = who;
    return 1;
}

int LarnixRegisterCallback(const char* clientName, LarnixCallback callback)
{
    if (!clientName || !*clientName || !callback) {
        SetThreadError("No client name or callback");
        return 0;
    }
    Session& session = TheSession();
    std::shared_ptr<Endpoint> client;
    std::shared_ptr<Transport> transport;
    std::string address;
    {
        std::lock_guard lock(session.mutex);
        if (!session.open) {
            SetThreadError("The messaging library is not open");
            return 0;
        }
        if (!session.clientName.empty()) {
            SetThreadError("A callback is registered already");
            return 0;
        }
        client = session.endpoint;
        transport = session.transport;
        // The address is composed here from the user known at this moment, so LarnixIdentify has
        // to come earlier for the name to be part of it.
        address = ClientAddress(session.user, clientName);
    }
    if (!IsValidAddress(address)) {
        SetThreadError("The client name holds a control character");
        return 0;
    }
    // Set before attaching, as the address list and the first messages can arrive while
    // AttachClient still runs. A failed attach takes it away again.
    client->SetHandler([callback](LarnixMsg* msg, LarnixMsg* reply) { return callback(msg, reply); });
    if (!transport->AttachClient(client, clientName, address)) {
        client->SetHandler(nullptr);
        return 0;
    }
    std::lock_guard lock(session.mutex);
    // Stored only after success, so a failed registration can be repeated, while a second one
    // after a success is refused.
    session.clientName = clientName;
    return 1;
}

const char* LarnixGetLastError()
{
    // The pointer leads into the calling thread's own text and holds until that thread's next
    // error. A successful call does not clear the text, so it means something only after a
    // failure.
    return t_lastError.c_str();
}

void LarnixClose()
{
    Session& session = TheSession();
    std::shared_ptr<Endpoint> endpoint;
    std::shared_ptr<Transport> transport;
    {
        std::lock_guard lock(session.mutex);
        if (!session.open)
            return;
        session.open = false;
        session.clientName.clear();
        // Moved out under the lock and shut down without it: Stop joins the delivery thread, whose
        // callback may be inside a library call that needs this mutex, and holding it would
        // deadlock.
        endpoint = std::move(session.endpoint);
        transport = std::move(session.transport);
    }
    // Removed from the transport first, so that peers no longer find the client by its address
    // while its queue is being dropped.
    transport->Remove(endpoint);
    endpoint->Stop();
    // The last holder of a network transport closes its connection here.
    transport.reset();
}

int LarnixSendMsg(LarnixMsg* request, LarnixMsg* reply)
{
    std::uint32_t timeout = 0;
    std::shared_ptr<Transport> transport;
    auto endpoint = OpenEndpoint(&timeout, &transport);
    if (!endpoint || IsSystemClass(request)) {
        if (reply) {
            // What the reply held is released before the reason is written. The text is copied
            // because the reply must own it and the thread's own text changes with the next error.
            LarnixDestructMsg(reply);
            reply->error = DupText(LarnixGetLastError());
        }
        return 0;
    }
    return transport->Send(endpoint, request, reply, timeout);
}

const char* LarnixGetReplyError(const LarnixMsg* reply)
{
    return reply ? reply->error : "No reply";
}

int LarnixAsynchSendMsg(LarnixMsg* request, LarnixCompletion completion, std::uint64_t user)
{
    std::uint32_t timeout = 0;
    std::shared_ptr<Transport> transport;
    auto endpoint = OpenEndpoint(&timeout, &transport);
    if (!endpoint || IsSystemClass(request))
        return 0;
    // Without a completion this stays empty and the request is sent all the same. The user value
    // is captured by value and handed back unchanged.
    std::function<void(LarnixMsg*)> done;
    if (completion)
        done = [completion, user](LarnixMsg* reply) { completion(reply, user); };
    return transport->AsynchSend(endpoint, request, std::move(done), timeout);
}

int LarnixPostMsg(LarnixMsg* msg)
{
    std::shared_ptr<Transport> transport;
    auto endpoint = OpenEndpoint(nullptr, &transport);
    if (!endpoint || IsSystemClass(msg))
        return 0;
    return transport->Post(endpoint, msg);
}

int LarnixReplyMsg(LarnixMsg* request, LarnixMsg* reply)
{
    // The session is not consulted: the request itself carries what is needed to answer it.
    return ReplyTo(request, reply);
}

int LarnixGroupContainsUser(const char* group, const char* address)
{
    if (!group || !address || !*address)
        return 0;
    std::string iniPath;
    {
        Session& session = TheSession();
        std::lock_guard lock(session.mutex);
        // Copied so that the configuration is read without holding the lock. The path survives
        // LarnixClose, so groups can still be looked up after it; before the first opening it is
        // empty and the answer is 0.
        iniPath = session.iniPath;
    }
    if (iniPath.empty())
        return 0;
    const std::string who = address;
    // The part before the first dot: "ann.GUI3" gives "ann", so a group listing "ann" contains all
    // of that user's clients, while one listing "ann.GUI3" contains only that client. An address
    // without a dot stays whole.
    const std::string node = who.substr(0, who.find('.'));
    for (const auto& member : ReadGroupMembers(iniPath, group))
        if (member == who || member == node)
            return 1;
    return 0;
}
