/*
 * Converts table records between their in-memory layout and tab-separated text, steered by each
 * field's type letter, offset and width in the table descriptor. The table functions cut or join
 * lines, the row functions cut or join cells, and the two field functions hold the rules for each
 * type letter. Writing checks a field before it escapes it; reading splits at raw tabs and line
 * feeds first and unescapes each cell afterwards, so the two directions must keep the same
 * escapes. No state is kept between calls. A failure travels upward as a result code, and the
 * reading side adds the column and then the table and line to the message.
 */
#include "schema/RecordText.h"

#include "link/Bcd.h"
#include "link/FormatText.h"
#include "link/Moment.h"
#include "link/MsgRecord.h"
#include "platform/os/CodePage.h"
#include "schema/FixedFields.h"
#include "schema/TableColumns.h"

#include <cstring>

namespace schema {

namespace {

constexpr std::size_t kMaxBcdText = 80;   // sign, up to 32 digits, point, terminator

// Appends without clearing, so callers empty the string first. The backslash has to be escaped
// along with the separators: otherwise a text holding a backslash followed by the letter t would
// be read back as a tab.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default: out += c; break;
    }
  }
}

// Undoes AppendEscaped; false for a backslash that starts no known escape.
bool Unescape(std::string_view cell, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] != '\\') {
      out += cell[i];
      continue;
    }
    // Steps onto the escape letter; a cell that ends in a lone backslash has none and is refused.
    if (++i == cell.size()) return false;
    switch (cell[i]) {
    case '\\': out += '\\'; break;
    case 't': out += '\t'; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    default: return false;
    }
  }
  return true;
}

// A line with n tabs gives n + 1 cells, so two tabs in a row or a tab at the end yield empty
// cells, and an empty line yields one. The cells are views into the caller's line and are valid
// only as long as its storage.
std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> cells;
  for (;;) {
    const std::size_t tab = line.find('\t');
    cells.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return cells;
}

// The limit is tested after each digit, so with the 32-bit and smaller limits used here the
// multiplication cannot wrap. With limit 255, "256" runs through 2 and 25 and fails at 256. Signs
// and spaces are refused, leading zeros are accepted, and value may be left half built on failure.
bool ParseUnsigned(std::string_view s, std::uint64_t limit, std::uint64_t& value) {
  if (s.empty() || s.size() > 20) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) return false;
  }
  return true;
}

// UTF-16 (valid surrogate pairs only) to UTF-8.
bool Utf16ToUtf8(const char16_t* s, std::size_t units, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < units && s[i] != 0; ++i) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= units || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      // Joins a surrogate pair and consumes its second unit through ++i. D83D DE00 gives 10000 +
      // (3D << 10) + 200 = 1F600, all in hex.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(s[++i]) - 0xDC00);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, c);
  }
  return true;
}

// Well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF) to UTF-16.
bool Utf8ToUtf16(std::string_view s, std::u16string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::uint32_t c = 0;
    std::size_t len = 0;
    if (b0 < 0x80) {
      c = b0;
      len = 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      c = b0 & 0x1F;
      len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      c = b0 & 0x0F;
      len = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      c = b0 & 0x07;
      len = 4;
    } else {
      return false;
    }
    // Must come before the loop, which reads len - 1 further bytes; a sequence cut off by the end
    // of the text is refused here.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3F);
    }
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    // The reverse of the pair arithmetic above: 1F600 less 10000 is F600, whose upper bits 3D give
    // D83D and whose lower ten bits 200 give DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return true;
}

// The memset has to come first, since the blank of an a field and the zero that SetBcdZero writes
// for an s field are laid over the cleared bytes.
void ClearField(const FieldEntry& f, unsigned char* at) {
  std::memset(at, 0, f.size);
  if (f.type == 'a') at[0] = ' ';
  if (f.type == 's') SetBcdZero(at, FieldBcdFormat(f));
}

} // namespace

