#pragma once

#include "sandbox/CellValues.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/SandboxMessage.h"
#include "sandbox/TableShapes.h"
#include "sandbox/tests/SandboxLogin.h"
#include "sandbox/WireBody.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A body composed by the workstation's own composer.
template <typename Body>
std::string Composed(ResultCode (*compose)(const Body&, MsgRecord&), const Body& body) {
  MsgRecord record;
  ClearMsgRecord(record);
  EXPECT_EQ(compose(body, record), kResultOk);
  std::string bytes(reinterpret_cast<const char*>(record.body), record.length);
  FreeMsgRecord(record);
  return bytes;
}

// The exchange's log lines, for tests that read what it logged.
class LogRecorder {
 public:
  SandboxLog Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The lines holding every one of the texts.
  std::vector<std::string> Matching(std::initializer_list<std::string_view> texts) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines()) {
      bool all = true;
      for (std::string_view text : texts) all = all && line.find(text) != std::string::npos;
      if (all) found.push_back(line);
    }
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Starts the session of every demo workstation at its client "<user>.GUI3", as their logins would,
// for tests that drive the exchange without a transport.
inline void LogInDemoClients(SandboxExchange& exchange) {
  for (const DemoUser& demo : kDemoUsers) exchange.Login(std::string(demo.user) + ".GUI3", demo.user, demo.password);
}

