/*
 * SessionCallback passes messages to the registry that Session::Open published, and the registry
 * drives the event handlers of TestTable. A row handler reads and stores the row first and
 * journals the event afterwards, so a test that has waited for the event finds the rows already
 * changed. One mutex per table guards its readers, rows, journal and duplicate count, because
 * handlers and tests may run on different threads. ReadersFromScheme turns the server's column
 * formats into the list that tells Read which getter to call for each cell. Waits are bounded in
 * real time, while retries follow FakeClock.
 */
#pragma once
// What the stream client's tests share: a table object that records its events and keeps its rows
// as the bytes each column carries, a fake clock, and a messaging session whose one callback hands
// everything to the registry under test.
#include "link/DSDataSource.h"
#include "link/MsgRecord.h"
#include "platform/comm/Larnix.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

namespace stream_test {

using namespace std::chrono_literals;
// This is an upper bound in real time: a wait that succeeds returns early, and one that fails
// costs the full 20 seconds.
inline constexpr auto kPatience = 20s;

// How to read one requested column: its layout letter and, for a packed decimal, its format.
struct ColumnReader {
    char letter = 'c';
    BcdFormat format = 0;
};

// The readers of the requested columns, from the data server's scheme ("%d16.5", "4u4", "cc7", ...).
inline std::vector<ColumnReader> ReadersFromScheme(const DsScheme& scheme, const std::string& table,
                                                   const std::vector<std::string>& columns)
{
    // The outer loop runs over the wanted names, so the readers follow the request and not the
    // scheme. A name the scheme lacks adds no reader, which shifts the later ones, and an unknown
    // table gives an empty list.
    std::vector<ColumnReader> readers;
    for (const DsSchemeTable* t : scheme.tables) {
        if (strcasecmp(t->name, table.c_str()) != 0)
            continue;
        for (const std::string& wanted : columns) {
            for (const DsSchemeColumn& c : t->columns) {
                if (strcasecmp(c.name, wanted.c_str()) != 0)
                    continue;
                ColumnReader reader;
                reader.letter = c.format[0];
                if (reader.letter == '%') {
                    // For "%d16.5" the scan starts at "16.5" and gives 16 digits and 5 decimals.
                    // The letter after the percent sign sets the last argument, which is true for
                    // 's' alone. Other formats need just their first letter, so "4u4" is read as
                    // '4'.
                    int digits = 0, decimals = 0;
                    std::sscanf(c.format + 2, "%d.%d", &digits, &decimals);
                    reader.format = MakeBcdFormat(static_cast<unsigned>(digits), static_cast<unsigned>(decimals),
                                                  c.format[1] == 's');
                }
                readers.push_back(reader);
            }
        }
    }
    return readers;
}

inline std::vector<std::string> SplitColumns(const std::string& list)
{
    std::vector<std::string> names;
    std::string name;
    // The added comma flushes the last name. Spaces and empty entries are dropped, so "a, b,,c"
    // gives a, b and c.
    for (char c : list + ",") {
        if (c == ',') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else if (c != ' ') {
            name += c;
        }
    }
    return names;
}

// A table object that keeps each row's values as the bytes the column carries on the wire, and a
// journal of its events.
class TestTable : public DSDataSource {
public:
    using Row = std::vector<std::string>;

    explicit TestTable(StreamRegistry& registry, std::vector<ColumnReader> readers = {})
        : DSDataSource(registry), readers_(std::move(readers))
    {
    }
    // Closing happens here, while the overridden handlers and the members they use still exist. By
    // the time the base destructor runs, both are gone.
    ~TestTable() override { Close(); }

    void SetReaders(std::vector<ColumnReader> readers)
    {
        std::lock_guard lock(mutex_);
        readers_ = std::move(readers);
    }

