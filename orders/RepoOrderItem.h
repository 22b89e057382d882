#pragma once
// One repo order of "RepoQuotes", every firm's, as the repo order lists show it and as a dropped row
// hands it to the repo order and repo report pages.
//
// A "RPT" order carries its start day in repo_days and its term in delivery_days (255: any); its cells
// and its export show the two the other way round, the sort reads them as stored.
//
// The four kinds (CRepoOrderItemBL<N>, N the repo_action character) each have one sort state, shared by
// every list of that kind. A table object places its rows by the state it last took (TOrderSnapshot), so
// a list changing its sort never leaves another table of the kind half sorted.
#include "tables/FERecordItem.h"

#include "link/Moment.h"

#include <QString>

#include <atomic>
#include <cstdint>

class RowCursor;

// The kinds, by repo_action.
inline constexpr int kRepoBorrowMoney = '5';
inline constexpr int kRepoLendMoney = '6';
inline constexpr int kRepoBorrowSecur = '1';
inline constexpr int kRepoLendSecur = '2';
// "Any" start day or term of a "RPT" order.
inline constexpr int kRepoAnyDay = 255;

inline constexpr const char* kRepoQuotesTable = "RepoQuotes";
// The stream's columns; the data server ignores the blank runs.
extern const char* const kRepoQuotesColumns;

// The sort of one kind: column -1 (none) or 0..8, direction 1 ascending, -1 descending, 0 none.
struct CRepoSortState {
    int column = -1;
    int direction = 0;
    bool securities = false;  // column 2 is the quantity
};

// The colour time (seconds) a row is fresh for when it arrives: [QuoteRetreival] ColorTime as the repo
// order windows last read it (300 until then).
extern std::atomic<int> g_repoColorTime;

class CRepoOrderItem : public CFERecordItem {
public:
    CRepoOrderItem();
    // A row of the stream, in the columns of kRepoQuotesColumns; fresh by g_repoColorTime.
    explicit CRepoOrderItem(RowCursor& row);

    bool IsMarked(int) const override { return false; }
    // Table "RepoQuotes", one column per field; a "RPT" order's repo_days and delivery_days exchanged.
    void ExportRecord(CDataDriver& container, int mode) const override;
    void ExportColumns(CDataDriver& container, int mode) const override;
    void ExportRow(CDataDriver& container, int mode, int row) const override;

    // The list cells 0..8; any other column leaves the text as it was.
    void GetColumnText(int column, QString& text) const;
    bool IsRpt() const { return dcc == QLatin1String("RPT"); }
    bool IsGroup() const { return !list_issues.isEmpty(); }
    // The firm is the user's (the first part of the login name).
    bool IsOwn() const;
    // Fresh while the exchange clock is not later than the moment plus the seconds.
    bool IsFreshAt(const Moment& clock, int seconds) const;

    Moment moment{};
    std::uint32_t firmID = 0;
    QString firm_name;
    QString wks;
    std::int16_t repo_action = 0;
    QString issue_name;
    QString list_issues;
    std::uint8_t qty[8] = {};       // 16.0
    std::uint8_t volume[13] = {};   // signed 26.2
    QString payment_currency;
    std::uint8_t rate[4] = {};      // 8.4
    std::uint8_t haircut[4] = {};   // 8.4
    std::uint16_t repo_days = 0;
    QString settl_pair;
    QString dcc;
    int delivery_days = 0;
    QString memo;
    std::uint16_t leave = 0;
    std::int16_t non_standart = 0;
    std::uint8_t status = 0;
    bool fresh = false;

    // The sort the row is placed by (set by its table).
    CRepoSortState order;
};

// The order of the sorted rows: the sort column's values in its direction, then the moment, then the id
// (a strict weak order whatever the state).
bool RepoOrderLess(const CRepoOrderItem& a, const CRepoOrderItem& b);

// The sort state of kind N (53, 54, 49, 50).
CRepoSortState GetRepoSortState(int kind);
// column := column; a header direction code 0 gives 1 (ascending), 1 gives -1; other codes leave it.
void SetRepoSortState(int kind, int column, int directionCode);
// A direction of 0 becomes 1 (each table object of the kind does it when made).
void EnsureRepoSortDirection(int kind);

template <int N>
class CRepoOrderItemBL : public CRepoOrderItem {
public:
    static constexpr int kKind = N;
    static constexpr bool kSecurities = N == kRepoBorrowSecur || N == kRepoLendSecur;
    using CRepoOrderItem::CRepoOrderItem;

    friend bool operator<(const CRepoOrderItemBL& a, const CRepoOrderItemBL& b) { return RepoOrderLess(a, b); }
};

using CBorrowMoneyItem = CRepoOrderItemBL<kRepoBorrowMoney>;
using CLendMoneyItem = CRepoOrderItemBL<kRepoLendMoney>;
using CBorrowSecurItem = CRepoOrderItemBL<kRepoBorrowSecur>;
using CLendSecurItem = CRepoOrderItemBL<kRepoLendSecur>;
