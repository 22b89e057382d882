/*
 * Turns "Quote" rows into own-order records, decides which of them the dialog's list keeps, and
 * produces their texts and colours. A row is read column by column into a record, then passes the
 * side and workstation filters on its way to the base table. Once the base has taken a change, a
 * numbered message is posted to the dialog window. The stream's range comes from the instrument
 * and the login firm, so the instrument has to be set before the stream is opened.
 */
#include "tables/OwnOrders.h"

#include "link/FormatText.h"
#include "link/Link.h"
#include "platform/os/CodePage.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/QuoteIssue.h"
#include "tables/QuoteItem.h"
#include "tables/RegistrySection.h"
#include "tables/ValueText.h"

namespace {

QString OwnPlainNonZero(const void* number, BcdFormat format) { return BcdPlainText(number, format, true); }

}  // namespace

// The two values are tested independently: a nonzero orderType means the order has a limit price,
// and a catalyst other than 1 means it has a stop. So (1, 1) is limit, (1, 0) stop limit, (0, 1)
// market and (0, 0) stop.
int OrderKindOf(int orderType, int catalyst)
{
    if (orderType != 0)
        return catalyst == 1 ? kOrderKindLimit : kOrderKindStopLimit;
    return catalyst == 1 ? kOrderKindMarket : kOrderKindStop;
}

QString OrderKindText(int orderType, int catalyst, int eveningSession, int allOrNone, int leave)
{
    QString text;
    FormatOrderKindText(text, OrderKindOf(orderType, catalyst), eveningSession != 0, allOrNone, leave);
    return text;
}

CQuoteData::CQuoteData()
{
    SetBcdZero(price, kBcdPrice);
    SetBcdZero(qty, kBcdQuantity);
    SetBcdZero(res_qty, kBcdQuantity);
    SetBcdZero(act_price, kBcdPrice);
    SetBcdZero(max_asset, kBcdMoney);
}

// The cursor moves on by one column with each call, so a read that is left out, added or swapped
// shifts every field after it. Change this list and kOwnOrderColumns together.
void CQuoteData::ReadRow(RowCursor& row)
{
    issue_name = RegistryText(row);
    row.GetNextBCD(price, kBcdPrice);
    row.GetNextBCD(qty, kBcdQuantity);
    row.GetNextBCD(res_qty, kBcdQuantity);
    paycond = WireCharText(static_cast<char>(row.GetNextChar()));
    // The delivery days and dcc stay in locals; the record keeps them just as part of
    // delivery_text.
    const int deliveryDays = row.GetNextUint8();
    const QString dcc = RegistryText(row);
    // The condition text without its payment letter.
    delivery_text = QuoteConditionText('\0', deliveryDays, dcc, true);
    settl_pair = RegistryText(row);
    type = WireCharText(static_cast<char>(row.GetNextChar()));
    memo = RegistryText(row);
    all_non = row.GetNextUint8();
    order_type = row.GetNextUint8();
    catalyst = row.GetNextUint8();
    row.GetNextBCD(act_price, kBcdPrice);
    row.GetNextBCD(max_asset, kBcdMoney);
    i_code = RegistryText(row);
    mm = row.GetNextUint8();
    ext_id = row.GetNextUint32();
    type_wks = row.GetNextUint8();
    leave = row.GetNextUint16();
    row.GetNextTime(moment);
    visible = row.GetNextUint8();
    e_s = row.GetNextUint8();
}

CMyQuoteItem::CMyQuoteItem(RowCursor& row) : CFERecordItem(row.GetRowId()) { ReadRow(row); }

// The id decides between equal pairs, so two orders with different ids never compare as equal,
// even for the same customer.
bool operator<(const CMyQuoteItem& a, const CMyQuoteItem& b)
{
    if (const int c = QString::compare(a.settl_pair, b.settl_pair, Qt::CaseSensitive); c != 0)
        return c < 0;
    return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
}

