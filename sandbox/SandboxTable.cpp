/*
 * Holds a table's rows as packed, reference-counted blocks of cells and turns changes to them into
 * records of the row before and after. Data-set text is split into cells, checked against the
 * table's shape and made into rows by laying the given texts over a shared block of defaults. Put,
 * Replace and Erase then change the rows and hand back both states. Because copies share a block
 * until one is changed, keeping a row in the table and in its change record costs no second copy
 * of the bytes. The ordered map owns the rows, and the hash index beside it must be kept in step
 * with it.
 */
#include "sandbox/SandboxTable.h"

#include "sandbox/CellValues.h"

#include <algorithm>

namespace {

// Escapes are resolved in the same pass that splits, so an escaped tab stays inside its cell:
// a\tb, a real tab, then c gives two cells. An empty line gives one empty cell, and a backslash
// that ends the line is kept as it is.
std::vector<std::string> SplitCells(std::string_view line) {
  // Sized once: a data set has thousands of lines, and growing the vectors cell by cell was most of a load.
  std::vector<std::string> cells(1);
  cells.reserve(1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')));
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      cells.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      cells.back().push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    } else {
      cells.back().push_back(c);
    }
  }
  return cells;
}

}  // namespace

// The bytes after the header are left uninitialised, and the caller owns the one reference the
// block starts with.
RowCells::Block* RowCells::Allocate(std::size_t length) {
  auto* block = static_cast<Block*>(::operator new(sizeof(Block) + length));
  block->refs.store(1, std::memory_order_relaxed);
  block->length = static_cast<std::uint32_t>(length);
  return block;
}

