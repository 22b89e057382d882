#pragma once

#include "sandbox/TableShapes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The cells of one row in one block of memory: the cell count, each cell's end, then the cells'
// wire bytes one after another. A Quote row so takes some 330 bytes where forty strings took over
// 1.5 KB. Copies share the block until one of them changes a cell (the block is then copied): a
// change record keeps the row as it was and as it is, and the table keeps the latter too.
class RowCells {
 public:
  RowCells() = default;
  RowCells(const RowCells& other) noexcept : block_(other.block_) {
    if (block_ != nullptr) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  RowCells(RowCells&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  RowCells& operator=(const RowCells& other) noexcept {
    RowCells copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  RowCells& operator=(RowCells&& other) noexcept {
    RowCells moved(std::move(other));
    std::swap(block_, moved.block_);
    return *this;
  }
  ~RowCells() { Release(block_); }

  std::size_t size() const { return block_ == nullptr ? 0 : Word(0); }
  bool empty() const { return size() == 0; }
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : Word(index);
    return std::string_view(Bytes() + BytesAt() + begin, Word(index + 1) - begin);
  }
  // Asks the processor for the row's bytes ahead of a read.
  void Prefetch() const { __builtin_prefetch(block_); }
  // Replaces every cell.
  void Assign(const std::vector<std::string>& cells);
  // Replaces one cell (index < size()).
  void Set(std::size_t index, std::string_view cell);

 private:
  struct Block {
    std::atomic<std::uint32_t> refs;
    std::uint32_t length;  // bytes after the header
  };
  static Block* Allocate(std::size_t length);
  static void Release(Block* block);
  const char* Bytes() const { return reinterpret_cast<const char*>(block_ + 1); }
  char* Bytes() { return reinterpret_cast<char*>(block_ + 1); }
  std::uint32_t Word(std::size_t index) const {
    std::uint32_t word;
    std::memcpy(&word, Bytes() + index * sizeof word, sizeof word);
    return word;
  }
  std::size_t BytesAt() const { return (size() + 1) * sizeof(std::uint32_t); }

  Block* block_ = nullptr;
};

// One row of a sandbox table: its cells in catalogue column order, each as its wire bytes.
struct SandboxRow {
  std::uint32_t id = 0;
  RowCells cells;

  // The cell of the column at that index (found once by name); empty when there is none (-1).
  std::string_view CellAt(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                                          : std::string_view();
  }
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
  explicit SandboxTable(const TableShape& shape);
  // The id index points into the rows.
  SandboxTable(const SandboxTable&) = delete;
  SandboxTable& operator=(const SandboxTable&) = delete;

  const TableShape& Shape() const { return *shape_; }
  const std::map<std::uint32_t, SandboxRow>& Rows() const { return rows_; }
  const SandboxRow* Find(std::uint32_t id) const;
  // Above every id the table has held: an id once used never comes back, not even after its row went.
  std::uint32_t NextId() const { return HighestId() + 1; }
  // The highest id the table has held, and a floor under the ids still to come (a program that
  // restarts on the same data set keeps its ids unique across runs).
  std::uint32_t HighestId() const { return std::max<std::uint32_t>(highestId_, rows_.empty() ? 0 : rows_.rbegin()->first); }
  void KeepIdsAbove(std::uint32_t id) { highestId_ = std::max(highestId_, id); }

  // A row of default cells with the given id, then the texts applied.
  bool MakeRow(std::uint32_t id, const CellTexts& texts, SandboxRow& row, std::string* error) const;
  bool ApplyTexts(SandboxRow& row, const CellTexts& texts, std::string* error) const;

  // Inserts (or replaces) the row; records the change.
  RowChange Put(SandboxRow row);
  // Replaces `current`, a row of this table as Find gave it, by `row` of the same id, without looking
  // it up again; records the change.
  RowChange Replace(const SandboxRow& current, SandboxRow row);
  // False when no row has that id.
  bool Erase(std::uint32_t id, RowChange& change);

  // Reads a data-set file: a header line of column names separated by tabs, then one row per line.
  // Cells may use \t, \n, \r and \\; blank lines and lines starting with '#' are skipped.
  bool LoadText(std::string_view text, std::string* error);

  // The cell of a named column ("" when absent).
  std::string Cell(const SandboxRow& row, std::string_view column) const;

 private:
  const TableShape* shape_;
  RowCells defaults_;  // every column's cleared value
  std::map<std::uint32_t, SandboxRow> rows_;
  // The same rows by id, for the lookup of every change; the map keeps the id order the streams send.
  std::unordered_map<std::uint32_t, SandboxRow*> byId_;
  std::uint32_t highestId_ = 0;  // the largest id ever put, kept when its row goes
};