// The column numbers in the Set calls are the positions of the AddColumn calls, so a column put in
// the middle renumbers all that follow. The row is added before its cells are filled.
void CMyQuoteItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetClassTag(QStringLiteral("class_CMyQuoteItem"));
    c.SetTableName(QString::fromLatin1(kQuoteTable));
    const auto price16 = static_cast<std::int32_t>(kBcdPrice);
    const auto qty16 = static_cast<std::int32_t>(kBcdQuantity);
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("settl_pair"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("size"), qty16, 16, 0);
    c.AddColumn(QStringLiteral("rsrv_size"), qty16, 16, 0);
    c.AddColumn(QStringLiteral("all_non"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("order_type"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("catalyst"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("act_price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("mm"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("e_s"), kColUint, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    c.SetString(0, 1, settl_pair);
    c.SetBCD(0, 2, price, kBcdPrice);
    c.SetBCD(0, 3, qty, kBcdQuantity);
    c.SetBCD(0, 4, res_qty, kBcdQuantity);
    c.SetInt(0, 5, all_non);
    c.SetInt(0, 6, order_type);
    c.SetInt(0, 7, catalyst);
    c.SetBCD(0, 8, act_price, kBcdPrice);
    // The cast makes the unsigned byte signed: 1 goes out as 1, but 255 as -1.
    c.SetInt(0, 9, static_cast<std::int8_t>(mm));
    c.SetInt(0, 10, e_s);
}

// These column numbers are not those of GetColumnText: column 2 is the order type here and the
// reserve quantity there. An unknown column gives an empty text.
void CMyQuoteItem::GetExportText(QString& text, int column) const
{
    text.clear();
    switch (column) {
    case 0: text = settl_pair; break;
    case 1: text = OwnPlainNonZero(qty, kBcdQuantity); break;
    case 2: text = QString::number(order_type); break;
    case 3: text = OwnPlainNonZero(price, kBcdPrice); break;
    case 4: text = OwnPlainNonZero(act_price, kBcdPrice); break;
    case 5: text = QString::number(all_non); break;
    default: break;
    }
}

// Prices are left empty where the order kind has none. An order with order_type 1 and catalyst 0
// fills both price columns, one with order_type 0 and catalyst 1 fills neither. Columns above 5
// fall through to GetExportText, which has no text for them either.
void CMyQuoteItem::GetColumnText(const CurRate* rate, QString& text, int column) const
{
    text.clear();
    switch (column) {
    case 0: text = settl_pair + GetNoHiddenOrderProperty(visible, issue_name); break;
    case 1: FormatQuantityShort(text, qty, false); break;
    case 2: FormatQuantityShort(text, res_qty, false); break;
    case 3:
        if (order_type != 0 && !IsBcdZero(price, kBcdPrice))
            text = ConvertedPriceText(issue_name, price, rate);
        break;
    case 4:
        if (catalyst != 1 && !IsBcdZero(act_price, kBcdPrice))
            text = ConvertedPriceText(issue_name, act_price, rate);
        break;
    case 5: text = OrderKindText(order_type, catalyst, e_s, all_non, leave); break;
    default: GetExportText(text, column); break;
    }
}

// Posting does not wait for the dialog, so the stream's work is not held up, and the dialog
// handles the message after this call has returned. The codes used here are 0 for an insert, 1 for
// an update, 2 for a delete and 3 for rows loaded or a batch ended. With no window the change is
// dropped.
void PostWatchChanged(Hwnd window, const CFEDataObject* table, int what)
{
    if (!window || !IsWindow(window))
        return;
    PostMessage(window, WM_FE_WATCHCHANGED, reinterpret_cast<WPARAM>(table), static_cast<LPARAM>(what));
}

CMyQuoteDataObject::CMyQuoteDataObject(StreamRegistry& registry)
    : Base(kQuoteTable, kOwnOrderColumns, kOwnOrderKey, registry)
{
    m_bWaitable = 1;
    LoadColors();
}

void CMyQuoteDataObject::PostChange(int what) const { PostWatchChanged(m_pNotifyWnd, this, what); }

// An empty side filter lets both sides through; with "B" an ask stops here. The message goes out
// after the base call, so a dialog that reacts to it finds the base already done.
void CMyQuoteDataObject::InsertItem(const CMyQuoteItem& item)
{
    if (OtherSide(item))
        return;
    if (!m_bAllWorkstations && item.type_wks != 0)
        return;
    Base::InsertItem(item);
    PostChange(0);
}

void CMyQuoteDataObject::UpdateItem(const CMyQuoteItem& item)
{
    if (OtherSide(item))
        return;
    // A gateway order leaves the list unless gateway orders are shown.
    if (!m_bAllWorkstations && item.type_wks != 0) {
        // This class's DeleteItem posts code 2 itself, so the path returns without posting code 1.
        DeleteItem(item);
        return;
    }
    Base::UpdateItem(item);
    PostChange(1);
}

void CMyQuoteDataObject::DeleteItem(const CMyQuoteItem& item)
{
    // The side is the sole test here. A test of type_wks as well would block the removal that
    // UpdateItem asks for when an order becomes a gateway order.
    if (OtherSide(item))
        return;
    Base::DeleteItem(item);
    PostChange(2);
}

void CMyQuoteDataObject::OnSynchronized()
{
    TableLock lock(Lock());
    // Read before the base call, because afterwards the end of a load could no longer be told from
    // a repeated call on a table that was already synchronized.
    const bool loading = !IsSynchronized();
    Base::OnSynchronized();
    // The data server ends a replication batch only when the table changes, so a load (the first,
    // or one for another instrument) ends here: the lists that attached meanwhile read the rows,
    // and the dialog hears that they are in.
    if (!loading)
        return;
    NotifyReset();
    PostChange(3);
}

// Code 3 is the same one the end of a load posts, so the dialog has one case for both.
void CMyQuoteDataObject::OnReplEnd()
{
    Base::OnReplEnd();
    PostChange(3);
}

// For instrument ABC and firm XYZ the key is ABC, the byte 0x01, XYZ. Without a firm it ends in
// "-" when dashForNoFirm is set, otherwise right after the 0x01. The buffer's size is not passed
// in, so the caller must provide the full 1024 bytes.
const char* OwnOrderKeyBound(char* buffer, const QString& issue, bool dashForNoFirm)
{
    const QString firm = g_strLoginName1.Get();
    // The converted strings are temporaries that live until the end of the FormatText statement,
    // so their c_str pointers must not be kept beyond it.
    FormatText(buffer, 1024, "%s\x01%s", Utf16ToCodePage(issue.toStdU16String()).c_str(),
               firm.isEmpty() && dashForNoFirm ? "-" : Utf16ToCodePage(firm.toStdU16String()).c_str());
    return buffer;
}

// Both ends of the range are this one key, which limits the stream to a single instrument and
// firm. It is built from m_strIssue at the time of the call.
const char* CMyQuoteDataObject::GetKeyRange(char* buffer) const { return OwnOrderKeyBound(buffer, m_strIssue, true); }

void CMyQuoteDataObject::GetCellText(int column, QString& text) const { m_current.GetExportText(text, column); }

void CMyQuoteDataObject::GetDisplayText(int column, QString& text) const { GetDisplayText(column, text, nullptr); }

// The text comes from m_current, so the wanted row must have been made current first.
void CMyQuoteDataObject::GetDisplayText(int column, QString& text, const CurRate* rate) const
{
    m_current.GetColumnText(rate, text, column);
}

void CMyQuoteDataObject::LoadColors()
{
    TableServices& services = GetTableServices();
    m_colorText = services.GetAppColor(own_order_colors::kFolder, own_order_colors::kText);
    m_colorStop = services.GetAppColor(own_order_colors::kFolder, own_order_colors::kStopOrder);
    m_colorGate = services.GetAppColor(own_order_colors::kFolder, own_order_colors::kGate);
}

// The gateway test comes first, so a gateway order with catalyst 0 gets the gateway colour and not
// the stop colour. The row argument is not used; the colour is that of m_current.
COLORREF CMyQuoteDataObject::GetRowTextColor(int) const
{
    if (m_current.type_wks == 1)
        return m_colorGate;
    return m_current.catalyst != 0 ? m_colorText : m_colorStop;
}

QString CMyQuoteDataObject::GetTableName() const { return QString::fromLatin1(kQuoteTable); }
