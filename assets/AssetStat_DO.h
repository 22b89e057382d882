#pragma once
// The Assets page's asset list: the rows of table Asset that belong to the chosen settlement pair and pass
// the instrument filter, an instrument's issues shown under its summary row once it has two of them, and
// on every row the user's firm's own trades of the exchange day in that pair: bought and sold quantity,
// amount and average price.
//
// Three table objects share the stream registry's lock: CAllAssets keeps every asset with an index by
// account and the instrument groups, CRptStatDO keeps the own trades with an index by settlement pair, and
// CAssetStat_DO holds the rows shown. The statistics are computed when a row is first painted: one pass
// over the chosen pair's own trades fills a per-pair total that every row then reads, until a trade that
// touches the pair, a filter change or a new exchange day drops it.
//
// The asset order is process-wide (the header writes it on the user-interface thread). A view keeps the
// order it last sorted by and takes the header's only while it sorts, under the registry lock.
#include "assets/IssueCustomerFilter.h"

#include "link/Link.h"
#include "tables/Asset.h"
#include "tables/DynamicDataSource.h"
#include "tables/ReportItem.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

class CFEListWnd;

// The asset list's sort: the column 0..14 and the direction (above 0 ascending, below 0 descending, 0 no
// order: every row of one kind ties).
struct AssetSortOrder {
    int column = 0;
    int direction = 1;
};
bool operator==(const AssetSortOrder& a, const AssetSortOrder& b);

AssetSortOrder GetAssetSortOrder();
void SetAssetSortOrder(AssetSortOrder order);
// A header click: the column becomes the clicked one; mode 0 ascending, 1 descending, any other mode keeps
// the direction.
void ApplyAssetHeaderSort(int column, int mode);

// The order this thread's comparisons use while a view places its rows; outside one, the header's.
class AssetPlacement {
public:
    explicit AssetPlacement(AssetSortOrder order);
    ~AssetPlacement();
    AssetPlacement(const AssetPlacement&) = delete;
    AssetPlacement& operator=(const AssetPlacement&) = delete;

    static AssetSortOrder Current();

private:
    AssetSortOrder m_order;
    const AssetSortOrder* m_pOuter;
};

// Every asset of table Asset, ordered by id.
class CAllAssetItem : public CAssetItem {
public:
    using CAssetItem::CAssetItem;
    friend bool operator<(const CAllAssetItem& a, const CAllAssetItem& b) { return a.id < b.id; }
};

// A row of the asset list: the asset, what the view knew of it when it took it (its issue text, whether it
// is on a credit account, the chosen pair) and its statistics of the day.
class CAssetStatItem : public CAssetItem {
public:
    enum Stat { kBuyAv, kBuyQty, kBuyAm, kSellAv, kSellQty, kSellAm, kStatCount };

    CAssetStatItem();
    explicit CAssetStatItem(RowCursor& row);
    CAssetStatItem(const CAssetBaseItem& asset, const CSPBuffer& pair);

    // By the order of the placement in force.
    friend bool operator<(const CAssetStatItem& a, const CAssetStatItem& b);

    bool IsMoney() const { return active_type == 'M'; }
    // A blank issue code: the instrument's summary row (or money without an issue).
    bool IsSummary() const;
    // The list's cell text of columns 0..14; `groupCount` is the issue count of the row's instrument.
    QString CellText(int column, int groupCount) const;

    // Table "Asset" with the chosen pair's code, its depo accounts and the credit flag.
    void ExportRecord(CDataDriver& container, int mode) const override;

    std::uint8_t computed = 0;
    QString m_stat[kStatCount];
    // The statistics as numbers (zero where the text is empty), for the sort.
    std::uint8_t m_value[kStatCount][13] = {};
    QString m_issueText;
    bool m_bCredit = false;
    QString m_settlPair;
    QString m_depoAccounts;
};

// Three-way comparison of two rows by one column of the list (no money-first rule).
int CompareAssetColumns(const CAssetStatItem& a, const CAssetStatItem& b, int column);
// Whether a comes before b in the order: money first, credit money after other money, then the column.
bool AssetBefore(const CAssetStatItem& a, const CAssetStatItem& b, AssetSortOrder order);

// An own trade of the user's firm, by id.
class CRptItem : public CReportItem {
public:
    using CReportItem::CReportItem;
    friend bool operator<(const CRptItem& a, const CRptItem& b) { return a.id < b.id; }
};

// One side of an own trade in a settlement pair, ordered by pair, id and side. It carries what the totals
// read of the trade, taken from the trade whenever the key is made, so that a pass over a pair's keys
// never looks the trades up.
struct OwnTradeKey {
    QString pair;
    std::int64_t id = 0;
    int side = 0;  // 0 initiator, 1 confirmer
    int bought = -1;  // 0 bought, 1 sold, -1 neither
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    QString issue_name;
    QString i_code;
    __int128 qtyCents = 0;
    __int128 amountCents = 0;
    friend bool operator<(const OwnTradeKey& a, const OwnTradeKey& b);
};

// An asset under its account: firm, holder code, account number and kind, then id.
struct AssetIndexKey {
    QString firm_name;
    QString code;
    QString acct_num;
    char active_type = 0;
    std::int64_t id = 0;
    friend bool operator<(const AssetIndexKey& a, const AssetIndexKey& b);
};

// An instrument of the view: its summary row (0 none) and how many of its issue rows the view took.
struct InstrumentGroup {
    std::uint32_t summaryId = 0;
    int count = 0;
};

