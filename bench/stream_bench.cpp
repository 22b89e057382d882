// Rows per second from the sandbox exchange into a table-stream client that decodes every column
// of the Quote table, beside its floor: the same number of row messages, already composed and held in
// memory, decoded in this thread (what remains when the exchange and the bus cost nothing). The
// decoding of one row message is that floor's unit and has no anchor of its own.
#include "bench/Anchors.h"
#include "bench/RowMessage.h"
#include "bench/SandboxSession.h"
#include "link/DSDataSource.h"
#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr std::size_t kExchangeQuotes = 20000;

struct Reader {
    char letter;
    BcdFormat format;
};

std::string AllColumns(const std::string& table)
{
    std::string list;
    for (const ColumnShape& column : FindTableShape(table)->columns)
        if (column.name != "id")
            list += (list.empty() ? "" : ",") + column.name;
    return list;
}

std::vector<Reader> ReadersOf(const DsScheme& scheme, const std::string& table)
{
    std::vector<Reader> readers;
    for (const DsSchemeTable* t : scheme.tables) {
        if (strcasecmp(t->name, table.c_str()) != 0)
            continue;
        for (const DsSchemeColumn& c : t->columns) {
            if (strcasecmp(c.name, "id") == 0)
                continue;
            Reader reader{c.format[0], 0};
            if (reader.letter == '%') {
                int digits = 0, decimals = 0;
                std::sscanf(c.format + 2, "%d.%d", &digits, &decimals);
                reader.format = MakeBcdFormat(static_cast<unsigned>(digits), static_cast<unsigned>(decimals),
                                              c.format[1] == 's');
            }
            readers.push_back(reader);
        }
    }
    return readers;
}

// Reads every column of a row into values of their own type, as a table object's record does.
std::uint64_t DecodeRow(RowCursor& row, const std::vector<Reader>& readers)
{
    std::uint64_t sum = static_cast<std::uint64_t>(row.GetRowId());
    std::uint8_t number[64];
    Moment moment{};
    char text[256];
    for (const Reader& reader : readers) {
        switch (reader.letter) {
        case 'c':
            if (const char* s = row.GetNextString()) {
                std::snprintf(text, sizeof text, "%s", s);
                sum += static_cast<unsigned char>(text[0]);
            }
            break;
        case 'o':
            if (const char16_t* s = row.GetNextString16())
                sum += s[0];
            break;
        case '1':
            sum += row.GetNextUint8();
            break;
        case '2':
            sum += row.GetNextUint16();
            break;
        case '4':
            sum += row.GetNextUint32();
            break;
        case 't':
            row.GetNextTime(moment);
            sum += moment.second;
            break;
        default:
            row.GetNextBCD(number, reader.format);
            sum += number[0];
        }
    }
    return sum;
}

class QuoteReplica : public DSDataSource {
public:
    explicit QuoteReplica(std::vector<Reader> readers) : readers_(std::move(readers)) {}
    ~QuoteReplica() override { Close(); }

    void ClearRows() override { rows_ = 0; }
    void OnInsertRow(RowCursor& row) override
    {
        checksum_ += DecodeRow(row, readers_);
        ++rows_;
    }
    void OnUpdateRow(RowCursor& row) override { checksum_ += DecodeRow(row, readers_); }
    void OnDeleteRow(RowCursor& row) override { checksum_ += DecodeRow(row, readers_); }
    void OnSynchronized() override
    {
        std::lock_guard lock(mutex_);
        synchronized_ = true;
        done_.notify_all();
    }
    // Loads the whole table once as a snapshot; the number of rows decoded.
    std::size_t Load()
    {
        {
            std::lock_guard lock(mutex_);
            synchronized_ = false;
        }
        static const std::string columns = AllColumns("Quote");
        Open(".ds", 2, "Quote", columns.c_str(), "id", nullptr, nullptr, 0, 0, "");
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return synchronized_; });
        return rows_;
    }
    std::uint64_t Checksum() const { return checksum_; }

private:
    std::vector<Reader> readers_;
    std::size_t rows_ = 0;
    std::uint64_t checksum_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    bool synchronized_ = false;
};

