#pragma once

#include <array>
#include <initializer_list>
#include <vector>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Message bodies as the exchange writes and reads them: fields one after another in the layout
// alphabet ('1', '2', '4' little-endian numbers, 'c' text with its terminator, 'o' UTF-16 text behind
// its byte-order mark, 't' an 8-byte moment, '%' a raw block), no alignment.
class BodyWriter {
 public:
  BodyWriter() = default;
  // Writes into the buffer's memory from its start: what it held is dropped, its capacity kept.
  explicit BodyWriter(std::string buffer) : bytes_(std::move(buffer)) { bytes_.clear(); }

  void Put1(std::uint32_t value) { bytes_.push_back(static_cast<char>(value & 0xFF)); }
  void Put2(std::uint32_t value);
  void Put4(std::uint32_t value);
  void PutText(std::string_view text);  // cut at an embedded zero byte
  void PutText16(std::u16string_view text);
  void PutBlock(std::string_view block) { bytes_.append(block); }
  void PutMoment(const std::array<std::uint8_t, 8>& moment);

  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads fields from the start of a body; every read fails (and moves nothing) when the body ends
// before the field does.
class BodyReader {
 public:
  explicit BodyReader(std::string_view body) : body_(body) {}

  bool Get1(std::uint8_t& value);
  bool Get2(std::uint16_t& value);
  bool Get4(std::uint32_t& value);
  bool GetText(std::string_view& text);
  bool GetText16(std::u16string& text);
  bool GetBlock(std::size_t size, std::string_view& block);
  bool GetMoment(std::array<std::uint8_t, 8>& moment);

  std::size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ == body_.size(); }

 private:
  std::string_view body_;
  std::size_t pos_ = 0;
};

// One field read by a layout with the system's message codec: a number, a text (without terminator), a UTF-16 text, a block or a moment,
// always as its raw bytes.
struct LayoutField {
  char letter = 0;
  std::uint32_t number = 0;  // '1', '2', '4'
  std::string bytes;         // 'c' text, '%' block, 't' the 8 moment bytes, 'o' UTF-16 code units (LE)
};

// Reads one field per layout letter; blockSizes gives the size of each '%' in turn. False when the
// body ends early, a '%' has no size, or the layout holds an unknown letter.
bool ReadLayout(std::string_view body, std::string_view layout, std::initializer_list<int> blockSizes,
                std::vector<LayoutField>& fields);