// fetch_sub returns the count before the subtraction, so 1 means this was the last holder. Null is
// accepted because default-built and moved-from rows have no block.
void RowCells::Release(Block* block) {
  if (block != nullptr && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(block);
}

void RowCells::Assign(const std::vector<std::string>& cells) {
  std::size_t bytes = 0;
  for (const std::string& cell : cells) bytes += cell.size();
  Block* block = Allocate((cells.size() + 1) * sizeof(std::uint32_t) + bytes);
  char* at = reinterpret_cast<char*>(block + 1);
  const auto put = [&at](std::size_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    std::memcpy(at, &word, sizeof word);
    at += sizeof word;
  };
  // The cells "ab" and "cde" are stored as the words 2, 2, 5 and then the bytes abcde: the count,
  // the two running ends, the text.
  put(cells.size());
  std::size_t end = 0;
  for (const std::string& cell : cells) put(end += cell.size());
  for (const std::string& cell : cells) {
    if (!cell.empty()) std::memcpy(at, cell.data(), cell.size());
    at += cell.size();
  }
  Release(std::exchange(block_, block));
}

// Word(index) is the end of the cell before, except that word 0 is the count, hence the special
// case for the first cell. The row must already have a block.
void RowCells::Set(std::size_t index, std::string_view cell) {
  const std::size_t begin = BytesAt() + (index == 0 ? 0 : Word(index));
  const std::size_t end = BytesAt() + Word(index + 1);
  if (cell.size() == end - begin) {
    if (std::string_view(Bytes() + begin, cell.size()) == cell) return;
    // With a single reference no other row can see the bytes change. A shared block falls through
    // to the copy below even when the size is the same.
    if (block_->refs.load(std::memory_order_acquire) == 1) {
      // Fixed-width cells keep their size: the bytes change in place.
      std::memcpy(Bytes() + begin, cell.data(), cell.size());
      return;
    }
  }
  // A new block of the exact size: a row kept in a table keeps no spare capacity, and a copy that
  // shared the old block keeps it.
  const std::size_t length = block_->length - (end - begin) + cell.size();
  Block* block = Allocate(length);
  char* bytes = reinterpret_cast<char*>(block + 1);
  std::memcpy(bytes, Bytes(), begin);
  if (!cell.empty()) std::memcpy(bytes + begin, cell.data(), cell.size());
  std::memcpy(bytes + begin + cell.size(), Bytes() + end, block_->length - end);
  // The old block may be freed here, so everything needed from it has been copied by now,
  // including a `cell` that points into it.
  Release(std::exchange(block_, block));
  if (cell.size() == end - begin) return;
  // The ends from this cell on move by the difference in size. Setting "ab" to "x" in the row
  // "ab", "cde" adds -1 modulo 2^32, and the ends 2, 5 become 1, 4.
  const auto shift = static_cast<std::uint32_t>(cell.size() - (end - begin));  // wraps when it shrinks
  for (std::size_t i = index + 1; i <= size(); ++i) {
    const std::uint32_t moved = Word(i) + shift;
    std::memcpy(Bytes() + i * sizeof moved, &moved, sizeof moved);
  }
}

// Only the shape's address is kept, so the shape must outlive the table.
SandboxTable::SandboxTable(const TableShape& shape) : shape_(&shape) {
  std::vector<std::string> cells;
  for (const ColumnShape& column : shape.columns) cells.push_back(DefaultCell(column));
  defaults_.Assign(cells);
}

const SandboxRow* SandboxTable::Find(std::uint32_t id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// Texts are applied in order and the first bad one stops the work, leaving the earlier ones in
// `row`. A caller that must not see half a change passes a copy.
bool SandboxTable::ApplyTexts(SandboxRow& row, const CellTexts& texts, std::string* error) const {
  for (const auto& [name, text] : texts) {
    const int index = shape_->FindColumn(name);
    if (index < 0) {
      if (error) *error = shape_->name + " has no column " + name;
      return false;
    }
    std::string cell;
    if (!CellFromText(shape_->columns[static_cast<std::size_t>(index)], text, cell, error)) return false;
    row.cells.Set(static_cast<std::size_t>(index), cell);
    // The id is held twice, in the row and in its first cell, and a text for that column has to
    // move both.
    if (index == 0) row.id = CellNumber(row.cells[0]);
  }
  return true;
}

bool SandboxTable::MakeRow(std::uint32_t id, const CellTexts& texts, SandboxRow& row, std::string* error) const {
  row.cells = defaults_;
  row.id = id;
  row.cells.Set(0, CellFromNumber(shape_->columns[0], id));
  return ApplyTexts(row, texts, error);
}

// The row's own id decides, and its first cell is rewritten to match.
RowChange SandboxTable::Put(SandboxRow row) {
  RowChange change;
  change.table = shape_->name;
  row.cells.Set(0, CellFromNumber(shape_->columns[0], row.id));
  highestId_ = std::max(highestId_, row.id);
  auto it = rows_.find(row.id);
  if (it == rows_.end()) {
    change.kind = RowChange::kInsert;
    change.after = row;
    const std::uint32_t id = row.id;
    // Map nodes stay where they are when other rows come and go, so the index can hold plain
    // pointers. An update assigns into the same node, which keeps them valid too.
    byId_[id] = &rows_.emplace(id, std::move(row)).first->second;
  } else {
    change.kind = RowChange::kUpdate;
    change.before = std::move(it->second);
    change.after = row;
    it->second = std::move(row);
  }
  return change;
}

// The id must be that of `current`, since neither the map key nor the index is touched. `current`
// refers to the new row afterwards.
RowChange SandboxTable::Replace(const SandboxRow& current, SandboxRow row) {
  // The table's own row, reached through the pointer Find handed out.
  SandboxRow& slot = const_cast<SandboxRow&>(current);
  RowChange change;
  change.kind = RowChange::kUpdate;
  change.table = shape_->name;
  row.cells.Set(0, CellFromNumber(shape_->columns[0], row.id));
  change.before = std::move(slot);
  change.after = row;
  slot = std::move(row);
  return change;
}

bool SandboxTable::Erase(std::uint32_t id, RowChange& change) {
  auto it = rows_.find(id);
  if (it == rows_.end()) return false;
  change.kind = RowChange::kDelete;
  change.table = shape_->name;
  // The row is moved into the record before its node goes. Pointers that Find gave for it are dead
  // after this call.
  change.before = std::move(it->second);
  byId_.erase(id);
  rows_.erase(it);
  return true;
}

std::string SandboxTable::Cell(const SandboxRow& row, std::string_view column) const {
  const int index = shape_->FindColumn(column);
  if (index < 0 || static_cast<std::size_t>(index) >= row.cells.size()) return std::string();
  return std::string(row.cells[static_cast<std::size_t>(index)]);
}

// Loading stops at the first bad line, and rows read before it stay in the table.
bool SandboxTable::LoadText(std::string_view text, std::string* error) {
  std::vector<int> header;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = SplitCells(line);
    auto fail = [&](const std::string& why) {
      if (error) *error = shape_->name + " line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    if (header.empty()) {
      for (const std::string& name : cells) {
        const int index = shape_->FindColumn(name);
        if (index < 0) return fail("unknown column " + name);
        // The header may name columns in another order or leave some out; those left out keep
        // their default cells.
        header.push_back(index);
      }
      if (header.empty() || header[0] != 0) return fail("the first column must be id");
      continue;
    }
    if (cells.size() != header.size()) return fail("expected " + std::to_string(header.size()) + " cells");
    CellTexts texts;
    texts.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
      texts.emplace_back(shape_->columns[static_cast<std::size_t>(header[i])].name, cells[i]);
    SandboxRow row;
    std::string why;
    // The 0 is a placeholder: the header starts with the id column, so the line's first cell sets
    // the real id.
    if (!MakeRow(0, texts, row, &why)) return fail(why);
    if (row.id == 0) return fail("row id 0");
    if (rows_.count(row.id) != 0) return fail("duplicate id " + std::to_string(row.id));
    const std::uint32_t id = row.id;
    byId_[id] = &rows_.emplace(id, std::move(row)).first->second;
  }
  if (header.empty()) {
    if (error) *error = shape_->name + ": no header line";
    return false;
  }
  return true;
}
