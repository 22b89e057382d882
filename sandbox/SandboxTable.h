#pragma once

#include "sandbox/TableShapes.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One row of a sandbox table: its cells in catalogue column order, each as its wire bytes.
struct SandboxRow {
  std::uint32_t id = 0;
  std::vector<std::string> cells;
};

// A change of one row, as the data server replicates it.
struct RowChange {
  enum Kind { kInsert, kUpdate, kDelete };
  Kind kind = kInsert;
  std::string table;
  SandboxRow before;  // update and delete: the row as it was
  SandboxRow after;   // insert and update: the row as it is now
};

// Named cell texts for inserting or changing a row ("price" -> "101.5").
using CellTexts = std::vector<std::pair<std::string, std::string>>;

// The rows of one replicated table, ordered by id. Not locked: the exchange that owns it locks.
class SandboxTable {
 public:
  explicit SandboxTable(const TableShape& shape) : shape_(&shape) {}

  const TableShape& Shape() const { return *shape_; }
  const std::map<std::uint32_t, SandboxRow>& Rows() const { return rows_; }
  const SandboxRow* Find(std::uint32_t id) const;
  std::uint32_t NextId() const { return rows_.empty() ? 1 : rows_.rbegin()->first + 1; }

  // A row of default cells with the given id, then the texts applied.
  bool MakeRow(std::uint32_t id, const CellTexts& texts, SandboxRow& row, std::string* error) const;
  bool ApplyTexts(SandboxRow& row, const CellTexts& texts, std::string* error) const;

  // Inserts (or replaces) the row; records the change.
  RowChange Put(SandboxRow row);
  // False when no row has that id.
  bool Erase(std::uint32_t id, RowChange& change);

  // Reads a data-set file: a header line of column names separated by tabs, then one row per line.
  // Cells may use \t, \n, \r and \\; blank lines and lines starting with '#' are skipped.
  bool LoadText(std::string_view text, std::string* error);

  // The cell of a named column ("" when absent).
  std::string Cell(const SandboxRow& row, std::string_view column) const;

 private:
  const TableShape* shape_;
  std::map<std::uint32_t, SandboxRow> rows_;
};
