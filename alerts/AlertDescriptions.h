#pragma once
// A rule as words for the alert manager's list, and the two phrases the fired price alerts reuse.
// Every word is a localised string; the order of the pieces and the separators are fixed.
#include <QString>

#include <cstdint>

class CAlertLevel;
class CAlertRecord;

// "Best Bid OR Ask Price", "Last trade Price", ...: for the bits given, or the rule's own when 0.
QString DescribePriceTypes(const CAlertRecord& rule, std::uint32_t bits);
// The level's reference: "Last Trade (12.50)", "High", ...; "Unknown " for a kind outside 0..6.
QString DescribeReference(const CAlertLevel& level);
// "more than 5% compared to Last Trade (12.50) ".
QString DescribeLevel(const CAlertLevel& level);
