#pragma once
// The user's own orders in one instrument, for the order dialogs: the order data read from a
// "Quote" row (also the form the dialogs edit), the own-order record and its table object, which
// keeps one side (or both) and tells its dialog of every change by WM_FE_WATCHCHANGED.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "platform/ui/post/Hwnd.h"
#include "tables/DynamicDataSource.h"
#include "tables/FERecordItem.h"
#include "tables/ObjectSnoopy.h"
#include "tables/TableServices.h"

#include <QString>

#include <cstdint>

class CurRate;

inline constexpr const char* kOwnOrderColumns =
    "issue_name, price, qty, res_qty, paycond, delivery_days, dcc, settl_pair, type, memo, all_non, order_type, "
    "catalyst, act_price, max_asset, i_code, mm, ext_id, type_wks, leave, moment, visible, e_s";
inline constexpr const char* kOwnOrderKey = "issue_name, firm_name";

// The key bound of the own orders of one instrument: the instrument, 0x01, the user's firm (or "-"
// for no firm when asked), into the 1024-byte buffer.
const char* OwnOrderKeyBound(char* buffer, const QString& issue, bool dashForNoFirm);

// The order kind shown for an order type and catalyst: limit, stop, stop limit or market.
int OrderKindOf(int orderType, int catalyst);
// "L ", "S ", "SL " or "M ", then the time in force, "+" and " AON" (the own-order lists' text).
QString OrderKindText(int orderType, int catalyst, int eveningSession, int allOrNone, int leave);

// The order data of one own order.
class CQuoteData {
public:
    CQuoteData();
    // Reads the columns of kOwnOrderColumns in order.
    void ReadRow(RowCursor& row);

    std::int32_t init_flag = 1;
    QString issue_name;
    std::uint8_t price[8] = {};
    std::uint8_t qty[8] = {};
    std::uint8_t res_qty[8] = {};
    QString paycond;
    QString delivery_text;
    QString settl_pair;
    QString type;
    QString memo;
    std::int32_t all_non = 0;
    std::int32_t order_type = 0;
    std::int32_t catalyst = 0;
    std::uint8_t act_price[8] = {};
    std::uint8_t max_asset[13] = {};
    QString i_code;
    std::uint8_t mm = 0;
    std::uint32_t ext_id = 0;
    std::int32_t type_wks = 0;
    std::int32_t leave = 0;
    Moment moment{};
    std::int32_t visible = 0;
    std::int32_t e_s = 0;
};

class CMyQuoteItem : public CFERecordItem, public CQuoteData {
public:
    CMyQuoteItem() = default;
    explicit CMyQuoteItem(RowCursor& row);

    // By settlement pair (code units), then by id (unsigned).
    friend bool operator<(const CMyQuoteItem& a, const CMyQuoteItem& b);
    QString NameText() const { return settl_pair; }

    void ExportRecord(CDataDriver& container, int mode) const override;
    // Plain text of the own-orders list's columns.
    void GetExportText(QString& text, int column) const;
    // Display text of the own-orders list ("Customer,Quantity,Rsrv. Qty,Price,Stop,Order Type").
    void GetColumnText(const CurRate* rate, QString& text, int column) const;
};

// The own-order list's colours: folder 45 "Firm Minder".
namespace own_order_colors {
inline constexpr int kFolder = 45;
inline constexpr int kText = 5;
inline constexpr int kStopOrder = 36;
inline constexpr int kGate = 75;
}  // namespace own_order_colors

class CMyQuoteDataObject : public TDynamicDataSource<CMyQuoteItem> {
    using Base = TDynamicDataSource<CMyQuoteItem>;

public:
    explicit CMyQuoteDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CMyQuoteItem& item) override;
    void UpdateItem(const CMyQuoteItem& item) override;
    void DeleteItem(const CMyQuoteItem& item) override;
    void OnSynchronized() override;
    void OnReplEnd() override;
    const char* GetKeyFrom(char* buffer) override { return GetKeyRange(buffer); }
    const char* GetKeyTo(char* buffer) override { return GetKeyRange(buffer); }
    const char* GetKeyRange(char* buffer) const;

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override;
    int GetColorFolder() const override { return own_order_colors::kFolder; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;
    QString GetTableName() const override;

    Hwnd m_pNotifyWnd{};
    QString m_strIssue;
    QString m_strTypeFilter;
    std::int32_t m_bAllWorkstations = 0;

private:
    bool OtherSide(const CMyQuoteItem& item) const
    {
        return !m_strTypeFilter.isEmpty() && m_strTypeFilter != item.type;
    }
    void PostChange(int what) const;

    COLORREF m_colorText = 0;
    COLORREF m_colorStop = 0;
    COLORREF m_colorGate = 0;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CMyQuoteItem);
