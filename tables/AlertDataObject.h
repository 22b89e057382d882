#pragma once
// The table objects through which the alert engine watches the exchange: instruments, firms,
// quotes, news and the news agencies. They keep what the engine reads and hand rows to its rule
// checks (IAlertRuleSink) once their first load is complete, so the initial snapshot fires nothing.
//
// The decimal columns are read in the formats the data server's scheme gives their columns, looked
// up by the first record of a kind that finds them; without them a record keeps only its leading
// text columns.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CDummyRecordItem : public CFERecordItem {
public:
    using CFERecordItem::CFERecordItem;
};

// One observed price and size with their formats and currencies.
struct CAlertPriceState {
    std::uint8_t price[32] = {};
    std::int32_t priceFormat = 0;
    QString priceCurrency;
    std::uint8_t size[32] = {};
    std::int32_t sizeFormat = 0;
    QString sizeCurrency;
    Moment changed{};
    std::int32_t change = 0;
};
void CopyAlertPriceState(CAlertPriceState& to, const CAlertPriceState& from);

// The format word of a decimal column type ("d16.5", or as the scheme writes it "%d16.5"): digits
// << 16 | decimals, 0x8000 more for 's'; 0 when the type is not a decimal.
std::int32_t AlertFormatFromType(const std::string& type);
// Where the alert records look up column types: the loaded scheme unless a test says otherwise.
// Setting it (or null for the scheme) forgets the format words found so far.
using AlertColumnTypeLookup = std::function<std::string(const char* table, const char* column)>;
void SetAlertColumnTypeLookup(AlertColumnTypeLookup lookup);

class CAlertIssueItem : public CDummyRecordItem {
public:
    CAlertIssueItem() = default;
    explicit CAlertIssueItem(QString issueName) : name(std::move(issueName)) {}
    explicit CAlertIssueItem(RowCursor& row);

    friend bool operator<(const CAlertIssueItem& a, const CAlertIssueItem& b)
    {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return name; }
    // 0 name, 1 full name, 2 listing.
    virtual QString GetText(int column) const;
    bool IsDeleted() const { return deleted == '*'; }

    QString name;
    QString full_name;
    QString lstg;
    QString price_currency;
    CAlertPriceState bid;
    CAlertPriceState ask;
    CAlertPriceState trade;
    std::uint32_t type = 0;
    QString properties;
    std::uint8_t min_trade_price[32] = {};
    std::uint8_t max_trade_price[32] = {};
    std::uint8_t previous_close[32] = {};
    char deleted = ' ';
    std::int32_t m_nCounter1 = 0;
    std::int32_t m_nCounter2 = 0;
};

class CAlertFirmItem : public CDummyRecordItem {
public:
    CAlertFirmItem() = default;
    explicit CAlertFirmItem(QString firmName) : name(std::move(firmName)) {}
    explicit CAlertFirmItem(RowCursor& row);

    friend bool operator<(const CAlertFirmItem& a, const CAlertFirmItem& b)
    {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return name; }
    virtual QString GetText(int column) const;

    QString name;
    QString full_name;
    char deleted = ' ';
};

class CAlertQuoteItem : public CDummyRecordItem {
public:
    CAlertQuoteItem() = default;
    explicit CAlertQuoteItem(RowCursor& row);

    friend bool operator<(const CAlertQuoteItem& a, const CAlertQuoteItem& b) { return a.id < b.id; }
    QString NameText() const { return issue_name; }

    int ask = 0;
    QString issue_name;
    QString firm_name;
    CAlertPriceState price;
    int visible = 0;
};

// A news record of the alert engine. Its subject and body are UTF-16 or 8-bit texts as the scheme types
// the body; a body of another type (or no scheme) leaves the record empty.
class CAlertNewsItem : public CDummyRecordItem {
public:
    CAlertNewsItem() = default;
    explicit CAlertNewsItem(RowCursor& row);

    friend bool operator<(const CAlertNewsItem& a, const CAlertNewsItem& b) { return a.id < b.id; }
    QString NameText() const { return subject; }

    QString source_id;
    QString subject;
    QString body;
    std::int32_t urgent = 0;
    Moment moment{};
};

// A news agency that news rules may name: a Registry row of section "bl_news".
class CAlertAgencyItem : public CPropertyItem {
public:
    static constexpr const char* kSection = "bl_news";
    CAlertAgencyItem() = default;
    explicit CAlertAgencyItem(RowCursor& row) : CPropertyItem(row) {}
};