// The exchange on the demo data set with every demo workstation's session started: the fixture of the
// tests that trade on it. Call under ASSERT_NO_FATAL_FAILURE.
inline void LoadDemoExchange(SandboxExchange& exchange) {
  std::string error;
  ASSERT_TRUE(exchange.LoadDataSet(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
  LogInDemoClients(exchange);
}

// A packed decimal of the given format from its text.
inline std::string Bcd(const std::string& text, int digits, int decimals, bool isSigned = false) {
  std::string bytes;
  EXPECT_TRUE(BcdFromText(text, digits, decimals, isSigned, bytes)) << text;
  return bytes;
}

// An order as the order dialogs compose it: layout "1414cc4c1%%%1c4c1111%%1211".
struct TestOrder {
  char action = 'N';
  std::uint32_t id = 0;
  char side = 'B';
  std::uint32_t issueId = 0;
  std::string issue = "NWND";
  std::uint32_t firmId = 0;
  std::string firm = "ALFA";
  std::string price = "100.5";
  std::string qty = "25";
  std::string memo = "sandbox order";
  std::uint8_t catalyst = 0;  // 1 a plain order, 0 a stop order
  std::uint8_t orderType = 1;  // 1 a limit order, 0 a market order
  std::uint8_t allOrNone = 0;
  std::uint16_t leave = 1;  // the duration: 0 immediate-or-cancel

  std::string Body() const {
    BodyWriter b;
    b.Put1(static_cast<unsigned char>(action));
    b.Put4(id);
    b.Put1(static_cast<unsigned char>(side));
    b.Put4(issueId);
    b.PutText(issue);
    b.PutText("");
    b.Put4(firmId);
    b.PutText(firm);
    b.Put1(0);
    b.PutBlock(Bcd(price, 16, 5));
    b.PutBlock(Bcd(qty, 16, 0));
    b.PutBlock(Bcd("0", 16, 0));
    b.Put1('U');
    b.PutText(memo);
    b.Put4(77);
    b.PutText("ALF01");
    b.Put1(0);  // quote_order
    b.Put1(orderType);
    b.Put1(catalyst);
    b.Put1(allOrNone);
    b.PutBlock(Bcd("0", 16, 5));
    b.PutBlock(Bcd("0", 26, 2, true));
    b.Put1(0);
    b.Put2(leave);
    b.Put1(1);
    b.Put1(0);
    return b.Take();
  }
};

// A new quote order on NWND as the quote window composes it, for the day, with the whole quantity shown.
struct TestQuoteOrder {
  char side = 'A';
  std::uint32_t firmId = 1;
  const char* settlPair = "ALF01";
  std::string price = "100";
  std::string qty = "10";

  std::string Body() const {
    MsgQuoteOrder quote{};
    quote.msg_action = 'N';
    quote.reply_flag = 0xFFFFFFFF;
    quote.type = static_cast<decltype(quote.type)>(side);
    quote.issueID = 1;
    std::strcpy(quote.issue_name, "NWND");
    quote.firmID = firmId;
    std::memcpy(quote.price, Bcd(price, 16, 5).data(), sizeof quote.price);
    std::memcpy(quote.qty, Bcd(qty, 16, 0).data(), sizeof quote.qty);
    std::memcpy(quote.res_qty, Bcd("0", 16, 0).data(), sizeof quote.res_qty);
    quote.paycond = 'U';
    std::strcpy(quote.settl_pair, settlPair);
    quote.leave = 1;
    quote.visible = 1;
    return Composed(ComposeMsgQuoteOrder, quote);
  }
};

// The transaction reply record ("14tcc42") as the workstation reads it; ok when it parses with a
// valid moment.
struct ReplyRecord {
  bool ok = false;
  std::uint8_t status = 0;
  std::uint32_t id = 0;
  std::string text1;
  std::uint32_t code = 0;
};

inline ReplyRecord ReadReplyRecord(const SandboxReply& reply) {
  ReplyRecord parsed;
  std::vector<LayoutField> f;
  if (reply.error || !ReadLayout(reply.body, "14tcc42", {}, f)) return parsed;
  MomentBytes moment{};
  std::copy(f[2].bytes.begin(), f[2].bytes.end(), moment.begin());
  parsed.ok = MomentBytesValid(moment) && moment != MomentBytes{} && ReadLayout(reply.body, "14tcc42", {}, f);
  parsed.status = static_cast<std::uint8_t>(f[0].number);
  parsed.id = f[1].number;
  parsed.text1 = f[3].bytes;
  parsed.code = f[5].number;
  return parsed;
}

// Records what the exchange posts, for tests that drive it without a transport.
class RecordingOutbox : public SandboxOutbox {
 public:
  bool Post(const SandboxMessage& message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    return true;
  }
  std::vector<SandboxMessage> Take() {
    std::lock_guard lock(mutex_);
    std::vector<SandboxMessage> taken;
    taken.swap(messages_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::vector<SandboxMessage> messages_;
};

// A table-stream open request body: "41ccccc4c".
inline std::string OpenBody(std::uint32_t id, int mode, std::string_view table, std::string_view columns,
                            std::string_view key, std::string_view from = "", std::string_view to = "",
                            std::uint32_t value = 0) {
  BodyWriter body;
  body.Put4(id);
  body.Put1(static_cast<std::uint32_t>(mode));
  body.PutText(table);
  body.PutText(columns);
  body.PutText(key);
  body.PutText(from);
  body.PutText(to);
  body.Put4(value);
  body.PutText("");
  return body.Take();
}

inline std::uint32_t FirstWord(const std::string& body) {
  BodyReader reader(body);
  std::uint32_t value = 0;
  reader.Get4(value);
  return value;
}

// One decoded row message: connection id, row id and each requested column read by its layout
// letter, as the workstation's row cursor reads them; ok only when every column was read and nothing
// was left over.
struct DecodedRow {
  bool ok = false;
  std::uint32_t connection = 0;
  std::uint32_t rowId = 0;
  std::vector<std::string> values;  // numbers in decimal, texts as they are, blocks and moments raw
};

inline DecodedRow DecodeRow(const TableShape& shape, const std::vector<std::string>& columns, const std::string& body) {
  DecodedRow row;
  BodyReader reader(body);
  if (!reader.Get4(row.connection) || !reader.Get4(row.rowId)) return row;
  for (const std::string& name : columns) {
    const int index = shape.FindColumn(name);
    if (index < 0) return row;
    const ColumnShape& column = shape.columns[static_cast<std::size_t>(index)];
    std::string value;
    switch (ColumnLayoutLetter(column)) {
      case '1': {
        std::uint8_t v = 0;
        if (!reader.Get1(v)) return row;
        value = column.kind == 'a' ? std::string(1, static_cast<char>(v)) : std::to_string(v);
        break;
      }
      case '2': {
        std::uint16_t v = 0;
        if (!reader.Get2(v)) return row;
        value = std::to_string(v);
        break;
      }
      case '4': {
        std::uint32_t v = 0;
        if (!reader.Get4(v)) return row;
        value = std::to_string(v);
        break;
      }
      case 'c': {
        std::string_view text;
        if (!reader.GetText(text)) return row;
        value = std::string(text);
        break;
      }
      case 'o': {
        std::u16string text;
        if (!reader.GetText16(text)) return row;
        for (char16_t unit : text) value.push_back(unit < 128 ? static_cast<char>(unit) : '?');
        break;
      }
      default: {
        std::string_view block;
        if (!reader.GetBlock(static_cast<std::size_t>(ColumnWireWidth(column)), block)) return row;
        value = std::string(block);
      }
    }
    row.values.push_back(std::move(value));
  }
  row.ok = reader.AtEnd();
  return row;
}
