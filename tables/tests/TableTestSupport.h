/*
 * Rows are built from decimal texts, read from a stream cursor or taken back from an exported
 * container, so one record type serves sorting, loading and paste tests. The two table classes
 * hand the same column list to their base classes and add no behaviour of their own beyond a flag.
 * The listener first copies the table's ids, then subscribes; from there each notification edits
 * that copy under the listener's own mutex, logs a text such as "ins:2" and wakes any waiter. A
 * test normally attaches, causes a change, waits for a number of events by prefix, and then looks
 * at the mirror and the faults.
 */
#pragma once
// What the table tests share: a Quote-like record, by-value and pooled table objects over it, and
// a listener that records every notification and mirrors the table's row ids from them alone.
#include "link/Bcd.h"
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"
#include "tables/PDynamicDataSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace table_test {

// The cursor constructor of QuoteRow reads its cells in this order, so a change here needs the
// same change there. The id is not listed: the tables name it separately, and a row takes it from
// GetRowId().
inline constexpr const char* kTestQuoteColumns = "firm_name,issue_name,price,qty";

// A quote row: ordered by price, then id (a strict weak order: no two rows compare equal).
class QuoteRow : public CFERecordItem {
public:
    QuoteRow() { SetBcdZero(price, kBcdPrice); SetBcdZero(qty, kBcdQuantity); }
    QuoteRow(int rowId, std::string firmName, const char* priceText, const char* qtyText = "1",
             std::string issueName = "NWND")
        : CFERecordItem(rowId), firm(std::move(firmName)), issue(std::move(issueName))
    {
        BcdFromTextA(price, kBcdPrice, priceText);
        BcdFromTextA(qty, kBcdQuantity, qtyText);
    }
    // Each GetNext call moves on to the next cell, so the order of the calls is what ties a value
    // to its field.
    explicit QuoteRow(RowCursor& row) : CFERecordItem(row.GetRowId())
    {
        // A null text becomes an empty string, because a std::string must not be assigned from a
        // null pointer.
        const char* f = row.GetNextString();
        firm = f ? f : "";
        const char* i = row.GetNextString();
        issue = i ? i : "";
        row.GetNextBCD(price, kBcdPrice);
        row.GetNextBCD(qty, kBcdQuantity);
    }

    friend bool operator<(const QuoteRow& a, const QuoteRow& b)
    {
        // The prices are compared as decimals, so 99 sorts before 101.5 although its text would
        // not. Two rows at 101.5 with ids 3 and 7 stand in that order.
        const int c = CompareBcd(a.price, kBcdPrice, b.price, kBcdPrice);
        return c != 0 ? c < 0 : a.id < b.id;
    }
    QString NameText() const { return QString::fromLatin1(firm.c_str()); }
    std::string PriceText() const
    {
        char text[BcdTextCapacity(kBcdPrice)];
        BcdToTextA(text, price, kBcdPrice);
        return text;
    }

