/*
 * Resolves table and column names against the catalogue and appends chosen fields of a record to a
 * message. A caller typically finds the table, turns a column list into field numbers with
 * ResolveColumns, and passes those numbers to ComposeColumns for each row. The numbers index the
 * descriptor's field list, so they hold only for the table they were resolved against.
 */
#include "schema/TableColumns.h"

#include "link/MsgRecord.h"
#include "schema/FixedFields.h"

#include <cstring>

namespace schema {

namespace {

// Folds only the ASCII letters A to Z, so the result does not depend on the locale; other bytes
// must match exactly.
bool SameName(std::string_view a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Looks for the terminator only within the field's own width, because the codec is later given c,
// w and o fields as a bare pointer without a length. Types of fixed width need no terminator and
// pass.
bool IsTerminated(const FieldEntry& f, const unsigned char* at) {
  if (f.type == 'c' || f.type == 'w') return HasTerminator(reinterpret_cast<const char*>(at), f.size);
  if (f.type == 'o') {
    // Steps by whole 16-bit units, so two zero bytes that straddle neighbouring units do not count
    // as a terminator.
    for (std::uint32_t i = 0; i + 1 < f.size; i += 2)
      if (at[i] == 0 && at[i + 1] == 0) return true;
    return false;
  }
  return true;
}

ResultCode ComposeField(MsgRecord& m, const FieldEntry& f, const unsigned char* at) {
  switch (f.type) {
  case 'u':
    if (f.param1 == 4) {
      std::uint32_t v = 0;
      std::memcpy(&v, at, 4);
      return ComposeMsgRecord(m, "4", v);
    }
    if (f.param1 == 2) {
      std::uint16_t v = 0;
      std::memcpy(&v, at, 2);
      // The layout's value travels through a variable argument list or similar call as a plain
      // int, so the narrow value is widened explicitly.
      return ComposeMsgRecord(m, "2", static_cast<int>(v));
    }
    return ComposeMsgRecord(m, "1", static_cast<int>(at[0]));
  case 'i':
  case 'a':
    return ComposeMsgRecord(m, "1", static_cast<int>(at[0]));
  case 'c':
  case 'w':
    return ComposeMsgRecord(m, "c", reinterpret_cast<const char*>(at));
  case 'o': {
    // The record's UTF-16 field is aligned for char16_t: offsets come from the record struct.
    return ComposeMsgRecord(m, "o", reinterpret_cast<const char16_t*>(at));
  }
  case 't':
    return ComposeMsgRecord(m, "t", reinterpret_cast<const Moment*>(at));
  case 'd':
  case 's':
    // A packed decimal carries no end mark, so its width in bytes goes along with the pointer.
    return ComposeMsgRecord(m, "%", static_cast<const void*>(at), f.size);
  default:
    return kResultInvalidValue;
  }
}

} // namespace

const TableDescriptor* FindTable(std::string_view name) {
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor != nullptr; ++e)
    if (SameName(name, e->descriptor->name)) return e->descriptor;
  return nullptr;
}

int FindField(const TableDescriptor& table, std::string_view name) {
  for (int i = 0; table.fields[i].name != nullptr; ++i)
    if (SameName(name, table.fields[i].name)) return i;
  return -1;
}

ResultCode ResolveColumns(const TableDescriptor& table, std::string_view columns, std::vector<int>& fields,
                          std::string* unknown) {
  fields.clear();
  // A blank list is caught here so that unknown is emptied rather than left with an older value.
  if (Trim(columns).empty()) {
    if (unknown) unknown->clear();
    return kResultInvalidValue;
  }
  // Each turn takes the text up to the next comma. "id, price" gives "id", then "price" once its
  // blank is trimmed. After a trailing comma, as in "id,", one more turn runs with an empty name
  // and the list is refused. A repeated name is kept and yields its number twice.
  for (;;) {
    const std::size_t comma = columns.find(',');
    const std::string_view name = Trim(columns.substr(0, comma));
    const int n = FindField(table, name);
    if (n < 0) {
      if (unknown) unknown->assign(name);
      // Drops the numbers found so far, so a failed call never leaves a partial list.
      fields.clear();
      return kResultInvalidValue;
    }
    fields.push_back(n);
    if (comma == std::string_view::npos) break;
    columns.remove_prefix(comma + 1);
  }
  return kResultOk;
}

std::string ColumnTypeText(const FieldEntry& field) {
  std::string text(1, field.type);
  if (field.type == 'd' || field.type == 's')
    text += std::to_string(field.param1) + "." + std::to_string(field.param2);
  else if (field.type == 'u' || field.type == 'i')
    text += std::to_string(field.param1);
  return text;
}

ResultCode ComposeColumns(MsgRecord& message, const TableDescriptor& table, const void* record,
                          const std::vector<int>& fields) {
  const int count = FieldCount(table);
  const auto* base = static_cast<const unsigned char*>(record);
  // Checks all the fields before the loop below appends the first, so a bad number or unterminated
  // text leaves the message untouched. An empty list appends nothing and succeeds.
  for (int n : fields) {
    if (n < 0 || n >= count) return kResultInvalidValue;
    if (!IsTerminated(table.fields[n], base + table.fields[n].offset)) return FieldResult(n);
  }
  for (int n : fields) {
    const ResultCode rc = ComposeField(message, table.fields[n], base + table.fields[n].offset);
    if (rc != kResultOk) return rc;
  }
  return kResultOk;
}

} // namespace schema
