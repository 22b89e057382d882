#pragma once
// The rows of one aggregated-orders pane: a single price ladder of an instrument, asks on top, one
// indicator row with the last trade in the middle, bids below, every price descending. In aggregate
// mode the rows are the price levels of table "Aggregate"; in quote mode the quotes of table "Quote"
// (with "View Stop Orders" also the stop orders still waiting for their activation price, shown at
// that price, never counted in the best prices or the depth bands).
//
// Besides the rows the object keeps the best ask and bid and the quantity in six price bands per side
// (five steps of 0.1 % from the best price, then everything further) for the detail bar's depth
// strip. A change that leaves the best prices where they were moves only that row's quantity between
// bands; a new best price, or a best-priced row that changes or leaves, recomputes them over all rows.
#include "tables/DynamicDataSource.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideItem.h"
#include "tables/LockedValue.h"
#include "tables/QuoteItem.h"

#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

class CAggDataObject;
class CAggDetailDlg;

class CAggItem : public CQuoteItem {
public:
    // Cleared (see Clear), without owner.
    CAggItem();
    // A row of the owner's stream: the Quote columns in quote mode, else the Aggregate columns
    // moment, issue_name, price, qty, yield; then type, issueID and lstg.
    CAggItem(RowCursor& row, CAggDataObject* owner);
    // A row made outside a table object (no owner: read as an aggregate level).
    explicit CAggItem(RowCursor& row) : CAggItem(row, nullptr) {}

    void Clear();
    int IsAsk() const override { return type == 'A' ? 1 : 0; }
    bool IsBid() const { return type == 'B'; }
    bool IsAskOrBid() const { return type == 'A' || type == 'B'; }
    // A stop order not yet activated: the owner shows quotes and the catalyst is not 1.
    bool IsStopRow() const;
    // The activation price of a stop row, else the price.
    const std::uint8_t* GetDisplayPrice() const;
    // A market maker's quote of another firm: its firm column (kind 0) is drawn bold.
    bool IsMarked(int kind) const override;
    // Columns 0 Firm, 1 Price, 2 Cond, 3 Qty, 4 Yield, in the view currency.
    void GetColumnText(QString& text, int column, const CurRate* rate) const;

    friend bool operator<(const CAggItem& a, const CAggItem& b);

    CAggDataObject* owner = nullptr;
    char type = ' ';
    std::uint32_t issueID = 0;
    QString lstg;
    // The plain price as a number, for the bands (set when the row is placed).
    double m_dPrice = 0;
};

// The ladder's order: by issueID, asks before the indicator row before bids; stop asks above the
// other asks and stop bids below the other bids; higher display price first (zero prices are not
// compared); then among asks the later moment first, among bids the earlier.
bool LessAggItem(const CAggItem& l, const CAggItem& r);

// The colours of folder 70 "Aggregated Orders", shared by every pane.
namespace agg_colors {
inline constexpr int kFolder = 70;
inline constexpr int kTradeBack = 94;
inline constexpr int kTradeFore = 95;
inline constexpr int kStopOrder = 36;
inline constexpr int kNew = 17;
inline constexpr int kUp = 13;
inline constexpr int kDown = 14;
// Band 0..4, then 5 (outside).
inline constexpr std::array<int, 6> kAskBack = {92, 90, 88, 86, 84, 82};
inline constexpr std::array<int, 6> kAskFore = {93, 91, 89, 87, 85, 83};
inline constexpr std::array<int, 6> kBidBack = {96, 98, 100, 102, 104, 106};
inline constexpr std::array<int, 6> kBidFore = {97, 99, 101, 103, 105, 107};
struct Table {
    COLORREF tradeBack = 0, tradeFore = 0, stopOrder = 0, fresh = 0, up = 0, down = 0;
    std::array<COLORREF, 6> askBack{}, askFore{}, bidBack{}, bidFore{};
};
void Load();
Table Get();
}  // namespace agg_colors

inline constexpr const char* kAggregateTable = "Aggregate";
inline constexpr const char* kAggregateColumns = "moment,issue_name,price,qty,yield,type,issueID,lstg";
inline constexpr int kAggIndicatorId = -3;
inline constexpr double kAggNoAsk = 1e20;

// Commands the pane and its bar exchange with the data object.
inline constexpr UINT kCmdAggCenter = 5485;
inline constexpr UINT kCmdAggRefresh = 1261;

class CAggDataObject : public TDynamicDataSource<CAggItem> {
    using Base = TDynamicDataSource<CAggItem>;

public:
    // Listens to g_pIssuesWideDataObject (when there is one) for changes of its instrument.
    explicit CAggDataObject(StreamRegistry& registry = TheStreamRegistry());
    ~CAggDataObject() override;

    // The pane's instrument: the stream reopens when the current instrument list knows it, else closes.
    void SetInstrument(const QString& name);
    // Closes and reopens the stream for the instrument and mode; ask count, best prices, bands and
    // rows start over.
    void Reopen() override;
    // The mode and the stop switch (the pane reopens after changing them).
    void SetViewAsQuote(bool quote);
    void SetViewStop(bool viewStop);
    bool ViewAsQuote() const { return m_bViewAsQuote.load() != 0; }
    bool ViewStop() const { return m_bViewStop.load() != 0; }

