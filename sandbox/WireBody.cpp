/*
 * Turns values into packed message bytes and back. The number writers come down to Put1, so the
 * low byte leaves first whatever the machine's own order, and the readers rebuild numbers from
 * single bytes the same way. A read checks the bytes left before it moves the position, so a
 * caller can stop at the first false. ReadLayout goes another way: it hands the body to the
 * message codec letter by letter and copies each result into a field that owns its bytes.
 */
#include "sandbox/WireBody.h"

#include "link/MsgRecord.h"

#include <cstring>

// Put1 keeps the low eight bits, so anything above 16 bits is dropped without an error; 1793
// (0x0701) goes out as 01 07.
void BodyWriter::Put2(std::uint32_t value) {
  Put1(value);
  Put1(value >> 8);
}

void BodyWriter::Put4(std::uint32_t value) {
  Put2(value);
  Put2(value >> 16);
}

void BodyWriter::PutText(std::string_view text) {
  // Without a zero byte, find gives npos and substr takes the whole text. The cut keeps a
  // remainder from being read as the next field.
  const std::size_t zero = text.find('\0');
  bytes_.append(text.substr(0, zero));
  bytes_.push_back('\0');
}

void BodyWriter::PutText16(std::u16string_view text) {
  // The mark leaves as bytes FE FF with the units low byte first, the pairing GetText16 reads
  // without swapping; both sides must change together.
  Put2(0xFFFE);
  for (char16_t unit : text) {
    if (unit == 0) break;
    Put2(unit);
  }
  Put2(0);
}

void BodyWriter::PutMoment(const std::array<std::uint8_t, 8>& moment) {
  bytes_.append(reinterpret_cast<const char*>(moment.data()), moment.size());
}

bool BodyReader::Get1(std::uint8_t& value) {
  // pos_ never passes the size, so this unsigned subtraction cannot wrap, whereas a sum of pos_
  // and a large block size could.
  if (body_.size() - pos_ < 1) return false;
  value = static_cast<std::uint8_t>(body_[pos_++]);
  return true;
}

bool BodyReader::Get2(std::uint16_t& value) {
  if (body_.size() - pos_ < 2) return false;
  value = static_cast<std::uint16_t>(static_cast<std::uint8_t>(body_[pos_]) |
                                     (static_cast<std::uint8_t>(body_[pos_ + 1]) << 8));
  pos_ += 2;
  return true;
}

bool BodyReader::Get4(std::uint32_t& value) {
  if (body_.size() - pos_ < 4) return false;
  value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(body_[pos_ + i]);
  pos_ += 4;
  return true;
}

// The view points into the body and lasts only as long as that memory. An empty text still
// consumes its terminator.
bool BodyReader::GetText(std::string_view& text) {
  const std::size_t zero = body_.find('\0', pos_);
  if (zero == std::string_view::npos) return false;
  text = body_.substr(pos_, zero - pos_);
  pos_ = zero + 1;
  return true;
}

bool BodyReader::GetText16(std::u16string& text) {
  const std::size_t start = pos_;
  std::uint16_t mark = 0;
  if (!Get2(mark)) return false;
  const bool swapped = mark == 0xFEFF;
  std::u16string units;
  for (;;) {
    std::uint16_t unit = 0;
    if (!Get2(unit)) {
      // Get2 has already moved past the mark and some units, so the position goes back to the
      // mark. The caller's text is untouched, as the units gather in a local string.
      pos_ = start;
      return false;
    }
    if (unit == 0) break;
    if (swapped) unit = static_cast<std::uint16_t>((unit >> 8) | (unit << 8));
    units.push_back(static_cast<char16_t>(unit));
  }
  text = std::move(units);
  return true;
}

bool BodyReader::GetBlock(std::size_t size, std::string_view& block) {
  if (body_.size() - pos_ < size) return false;
  block = body_.substr(pos_, size);
  pos_ += size;
  return true;
}

bool BodyReader::GetMoment(std::array<std::uint8_t, 8>& moment) {
  std::string_view block;
  if (!GetBlock(8, block)) return false;
  std::memcpy(moment.data(), block.data(), 8);
  return true;
}

bool ReadLayout(std::string_view body, std::string_view layout, std::initializer_list<int> blockSizes,
                std::vector<LayoutField>& fields) {
  // The system's own codec reads the fields, one letter at a time.
  MsgRecord record;
  ClearMsgRecord(record);
  if (SetMsgRecordBody(record, body.data(), static_cast<std::uint32_t>(body.size())) != kResultOk) return false;
  const int* nextSize = blockSizes.begin();
  fields.clear();
  bool ok = true;
  for (char letter : layout) {
    LayoutField field;
    field.letter = letter;
    const char one[2] = {letter, '\0'};
    switch (letter) {
      case '1': {
        std::uint8_t value = 0;
        ok = ParseMsgRecord(record, one, &value) == kResultOk;
        field.number = value;
        break;
      }
      case '2': {
        std::uint16_t value = 0;
        ok = ParseMsgRecord(record, one, &value) == kResultOk;
        field.number = value;
        break;
      }
      case '4':
        ok = ParseMsgRecord(record, one, &field.number) == kResultOk;
        break;
      case 'c': {
        const char* text = nullptr;
        ok = ParseMsgRecord(record, one, &text) == kResultOk;
        if (ok) field.bytes = text;
        break;
      }
      case 'o': {
        // Taken before the parse moves readPosition: "AB" spans 8 bytes with its mark and zero
        // unit, so taking off 4 leaves the 4 bytes of the units.
        const std::uint32_t start = record.readPosition;
        const char16_t* text = nullptr;
        ok = ParseMsgRecord(record, one, &text) == kResultOk;
        // The units lie between the mark and the zero unit, in this machine's byte order now.
        if (ok) field.bytes.assign(reinterpret_cast<const char*>(record.body) + start + 2, record.readPosition - start - 4);
        break;
      }
      case 't': {
        Moment moment{};
        ok = ParseMsgRecord(record, one, &moment) == kResultOk;
        field.bytes.assign(reinterpret_cast<const char*>(&moment), sizeof moment);
        break;
      }
      case '%': {
        if (nextSize == blockSizes.end()) {
          ok = false;
          break;
        }
        const std::uint8_t* block = nullptr;
        const auto size = static_cast<std::uint32_t>(*nextSize++);
        ok = ParseMsgRecord(record, one, &block, size) == kResultOk;
        if (ok) field.bytes.assign(reinterpret_cast<const char*>(block), size);
        break;
      }
      default:
        ok = false;
        break;
    }
    // The failing field is not stored, but those before it stay in fields, so the contents count
    // only when the result is true.
    if (!ok) break;
    fields.push_back(std::move(field));
  }
  FreeMsgRecord(record);
  return ok;
}
