#pragma once

#include "sandbox/SandboxMessage.h"
#include "sandbox/TableShapes.h"
#include "sandbox/WireBody.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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
