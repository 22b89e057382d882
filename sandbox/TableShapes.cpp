/*
 * Turns the schema catalogue into a list of table shapes, built once on first use, and answers
 * questions about them by name. Tables are found by a scan, columns through a hash index inside
 * the shape, both without regard to ASCII letter case. The remaining functions derive a column's
 * layout letter, wire width and format text from its type letter and two parameters.
 */
#include "sandbox/TableShapes.h"

#include "schema/SchemaCatalogue.h"

#include <cstdio>

namespace {

// The shapes come from the schema catalogue, the one statement of what a row looks like.
std::vector<TableShape> BuildShapes() {
  std::vector<TableShape> shapes;
  // The catalogue ends at an entry with no descriptor, and a descriptor's fields end at one with
  // no name.
  for (const schema::SchemaCatalogueEntry* entry = schema::SchemaCatalogue; entry->descriptor; ++entry) {
    TableShape shape;
    shape.name = entry->descriptor->name;
    for (const schema::FieldEntry* field = entry->descriptor->fields; field->name; ++field)
      shape.columns.push_back({field->name, field->type, field->param1, field->param2});
    shape.IndexColumns();
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

// Names are ASCII: folded here rather than by the locale's tolower, a call per letter.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The plain comparison comes first, so letters are folded only where the bytes differ.
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// FNV-1a over the folded bytes. It must fold exactly as SameName does, or two spellings of one
// name would land in different buckets and the lookup would miss.
std::size_t FoldedNameHash::operator()(std::string_view name) const {
  std::size_t hash = 14695981039346656037ULL;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(FoldCase(c))) * 1099511628211ULL;
  return hash;
}

bool FoldedNameEqual::operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }

// Must run again after the columns change. If two names differ only in case, emplace keeps the
// first.
void TableShape::IndexColumns() {
  index_.clear();
  for (std::size_t i = 0; i < columns.size(); ++i) index_.emplace(columns[i].name, static_cast<int>(i));
}

int TableShape::FindColumn(std::string_view column) const {
  const auto found = index_.find(column);
  return found == index_.end() ? -1 : found->second;
}

// The list is not changed once built, so pointers into it stay good for the rest of the program.
const std::vector<TableShape>& CatalogueShapes() {
  static const std::vector<TableShape> shapes = BuildShapes();
  return shapes;
}

const TableShape* FindTableShape(std::string_view table) {
  for (const TableShape& shape : CatalogueShapes()) {
    if (SameName(shape.name, table)) return &shape;
  }
  return nullptr;
}

char ColumnLayoutLetter(const ColumnShape& column) {
  // The entry borrows the name's characters and is used only for this call.
  const schema::FieldEntry field{column.name.c_str(), column.kind, column.p1, column.p2, 0, 0};
  return schema::FieldLayoutLetter(field);
}

int ColumnWireWidth(const ColumnShape& column) {
  switch (column.kind) {
    case 'u':
      return column.p1;
    case 'i':
    case 'a':
      return 1;
    case 't':
      return 8;
    case 'd':
    case 's':
      // Two digits share a byte and an odd count rounds up: 15 and 16 digits both take 8 bytes.
      return (column.p1 + 1) / 2;
    default:
      return 0;
  }
}

std::string ColumnSchemeFormat(const ColumnShape& column) {
  std::string format(1, ColumnLayoutLetter(column));
  format += column.kind;
  // Two ints of at most 11 characters, the point and the terminator need 24 bytes.
  char length[32] = "";
  if (column.kind == 'd' || column.kind == 's') {
    std::snprintf(length, sizeof length, "%d.%d", column.p1, column.p2);
  } else if (column.kind != 'a' && column.kind != 't' && column.kind != 'i') {
    std::snprintf(length, sizeof length, "%d", column.p1);
  }
  return format + length;
}
