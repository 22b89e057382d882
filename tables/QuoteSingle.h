#pragma once
// The order-entry model of one dialog side: the order form the dialog edits, the own order last
// found or picked, and the table of the user's own orders of the instrument that it binds the side
// to. No window: the dialogs (buy and sell, the two sides of a quote, the IPO bid) own one each and
// are told of the table's changes by WM_FE_WATCHCHANGED.
//
// Table is the own-order table (CMyQuoteDataObject) or another table of the same records (the IPO
// bids); a table with a side filter and a gateway switch is pointed at the side's kind and the
// model's gateway setting, one without them at the instrument alone.
#include "link/Bcd.h"
#include "tables/OwnOrders.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>
#include <vector>

// The side kinds of a model.
inline constexpr int kQuoteSingleBuy = 0;
inline constexpr int kQuoteSingleSell = 1;
inline constexpr int kQuoteSingleBid = 2;
inline constexpr int kQuoteSingleAsk = 3;

// The directions of OrderBcdTextConvert, as the dialogs' decimal exchange passes them.
inline constexpr int kOrderTextSave = 0;  // text -> value
inline constexpr int kOrderTextLoad = 1;  // value -> text

// The order dialogs' conversion of a decimal field: quantities with all their digits, prices by the
// named instrument's precision, the signed 16.5 fields ("0.00" for zero, an empty text for a value
// never set, and back), amounts with two decimals. False when a saved text is not a number (the value
// stays as it was) or the format is none of these.
bool OrderBcdTextConvert(QString& text, std::uint8_t* value, BcdFormat format, const QString& issue, int direction);

// The best own order of a side among rows in table order: the lowest ask or the highest bid, the
// older one on equal prices; a bid priced zero is never taken. -1 when there is none.
int FindBestOwnOrder(const std::vector<const CQuoteData*>& rows, bool sellSide);

template <class Table>
class CQuoteSingle {
public:
    // kind: kQuoteSingleBuy .. kQuoteSingleAsk; showGateway: gateway orders stay in the table.
    explicit CQuoteSingle(int kind = kQuoteSingleBuy, int showGateway = 0,
                          StreamRegistry& registry = TheStreamRegistry())
        : m_nKind(kind), m_bAllWorkstations(showGateway), m_own(registry)
    {
        ClearWorking();
        ClearCurrent();
        OnReset();
    }
    virtual ~CQuoteSingle() = default;
    CQuoteSingle(const CQuoteSingle&) = delete;
    CQuoteSingle& operator=(const CQuoteSingle&) = delete;

    // A fresh order form: a day limit order with nothing filled; no own order bound.
    virtual void ClearWorking()
    {
        m_order = CQuoteData();
        m_order.order_type = 1;
        m_order.catalyst = 1;
        m_bMarket = 0;
        m_bStop = 0;
        m_nBoundId = 0;
    }
    // Forgets the own order last found; the form stays.
    virtual void ClearCurrent()
    {
        m_found = CMyQuoteItem();
        m_nFoundId = 0;
    }
    virtual void Reset()
    {
        ClearWorking();
        ClearCurrent();
        OnReset();
    }
    // Called by Reset and the constructor; nothing here.
    virtual void OnReset() {}
    // The market and stop flags from the form; 0 for a plain limit order, else 1.
    virtual int UpdateKindFlags()
    {
        if (m_order.order_type == 1 || m_order.order_type == 2) {
            m_bMarket = 0;
            m_bStop = m_order.catalyst == 1 ? 0 : 1;
            return m_bStop;
        }
        m_bMarket = 1;
        m_bStop = m_order.catalyst != 1 ? 1 : 0;
        return 1;
    }
    // Points the table at the model's instrument (and side and gateway setting) and reopens it; the
    // instrument it already follows changes nothing.
    virtual void ApplyIssue()
    {
        if (m_own.m_strIssue == m_strIssue)
            return;
        m_own.m_strIssue = m_strIssue;
        if constexpr (requires { m_own.m_strTypeFilter; })
            m_own.m_strTypeFilter = IsBuySide() ? QStringLiteral("B") : QStringLiteral("A");
        if constexpr (requires { m_own.m_bAllWorkstations; })
            m_own.m_bAllWorkstations = m_bAllWorkstations;
        m_own.Reopen();
    }
    virtual void Reopen() { m_own.Reopen(); }
    virtual void SetIssue(const QString& issue)
    {
        m_strIssue = issue;
        ApplyIssue();
    }
    virtual void SetCustomer(const QString& text) { m_strCustomer = text; }
    // The row becomes the found order; false when there is no such row.
    virtual bool SelectRow(int row)
    {
        const TableLock lock = m_own.LockRows();
        if (!m_own.SelectItem(row))
            return false;
        TakeFound(m_own.Current());
        return true;
    }

    bool IsBuySide() const { return m_nKind == kQuoteSingleBuy || m_nKind == kQuoteSingleBid; }
    // direction 0: the flags from the form; otherwise the form's order type and catalyst from them.
    void SyncKindFlags(int direction)
    {
        if (direction == 0) {
            m_bMarket = m_order.order_type != 1 && m_order.order_type != 2 ? 1 : 0;
            m_bStop = m_order.catalyst != 1 ? 1 : 0;
            return;
        }
        m_order.order_type = m_bMarket ? 0 : 1;
        m_order.catalyst = m_bStop ? 0 : 1;
    }
    // The row of the bound own order; without one and with takeBest, the side's best own order. The
    // row found becomes the found order. -1 when nothing is found or no instrument is set.
    int FindOwnOrder(bool takeBest)
    {
        if (m_strIssue.isEmpty())
            return -1;
        const TableLock lock = m_own.LockRows();
        ApplyIssue();
        const int bound = m_own.FindIndexById(m_nBoundId);
        if (bound >= 0 && m_own.SelectItem(bound)) {
            TakeFound(m_own.Current());
            return bound;
        }
        if (!takeBest)
            return -1;
        const auto rows = m_own.Rows();
        std::vector<const CQuoteData*> forms;
        forms.reserve(rows.size());
        for (const auto& row : rows)
            forms.push_back(&row);
        const int best = FindBestOwnOrder(forms, !IsBuySide());
        if (best >= 0)
            TakeFound(rows[static_cast<std::size_t>(best)]);
        return best;
    }
    static bool OrderBcdTextConvert(QString& text, std::uint8_t* value, BcdFormat format, const QString& issue,
                                    int direction)
    {
        return ::OrderBcdTextConvert(text, value, format, issue, direction);
    }

    Table& OwnOrders() { return m_own; }
    const Table& OwnOrders() const { return m_own; }

    const int m_nKind;
    CQuoteData m_order;
    CMyQuoteItem m_found;
    QString m_strIssue;
    // The IPO dialog's customer (the buy/sell dialog keeps its settlement pair here); nothing reads it.
    QString m_strCustomer;
    std::int32_t m_bMarket = 0;
    std::int32_t m_bStop = 0;
    std::int32_t m_bAllWorkstations = 0;
    std::int32_t m_nBoundId = 0;
    std::int32_t m_nFoundId = 0;

private:
    void TakeFound(const CMyQuoteItem& row)
    {
        m_found = row;
        m_nFoundId = row.id;
    }

    WholeTable<Table> m_own;
};