// The text is cleared at once and filled only after a field has passed its checks, so it is empty
// after every failure.
ResultCode FieldToText(const TableDescriptor& table, const void* record, int field, std::string& text) {
  text.clear();
  if (field < 0 || field >= FieldCount(table)) return kResultInvalidValue;
  const FieldEntry& f = table.fields[field];
  const auto* at = static_cast<const unsigned char*>(record) + f.offset;
  const ResultCode bad = FieldResult(field);
  switch (f.type) {
  case 'u': {
    std::uint32_t v = 0;
    // For a u field param1 is the width in bytes: 4, 2, or otherwise a single byte. FieldFromText
    // must choose the same widths.
    if (f.param1 == 4) {
      std::memcpy(&v, at, 4);
    } else if (f.param1 == 2) {
      std::uint16_t v16 = 0;
      std::memcpy(&v16, at, 2);
      v = v16;
    } else {
      v = at[0];
    }
    text = std::to_string(v);
    return kResultOk;
  }
  case 'i':
    // The cast to signed char makes the byte FF come out as -1 rather than 255.
    text = std::to_string(static_cast<int>(static_cast<signed char>(at[0])));
    return kResultOk;
  case 'a':
    if (!IsPrintableChar(at[0])) return bad;
    AppendEscaped(text, std::string_view(reinterpret_cast<const char*>(at), 1));
    return kResultOk;
  case 'c':
  case 'w': {
    const char* s = reinterpret_cast<const char*>(at);
    // The string_view below measures up to the zero byte, so a field without one must be refused
    // before it is built.
    if (!HasTerminator(s, f.size)) return bad;
    const std::string_view v(s);
    if (f.type == 'c')
      for (char c : v)
        if (!IsPrintableChar(static_cast<unsigned char>(c))) return bad;
    AppendEscaped(text, v);
    return kResultOk;
  }
  case 'o': {
    // The units are copied into a string of their own because the record is addressed as bytes and
    // the field need not be aligned for char16_t.
    std::u16string units(f.size / 2, u'\0');
    std::memcpy(units.data(), at, f.size);
    if (!HasTerminatorW(units.data(), units.size())) return bad;
    std::string utf8;
    if (!Utf16ToUtf8(units.data(), units.size(), utf8)) return bad;
    AppendEscaped(text, utf8);
    return kResultOk;
  }
  case 't': {
    Moment m;
    std::memcpy(&m, at, sizeof m);
    if (ValidateMoment(m) != kResultOk) return bad;
    if (IsMomentNull(m)) return kResultOk;
    char buf[32];
    FormatText(buf, static_cast<int>(sizeof buf), "%.7t", &m);   // yyyy/mm/dd hh:mm:ss.hh
    text = buf;
    return kResultOk;
  }
  case 'd':
  case 's': {
    const std::uint32_t format = FieldBcdFormat(f);
    if (ValidateBcd(at, format) != kResultOk) return bad;
    char buf[kMaxBcdText];
    BcdToTextA(buf, at, format, -1, false);
    text = buf;
    return kResultOk;
  }
  default:
    return kResultInvalidValue;
  }
}