    void OnError(const char* text) override { Note(std::string("error:") + (text ? text : "")); }
    void ClearRows() override
    {
        {
            // The inner scope releases the lock before Note, which takes the same mutex; holding
            // it across the call would deadlock.
            std::lock_guard lock(mutex_);
            rows_.clear();
        }
        Note("clear");
    }
    void OnBegin(std::uint32_t value, const char* text) override
    {
        Note("begin:" + std::to_string(value) + ":" + (text ? text : ""));
    }
    void OnInsertRow(RowCursor& row) override
    {
        // Read takes the mutex itself to copy the readers, so it must be called before the lock
        // below.
        Row values = Read(row);
        {
            std::lock_guard lock(mutex_);
            // A repeated insert is counted and then overwrites the stored row, so it shows in
            // Duplicates() but not in Rows().
            if (rows_.count(row.GetRowId()))
                ++duplicates_;
            rows_[row.GetRowId()] = std::move(values);
        }
        Note("insert:" + std::to_string(row.GetRowId()));
    }
    void OnUpdateRow(RowCursor& row) override
    {
        Row values = Read(row);
        {
            std::lock_guard lock(mutex_);
            // An update for an id that is not stored creates the row, so a lost insert does not
            // show up here.
            rows_[row.GetRowId()] = std::move(values);
        }
        Note("update:" + std::to_string(row.GetRowId()));
    }
    void OnDeleteRow(RowCursor& row) override
    {
        // The values are dropped, but reading them puts the cells of a delete through the same
        // getters as those of an insert.
        Read(row);
        {
            std::lock_guard lock(mutex_);
            rows_.erase(row.GetRowId());
        }
        Note("delete:" + std::to_string(row.GetRowId()));
    }
    void OnSynchronized() override { Note("synchronized"); }
    void OnStreamOpened() override { Note("opened"); }
    void OnStreamLost() override { Note("lost"); }
    void OnReplBegin() override { Note("replbegin"); }
    void OnReplEnd() override { Note("replend"); }
    void OnStreamRestart() override { Note("restart"); }

    std::map<int, Row> Rows() const
    {
        // A copy is returned so that the test can walk the rows while handlers go on changing the
        // table.
        std::lock_guard lock(mutex_);
        return rows_;
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void ClearEvents()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    int Duplicates() const
    {
        std::lock_guard lock(mutex_);
        return duplicates_;
    }
    int Count(const std::string& event) const
    {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& e : events_)
            n += e == event;
        return n;
    }
    // Waits until the event has been seen this many times.
    bool WaitFor(const std::string& event, int times = 1)
    {
        // Events already in the journal count, so a wait that begins after the event returns at
        // once. Call ClearEvents before triggering a change if an earlier event of the same name
        // must not satisfy it.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] {
            int n = 0;
            for (const auto& e : events_)
                n += e == event;
            return n >= times;
        });
    }
    bool WaitState(int state)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (State() != state) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // A state change does not signal changed_ by itself, so the state is polled every 5
            // ms; a journalled event may wake the loop sooner.
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, 5ms);
        }
        return true;
    }