    void OnStreamBegin() override;
    void OnRowInsert(RowCursor& row) override { InsertItem(CAggItem(row, this)); }
    void OnRowUpdate(RowCursor& row) override { UpdateItem(CAggItem(row, this)); }
    void OnRowDelete(RowCursor& row) override { DeleteItem(CAggItem(row, this)); }
    void OnSynchronized() override;

    void InsertItem(const CAggItem& item) override;
    void UpdateItem(const CAggItem& item) override;
    void DeleteItem(const CAggItem& item) override;

    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

    void GetDisplayText(int column, QString& text) const override { GetDisplayText(column, text, nullptr); }
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override;
    void GetCellText(int column, QString& text) const override { GetDisplayText(column, text, nullptr); }
    COLORREF GetRowBackColor(int row) const override;
    COLORREF GetRowTextColor(int column) const override;
    // The list's cells take the colour of their column.
    COLORREF GetCellTextColor(int, int column) const override { return GetRowTextColor(column); }
    int GetColorFolder() const override { return agg_colors::kFolder; }
    void LoadColors() override { agg_colors::Load(); }
    // The command of a double click on the current row (the list selected it).
    int GetDefaultCommand() const override;
    // The double click's command of a row: 0 when it cannot be selected.
    int GetDefaultCommand(int row);
    QString GetTableName() const override;

    // Every row's recent flag against the exchange clock and ColorTime; true when one changed.
    bool RefreshFreshFlags();

    // The bands, under the table lock.
    static int GetBandLevel(double price, bool ask, double bestAsk, double bestBid);
    int GetBandLevel(double price, bool ask) const { return GetBandLevel(price, ask, m_dBestAsk, m_dBestBid); }
    void RecomputeBest();
    void RecomputeBands();
    void AddToBand(const CAggItem& row, int sign = 1);
    void InsertIndicatorRow();

    // Reads of the pane, the list and the bar (take the table lock around several).
    int AskCount() const { return m_nAskCount.load(); }
    double BestAsk() const { return m_dBestAsk; }
    double BestBid() const { return m_dBestBid; }
    std::array<std::int64_t, 6> AskBands() const;
    std::array<std::int64_t, 6> BidBands() const;
    CIssuesWideItem Instrument() const;
    const QString& InstrumentName() const { return m_strInstrument; }
    // The current instrument list: g_pNonIPOIssuesDataObject in quote mode, g_pAggIssuesDataObject else.
    CFEDataObject* CurrentIssueList() const;

    // The pane's bar and list (null: none); read on the stream's thread.
    void SetDetailBar(CAggDetailDlg* bar) { m_pDetailDlg.store(bar); }
    CAggDetailDlg* DetailBar() const { return m_pDetailDlg.load(); }
    void SetListWindow(Hwnd list) { m_hListWnd.Set(list); }

    int m_bShowYield = 0;

private:
    static void InstrumentReset(void* context);
    static void InstrumentMoved(void* context, int lower, int higher);
    static void InstrumentRowTest(void* context, int index);
    static void InstrumentDeleted(void* context, int index);
    static const ListenerRoutines kInstrumentListener;
    void OnInstrumentChanged();
    void InvalidateDepthStrip(bool requireSynchronized);
    // Starts over: ask count 0, best prices and bands of no rows.
    void ResetLadder();
    void UpdateBestPrices(const CAggItem& row, double& bestAsk, double& bestBid) const;
    bool IsAtBest(const CAggItem& row) const;
    CAggItem Prepared(const CAggItem& item);
    void RefreshInstrument() const;
    // Best prices again (an ask reference below 0.001 becomes the best bid), then the bands.
    void RecomputeAll();
    // The same from the ends of the sorted sides: the best price is the non-stop row nearest the
    // indicator row, and only the rows within five band widths of it are walked; band 5 is what the
    // side holds besides. False (nothing done) while the rows are not known to be in order or a side
    // holds a row priced 0, whose place the order leaves open.
    bool RecomputeNearBest();
    // The quantity and the zero-priced rows of the side a counted row adds (sign 1) or leaves (-1).
    void CountRow(const CAggItem& row, int sign);

    CAggItem m_indicator;
    std::atomic<int> m_bViewStop{0};
    std::atomic<int> m_nAskCount{0};
    CFEDataObject* m_pInstruments = nullptr;
    // 64-bit: a sum of sixteen-digit quantities does not fit 32 bits.
    std::array<std::int64_t, 6> m_askBands{};
    std::array<std::int64_t, 6> m_bidBands{};
    // Per side (asks, bids), over the rows that count: the quantity held and the rows priced 0.
    std::array<std::int64_t, 2> m_sideVolume{};
    std::array<int, 2> m_sideZeroPriced{};
    std::atomic<CAggDetailDlg*> m_pDetailDlg{nullptr};
    LockedValue<Hwnd> m_hListWnd;
    std::atomic<int> m_bViewAsQuote{0};
    QString m_strInstrument;
    // The name as the instruments listener reads it on the stream's thread.
    LockedValue<QString> m_watchedName;
    // Guarded by the table lock.
    mutable CIssuesWideItem m_instrument;
    double m_dBestBid = 0;
    double m_dBestAsk = kAggNoAsk;
};

// The instruments that have aggregated levels; made, opened and owned by the aggregated-orders page.
extern CAggIssuesDataObject* g_pAggIssuesDataObject;

VANTOR_EXTERN_DYNAMIC_TABLE(CAggItem);
