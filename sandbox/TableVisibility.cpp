/*
 * Decides which rows of a table a viewer may see and which cells are cleared for them. A fixed
 * rule per table names the owner columns, what others see, and the columns kept for one owner, for
 * the parties or from everybody. RowVisibility resolves that rule against a shape once per viewer.
 * For a row, Owned gives a bit mask of the owner columns that name the viewer's firm; Sees,
 * Blanks, BlanksAny and Visible take that mask, so it must come from the same row and the same
 * viewer.
 */
#include "sandbox/TableVisibility.h"

#include "sandbox/CellValues.h"

namespace {

using Columns = std::vector<std::string_view>;

// What only the firm of an order sees of it.
const Columns kOrderOwnColumns = {"memo", "settl_pair", "inn", "ext_id", "max_asset"};
const Columns kRepoOrderOwnColumns = {"memo", "settl_pair", "ext_id"};
// The two sides of a trade but their customers: the parties' (the reports page shows a party the
// contra firm, its workstation, memo and id); each side's customer is its own firm's alone.
const Columns kTradeParties = {"init_quoteID", "init_ID", "init_name", "init_wks", "init_memo", "init_ext_id",
                               "init_type_wks", "conf_quoteID", "conf_ID", "conf_name", "conf_wks", "conf_memo",
                               "conf_ext_id", "conf_type_wks"};
// Cleared for every viewer, administrators included.
const Columns kPasswords = {"password", "extra_pwd"};

// With no owner columns, a viewer who is not an administrator owns nothing here, and the rows are
// shown whole.
TableRule Public(std::string_view table, std::string_view reason) {
  return {table, {}, OthersSee::kEveryRow, {}, {}, {}, reason};
}

// Being named in one of the owner columns is enough: a Limit row is seen by both my_firm and
// contra_firm.
TableRule FirmsOwn(std::string_view table, Columns owners, std::string_view reason) {
  return {table, std::move(owners), OthersSee::kNoRow, {}, {}, {}, reason};
}

// The single list in ownerOnly belongs to the single owner column, firm_name.
TableRule Orders(std::string_view table, const Columns& own, std::string_view reason) {
  return {table, {"firm_name"}, OthersSee::kEveryRow, {own}, {}, {}, reason};
}

// The lists in ownerOnly pair with the owners by position: init_pair with init_name, conf_pair
// with conf_name. Changing the order of one alone would show a party the other side's customer.
TableRule Trades(std::string_view table) {
  return {table,
          {"init_name", "conf_name"},
          OthersSee::kDoneTrades,
          {{"init_pair"}, {"conf_pair"}},
          kTradeParties,
          {},
          "last sales, the trades list and chart ticks show other firms' done trades, never who traded; "
          "a party sees its trades and reports whole but for the contra's customer"};
}

TableRule Workstations(std::string_view table) {
  return {table, {}, OthersSee::kEveryRow, {}, {}, kPasswords,
          "the members' workstations are a public list; the passwords are the exchange's to check, no window's"};
}

// The rules, one per table of the catalogue; a history table follows its table.
std::vector<TableRule> MakeRules() {
  return {
      {"Event", {"firm"}, OthersSee::kUnnamedRows, {}, {}, {},
       "an event records one firm's business; one naming no firm is the exchange's, everyone's"},
      Public("Registry", "the exchange's reference lists: currencies, listings, settlement calendars"),
      Public("Registry_hist", "as Registry"),
      Public("Firm", "the member list the firms page, limits and chat show to every member"),
      Public("Firm_hist", "as Firm"),
      Workstations("Workstation"),
      Workstations("Workstation_hist"),
      Public("Issue", "the instruments and their best prices"),
      Public("Issue_hist", "as Issue"),
      Orders("Quote", kOrderOwnColumns,
             "market depth, the firm minder and limit marks show every firm's orders; memo, customer, tax "
             "number, own id and amount cap are the ordering firm's"),
      Orders("Quote_hist", kOrderOwnColumns, "as Quote"),
      FirmsOwn("SaveOrder", {"firm_name"}, "a firm's deactivated orders are off the market"),
      Orders("RepoQuotes", kRepoOrderOwnColumns,
             "the exchange publishes every firm's repo orders; memo, customer and own id are the ordering firm's"),
      Orders("RepoQuotes_hist", kRepoOrderOwnColumns, "as RepoQuotes"),
      Trades("Trade"),
      Trades("Trade_hist"),
      Public("News", "the exchange's news"),
      FirmsOwn("Asset", {"firm_name"}, "a firm's money and securities"),
      FirmsOwn("SettlPair", {"firm_name"}, "a firm's settlement accounts: its customers"),
      FirmsOwn("AssetIO", {"firm_name"}, "a firm's asset movements and withdrawals"),
      Public("IsCode", "the instruments' codes"),
      FirmsOwn("RightSale", {"firm_name"}, "a firm's rights in an IPO; the administrators set them"),
      Public("Bond", "accrued interest by settlement date"),
      Public("Aggregate", "the aggregated order book"),
      FirmsOwn("Limit", {"my_firm", "contra_firm"},
               "a limit is the granting firm's and the firm it is granted for, whose quotes' limit marks read it"),
      FirmsOwn("LegalLimit", {"firm_name"}, "a firm's guarantee amounts"),
  };
}

// RuleOf falls back to this, so a table added to the catalogue without a rule is hidden from all
// but administrators.
const TableRule kNobodysTable{{}, {}, OthersSee::kNoRow, {}, {}, {}, "a table without a rule"};

// A text cell without its terminator.
std::string_view TextOf(std::string_view cell) { return cell.substr(0, cell.find('\0')); }

// The statuses of a trade that the market saw done (the last-sale statuses).
bool IsDoneTrade(std::uint32_t status) { return status == 2 || status == 12 || status == 18 || status == 33; }

}  // namespace

