#pragma once

#include "link/DSDataSource.h"
#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QTemporaryDir>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// The embedded sandbox with its Quote table grown to a size, and the workstation's session on the
// in-process bus, its messages going to the link's streams. `priceOf(i)` gives the i-th row's price.
// Benchmarks only: any failure aborts.
class SandboxQuoteSession {
public:
    template <typename PriceOf>
    SandboxQuoteSession(std::size_t quotes, PriceOf priceOf)
    {
        const std::string ini = dir_.filePath("VAZUZO.ini").toStdString();
        std::ofstream(ini) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nLOGFILE="
                           << dir_.filePath("larnix.log").toStdString() << "\n";
        std::string error;
        if (!sandbox_.Start(VANTOR_SOURCE_DIR "/testdata/sandbox", &error) || !LarnixOpenPath(ini.c_str()) ||
            !LarnixIdentify("ALFA@trader1", nullptr, nullptr) || !LarnixRegisterCallback("GUI3", &Dispatch) ||
            !LogInToSandbox(sandbox_.Exchange(), "ALFA@trader1"))
            std::abort();
        auto& exchange = sandbox_.Exchange();
        const std::size_t heapBefore = mallinfo2().uordblks;
        const std::size_t rowsBefore = exchange.RowCount("Quote");
        exchange.BeginBatch();
        for (std::size_t i = exchange.RowCount("Quote"); i < quotes; ++i)
            exchange.InsertRow("Quote",
                               {{"issue_name", i % 2 ? "NWND" : "ACME"}, {"firm_name", "ALFA"}, {"wks", "trader1"},
                                {"type", i % 3 ? "B" : "A"}, {"price", priceOf(i)}, {"qty", std::to_string(100 + i)},
                                {"moment", "2026/12/14 10:05:00.00"}, {"settl_pair", "ALF01"}, {"memo", "bench"}},
                               nullptr, nullptr);
        exchange.EndBatch();
        if (quotes > rowsBefore)
            bytesPerQuote_ = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) /
                             static_cast<double>(quotes - rowsBefore);
    }
    ~SandboxQuoteSession()
    {
        LarnixClose();
        sandbox_.Stop();
    }
    SandboxQuoteSession(const SandboxQuoteSession&) = delete;
    SandboxQuoteSession& operator=(const SandboxQuoteSession&) = delete;

    SandboxPeer& Sandbox() { return sandbox_; }
    // What the exchange's heap grew by for each quote the session added (all threads' heaps).
    double BytesPerQuote() const { return bytesPerQuote_; }

private:
    static std::uint32_t Dispatch(LarnixMsg* msg, LarnixMsg* reply)
    {
        TheStreamRegistry().DispatchLinkMessage(msg, reply);
        return kLarnixReplyNow;
    }

    QTemporaryDir dir_;
    double bytesPerQuote_ = 0;
    SandboxPeer sandbox_{SandboxPeer::ReadAddresses("")};
};
