#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The shape of one replicated table as the sandbox serves it, taken from the schema catalogue: its columns in catalogue order with
// the catalogue's type letter (u i a c w o t d s) and parameters (width or most characters; digits
// and decimals for packed decimals).
struct ColumnShape {
  std::string name;
  char kind = 'u';
  int p1 = 4;
  int p2 = 0;
};

// Hashing and equality of names without letter case, for maps looked up by a name as given.
struct FoldedNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const;
};
struct FoldedNameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

struct TableShape {
  std::string name;
  std::vector<ColumnShape> columns;

  // Index of the column of that name, compared without letter case; -1 when absent. Hashed: rows are
  // read by column name on every change the exchange makes.
  int FindColumn(std::string_view column) const;
  // Builds the index FindColumn reads, once the columns are in place.
  void IndexColumns();

 private:
  std::unordered_map<std::string, int, FoldedNameHash, FoldedNameEqual> index_;
};

// Every replicated table, in catalogue order.
const std::vector<TableShape>& CatalogueShapes();
// The table of that name (letter case ignored), or null.
const TableShape* FindTableShape(std::string_view table);

// The column's letter in a message layout: '1', '2', '4', 'c', 'o', 't' or '%'.
char ColumnLayoutLetter(const ColumnShape& column);
// Bytes of a fixed-width column on the wire (numbers, characters, moments, packed decimals); 0 for texts.
int ColumnWireWidth(const ColumnShape& column);
// The column's format text in the scheme reply: its layout letter, then the catalogue's type letter
// and length ("4u4", "cc7", "oo4095", "%d16.5", "%s26.2", "tt", "1a").
std::string ColumnSchemeFormat(const ColumnShape& column);
// Case-insensitive equality of two names.
bool SameName(std::string_view a, std::string_view b);