    void ExportColumns(CDataDriver& c, int) const override
    {
        c.SetClassTag("class_CQuoteItem");
        c.SetTableName("Quote");
        c.AddColumn("id", kColUint, 0, 0);
        c.AddColumn("firm_name", kColTextA, 0, 0);
        c.AddColumn("issue_name", kColTextA, 0, 0);
        c.AddColumn("price", static_cast<std::int32_t>(kBcdPrice), 16, 5);
        c.AddColumn("qty", static_cast<std::int32_t>(kBcdQuantity), 16, 0);
    }
    // Cells are written by fixed position, so 0 to 4 must match the order of the AddColumn calls
    // in ExportColumns. The caller provides the row, as ExportRecord does with AddRows(1).
    void ExportRow(CDataDriver& c, int, int row) const override
    {
        c.SetInt(row, 0, id);
        c.SetString(row, 1, QString::fromLatin1(firm.c_str()));
        c.SetString(row, 2, QString::fromLatin1(issue.c_str()));
        c.SetBCD(row, 3, price, kBcdPrice);
        c.SetBCD(row, 4, qty, kBcdQuantity);
    }
    void ExportRecord(CDataDriver& c, int mode) const override
    {
        ExportColumns(c, mode);
        c.AddRows(1);
        ExportRow(c, mode, 0);
    }
    // The record a container's row holds (what a paste reads).
    static QuoteRow FromContainer(const CDataDriver& c, int row)
    {
        // Columns are found by name here, so the reading does not depend on the positions
        // ExportRow uses.
        QuoteRow r;
        c.GetInt(row, c.FindColumn("id"), r.id);
        r.firm = c.GetCellText(row, c.FindColumn("firm_name")).toLatin1().toStdString();
        r.issue = c.GetCellText(row, c.FindColumn("issue_name")).toLatin1().toStdString();
        c.GetBCD(row, c.FindColumn("price"), r.price, kBcdPrice);
        c.GetBCD(row, c.FindColumn("qty"), r.qty, kBcdQuantity);
        return r;
    }
    friend bool operator==(const QuoteRow& a, const QuoteRow& b)
    {
        // The decimals are compared byte by byte, which is stricter than operator<: it asks for
        // the same encoding, not just the same value.
        return a.id == b.id && a.firm == b.firm && a.issue == b.issue && std::memcmp(a.price, b.price, 8) == 0 &&
               std::memcmp(a.qty, b.qty, 8) == 0;
    }

    std::string firm;
    std::string issue;
    std::uint8_t price[8] = {};
    std::uint8_t qty[8] = {};
};

inline std::ostream& operator<<(std::ostream& out, const QuoteRow& r)
{
    return out << "{" << r.id << " " << r.firm << " " << r.PriceText() << "}";
}

class QuoteTable : public TDynamicDataSource<QuoteRow> {
public:
    explicit QuoteTable(StreamRegistry& registry, bool waitable = true)
        : TDynamicDataSource<QuoteRow>("Quote", kTestQuoteColumns, "id", registry)
    {
        m_bWaitable = waitable ? 1 : 0;
    }
};

class PooledQuoteTable : public TPDynamicDataSource<QuoteRow> {
public:
    explicit PooledQuoteTable(StreamRegistry& registry)
        : TPDynamicDataSource<QuoteRow>("Quote", kTestQuoteColumns, "id", registry)
    {
    }
};

// Records every notification, and keeps a mirror of the table's ids built from the notifications
// alone (reading the table only for the rows a notification names), as a list window would.
class RecordingListener {
public:
    // The table is held by reference and must outlive the listener, whose destructor still calls
    // RemoveListener on it.
    explicit RecordingListener(CFEDataObject& table) : table_(table) {}
    ~RecordingListener() { Detach(); }

    // The table lock covers only the first copy of the ids and is released before AddListener, so
    // attach before causing the changes a test wants to see.
    void Attach()
    {
        {
            TableLock lock(table_.Lock());
            ReadAll();
        }
        table_.AddListener(&kRoutines, this);
    }
    void Detach() { table_.RemoveListener(this); }

    std::vector<std::string> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void ClearEvents()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    std::vector<int> Mirror() const
    {
        std::lock_guard lock(mutex_);
        return mirror_;
    }
    // Failures seen inside the routines (a deleted index that did not hold the row, a mirror that
    // disagreed with the table when it was reset).
    std::vector<std::string> Faults() const
    {
        std::lock_guard lock(mutex_);
        return faults_;
    }
    int Count(const std::string& prefix) const
    {
        std::lock_guard lock(mutex_);
        int n = 0;
        // rfind at position 0 can match only at the start, so this is a prefix test: "ins" counts
        // both "ins:0" and "ins:12", and "ins:1" counts "ins:12" too.
        for (const auto& e : events_)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    // Counts everything logged since the last ClearEvents(), so events that came before the call
    // also satisfy it. Returns false if fewer than n have come after 20 seconds. The count is
    // repeated here because Count() would lock the mutex the predicate already holds.
    bool WaitCount(const std::string& prefix, int n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            int c = 0;
            for (const auto& e : events_)
                c += e.rfind(prefix, 0) == 0;
            return c >= n;
        });
    }

