/*
 * Reads the two leading 32-bit keys of a record for the shared index routines, and walks or
 * classifies the entries of a field list. The index routines know nothing of the record's struct:
 * they rely on id at byte 0 and rev at byte 4.
 */
#include "schema/SchemaCatalogue.h"

#include "link/MsgRecord.h"

#include <cstring>

namespace schema {

namespace {

// Every record struct begins with id and rev, both unsigned 32-bit.
std::uint32_t KeyAt(const void* record, std::size_t offset) {
  std::uint32_t v = 0;
  // Copying the bytes out needs no alignment of the record, which arrives as an untyped pointer.
  std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
  return v;
}

int CompareKeys(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

int CompareById(const void* a, const void* b) { return CompareKeys(KeyAt(a, 0), KeyAt(b, 0)); }

std::uint32_t HashById(std::uint32_t* cell, const void* record) {
  *cell = SwapBytes32(KeyAt(record, 0));
  return *cell;
}

int CompareByRev(const void* a, const void* b) { return CompareKeys(KeyAt(a, 4), KeyAt(b, 4)); }

std::uint32_t HashByRev(std::uint32_t* cell, const void* record) {
  *cell = SwapBytes32(KeyAt(record, 4));
  return *cell;
}

// Types c and w share the letter 'c', and an unknown type gives 0 rather than a printable letter.
char FieldLayoutLetter(const FieldEntry& field) {
  switch (field.type) {
  case 'u':
    return field.param1 == 4 ? '4' : (field.param1 == 2 ? '2' : '1');
  case 'i':
  case 'a':
    return '1';
  case 'c':
  case 'w':
    return 'c';
  case 'o':
    return 'o';
  case 't':
    return 't';
  case 'd':
  case 's':
    return '%';
  default:
    return 0;
  }
}

int FieldCount(const TableDescriptor& table) {
  int n = 0;
  while (table.fields[n].name != nullptr) ++n;
  return n;
}

} // namespace schema
