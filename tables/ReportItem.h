#pragma once
// A trade report: the negotiated-trade view of a row of "Trade", with the initiator's and the
// confirmer's blocks and where the user's firm stands in it, as the Reports, Pending Trades and
// Confirmed Trades lists and the report entry pages read it.
#include "link/RowCursor.h"
#include "tables/CurRate.h"
#include "tables/FERecordItem.h"
#include "tables/TableServices.h"
#include "tables/TradeRowItem.h"

#include <QString>

#include <cstdint>

// One side of a report.
class CReportOwnerData {
public:
    CReportOwnerData() = default;
    virtual ~CReportOwnerData() = default;
    CReportOwnerData(const CReportOwnerData&) = default;
    CReportOwnerData& operator=(const CReportOwnerData&) = default;

    // Reads name, action, pair, memo, wks and ext_id.
    void Read(RowCursor& row, bool initiatorBlock);
    // The block's part of an exported row, by the container's part selector: 0 everything, 1 the
    // five columns, 2 a new row, 3 the values, 4 the table name only.
    virtual void Export(CDataDriver& container, int mode) const;

    std::int32_t initiator = 0;
    char action = 0;
    QString name;
    QString pair;
    QString memo;
    QString wks;
    std::uint32_t ext_id = 0;

private:
    QString ColumnPrefix() const;
};

// The column list of table "Trade" that every table object over report records opens it with.
const char* TradeColumnList();

class CReportItem : public CTradeRowItem {
public:
    CReportItem();
    explicit CReportItem(RowCursor& row);

    // By the report sort order of the placement, ties by trade moment.
    friend bool operator<(const CReportItem& a, const CReportItem& b);

    // A Reports list column 0..18 with the display rate (may be null).
    void GetColumnText(int column, const CurRate* rate, QString& text) const;
    // The plain text of a field 0..18.
    void GetFieldText(int column, const CurRate* rate, QString& text) const;
    QString GetContraName() const;
    QString GetOwnPair() const;
    char GetOwnAction() const;
    QString GetRepoCode() const;
    // The status text the user's side sees.
    QString GetStatusText() const;
    // Waits for an action of the user's firm.
    bool IsPending() const;

    void ExportRecord(CDataDriver& container, int mode) const override;

    // Where the user's firm (the first part of the login name) stands: 0 not a party, 1
    // initiator, 2 confirmer, 3 both sides.
    void ComputeOwnership(const QString& userFirm);
    // Reads the report colours of folder 49 (every report table does at construction).
    static void LoadColors();

    std::uint8_t volume[13] = {};
    std::uint8_t repurchase[13] = {};
    std::uint8_t payment_rate[8] = {};
    std::uint32_t clear = 0;
    QString dcc;
    Moment new_delivery_date{};
    QString i_code;
    std::int32_t ownership = 0;
    CReportOwnerData init;
    CReportOwnerData conf;
    std::uint8_t new_price[8] = {};
    std::uint8_t market = 0;
    std::uint8_t incl_yield = 0;
};

// The text colour of a report row on the exchange day.
COLORREF ReportRowTextColor(const CReportItem& item, const Moment& now);

// True when the moment falls on the day of the exchange clock.
bool IsExchangeDay(const Moment& moment, const Moment& now);
