#pragma once

#include "link/ResultCodes.h"
#include "schema/SchemaCatalogue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text form of catalogue records, for the sandbox exchange's data sets: one file per table, a
// header line naming the columns, then one line per row, cells separated by tabs.
//
// Cells by type letter:
//   u, i   decimal ("42", "-1")
//   a      the character itself; an empty cell is the blank
//   c, w   the text as its bytes; o the text as UTF-8
//   t      "yyyy/mm/dd hh:mm:ss.hh"; the null moment is the empty cell
//   d, s   the number with the format's decimals ("12.50000", "-3.25")
// In every cell a backslash, tab, line feed and carriage return are written \\, \t, \n and \r.
// An empty cell gives the field's cleared value. Columns left out of a header keep the cleared
// value too; a column named twice or unknown to the table is refused.
//
// Reading is strict: a text longer than its field, a number out of range, a character outside
// 32..126 in a c field or a malformed moment is an error naming the line and the column, never a
// silent cut. Writing refuses a record whose field fails its check.
namespace schema {

// One cell. FieldToText gives kResultFieldInvalid + number when the field does not hold a valid
// value (the record is not changed); FieldFromText the same code when the text does not fit.
ResultCode FieldToText(const TableDescriptor& table, const void* record, int field, std::string& text);
ResultCode FieldFromText(const TableDescriptor& table, void* record, int field, std::string_view text);

// The header line for the given field numbers, and its reverse.
std::string TextHeader(const TableDescriptor& table, const std::vector<int>& fields);
ResultCode ParseTextHeader(const TableDescriptor& table, std::string_view line, std::vector<int>& fields,
                           std::string* error = nullptr);

// One row (without its line end). Reading starts from ZeroRecord.
ResultCode RecordToTextRow(const TableDescriptor& table, const void* record, const std::vector<int>& fields,
                           std::string& line);
ResultCode RecordFromTextRow(const TableDescriptor& table, void* record, const std::vector<int>& fields,
                             std::string_view line, std::string* error = nullptr);

// A whole table file: the header line, then one line per record; blank lines are skipped and a
// line may end with "\r\n". Records are the table's record structs, recordSize bytes each.
using RecordBytes = std::vector<std::uint8_t>;
ResultCode ReadTableText(const TableDescriptor& table, std::string_view text, std::vector<RecordBytes>& records,
                         std::string* error = nullptr);
ResultCode WriteTableText(const TableDescriptor& table, const std::vector<RecordBytes>& records,
                          std::string& text, std::string* error = nullptr);

} // namespace schema