// Event codes of a quote handed to the engine.
inline constexpr int kAlertQuoteNew = 1;
inline constexpr int kAlertQuoteChanged = 54;
inline constexpr int kAlertQuoteRemoved = 8;

// The alert engine's rule checks, as the table objects call them: on the messaging library's
// thread with the stream registry's lock held.
class IAlertRuleSink {
public:
    virtual ~IAlertRuleSink() = default;
    virtual void CheckPriceRules(const CAlertIssueItem& issue) = 0;
    virtual void CheckQuoteRules(int eventCode, const CAlertQuoteItem& quote, const CAlertQuoteItem& previous) = 0;
    virtual void CheckNewsRules(const CAlertNewsItem& news) = 0;
};

inline constexpr const char* kAlertIssueColumns =
    "name,full_name,lstg,price_currency,bid_inside_price,bid_inside_size,bid_changed,bid_change_alert,"
    "ask_inside_price,ask_inside_size,ask_changed,ask_change_alert,trade_price,trade_size,trade_changed,"
    "trade_change,type,properties,min_trade_price,max_trade_price,previous_close,deleted";
inline constexpr const char* kAlertFirmColumns = "name,full_name,deleted";
inline constexpr const char* kAlertQuoteColumns = "type,issue_name,firm_name,price,qty,moment,change,visible";
inline constexpr const char* kAlertNewsColumns = "source_id,moment,subject,body,priority";

template <class Item>
struct AlertStream;
template <>
struct AlertStream<CAlertIssueItem> {
    static constexpr const char* table = "Issue";
    static constexpr const char* columns = kAlertIssueColumns;
    static constexpr const char* key = "name";
};
template <>
struct AlertStream<CAlertFirmItem> {
    static constexpr const char* table = "Firm";
    static constexpr const char* columns = kAlertFirmColumns;
    static constexpr const char* key = "name";
};

// The instruments or firms of the rule pages: the record's texts are the display texts.
template <class Item>
class CAlertDataObject : public TDynamicDataSource<Item> {
public:
    explicit CAlertDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TDynamicDataSource<Item>(AlertStream<Item>::table, AlertStream<Item>::columns, AlertStream<Item>::key,
                                   registry)
    {
        this->m_bWaitable = 1;
    }

    void GetDisplayText(int column, QString& text) const override
    {
        TableLock lock(this->Lock());
        text = this->m_current.GetText(column);
    }
    void GetCellText(int, QString& text) const override { text.clear(); }
};

// The live instruments: named and not deleted.
class CAlertIssueDataObject : public CAlertDataObject<CAlertIssueItem> {
public:
    using CAlertDataObject<CAlertIssueItem>::CAlertDataObject;
    void InsertItem(const CAlertIssueItem& item) override;
    void UpdateItem(const CAlertIssueItem& item) override;
};

// The instruments on which price rules run: stored as the issue object does, then checked.
class CAlertPriceDataObject : public TDynamicDataSource<CAlertIssueItem> {
public:
    explicit CAlertPriceDataObject(IAlertRuleSink* sink, StreamRegistry& registry = TheStreamRegistry());
    void InsertItem(const CAlertIssueItem& item) override;
    void UpdateItem(const CAlertIssueItem& item) override;

private:
    IAlertRuleSink* m_pSink;
};

// The quotes of the firm-activity rules. Every live quote is kept, those of the first load too (the
// market-maker-rule checker counts the firms' live quotes); a deleted quote leaves the table.
class CAlertQuoteDataObject : public TDynamicDataSource<CAlertQuoteItem> {
public:
    explicit CAlertQuoteDataObject(IAlertRuleSink* sink, StreamRegistry& registry = TheStreamRegistry());
    void InsertItem(const CAlertQuoteItem& item) override;
    void UpdateItem(const CAlertQuoteItem& item) override;
    void DeleteItem(const CAlertQuoteItem& item) override;

private:
    IAlertRuleSink* m_pSink;
};

// The news of the news rules: each news is checked once, on arrival, and not kept.
class CAlertNewsDataObject : public TDynamicDataSource<CAlertNewsItem> {
public:
    explicit CAlertNewsDataObject(IAlertRuleSink* sink, StreamRegistry& registry = TheStreamRegistry());
    void OnRowInsert(RowCursor& row) override;
    void OnRowUpdate(RowCursor& row) override;
    void OnRowDelete(RowCursor& row) override;
    void InsertItem(const CAlertNewsItem& item) override;

private:
    IAlertRuleSink* m_pSink;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CAlertIssueItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CAlertQuoteItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CAlertNewsItem);
extern template class CAlertDataObject<CAlertIssueItem>;
