#pragma once
// The status vocabulary that trade and report rows share: each code with its plain text and the
// texts its initiator and its confirmer see.
#include <QString>

#include <cstdint>

struct TradeStatusEntry {
    std::int32_t code;
    const char16_t* text;
    const char16_t* initiator_text;
    const char16_t* confirmer_text;
};

// The entry of a code; null for a code the table does not hold.
const TradeStatusEntry* FindTradeStatus(std::int32_t code);
// The entry whose plain text equals the text exactly; null when no entry has it.
const TradeStatusEntry* FindTradeTypeEntry(const QString& text);

// Which of the entry's texts a row shows.
enum class TradeStatusSide { Plain, Initiator, Confirmer };
// The status text of a code for a side. A code outside the table shows its number, so that an
// unknown status is never mistaken for an empty one.
QString TradeStatusText(std::int32_t code, TradeStatusSide side = TradeStatusSide::Plain);

// The system's locale-aware, case-sensitive comparison of two texts (negative, 0, positive).
int TradeLocaleCompare(const QString& a, const QString& b);

// The status groups the lists colour and test by.
bool IsNewTradeStatus(std::int32_t code);      // 1, 14, 32
bool IsDeletedTradeStatus(std::int32_t code);  // 3, 4, 5, 11