// The own trades of one pair on the exchange day, summed once for every row of the view.
struct AssetStatTotals {
    struct Sum {
        std::uint8_t qty[2][13];     // bought, sold
        std::uint8_t amount[2][13];  // bought, sold
        // Summed in hundredths while the trades are walked, then written into the two above.
        __int128 qtyCents[2] = {};
        __int128 amountCents[2] = {};
        Sum();
    };
    struct Issue {
        Sum all;
        std::map<QString, Sum> byCode;
    };
    Sum money;
    std::map<QString, Issue> issues;
    // The exchange day the totals count.
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};

class CAssetStat_DO : public TDynamicDataSource<CAssetStatItem>, public ITimeSink {
    using Base = TDynamicDataSource<CAssetStatItem>;

public:
    // Every row of table Asset with the index and the groups the view is built from.
    class CAllAssets : public TDynamicDataSource<CAllAssetItem> {
    public:
        CAllAssets(CAssetStat_DO& owner, StreamRegistry& registry);
        void OnStreamBegin() override;
        void OnStreamReset() override;
        void OnSynchronized() override;
        void OnReplBegin() override;
        void OnReplEnd() override;
        void InsertItem(const CAllAssetItem& item) override;
        void UpdateItem(const CAllAssetItem& item) override;
        void DeleteItem(const CAllAssetItem& item) override;

    private:
        friend class CAssetStat_DO;
        CAssetStat_DO& m_owner;
        std::set<AssetIndexKey> m_index;
        std::map<QString, InstrumentGroup> m_groups;
    };

    // The trades of table Trade in which the user's firm is a side with status 18.
    class CRptStatDO : public TDynamicDataSource<CRptItem> {
    public:
        CRptStatDO(CAssetStat_DO& owner, StreamRegistry& registry);
        void OnStreamBegin() override;
        void OnSynchronized() override;
        void InsertItem(const CRptItem& item) override;
        void UpdateItem(const CRptItem& item) override;
        void DeleteItem(const CRptItem& item) override;

    private:
        friend class CAssetStat_DO;
        void AddKeys(const CRptItem& trade, const QString& firm);
        void RemoveKeys(const CRptItem& trade, const QString& firm);
        CAssetStat_DO& m_owner;
        std::set<OwnTradeKey> m_keys;
    };

    explicit CAssetStat_DO(StreamRegistry& registry = TheStreamRegistry());
    ~CAssetStat_DO() override;

    // Opens Asset and Trade once the object is whole; the view itself has no stream.
    void Open(int mode) override;
    // Empties the view and builds it again for the filters; never reopens a stream.
    void Reopen() override;
    void SetSPFilter(const CGridFilterBySP& filter);
    void SetIssueFilter(const CIssFilter& filter);
    CGridFilterBySP SPFilter() const;
    // The list that shows the view: told to announce its focused row after each rebuild (null: none).
    void SetListWindow(CFEListWnd* list);

    bool SelectItem(int index) override;
    void GetCellText(int column, QString& text) const override { GetDisplayText(column, text); }
    void GetDisplayText(int column, QString& text) const override;
    COLORREF GetRowTextColor(int) const override { return GetAssetTextColor(); }
    int GetColorFolder() const override { return 'B'; }
    void LoadColors() override { LoadAssetTextColor(); }

    // One row carries its "Asset" record; several carry none.
    bool CopyRowsToClipboard(RowSet rows, int mode) override;
    bool DragRows(RowSet rows, int mode) override;

    // The header's order taken and the rows sorted anew by it (statistics computed first), then a reset.
    void Resort();
    AssetSortOrder Order() const;

    // A new exchange day clears every row's statistics.
    void OnServerTime(std::uint32_t year, std::uint32_t day, std::uint32_t month, std::uint32_t hour,
                      std::uint32_t minute, std::uint32_t second) override;

    // --- for the tests and benchmarks ---
    CAllAssets& AllAssets() { return *m_pAll; }
    CRptStatDO& OwnTrades() { return *m_pRpt; }
    std::size_t OwnTradeKeyCount() const;
    // Computes the statistics of every row not yet computed (what a paint of every row does).
    void ComputeAll();

protected:
    void SortLoadedRows() override;

private:
    friend class CAllAssets;
    friend class CRptStatDO;

    bool Passes(const CAssetBaseItem& row) const;
    CAssetStatItem MakeRow(const CAssetBaseItem& row) const;
    void Place(CAssetStatItem row);
    void AddAssetRow(const CAllAssetItem& row);
    void RemoveAssetRow(const CAllAssetItem& row);
    void EmptyRows();
    void Rebuild();
    void Invalidate(const CRptItem& trade);
    void InvalidateAll();
    void AdjustTotals(const OwnTradeKey& key, int sign);
    void Compute(CAssetStatItem& row) const;
    void BuildTotals() const;
    int GroupCount(const CAssetStatItem& row) const;
    void AnnounceFocus() const;

    std::unique_ptr<CAllAssets> m_pAll;
    std::unique_ptr<CRptStatDO> m_pRpt;
    CGridFilterBySP m_spFilter;
    CAssetIssueFilter m_issFilter;
    CFEListWnd* m_pListWnd = nullptr;
    int m_nCurrentRow = -1;
    bool m_bRebuilding = false;
    AssetSortOrder m_order = GetAssetSortOrder();
    mutable std::optional<AssetStatTotals> m_totals;
    std::optional<Moment> m_day;
};

VANTOR_EXTERN_DYNAMIC_TABLE(CAssetStatItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CAllAssetItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CRptItem);
