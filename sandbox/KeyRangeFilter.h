#pragma once

#include "sandbox/SandboxTable.h"

#include <string>
#include <string_view>
#include <vector>

// The key range of a table stream: the stream's key columns and two bounds, each bound the values of
// the key columns as the workstation formats them, joined by the byte 0x01. An empty bound is open.
//
// A row is inside when its key lies between the bounds, both included. Keys are compared column by
// column: numeric columns (integers, packed decimals) by value when both sides read as numbers, all
// others byte by byte; a bound with fewer values than the key bounds only those columns.
class KeyRangeFilter {
 public:
  // False (with a reason) when a key column is not a column of the table.
  bool Init(const TableShape& shape, std::string_view key, std::string_view from, std::string_view to,
            std::string* error);

  bool Accepts(const SandboxRow& row) const;
  bool IsOpen() const { return from_.empty() && to_.empty(); }

  // Splits a comma-separated column list, trimming blanks and tabs around each name.
  static std::vector<std::string> SplitNames(std::string_view list);

 private:
  // <0, 0, >0 as the row's key compares with the bound.
  int CompareWithBound(const SandboxRow& row, const std::vector<std::string>& bound) const;

  const TableShape* shape_ = nullptr;
  std::vector<int> keyColumns_;
  std::vector<std::string> from_;
  std::vector<std::string> to_;
};
