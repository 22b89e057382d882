#pragma once
// Texts of exchange values shared by the lists, records and dialogs: moments or nothing, digit
// grouping, short quantities, prices by a digit count, money amounts, re-printed typed amounts and
// the order-kind text of an own order.
#include "link/Bcd.h"
#include "link/Moment.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <string_view>

// A UTF-16 text from a record or block, unit for unit: it may begin with U+FEFF or U+FFFE, which
// QString::fromUtf16 would drop or take for a byte-order mark and swap the rest.
QString TextFromUnits(std::u16string_view units);
// The same for a NUL-terminated text; the empty text for none.
QString TextFromUnits(const char16_t* units);
// The moment in one of its text forms (FormatMomentDate, ...); the empty text for the null moment.
QString MomentTextOrEmpty(const Moment& moment, QString (*form)(const Moment&));
// Blanks between groups of three integer digits; the sign and the decimals stay as they are.
void FormatNumberWithSpaces(QString& text);
// All digits when plain; otherwise a round quantity in thousands ("5 T") or millions ("12 M").
void FormatQuantityShort(QString& text, const void* quantity, bool plain);
// Integer digits from the first digit 1..9 up to the point; decimals up to the last non-zero one.
void CountDigits(const char* text, int& integerDigits, int& decimals);
// The decimals to show of a number with p digits in all and at most m decimals (m < 0: no limit);
// false when p is 0 or less, p < m, or the number has more integer digits than fit.
bool GetDisplayDecimals(const void* number, BcdFormat format, int p, int m, int& decimals);
// Zero, the format's largest value or (signed) its smallest: the values that stand for no value.
bool IsBcdUnset(const void* number, BcdFormat format);
// A price (16.5) with as many decimals as the precision leaves after its integer digits (at most
// five, none when the integer digits already exceed it); empty for an unset price. Precision 0:
// the market's price precision.
void FormatPriceText(QString& text, int precision, const void* price);
// A money amount (signed 26.2) with its two decimals, no grouping.
void FormatAmount(QString& text, const void* amount);
// A typed amount or percentage read and printed again with two decimals; not a number: 0.00.
void NormalizeAmountText(QString& text);
void NormalizePercentText(QString& text);

// Order kinds and times in force of an own order.
inline constexpr int kOrderKindLimit = 0;
inline constexpr int kOrderKindStop = 1;
inline constexpr int kOrderKindStopLimit = 2;
inline constexpr int kOrderKindMarket = 3;
inline constexpr int kTimeInForceIoc = 0;
inline constexpr int kTimeInForceDay = 1;
inline constexpr int kTimeInForceGtc = 65000;
// "L ", "S ", "SL " or "M " (another kind leaves the text), then " IOC", " Day[+]" or " GTC[+]",
// then " AON" when all-or-none is 1.
void FormatOrderKindText(QString& text, int kind, bool plus, int allOrNone, int timeInForce);

// The most items a history keeps and loads, whatever its settings say.
inline constexpr int kInputHistoryCapacityLimit = 1000;

// Texts the user typed before, most recent first, kept in a section of the user's profile
// ("MaxCapacity", "ActCapacity", "Value0".."Value<n-1>"); written by Save alone, never by the
// destructor. Both counts are held to 0..kInputHistoryCapacityLimit when read. The program's stores
// come from OpenInputHistory.
class CInputHistory {
public:
    // Reads the capacity (default 12) and the stored items.
    explicit CInputHistory(std::string section);
    ~CInputHistory();
    CInputHistory(const CInputHistory&) = delete;
    CInputHistory& operator=(const CInputHistory&) = delete;

    // An equal item moves to the front; a full store drops its oldest.
    void Add(const QString& text);
    void Remove(const QString& text);
    QStringList Items() const;
    int Capacity() const { return m_nCapacity; }
    const std::string& Section() const { return m_strSection; }
    // Each write only while the profile writer has not failed; keys beyond the count stay.
    void Save() const;

private:
    std::string m_strSection;
    int m_nCapacity = 12;
    mutable std::mutex m_lock;
    QStringList m_items;
};

// The process-wide store of a section (sections compared as the settings file compares them), made
// and loaded on the first call for it; every later call returns the same store. Any thread.
CInputHistory& OpenInputHistory(const std::string& section);
// The process-wide history of order memo texts: OpenInputHistory("MemoHystory").
CInputHistory& GetMemoHistory();
// Writes every store opened so far, in the order they were opened. The shutdown calls it before it
// tells the user of a failed settings write, so that a failure here is reported too.
void SaveInputHistories();