// Each case parses and checks into a local value before it writes, so a refused cell leaves the
// field as it was.
ResultCode FieldFromText(const TableDescriptor& table, void* record, int field, std::string_view cell) {
  if (field < 0 || field >= FieldCount(table)) return kResultInvalidValue;
  const FieldEntry& f = table.fields[field];
  auto* at = static_cast<unsigned char*>(record) + f.offset;
  const ResultCode bad = FieldResult(field);
  std::string text;
  if (!Unescape(cell, text)) return bad;
  // Taken before the switch, so the cases below can rely on at least one character; the i case
  // reads text[0] straight away.
  if (text.empty()) {
    ClearField(f, at);
    return kResultOk;
  }
  switch (f.type) {
  case 'u': {
    std::uint64_t v = 0;
    const std::uint64_t limit = f.param1 == 4 ? 0xFFFFFFFFu : (f.param1 == 2 ? 0xFFFFu : 0xFFu);
    if (!ParseUnsigned(text, limit, v)) return bad;
    if (f.param1 == 4) {
      const auto v32 = static_cast<std::uint32_t>(v);
      std::memcpy(at, &v32, 4);
    } else if (f.param1 == 2) {
      const auto v16 = static_cast<std::uint16_t>(v);
      std::memcpy(at, &v16, 2);
    } else {
      at[0] = static_cast<unsigned char>(v);
    }
    return kResultOk;
  }
  case 'i': {
    const bool negative = text[0] == '-';
    std::uint64_t v = 0;
    // The negative side reaches one further: "-128" is parsed as 128 against limit 128, while
    // "128" fails against 127. A lone minus leaves no digits and is refused.
    if (!ParseUnsigned(std::string_view(text).substr(negative ? 1 : 0), negative ? 128 : 127, v)) return bad;
    const auto s = static_cast<signed char>(negative ? -static_cast<int>(v) : static_cast<int>(v));
    std::memcpy(at, &s, 1);
    return kResultOk;
  }
  case 'a':
    if (text.size() != 1 || !IsPrintableChar(static_cast<unsigned char>(text[0]))) return bad;
    at[0] = static_cast<unsigned char>(text[0]);
    return kResultOk;
  case 'c':
  case 'w':
    // Using >= keeps a byte for the terminator, so a field of 8 bytes takes at most 7. An embedded
    // zero is refused because the copy from c_str() would end there and cut the text silently.
    if (text.size() >= f.size || text.find('\0') != std::string::npos) return bad;
    if (f.type == 'c')
      for (char c : text)
        if (!IsPrintableChar(static_cast<unsigned char>(c))) return bad;
    CopyFixedText(reinterpret_cast<char*>(at), text.c_str(), f.size);
    return kResultOk;
  case 'o': {
    std::u16string units;
    // The length is counted in UTF-16 units, so a character above FFFF takes two of them, and one
    // unit must remain for the terminator.
    if (!Utf8ToUtf16(text, units) || units.size() >= f.size / 2 || units.find(u'\0') != std::u16string::npos)
      return bad;
    std::memset(at, 0, f.size);
    std::memcpy(at, units.data(), units.size() * 2);
    return kResultOk;
  }
  case 't': {
    Moment m;
    if (MomentFromText(m, text.c_str()) != kResultOk) return bad;
    std::memcpy(at, &m, sizeof m);
    return kResultOk;
  }
  case 'd':
  case 's': {
    std::uint8_t value[32];
    if (BcdFromTextA(value, FieldBcdFormat(f), text.c_str()) != kResultOk) return bad;
    // The copy takes f.size bytes out of the 32-byte buffer, so a d or s field must not be wider
    // than that.
    std::memcpy(at, value, f.size);
    return kResultOk;
  }
  default:
    return kResultInvalidValue;
  }
}

// The field numbers are used as indexes without a check, so they must come from ParseTextHeader or
// lie below FieldCount.
std::string TextHeader(const TableDescriptor& table, const std::vector<int>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += table.fields[fields[i]].name;
  }
  return line;
}

// The field numbers are kept in the order of the header, which lets a file list its columns in any
// order. After a failure the list is empty, never partial.
ResultCode ParseTextHeader(const TableDescriptor& table, std::string_view line, std::vector<int>& fields,
                           std::string* error) {
  fields.clear();
  std::vector<bool> seen(static_cast<std::size_t>(FieldCount(table)), false);
  for (std::string_view name : SplitCells(line)) {
    const int n = FindField(table, name);
    if (n < 0) {
      if (error) *error = "unknown column '" + std::string(name) + "' in table " + table.name;
      fields.clear();
      return kResultInvalidValue;
    }
    if (seen[static_cast<std::size_t>(n)]) {
      if (error) *error = "column '" + std::string(name) + "' named twice in table " + table.name;
      fields.clear();
      return kResultInvalidValue;
    }
    seen[static_cast<std::size_t>(n)] = true;
    fields.push_back(n);
  }
  return kResultOk;
}

