// What the data server answers: the scheme (ParseDsScheme, through the scheme wrapper's request
// and its lookups), the reply to a stream's open request (a good one or a refusal with its text),
// and any message copied into a message record (CopyMessageToRecord).
// Input: byte 0 picks the answer; the rest is the reply's body, the refusal's text, or a message
// (byte 1 its type's low byte, then the sender up to a NUL, then the body).
// Checks: a scheme holds the tables and columns it says, every name ends inside its field, the
// wrapper answers or throws its XHandle; an open reply leaves the stream opened, or waiting to
// retry after a refusal; a copied message is the record's type, sender and body.
#include "link/DSDataSource.h"
#include "link/MsgRecord.h"
#include "link/RowCursor.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"

#include "FuzzSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using fuzz_support::Check;

StreamRegistry& Registry()
{
    static StreamRegistry* registry = new StreamRegistry;
    return *registry;
}

std::uint32_t SessionCallback(LarnixMsg* msg, LarnixMsg* reply) { return Registry().DispatchLinkMessage(msg, reply); }

// The data server: answers every request with the body of the run.
struct Server {
    std::mutex mutex;
    std::string body;
    LarnixPeer peer{[this](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (msg && reply) {
            std::lock_guard lock(mutex);
            LarnixSetMsgBody(reply, body.data(), static_cast<std::uint32_t>(body.size()));
        }
        return kLarnixReplyNow;
    }};
};

Server& TheServer()
{
    static Server* server = [] {
        static const fuzz_support::Folder folder("ds_fuzz_");
        const std::string ini = folder.Path() + "/VAZUZO.ini";
        const std::string text = "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nSendTimeout=10000\nLOGFILE=/dev/null\n";
        fuzz_support::WriteFile(ini, text.data(), text.size());
        Check(LarnixOpenPath(ini.c_str()) != 0);
        Check(LarnixRegisterCallback("GUI3", &SessionCallback) != 0);
        auto* made = new Server;
        Check(made->peer.Register(".ds"));
        return made;
    }();
    return *server;
}

class Stream final : public DSDataSource {
public:
    Stream() : DSDataSource(Registry()) {}
    ~Stream() override { Close(); }
    void ClearRows() override {}
    void OnInsertRow(RowCursor&) override {}
    void OnUpdateRow(RowCursor&) override {}
    void OnDeleteRow(RowCursor&) override {}
    void OnSynchronized() override {}
};

void Scheme(Server& server, const std::uint8_t* data, std::size_t size)
{
    {
        std::lock_guard lock(server.mutex);
        server.body.assign(reinterpret_cast<const char*>(data), size);
    }
    server.peer.SetRefusal("");
    DsScheme* scheme = OpenScheme(".ds");
    if (scheme) {
        Check(scheme->tables.size() == scheme->tableCount);
        for (const DsSchemeTable* table : scheme->tables) {
            Check(table && std::memchr(table->name, 0, sizeof table->name) != nullptr);
            Check(table->columns.size() == table->columnCount);
            for (const DsSchemeColumn& column : table->columns) {
                Check(std::memchr(column.name, 0, sizeof column.name) != nullptr);
                Check(std::memchr(column.format, 0, sizeof column.format) != nullptr);
            }
        }
    }
    SchemeWrapper wrapper;
    Check(wrapper.Load(false) == (scheme != nullptr));
    const char* tables[] = {"News", scheme && !scheme->tables.empty() ? scheme->tables.front()->name : "Quote"};
    for (const char* table : tables) {
        try {
            (void)wrapper.FieldType(table);
        } catch (const XHandle& error) {
            Check(error.Kind() == 1);
        }
        (void)wrapper.ColumnFormat(table, "body");
        if (scheme && !scheme->tables.empty() && !scheme->tables.front()->columns.empty())
            (void)wrapper.ColumnFormat(table, scheme->tables.front()->columns.front().name);
    }
    FreeDsScheme(scheme);
}

void OpenReply(Server& server, const std::uint8_t* data, std::size_t size, bool refuse)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::lock_guard lock(server.mutex);
        server.body = text;
    }
    server.peer.SetRefusal(refuse ? text.substr(0, text.find('\0')) : std::string());
    const bool refused = refuse && !text.empty() && text.front() != '\0';
    Stream stream;
    stream.Open(".ds", 1, "Quote", "issue_name,price", "id", nullptr, nullptr, 0, 0, "");
    // The reply comes on the session's thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stream.State() == kDsOpenSent && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    Check(stream.State() == (refused ? kDsOpenWanted : kDsOpened));
}

void Copy(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = static_cast<std::uint16_t>(0x8600 | data[0]);
    std::size_t at = 1;
    std::string sender;
    while (at < size && data[at] != 0)
        sender += static_cast<char>(data[at++]);
    if (at < size)
        ++at;
    msg.sender = static_cast<char*>(std::malloc(sender.size() + 1));
    std::memcpy(msg.sender, sender.c_str(), sender.size() + 1);
    LarnixSetMsgBody(&msg, size > at ? data + at : nullptr, static_cast<std::uint32_t>(size - at));
    MsgRecord record;
    ClearMsgRecord(record);
    if (CopyMessageToRecord(record, &msg) == kResultOk) {
        Check(record.type == msg.type && record.length == msg.length && record.readPosition == 0);
        Check(record.length == 0 || std::memcmp(record.body, msg.body, record.length) == 0);
        Check(sender == (record.address ? record.address : ""));
        std::uint32_t first = 0;
        const char* text = nullptr;
        (void)ParseMsgRecord(record, "4c", &first, &text);
        Check(record.readPosition <= record.length);
    }
    FreeMsgRecord(record);
    LarnixDestructMsg(&msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 0: Scheme(TheServer(), data + 1, size - 1); break;
    case 1: OpenReply(TheServer(), data + 1, size - 1, false); break;
    case 2: OpenReply(TheServer(), data + 1, size - 1, true); break;
    default: Copy(data + 1, size - 1); break;
    }
    return 0;
}
