#pragma once

#include "link/ResultCodes.h"
#include "schema/SchemaCatalogue.h"

#include <string>
#include <string_view>
#include <vector>

// What the sandbox exchange needs to serve a table stream from catalogue records: finding a table
// and its columns by name, the scheme's type text of a column, and a row body holding the columns a
// stream asked for, in the order it asked for them, each in its field's layout (the order in which
// the table-stream client's row cursor reads them).
namespace schema {

// The table of that name (compared without regard to case), or null.
const TableDescriptor* FindTable(std::string_view name);

// The number of the field of that name (compared without regard to case), or -1.
int FindField(const TableDescriptor& table, std::string_view name);

// Turns a comma-separated column list ("id, name,price") into field numbers, in the order given.
// An empty list or an unknown name is kResultInvalidValue; the offending name (or the empty list)
// goes to unknown when given. Blanks around names are ignored.
ResultCode ResolveColumns(const TableDescriptor& table, std::string_view columns, std::vector<int>& fields,
                          std::string* unknown = nullptr);

// The type text of a column in the data server's scheme: the type letter, then for d and s the
// digits and decimals ("d16.5"), for u and i the width in bytes ("u4"); the letter alone otherwise.
std::string ColumnTypeText(const FieldEntry& field);

// Appends the fields of the record named by fields, in that order, each encoded by its layout
// letter. A text without its terminator inside its field is refused with the field's code
// (kResultFieldInvalid + number) before anything is appended; a field number outside the table is
// kResultInvalidValue; the codec's kResultOutOfMemory stops at once.
ResultCode ComposeColumns(MsgRecord& message, const TableDescriptor& table, const void* record,
                          const std::vector<int>& fields);

} // namespace schema
