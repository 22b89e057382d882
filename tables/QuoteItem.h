#pragma once
// One row of the exchange's "Quote" table: one side of one firm's quote or order on one
// instrument. The order-book sides (bid, ask), the all-orders rows and the aggregated rows derive
// from it; it gives them its fields, its row reader, its export and its texts.
//
// A memo reaches the record only for the user's own firm: the row reader consumes the column for
// every row but keeps it for own quotes alone.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/ExchangeClock.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <atomic>
#include <cstdint>

class CurRate;

// The columns every quote reader asks for, in its reading order.
inline constexpr const char* kQuoteColumns =
    "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,catalyst,"
    "act_price,all_non,quote_order,yield,mm,ext_id,i_code,type_wks,leave,visible,e_s";
inline constexpr const char* kQuoteTable = "Quote";

// [QuoteRetreival] settings of the quote windows: the Quote Retrieval page writes them on the
// user-interface thread, the rows read them on the stream threads when a row is built or shown.
extern std::atomic<int> g_quoteColorTime;        // ColorTime, seconds a quote counts as recent (300)
extern std::atomic<int> g_quoteUseAbbreviation;  // UseAbbreviation: non-zero shows quantities in full (0)
extern std::atomic<int> g_quoteHiPrecision;      // HiPrecision: one more decimal in converted prices (0)

// A side is recent while its moment plus colorTime seconds is not before the exchange clock.
bool IsRecentMoment(const Moment& moment, int colorTime);

// The bilateral limit one firm grants another, as the limit mark reads it. Volumes are money
// amounts (signed 26.2); an unlimited flag set means the volume beside it does not apply.
struct QuoteLimitTerms {
    std::uint8_t total_unlimited = 0;
    std::uint8_t total_vol[13] = {};
    std::uint8_t shs_unlimited = 0;
    std::uint8_t shs_vol[13] = {};
    std::uint8_t shs_bid = 0;
    std::uint8_t shs_ask = 0;
    std::uint8_t shs_dvp = 0;
    std::uint8_t bon_unlimited = 0;
    std::uint8_t bon_vol[13] = {};
};
// Finds the limit that myFirm grants contraFirm; false when there is none. The limits table's
// (g_pAdminLimitDataObject, read without waiting) unless a test puts its own in place; null
// restores the table's.
using QuoteLimitLookupFn = bool (*)(const QString& myFirm, const QString& contraFirm, QuoteLimitTerms& terms);
void SetQuoteLimitLookup(QuoteLimitLookupFn lookup);
bool FindQuoteLimit(const QString& myFirm, const QString& contraFirm, QuoteLimitTerms& terms);

// Condition text of a quote: the payment letter, then the delivery days, or (for a quote with a
// clearing code other than "NBU" and no delivery days) the code, whole or only its first letter.
QString QuoteConditionText(char paycond, int deliveryDays, const QString& dcc, bool firstLetterOnly);
// A one-byte wire character as text (the exchange's code page).
QString WireCharText(char c);
// A decimal with all its format's decimals; empty for zero when asked.
QString BcdPlainText(const void* number, BcdFormat format, bool emptyWhenZero = false);

class CQuoteItem : public CFERecordItem {
public:
    CQuoteItem();
    explicit CQuoteItem(RowCursor& row);
    ~CQuoteItem() override = default;
    CQuoteItem(const CQuoteItem&) = default;
    CQuoteItem& operator=(const CQuoteItem&) = default;
    // Rows move within a book's vector on every change of place: no text is copied then.
    CQuoteItem(CQuoteItem&&) = default;
    CQuoteItem& operator=(CQuoteItem&&) = default;

    // Reads the columns of kQuoteColumns in order.
    void ReadRow(RowCursor& row);
    void ExportRecord(CDataDriver& container, int mode) const override;
    // The same export, with the view currency named in "RateName".
    void ExportRecord(CDataDriver& container, const CurRate* rate) const;
    // That export put on the clipboard or dragged (copy only) through the record transfer; false when
    // there is none or the clipboard cannot be opened.
    bool TransferRecord(const CurRate* rate, bool drag) const;
    virtual int IsAsk() const = 0;

    // Plain text of a column (what a copy carries); other columns are empty.
    void GetExportText(QString& text, int column, const CurRate* rate) const;
    // Display text of a column in the view currency.
    void GetColumnText(QString& text, int column, const CurRate* rate) const;
    // "+": the whole quantity fits the limit the quote's firm grants the user's firm; "±": at least
    // one lot fits; empty: it cannot be taken under the limits, or the mark does not apply.
    QString GetLimitMark() const;

    bool IsOwnFirm() const;
    QString NameText() const { return firm_name; }

    QString issue_name;
    QString firm_name;
    char paycond = ' ';
    std::uint8_t price[8] = {};
    std::uint8_t yield[8] = {};
    std::uint8_t qty[8] = {};
    std::uint8_t res_qty[8] = {};
    std::int32_t delivery_days = 0;
    Moment moment{};
    std::int32_t recent = 0;
    QString dcc;
    QString settl_pair;
    QString memo;
    std::int32_t catalyst = 0;
    std::int32_t order_type = 0;
    std::uint8_t act_price[8] = {};
    std::uint8_t all_non = 0;
    std::int32_t quote_order = 0;
    std::uint8_t mm = 0;
    std::uint32_t ext_id = 0;
    QString i_code;
    std::int32_t type_wks = 0;
    std::int32_t leave = 0;
    std::int32_t visible = 0;
    std::int32_t e_s = 0;

protected:
    // The shown price of the row: the activation price of a stop order waiting for it, else the
    // price.
    const std::uint8_t* ShownPrice() const { return catalyst == 0 ? act_price : price; }
};

// Price-time priority of one book side; ids compare as unsigned 32-bit numbers.
bool QuoteBidLess(const CQuoteItem& a, const CQuoteItem& b);
bool QuoteAskLess(const CQuoteItem& a, const CQuoteItem& b);

class CQuoteBidItem : public CQuoteItem {
public:
    using CQuoteItem::CQuoteItem;
    CQuoteBidItem() = default;
    explicit CQuoteBidItem(const CQuoteItem& item) : CQuoteItem(item) {}
    int IsAsk() const override { return 0; }
    friend bool operator<(const CQuoteBidItem& a, const CQuoteBidItem& b) { return QuoteBidLess(a, b); }
};

class CQuoteAskItem : public CQuoteItem {
public:
    using CQuoteItem::CQuoteItem;
    CQuoteAskItem() = default;
    explicit CQuoteAskItem(const CQuoteItem& item) : CQuoteItem(item) {}
    int IsAsk() const override { return 1; }
    friend bool operator<(const CQuoteAskItem& a, const CQuoteAskItem& b) { return QuoteAskLess(a, b); }
};

// A quote row that carries its own side ('A' or 'B').
class CDumbQuoteItem : public CQuoteItem {
public:
    using CQuoteItem::CQuoteItem;
    CDumbQuoteItem() = default;
    int IsAsk() const override { return type == 'A' ? 1 : 0; }

    char type = 'B';
};
