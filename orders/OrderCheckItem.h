#pragma once
// One of the trader's order-check rules: a listing or an instrument group and up to six limits, a
// warning and a reject level each for the price deviation (percent), the order amount and the order
// quantity. A limit of zero is not set. A rule is one line of the rules file; rules are never
// exported as records and have no key text.
#include "link/Bcd.h"
#include "tables/FERecordItem.h"

#include "link/RowCursor.h"

#include <QString>

#include <cstdint>
#include <string>

// The formats of the limits.
inline constexpr BcdFormat kOrderCheckPriceFormat = kBcdPrice;        // percent, 16.5
inline constexpr BcdFormat kOrderCheckAmountFormat = kBcdMoney;       // signed 26.2
inline constexpr BcdFormat kOrderCheckQuantityFormat = kBcdQuantity;  // pieces, 16.0

// A name read from the file is cut to this many characters.
inline constexpr int kOrderCheckNameLength = 32;

class COrderCheckItem : public CFERecordItem {
public:
    // The six limits in file order: PriceWarning, AmountWarning, QuantityWarning, PriceReject,
    // AmountReject, QuantityReject.
    enum Limit { kPriceWarning, kAmountWarning, kQuantityWarning, kPriceReject, kAmountReject, kQuantityReject };
    static constexpr int kLimitCount = 6;

    COrderCheckItem() = default;
    // The rules come from the file alone: a stream row, were one ever delivered, is an empty rule.
    explicit COrderCheckItem(RowCursor&) {}

    // The rules keep the order of the file: by id.
    friend bool operator<(const COrderCheckItem& a, const COrderCheckItem& b) { return a.id < b.id; }

    bool IsMarked(int) const override { return false; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}
    void ExportRow(CDataDriver&, int, int) const override {}

    // 0 "*" when enabled (else a blank), 1 the name, 2..7 the limits as the file writes them (empty when
    // not set); any other column leaves the text as it is.
    void GetColumnText(int column, QString& text) const;
    // The rule's line in the file's code page, CR LF included.
    std::string FormatLine() const;
    // Reads one line of the file (already converted from its code page, without its line end) into a
    // fresh rule of the id; false when the line gives no rule (no name). The group test is the table's.
    static bool ParseLine(const QString& line, int lineId, COrderCheckItem& rule);

    // The limit's bytes and format.
    std::uint8_t* LimitValue(int limit);
    const std::uint8_t* LimitValue(int limit) const;
    static BcdFormat LimitFormat(int limit);
    static int LimitDecimals(int limit) { return BcdDecimals(LimitFormat(limit)); }
    // The key written to the file, and the short key also read.
    static const char* LimitKey(int limit);
    static const char* LimitShortKey(int limit);
    bool IsLimitSet(int limit) const { return !IsBcdZero(LimitValue(limit), LimitFormat(limit)); }
    // The limit as the file writes it: rounded half up to 2 decimals (price, amount) or none (quantity).
    QString LimitText(int limit) const;
    // Reads the text into the limit (rounded half up to its decimals); false, and the limit unchanged,
    // when the text is not a number.
    bool SetLimitText(int limit, const QString& text);

    std::uint8_t enabled = 1;
    QString name;
    std::uint8_t PriceWarning[8] = {};
    std::uint8_t AmountWarning[13] = {0x80};
    std::uint8_t QuantityWarning[8] = {};
    std::uint8_t PriceReject[8] = {};
    std::uint8_t AmountReject[13] = {0x80};
    std::uint8_t QuantityReject[8] = {};
};