ResultCode RecordToTextRow(const TableDescriptor& table, const void* record, const std::vector<int>& fields,
                           std::string& line) {
  line.clear();
  std::string cell;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ResultCode rc = FieldToText(table, record, fields[i], cell);
    // Returns with the cells before the bad field still in line, so the caller must not use the
    // line after a failure.
    if (rc != kResultOk) return rc;
    if (i) line += '\t';
    line += cell;
  }
  return kResultOk;
}

ResultCode RecordFromTextRow(const TableDescriptor& table, void* record, const std::vector<int>& fields,
                             std::string_view line, std::string* error) {
  // Zeroing comes before any cell is read, so columns the header leaves out have their cleared
  // values. After a failure the record may be partly filled.
  table.ZeroRecord(record);
  const std::vector<std::string_view> cells = SplitCells(line);
  if (cells.size() != fields.size()) {
    if (error)
      *error = std::to_string(cells.size()) + " cells where the header names " + std::to_string(fields.size());
    return kResultInvalidValue;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ResultCode rc = FieldFromText(table, record, fields[i], cells[i]);
    if (rc != kResultOk) {
      if (error) *error = "bad value for column " + std::string(table.fields[fields[i]].name);
      return rc;
    }
  }
  return kResultOk;
}

ResultCode ReadTableText(const TableDescriptor& table, std::string_view text, std::vector<RecordBytes>& records,
                         std::string* error) {
  records.clear();
  std::vector<int> fields;
  bool haveHeader = false;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank lines are skipped, so the number in a message is the line's real place
    // in the file, starting at 1.
    ++lineNumber;
    // Only a line end can leave a raw carriage return here in written text, as one inside a cell
    // is escaped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string why;
    ResultCode rc = kResultOk;
    if (!haveHeader) {
      rc = ParseTextHeader(table, line, fields, &why);
      haveHeader = true;
    } else {
      RecordBytes record(table.recordSize);
      rc = RecordFromTextRow(table, record.data(), fields, line, &why);
      if (rc == kResultOk) records.push_back(std::move(record));
    }
    if (rc != kResultOk) {
      if (error) *error = std::string(table.name) + " line " + std::to_string(lineNumber) + ": " + why;
      // One bad line discards the rows already read, so the caller gets the whole table or
      // nothing.
      records.clear();
      return rc;
    }
  }
  // Reached for an empty text or one of blank lines only. A header without rows is accepted and
  // gives no records.
  if (!haveHeader) {
    if (error) *error = std::string(table.name) + ": no header line";
    return kResultInvalidValue;
  }
  return kResultOk;
}

ResultCode WriteTableText(const TableDescriptor& table, const std::vector<RecordBytes>& records,
                          std::string& text, std::string* error) {
  std::vector<int> fields(static_cast<std::size_t>(FieldCount(table)));
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = static_cast<int>(i);
  text = TextHeader(table, fields) + "\n";
  std::string line;
  for (std::size_t r = 0; r < records.size(); ++r) {
    // The size is compared before the data is read, because the field offsets are only valid
    // within a record of the table's own size. On failure text still holds the rows written so
    // far, and the message counts records from 0.
    const ResultCode rc = records[r].size() == table.recordSize
                              ? RecordToTextRow(table, records[r].data(), fields, line)
                              : kResultInvalidValue;
    if (rc != kResultOk) {
      if (error) *error = std::string(table.name) + " record " + std::to_string(r) + " cannot be written";
      return rc;
    }
    text += line;
    text += '\n';
  }
  return kResultOk;
}

} // namespace schema