private:
    static void Reset(void* c) { static_cast<RecordingListener*>(c)->OnReset(); }
    static void Moved(void* c, int lo, int hi) { static_cast<RecordingListener*>(c)->OnMoved(lo, hi); }
    static void Inserted(void* c, int i) { static_cast<RecordingListener*>(c)->OnInserted(i); }
    static void Deleted(void* c, int i) { static_cast<RecordingListener*>(c)->OnDeleted(i); }
    static void Changed(void* c, int i) { static_cast<RecordingListener*>(c)->OnChanged(i); }
    // The pointers go by position, and the last three have the same signature, so the compiler
    // would not notice two of them swapped.
    static constexpr ListenerRoutines kRoutines{&Reset, &Moved, &Inserted, &Deleted, &Changed};

    std::vector<int> TableIds() const
    {
        std::vector<int> ids;
        const int n = table_.GetCount();
        for (int i = 0; i < n; ++i)
            ids.push_back(table_.GetItemId(i));
        return ids;
    }
    void ReadAll() { mirror_ = TableIds(); }
    // The caller must already hold mutex_, as the On... methods do.
    void Note(std::string e)
    {
        events_.push_back(std::move(e));
        changed_.notify_all();
    }
    void OnReset()
    {
        std::lock_guard lock(mutex_);
        // The old mirror is compared before ReadAll() replaces it. An empty mirror or an empty
        // table is no fault, so a first fill and a clearing both pass.
        if (checkOnReset && table_.GetCount() > 0 && mirror_ != TableIds() && !mirror_.empty())
            faults_.push_back("mirror disagreed at reset");
        ReadAll();
        Note("reset");
    }
    // Both ends are included and the row count stays the same. If the ids 5, 3, 1 become 1, 5, 3,
    // the range 0 to 2 is read again from the table.
    void OnMoved(int lo, int hi)
    {
        std::lock_guard lock(mutex_);
        if (lo > hi || lo < 0 || hi >= static_cast<int>(mirror_.size()))
            faults_.push_back("moved range out of the rows");
        else
            for (int i = lo; i <= hi; ++i)
                mirror_[static_cast<std::size_t>(i)] = table_.GetItemId(i);
        Note("moved:" + std::to_string(lo) + ":" + std::to_string(hi));
    }
    void OnInserted(int i)
    {
        std::lock_guard lock(mutex_);
        // An index equal to the size is allowed, since that is a row added at the end.
        if (i < 0 || i > static_cast<int>(mirror_.size()))
            faults_.push_back("insert index out of the rows");
        else
            mirror_.insert(mirror_.begin() + i, table_.GetItemId(i));
        Note("ins:" + std::to_string(i));
    }
    void OnDeleted(int i)
    {
        std::lock_guard lock(mutex_);
        // The id is still read from the table at index i, so this check counts on being called
        // before the row is gone. Unlike an insert, an index equal to the size is a fault.
        if (i < 0 || i >= static_cast<int>(mirror_.size()) || mirror_[static_cast<std::size_t>(i)] != table_.GetItemId(i))
            faults_.push_back("deleted index does not hold the row");
        else
            mirror_.erase(mirror_.begin() + i);
        Note("del:" + std::to_string(i));
    }
    void OnChanged(int i)
    {
        std::lock_guard lock(mutex_);
        // A change in place leaves the ids as they are, so the mirror is only checked and not
        // edited.
        if (i < 0 || i >= static_cast<int>(mirror_.size()) || mirror_[static_cast<std::size_t>(i)] != table_.GetItemId(i))
            faults_.push_back("changed index does not hold the row");
        Note("chg:" + std::to_string(i));
    }

    CFEDataObject& table_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<int> mirror_;
    std::vector<std::string> faults_;

public:
    // Set this before Attach(): OnReset() may read it on another thread, and it has no lock of its
    // own for writers.
    bool checkOnReset = true;
};

inline std::vector<int> Ids(const std::vector<QuoteRow>& rows)
{
    std::vector<int> ids;
    for (const QuoteRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

}  // namespace table_test
