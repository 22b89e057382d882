/*
 * Tests whether a row's key lies in a stream's key range. Init resolves the key columns and splits
 * both bounds into values; Accepts then compares the row with each bound that is set, column by
 * column, until one differs. Numbers are compared as decimal text and not converted to a binary
 * type, so long values lose no digits. Init must have succeeded before Accepts is used with a
 * bound.
 */
#include "sandbox/KeyRangeFilter.h"

#include "sandbox/CellValues.h"

#include <cctype>

namespace {

std::vector<std::string> SplitBound(std::string_view bound) {
  std::vector<std::string> parts;
  // No parts at all means an open bound. Otherwise empty values keep their place: "A" followed by
  // a separator gives "A" and an empty value.
  if (bound.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = bound.find('\x01', start);
    parts.emplace_back(bound.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return parts;
}

// A decimal text "[-]digits[.digits]" as sign, integer digits and decimals without padding zeros.
bool ReadNumber(std::string_view text, bool& negative, std::string& whole, std::string& fraction) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  negative = i < text.size() && text[i] == '-';
  if (negative || (i < text.size() && text[i] == '+')) ++i;
  whole.clear();
  fraction.clear();
  bool point = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      (point ? fraction : whole).push_back(c);
      digits = true;
    } else {
      return false;
    }
  }
  // 007.50 becomes 7 and 5, and 0.0 becomes two empty texts. CompareMagnitude relies on this,
  // since it takes the longer integer part as the larger.
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size() : whole.find_first_not_of('0'));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // Makes -0 equal to 0.
  if (whole.empty() && fraction.empty()) negative = false;
  return digits;
}

int CompareMagnitude(const std::string& wa, const std::string& fa, const std::string& wb, const std::string& fb) {
  if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
  if (const int c = wa.compare(wb); c != 0) return c < 0 ? -1 : 1;
  // Decimals line up from the left, so text order is right: 25 sorts below 3, as 0.25 is below
  // 0.3.
  if (const int c = fa.compare(fb); c != 0) return c < 0 ? -1 : 1;
  return 0;
}

int CompareValues(char kind, const std::string& a, const std::string& b) {
  const bool numeric = kind == 'u' || kind == 'i' || kind == 'd' || kind == 's';
  bool na = false, nb = false;
  std::string wa, fa, wb, fb;
  if (numeric && ReadNumber(a, na, wa, fa) && ReadNumber(b, nb, wb, fb)) {
    if (na != nb) return na ? -1 : 1;
    const int c = CompareMagnitude(wa, fa, wb, fb);
    // Of two negative values the larger magnitude is the smaller: -7 comes before -3.
    return na ? -c : c;
  }
  const int c = a.compare(b);  // std::string compares as unsigned bytes
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

std::vector<std::string> KeyRangeFilter::SplitNames(std::string_view list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    std::string_view name = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return names;
}

bool KeyRangeFilter::Init(const TableShape& shape, std::string_view key, std::string_view from,
                          std::string_view to, std::string* error) {
  // Kept as a pointer, so the shape must outlive the filter.
  shape_ = &shape;
  keyColumns_.clear();
  for (const std::string& name : SplitNames(key)) {
    const int index = shape.FindColumn(name);
    if (index < 0) {
      if (error) *error = "Unknown key column " + name + " of table " + shape.name;
      return false;
    }
    keyColumns_.push_back(index);
  }
  from_ = SplitBound(from);
  to_ = SplitBound(to);
  // Without key columns CompareWithBound would find each row equal to the bound, and the range
  // would let everything through.
  if (keyColumns_.empty() && !IsOpen()) {
    if (error) *error = "Key range without key columns";
    return false;
  }
  return true;
}

int KeyRangeFilter::CompareWithBound(const SandboxRow& row, const std::vector<std::string>& bound) const {
  // With two key columns and the bound 10, only the first is compared: a row holding 10 there
  // equals the bound whatever its second column holds.
  const std::size_t parts = bound.size() < keyColumns_.size() ? bound.size() : keyColumns_.size();
  for (std::size_t i = 0; i < parts; ++i) {
    const auto index = static_cast<std::size_t>(keyColumns_[i]);
    const ColumnShape& column = shape_->columns[index];
    const int c = CompareValues(column.kind, CellKeyText(column, row.cells[index]), bound[i]);
    if (c != 0) return c;
  }
  return 0;
}

bool KeyRangeFilter::Accepts(const SandboxRow& row) const {
  if (!from_.empty() && CompareWithBound(row, from_) < 0) return false;
  if (!to_.empty() && CompareWithBound(row, to_) > 0) return false;
  return true;
}