private:
    // Every getter call moves the cursor on by one cell, so exactly one is made per reader, in
    // request order. The readers are copied first so that the lock is not held while the row is
    // read.
    Row Read(RowCursor& row)
    {
        Row values;
        std::vector<ColumnReader> readers;
        {
            std::lock_guard lock(mutex_);
            readers = readers_;
        }
        for (const ColumnReader& reader : readers) {
            std::string bytes;
            switch (reader.letter) {
            case 'c': {
                const char* text = row.GetNextString();
                // The closing zero is kept: "AB" gives three bytes. A null cell gives the six
                // characters "<null>" without a zero, so it differs from a cell that holds that
                // very text, which gives seven.
                bytes = text ? std::string(text) + '\0' : "<null>";
                break;
            }
            case 'o': {
                const char16_t* text = row.GetNextString16();
                if (!text) {
                    bytes = "<null>";
                    break;
                }
                // Two marker bytes are followed by each unit, low byte first, with the closing
                // zero unit included. A lone 'A' gives FE FF 41 00 00 00.
                bytes.append("\xFE\xFF", 2);
                for (const char16_t* u = text;; ++u) {
                    bytes.push_back(static_cast<char>(*u & 0xFF));
                    bytes.push_back(static_cast<char>(*u >> 8));
                    if (*u == 0)
                        break;
                }
                break;
            }
            case '1': {
                const std::uint8_t v = row.GetNextUint8();
                // Numbers are stored as they lie in memory, so their byte order is that of the
                // machine.
                bytes.assign(reinterpret_cast<const char*>(&v), 1);
                break;
            }
            case '2': {
                const std::uint16_t v = row.GetNextUint16();
                bytes.assign(reinterpret_cast<const char*>(&v), 2);
                break;
            }
            case '4': {
                const std::uint32_t v = row.GetNextUint32();
                bytes.assign(reinterpret_cast<const char*>(&v), 4);
                break;
            }
            case 't': {
                // The value is zeroed first, so the eight bytes copied below are defined whatever
                // GetNextTime fills in.
                Moment m{};
                row.GetNextTime(m);
                bytes.assign(reinterpret_cast<const char*>(&m), 8);
                break;
            }
            default: {
                // Any letter without a case of its own is read as a packed decimal. The buffer
                // bounds the formats in use: BcdByteCount must not exceed 64.
                std::uint8_t number[64];
                row.GetNextBCD(number, reader.format);
                bytes.assign(reinterpret_cast<const char*>(number), static_cast<std::size_t>(BcdByteCount(reader.format)));
            }
            }
            values.push_back(std::move(bytes));
        }
        return values;
    }
    void Note(std::string event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        // All waiters are woken because they may be waiting for different events; each one counts
        // the journal again.
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ColumnReader> readers_;
    std::map<int, Row> rows_;
    std::vector<std::string> events_;
    int duplicates_ = 0;
};

// A clock the test moves by hand.
struct FakeClock {
    // Atomic, since the registry may read the time on another thread while the test advances it.
    std::atomic<std::uint32_t> now{1000};
    StreamRegistry::Clock Function()
    {
        // The function keeps a pointer to this clock, so the clock has to outlive any registry
        // that holds it.
        return [this] { return now.load(); };
    }
    void Advance(std::uint32_t ms) { now += ms; }
};

// The registry the session's callback hands messages to.
inline std::atomic<StreamRegistry*>& CurrentRegistry()
{
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header shares the same registry pointer.
    static std::atomic<StreamRegistry*> registry{nullptr};
    return registry;
}

inline std::uint32_t SessionCallback(LarnixMsg* msg, LarnixMsg* reply)
{
    // Without a registry the message is still answered, with no handler run.
    if (StreamRegistry* registry = CurrentRegistry().load())
        registry->DispatchLinkMessage(msg, reply);
    return kLarnixReplyNow;
}

// The workstation's one messaging session, logging into a file of its own, with a short ping so
// that the retries the fake clock makes due are sent at once.
class Session {
public:
    bool Open(StreamRegistry& registry, const char* user = nullptr)
    {
        if (!dir_.isValid())
            return false;
        ini_ = dir_.filePath("VAZUZO.ini").toStdString();
        log_ = dir_.filePath("larnix.log").toStdString();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LarnixOpenPath reads it.
        std::ofstream(ini_) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\nLOGFILE=" << log_
                            << "\n";
        // Set before messaging opens, so that the first message to reach the callback already
        // finds its registry.
        CurrentRegistry() = &registry;
        if (!LarnixOpenPath(ini_.c_str()))
            return false;
        LarnixSetPing(10);
        if (user && !LarnixIdentify(user, nullptr, nullptr))
            return false;
        return LarnixRegisterCallback("GUI3", &SessionCallback) != 0;
    }
    ~Session()
    {
        // Messaging closes first and the pointer is cleared after it. The directory member is
        // destroyed after this body, so the log's folder outlasts the session.
        LarnixClose();
        CurrentRegistry() = nullptr;
    }
    std::string Log() const
    {
        // The whole file is read anew on each call; a log that cannot be opened gives an empty
        // text.
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool WaitForLog(const std::string& text) const
    {
        // The search covers the log from the start of the session, so a line written before the
        // call satisfies it too.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (Log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

private:
    QTemporaryDir dir_;
    std::string ini_;
    std::string log_;
};

} // namespace stream_test