const std::vector<TableRule>& TableRules() {
  static const std::vector<TableRule> rules = MakeRules();
  return rules;
}

const TableRule& RuleOf(std::string_view table) {
  for (const TableRule& rule : TableRules())
    if (SameName(rule.table, table)) return rule;
  return kNobodysTable;
}

// Names are looked up here once, so that the work per row goes by column index alone.
RowVisibility::RowVisibility(const TableShape& shape, const StreamViewer& viewer)
    : rule_(&RuleOf(shape.name)), administrator_(viewer.administrator), firm_(viewer.firm) {
  columns_.resize(shape.columns.size());
  for (const ColumnShape& column : shape.columns) cleared_.push_back(DefaultCell(column));
  // A later mark replaces an earlier one, so the order of the loops below matters: a column listed
  // under `nobody` stays hidden whatever else names it. Names the shape lacks are passed over.
  const auto mark = [&](std::string_view name, Kind kind, std::uint8_t owner = 0) {
    const int index = shape.FindColumn(name);
    if (index >= 0) columns_[static_cast<std::size_t>(index)] = {kind, owner};
  };
  // A missing owner column is kept as -1 and not dropped, because its position is the bit number
  // that ownerOnly refers to.
  for (std::string_view name : rule_->owners) owners_.push_back(shape.FindColumn(name));
  for (std::string_view name : rule_->partiesOnly) mark(name, kPartiesOnly);
  for (std::size_t owner = 0; owner < rule_->ownerOnly.size(); ++owner)
    for (std::string_view name : rule_->ownerOnly[owner]) mark(name, kOwnerOnly, static_cast<std::uint8_t>(owner));
  for (std::string_view name : rule_->nobody) mark(name, kNobody);
  blanksForOwners_ = !rule_->nobody.empty();
  if (rule_->others == OthersSee::kDoneTrades) status_ = shape.FindColumn("status");
}

// Bit i stands for owner column i. For a trade, 1 means the firm is the init side, 2 the conf side
// and 3 both; an administrator gets all bits.
std::uint32_t RowVisibility::Owned(const SandboxRow& row) const {
  if (administrator_) return ~std::uint32_t{0};
  std::uint32_t owned = 0;
  for (std::size_t i = 0; i < owners_.size(); ++i) {
    if (owners_[i] >= 0 && TextOf(row.cells[static_cast<std::size_t>(owners_[i])]) == firm_) owned |= 1u << i;
  }
  return owned;
}

bool RowVisibility::Sees(const SandboxRow& row, std::uint32_t owned) const {
  if (administrator_ || owned != 0) return true;
  switch (rule_->others) {
    case OthersSee::kEveryRow:
      return true;
    case OthersSee::kNoRow:
      return false;
    // The row is open to others only if all its owner columns are empty; one name is enough to
    // close it.
    case OthersSee::kUnnamedRows:
      for (int owner : owners_)
        if (owner >= 0 && !TextOf(row.cells[static_cast<std::size_t>(owner)]).empty()) return false;
      return true;
    case OthersSee::kDoneTrades:
      // Without a status column no trade can be shown as done, so others see none.
      return status_ >= 0 && IsDoneTrade(CellNumber(row.cells[static_cast<std::size_t>(status_)]));
  }
  return false;
}

bool RowVisibility::Blanks(std::uint32_t owned, std::size_t column) const {
  const ColumnRule& rule = columns_[column];
  switch (rule.kind) {
    case kShown:
      return false;
    case kNobody:
      return true;
    case kOwnerOnly:
      // For the conf side of a trade the mask is 2: init_pair has owner 0, 2 & 1 is 0, and the
      // cell is cleared, while conf_pair tests 2 & 2 and stays.
      return (owned & (1u << rule.owner)) == 0;
    case kPartiesOnly:
      return owned == 0;
  }
  return false;
}

// Tells from the rule alone whether Visible could change anything, so a caller can skip the copy.
// It may say true where the cells already hold their cleared values.
bool RowVisibility::BlanksAny(std::uint32_t owned) const {
  // This comes before the administrator test because columns under `nobody` are cleared for
  // administrators as well.
  if (blanksForOwners_) return true;
  if (administrator_) return false;
  if (owned == 0) return !rule_->partiesOnly.empty() || !rule_->ownerOnly.empty();
  for (std::size_t owner = 0; owner < rule_->ownerOnly.size(); ++owner)
    if ((owned & (1u << owner)) == 0 && !rule_->ownerOnly[owner].empty()) return true;
  return false;
}

// The copy shares the row's block until the first cell that really changes, and Set then gives it
// a block of its own, so the table's row is untouched. Cleared cells take the column's default
// value and are not removed, which keeps the column positions. The row needs a cell for each
// column of the shape.
SandboxRow RowVisibility::Visible(const SandboxRow& row, std::uint32_t owned) const {
  SandboxRow visible = row;
  for (std::size_t column = 0; column < columns_.size(); ++column)
    if (Blanks(owned, column)) visible.cells.Set(column, cleared_[column]);
  return visible;
}
