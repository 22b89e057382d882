#pragma once

#include "sandbox/SandboxTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Who a table stream is for: the firm of the session that opened it ("BETA" for BETA@trader2), and
// whether that session is one of the exchange's administrators.
struct StreamViewer {
  std::string firm;
  bool administrator = false;
};

// Which rows of a table a member sees of other firms, besides the rows that name its own firm.
enum class OthersSee {
  kEveryRow,     // the market and the exchange's reference lists
  kNoRow,        // one firm's business
  kUnnamedRows,  // rows that name no firm: the exchange's own
  kDoneTrades,   // trades the market saw done: the statuses a last sale is made of
};

// What a member firm sees of one replicated table. A row is a firm's when one of the owner columns
// names that firm; a member sees its own rows whole, other firms' rows as `others` says, and in
// them neither the columns that belong to an owner it is not (`ownerOnly`, one list per owner
// column) nor, in a row that is not its own at all, `partiesOnly`; those arrive as their cleared
// value. Columns in `nobody` reach no client, administrators included. Administrators see every
// row and every other column.
struct TableRule {
  std::string_view table;
  std::vector<std::string_view> owners;
  OthersSee others = OthersSee::kNoRow;
  std::vector<std::vector<std::string_view>> ownerOnly;
  std::vector<std::string_view> partiesOnly;
  std::vector<std::string_view> nobody;
  std::string_view reason;
};

// Every table's rule, in catalogue order.
const std::vector<TableRule>& TableRules();
// The rule of the table (letter case ignored); a table without one is nobody's but the
// administrators': a member receives none of its rows.
const TableRule& RuleOf(std::string_view table);

// One table's rule for one viewer, with its columns found: what the data server applies to every
// row it sends on a stream. Not locked; it reads only what it was made with.
class RowVisibility {
 public:
  RowVisibility() = default;
  RowVisibility(const TableShape& shape, const StreamViewer& viewer);

  // Which owner columns of the row name the viewer's firm, one bit each (an administrator stands
  // as every owner). Sees, Blanks and BlanksAny take it, so that a row is read once.
  std::uint32_t Owned(const SandboxRow& row) const;
  bool Sees(const SandboxRow& row, std::uint32_t owned) const;
  // Whether the cell of the column goes out cleared in a row the viewer stands to as `owned`.
  bool Blanks(std::uint32_t owned, std::size_t column) const;
  bool BlanksAny(std::uint32_t owned) const;
  // The cleared value that goes out in place of a blanked cell.
  std::string_view Cleared(std::size_t column) const { return cleared_[column]; }
  // The row as the viewer receives it.
  SandboxRow Visible(const SandboxRow& row, std::uint32_t owned) const;

 private:
  // What decides whether a column goes out: always, never, or by the viewer's standing.
  enum Kind : std::uint8_t { kShown, kNobody, kOwnerOnly, kPartiesOnly };
  struct ColumnRule {
    Kind kind = kShown;
    std::uint8_t owner = 0;  // kOwnerOnly: the owner column's bit number
  };

  const TableRule* rule_ = nullptr;
  bool administrator_ = false;
  std::string firm_;
  std::vector<int> owners_;
  int status_ = -1;  // OthersSee::kDoneTrades reads the trade's status
  std::vector<ColumnRule> columns_;
  std::vector<std::string> cleared_;
  bool blanksForOwners_ = false;  // some column goes out cleared even to a row's own firm
};