// The sandbox with its Quote table grown to the wanted size, the workstation's session and the scheme.
struct Exchange {
    SandboxQuoteSession session;
    DsScheme* scheme = nullptr;

    explicit Exchange(std::size_t quotes)
        : session(quotes, [](std::size_t i) { return std::to_string(100 + i % 50) + ".25"; })
    {
        scheme = OpenScheme(".ds");
        if (!scheme)
            std::abort();
    }
    ~Exchange() { FreeDsScheme(scheme); }
};

Exchange& TheExchange()
{
    static Exchange exchange(kExchangeQuotes);
    return exchange;
}

void BM_SandboxQuoteRowsIntoStreamClient(benchmark::State& state)
{
    Exchange& exchange = TheExchange();
    QuoteReplica replica(ReadersOf(*exchange.scheme, "Quote"));
    std::size_t rows = 0;
    for (auto _ : state)
        rows += replica.Load();
    benchmark::DoNotOptimize(replica.Checksum());
    state.SetItemsProcessed(static_cast<std::int64_t>(rows));
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SandboxQuoteRowsIntoStreamClient)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Quote row message composed the way the server does: connection id, row id, then every column.
void ComposeQuoteRow(LarnixMsg& msg, const std::vector<Reader>& readers, std::uint32_t rowId)
{
    LarnixConstructMsg(&msg);
    msg.type = MsgDsInsert;
    LarnixMsgCompose(&msg, "44", 1u, rowId);
    const std::uint8_t zeros[32] = {};
    const Moment moment{2026, 12, 14, 10, 5, 0, 0};
    for (const Reader& reader : readers) {
        switch (reader.letter) {
        case 'c': LarnixMsgCompose(&msg, "c", "NWND"); break;
        case 'o': LarnixMsgCompose(&msg, "o", u"text"); break;
        case '1': LarnixMsgCompose(&msg, "1", 1); break;
        case '2': LarnixMsgCompose(&msg, "2", 2); break;
        case '4': LarnixMsgCompose(&msg, "4", 4u); break;
        case 't': LarnixMsgCompose(&msg, "t", &moment); break;
        default: LarnixMsgCompose(&msg, "%", zeros, static_cast<unsigned>(BcdByteCount(reader.format)));
        }
    }
}

std::uint64_t DecodeRowMessage(LarnixMsg& msg, const std::vector<Reader>& readers)
{
    std::uint64_t sum = 0;
    ReadRowMessage(&msg, [&](RowCursor& row) { sum = DecodeRow(row, readers); });
    return sum;
}

// One Quote row message, decoded column by column.
void BM_DecodeQuoteRow(benchmark::State& state)
{
    const std::vector<Reader> readers = ReadersOf(*TheExchange().scheme, "Quote");
    LarnixMsg msg;
    ComposeQuoteRow(msg, readers, 1);
    std::uint64_t sum = 0;
    for (auto _ : state)
        sum += DecodeRowMessage(msg, readers);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    LarnixDestructMsg(&msg);
}
BENCHMARK(BM_DecodeQuoteRow);

// The stream's floor: as many row messages as the exchange holds, each decoded once.
void BM_DecodeHeldQuoteRows(benchmark::State& state)
{
    const std::vector<Reader> readers = ReadersOf(*TheExchange().scheme, "Quote");
    std::vector<LarnixMsg> messages(kExchangeQuotes);
    for (std::size_t i = 0; i < messages.size(); ++i)
        ComposeQuoteRow(messages[i], readers, static_cast<std::uint32_t>(i + 1));
    std::uint64_t sum = 0;
    for (auto _ : state)
        for (LarnixMsg& msg : messages)
            sum += DecodeRowMessage(msg, readers);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages.size()));
    for (LarnixMsg& msg : messages)
        LarnixDestructMsg(&msg);
}
BENCHMARK(BM_DecodeHeldQuoteRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv, {{"BM_SandboxQuoteRowsIntoStreamClient", "BM_DecodeHeldQuoteRows"}});
}
