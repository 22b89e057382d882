#pragma once
// The fields a trade and a trade report both read from a row of the exchange's "Trade" table, and
// what the lists do with them alike: the name, the repo flag and the price in a display currency.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "tables/CurRate.h"
#include "tables/FERecordItem.h"
#include "tables/TradeTexts.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

class CTradeRowItem : public CFERecordItem {
public:
    using CFERecordItem::CFERecordItem;

    // The price in the display currency; false (and zero) when it cannot be had.
    bool GetConvertedPrice(const CurRate* rate, void* out) const
    {
        return ConvertTradePrice(issue_name, price_currency, price, rate, out);
    }

    bool IsMarked(int) const override { return false; }
    void ExportColumns(CDataDriver&, int) const override {}
    void ExportRow(CDataDriver&, int, int) const override {}

    QString NameText() const { return issue_name; }
    bool IsRepo() const { return type_ext == 'R'; }

    QString issue_name;
    std::uint8_t price[8] = {};
    std::uint8_t qty[8] = {};
    QString price_currency;
    QString payment_currency;
    std::uint8_t price_rate[8] = {};
    Moment trade_moment{};
    Moment affirm_moment{};
    Moment delivery_date{};
    std::int32_t status = 0;
    char type = 0;
    char type_ext = 0;
    char repo_action = 0;
    std::uint8_t rate[8] = {};
    std::uint32_t trade_ref = 0;
    std::uint8_t lot_volume[8] = {};

    // The price in US dollars the sort by price compares (see RowPlacement).
    ConvertedKey<std::array<std::uint8_t, 8>> m_usdPrice;
};

// A column of an exported trade row: name, type, precision and scale.
struct TradeExportColumn {
    const char* name;
    std::int32_t type;
    std::int32_t precision;
    std::int32_t scale;
};

template <std::size_t N>
void AddTradeExportColumns(CDataDriver& container, const TradeExportColumn (&columns)[N])
{
    for (const TradeExportColumn& column : columns)
        container.AddColumn(QString::fromLatin1(column.name), column.type, column.precision, column.scale);
}
