#pragma once

#include "link/ResultCodes.h"

#include <cstdint>

struct MsgRecord;

// The schema catalogue: a constant description of every table the exchange replicates, field by
// field, with ten routines per table that read, write, compare, hash, clear and check its records.
// The workstation's live tables do not consult it (they open streams with column lists of their
// own); the sandbox exchange serves its rows and its scheme from it, so it is the one statement of
// what a row looks like on the wire. The per-table record structs and routines are generated from
// schema/tables.txt (schema/SchemaRecords.h).
namespace schema {

// A field that fails its check: kResultFieldInvalid plus the field's number (0 = id).
inline constexpr ResultCode kResultFieldInvalid = 0x80000700u;
constexpr ResultCode FieldResult(int fieldNumber) {
  return kResultFieldInvalid + static_cast<ResultCode>(fieldNumber);
}

// One field of a table, in field order. The list ends with an entry whose name is null.
struct FieldEntry {
  const char* name;
  char type;               // u i a c w o t d s
  std::int32_t param1;     // u/i: width in bytes; c/w/o: most characters (units); d/s: digits
  std::int32_t param2;     // d/s: decimals; else 0
  std::uint32_t offset;    // position in the record struct
  std::uint32_t size;      // width in the record, in bytes
};

using IndexCompareFn = int (*)(const void* a, const void* b);
using IndexHashFn = std::uint32_t (*)(std::uint32_t* cell, const void* record);

// One index of a table. The list ends with an entry whose name is null and whose first key field
// is -1.
struct IndexEntry {
  const char* name;
  std::uint32_t word;              // 1 in every index; nothing reads it
  std::int32_t keyFields[10];      // used field numbers, then -1, then 0
  std::uint32_t keySize;           // bytes
  IndexCompareFn compare;
  IndexHashFn hash;
};

using ParseRecordFn = ResultCode (*)(void* record, MsgRecord& message);
using ComposeRecordFn = ResultCode (*)(MsgRecord& message, const void* record);
using HashRecordFn = std::uint32_t (*)(const void* record);
using EqualRecordsFn = int (*)(const void* a, const void* b);
using ZeroRecordFn = void (*)(void* record);
using ValidateRecordFn = ResultCode (*)(void* record);
using IsRecordEmptyFn = int (*)(const void* record);
using ParseRecordDeltaFn = ResultCode (*)(void* record, const void* second, MsgRecord& message);
using ComposeRecordDeltaFn = ResultCode (*)(MsgRecord& message, const void* record, const void* previous);
using InitRecordFn = void (*)(void* record, int level);

// A table: its name, record size, fields, indexes and its ten routines.
struct TableDescriptor {
  const char* name;
  std::uint32_t reserved1;
  std::uint32_t recordSize;
  const FieldEntry* fields;
  const IndexEntry* indexes;
  std::uint32_t reserved2;
  ParseRecordFn ParseRecord;
  ComposeRecordFn ComposeRecord;
  HashRecordFn HashRecord;
  EqualRecordsFn EqualRecords;
  ZeroRecordFn ZeroRecord;
  ValidateRecordFn ValidateRecord;
  IsRecordEmptyFn IsRecordEmpty;
  ParseRecordDeltaFn ParseRecordDelta;
  ComposeRecordDeltaFn ComposeRecordDelta;
  InitRecordFn InitRecord;
};

struct SchemaCatalogueEntry {
  const TableDescriptor* descriptor;
  std::uint32_t* cell;     // one per table, zero at start; nothing reads or writes it
};

// Every table in catalogue order, closed by a pair of null references.
extern const SchemaCatalogueEntry SchemaCatalogue[];

// The shared index routines: unsigned order of id (rev), and the key with its bytes reversed.
int CompareById(const void* a, const void* b);
std::uint32_t HashById(std::uint32_t* cell, const void* record);
int CompareByRev(const void* a, const void* b);
std::uint32_t HashByRev(std::uint32_t* cell, const void* record);

// The BcdFormat word of a d or s field.
constexpr std::uint32_t FieldBcdFormat(const FieldEntry& field) {
  return (static_cast<std::uint32_t>(field.param1) << 16) | (field.type == 's' ? 0x8000u : 0u) |
         static_cast<std::uint32_t>(field.param2);
}

// The field's letter in a message layout.
char FieldLayoutLetter(const FieldEntry& field);

// Number of fields of a table (the closing entry not counted).
int FieldCount(const TableDescriptor& table);

} // namespace schema
