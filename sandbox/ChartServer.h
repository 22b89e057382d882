#pragma once
// The sandbox's chart server ("<.chart"): answers a chart history request (type 0x700) from the data
// set's history of earlier days and the exchange's Trade rows. Time charts get one row per interval
// with trades (open, close, high, low, volume, the interval's start); tick charts the last trades up
// to their end moment (the price as open and low, the best bid as close and the best ask as high, as
// the trade met them). The indicators are computed over the whole series up to the request's end,
// so that a refresh's rows carry the same values as the full chart's (testdata/sandbox/README.md gives
// the formulas). It keeps no quote history: bid and ask charts get no rows.
#include "sandbox/ChartTradeHistory.h"
#include "sandbox/SandboxMessage.h"
#include "sandbox/SandboxTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint16_t kMsgChartHistory = 0x700;

// The request block as the server reads it.
struct ChartServerRequest {
  std::string instrument;
  std::uint32_t flags = 0;
  std::uint16_t type = 0;
  std::uint16_t interval = 0;
  double first = 0;
  double second = 0;
  std::uint16_t id = 0;
};

// One row as computed, before it is written: the values in the reply's flag order by bit.
struct ChartServerRow {
  std::array<std::uint8_t, 8> moment{};
  double volume = 0;
  double open = 0, close = 0, high = 0, low = 0;
  double ma1 = 0, ma2 = 0;
  double macdFast = 0, macdSignal = 0;
  double rsi9 = 0, rsi14 = 0, rsi25 = 0;
  double bbMiddle = 0, bbLow = 0, bbHigh = 0;
};

class ChartServer {
 public:
  // False when the body is not a 40-byte block behind its length.
  static bool ReadRequest(std::string_view body, ChartServerRequest& request);
  // The rows for the request from the history and the Trade table (null: none).
  static std::vector<ChartServerRow> ComputeRows(const SandboxTable* trades, const ChartServerRequest& request,
                                                 const ChartTradeHistory* history = nullptr);
  // The reply body: request id, row count, then each row with the values its flags ask for.
  static std::string ReplyBody(const ChartServerRequest& request, const std::vector<ChartServerRow>& rows);
  // The whole answer to a request body.
  static SandboxReply Answer(const SandboxTable* trades, std::string_view body,
                             const ChartTradeHistory* history = nullptr);
};
