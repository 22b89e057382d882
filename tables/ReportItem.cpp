/*
 * Turns a row of table "Trade" into a report record and gives that record its texts, sort order,
 * exported form and row colour. The column list and the row constructor are two halves of one
 * contract: fields are read by position, so both must name them in the same order. Once both owner
 * blocks are read, the constructor works out the ownership, and the contra name, own pair, own
 * action, status text, pending state and colour all branch on that number. Colours come from a
 * shared array of atomics that LoadColors must fill before a row colour means anything.
 */
#include "tables/ReportItem.h"

#include "link/Link.h"
#include "link/MomentText.h"
#include "link/XHandle.h"
#include "tables/IssueCode.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RegistrySection.h"
#include "tables/TradeSortOrder.h"
#include "tables/TradeStatus.h"
#include "tables/TradeTexts.h"
#include "tables/ValueText.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <string>

namespace {

// The order is the one in which CReportOwnerData::Read takes the fields; a name moved here must
// move there too.
constexpr const char* kOwnerFields[] = {"name", "action", "pair", "memo", "wks", "ext_id"};

// Puts the six owner fields under each prefix, initiator first, so the list starts "init_name,
// init_action" and reaches "conf_name" as its seventh entry. The row id is not in the list, as the
// constructor takes it from the row itself.
std::string BuildTradeColumns()
{
    std::string list;
    for (const char* prefix : {"init_", "conf_"})
        for (const char* field : kOwnerFields)
            list += std::string(prefix) + field + ", ";
    // The loop leaves a trailing ", ", so this part follows on without a separator of its own. A
    // column added here needs its read at the same place in the row constructor, or every later
    // field takes its neighbour's value.
    list += "issue_name,status,price,qty,volume,repurchase,trade_moment,affirm_moment,price_currency, price_rate,"
            "payment_currency,payment_rate,delivery_date,new_delivery_date,clear,dcc,type,type_ext,repo_action,i_code,"
            "rate,new_price,market,incl_yield,trade_ref,lot_volume";
    return list;
}

// Pads with zeros to nine digits, so 1234 gives "000001234". Nine is a minimum: a ten-digit id is
// printed whole and still fits the buffer.
QString IdText(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%09u", id);
    return QString::fromLatin1(text);
}

// "first second", or only the second when the first is empty.
QString JoinPair(const QString& first, const QString& second)
{
    return first.isEmpty() ? second : first + QLatin1Char(' ') + second;
}

}  // namespace

const char* TradeColumnList()
{
    // Built on the first call and kept, so the returned pointer stays valid for callers that hold
    // on to it; a local string would leave it dangling.
    static const std::string list = BuildTradeColumns();
    return list.c_str();
}

// --- the owner block ---

void CReportOwnerData::Read(RowCursor& row, bool initiatorBlock)
{
    // The flag is not stream data: it only records which side this block is, for the column prefix
    // used in the export.
    initiator = initiatorBlock ? 1 : 0;
    name = RegistryText(row);
    action = static_cast<char>(row.GetNextChar());
    pair = RegistryText(row);
    memo = RegistryText(row);
    wks = RegistryText(row);
    ext_id = row.GetNextUint32();
}

// The two blocks of a report go into one container, and the prefix alone keeps their otherwise
// equal column names apart.
QString CReportOwnerData::ColumnPrefix() const
{
    return initiator ? QStringLiteral("init_repowndata_") : QStringLiteral("conf_repowndata_");
}

// The container's part selector picks the work, so a caller can add the columns of both blocks
// first and fill in the values later. The mode is not used.
void CReportOwnerData::Export(CDataDriver& c, int) const
{
    const int part = c.PartSelector();
    if (part == 0 || part == 4)
        c.SetTableName(QStringLiteral("class_CReportOwnerData"));
    const QString prefix = ColumnPrefix();
    // The five columns must stay adjacent and in this order, because the values below are placed
    // by their distance from "name". The wks field is read from the stream but not exported.
    if (part == 0 || part == 1) {
        c.AddColumn(prefix + QStringLiteral("name"), kColTextA, 0, 0);
        c.AddColumn(prefix + QStringLiteral("action"), kColTextA, 0, 0);
        c.AddColumn(prefix + QStringLiteral("customer"), kColTextA, 0, 0);
        c.AddColumn(prefix + QStringLiteral("memo"), kColTextA, 0, 0);
        c.AddColumn(prefix + QStringLiteral("ext_id"), kColUint, 0, 0);
    }
    if (part == 0 || part == 2)
        c.AddRows(1);
    if (part != 0 && part != 3)
        return;
    // Only "name" is looked up. If it is found at column 29, action goes to 30, pair to 31, memo
    // to 32 and ext_id to 33.
    const int column = c.FindColumn(prefix + QStringLiteral("name"));
    // Values go to the last row of the container, so the caller must have added the report's row
    // before it asks for part 3.
    const int row = c.GetRowCount() - 1;
    // Without the columns or without a row nothing is written, and the caller is not told.
    if (column < 0 || row < 0)
        return;
    c.SetString(row, column, name);
    c.SetString(row, column + 1, TradeCharText(action));
    // The pair is exported under the column name "customer".
    c.SetString(row, column + 2, pair);
    c.SetString(row, column + 3, memo);
    c.SetInt(row, column + 4, static_cast<std::int32_t>(ext_id));
}

// --- the report ---

CReportItem::CReportItem()
{
    SetBcdZero(volume, kBcdMoney);
    SetBcdZero(repurchase, kBcdMoney);
}

// Each GetNext call moves the cursor on by one field, so these lines can be neither reordered nor
// skipped, even for a field nobody shows.
CReportItem::CReportItem(RowCursor& row)
{
    init.Read(row, true);
    conf.Read(row, false);
    id = row.GetRowId();
    issue_name = RegistryText(row);
    status = row.GetNextUint8();
    row.GetNextBCD(price, kBcdPrice);
    row.GetNextBCD(qty, kBcdQuantity);
    row.GetNextBCD(volume, kBcdMoney);
    row.GetNextBCD(repurchase, kBcdMoney);
    row.GetNextTime(trade_moment);
    row.GetNextTime(affirm_moment);
    price_currency = RegistryText(row);
    row.GetNextBCD(price_rate, kBcdRate);
    payment_currency = RegistryText(row);
    row.GetNextBCD(payment_rate, kBcdRate);
    row.GetNextTime(delivery_date);
    row.GetNextTime(new_delivery_date);
    clear = row.GetNextUint32();
    dcc = RegistryText(row);
    type = static_cast<char>(row.GetNextChar());
    type_ext = static_cast<char>(row.GetNextChar());
    repo_action = static_cast<char>(row.GetNextChar());
    i_code = RegistryText(row);
    row.GetNextBCD(rate, kBcdRate);
    row.GetNextBCD(new_price, kBcdPrice);
    market = row.GetNextUint8();
    incl_yield = row.GetNextUint8();
    trade_ref = row.GetNextUint32();
    row.GetNextBCD(lot_volume, kBcdQuantity);
    // Comes last because it compares the names of both blocks. The result is stored, so a record
    // keeps the ownership of the firm logged in when it was read until this is called again.
    ComputeOwnership(g_strLoginName1.Get());
}

void CReportItem::ComputeOwnership(const QString& userFirm)
{
    // Equal names are settled first, so the branches below can rely on the sides being different
    // firms. With initiator A and confirmer B, user firm B gives 2, A gives 1 and C gives 0.
    if (init.name == conf.name)
        ownership = init.name == userFirm ? 3 : 0;
    else if (conf.name == userFirm)
        ownership = 2;
    else if (init.name == userFirm)
        ownership = 1;
    else
        ownership = 0;
}

QString CReportItem::GetContraName() const
{
    // When the user's firm is on both sides, the contra name is the firm itself, taken from the
    // initiator's block.
    switch (ownership) {
    case 1:
        return conf.name;
    case 2:
    case 3:
        return init.name;
    default:
        return {};
    }
}

QString CReportItem::GetOwnPair() const
{
    switch (ownership) {
    case 1:
        return init.pair;
    case 2:
        return conf.pair;
    case 3:
        // With both sides owned, the pairs are joined initiator first, as in "P1-P2"; ExportRecord
        // gives the initiator's pair alone in that case.
        return init.pair + QLatin1Char('-') + conf.pair;
    default:
        return {};
    }
}

char CReportItem::GetOwnAction() const
{
    switch (ownership) {
    case 1:
    case 3:
        return init.action;
    case 2:
        return conf.action;
    default:
        // A firm that is no party gets a blank, not a zero character.
        return ' ';
    }
}

QString CReportItem::GetRepoCode() const
{
    // {repo action, the initiator's code, the other side's code}
    static constexpr std::array<std::array<const char*, 3>, 6> kCodes = {{
        {"1", "BS", "LS"},
        {"2", "LS", "BS"},
        {"3", "RS", "AS"},
        {"5", "BM", "LM"},
        {"6", "LM", "BM"},
        {"7", "RM", "AM"},
    }};
    // Only ownership 1 takes the initiator's code; a confirmer, a firm on both sides and an
    // outsider all get the other one. Repo action '1' thus shows "BS" to the initiator and "LS" to
    // the rest. An action not in the table gives an empty text.
    for (const auto& code : kCodes)
        if (repo_action == code[0][0])
            return QString::fromLatin1(ownership == 1 ? code[1] : code[2]);
    return {};
}

QString CReportItem::GetStatusText() const
{
    // A firm on both sides gets the plain wording, just like one that is no party, since neither
    // one-sided text would fit.
    const TradeStatusSide side = ownership == 1   ? TradeStatusSide::Initiator
                                 : ownership == 2 ? TradeStatusSide::Confirmer
                                                  : TradeStatusSide::Plain;
    return TradeStatusText(status, side);
}

bool CReportItem::IsPending() const
{
    // A report of other firms is not pending whatever its status. The statuses below count alike
    // for initiator, confirmer and both.
    if (ownership < 1 || ownership > 3)
        return false;
    switch (status) {
    case 1:
    case 3:
    case 4:
    case 14:
    case 19:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 32:
        return true;
    default:
        return false;
    }
}

void CReportItem::GetColumnText(int column, const CurRate* displayRate, QString& text) const
{
    // Cleared first, so an unknown column yields an empty text and not what the caller's string
    // held before. The column numbers are also those of the report sort order: renumbering a case
    // here means renumbering it in operator< as well. GetFieldText has a numbering of its own.
    text.clear();
    switch (column) {
    case 0:
        text = issue_name;
        break;
    case 1:
        text = FindIssueCodeS(issue_name, i_code);
        break;
    case 2:
        // A repo shows its two-letter code; any other report shows the own action followed by the
        // type.
        text = IsRepo() ? GetRepoCode() : TradeCharText(GetOwnAction()) + TradeCharText(type);
        break;
    case 3:
        text = GetStatusText();
        break;
    case 4:
        text = GetOwnPair();
        break;
    case 5:
        text = GetContraName();
        break;
    case 6:
        text = ConvertedTradePriceText(issue_name, price_currency, price, displayRate);
        break;
    case 7:
        text = TradeDecimalText(qty, kBcdQuantity);
        break;
    case 8:
        text = TradeDecimalText(lot_volume, kBcdQuantity);
        break;
    case 9:
        text = TradeDecimalText(volume, kBcdMoney) + QLatin1Char(' ') + payment_currency;
        break;
    case 10:
        text = FormatMomentDate(delivery_date);
        break;
    case 11:
        text = IdText(static_cast<std::uint32_t>(id));
        break;
    case 12:
        text = MomentTextOrEmpty(trade_moment, FormatMomentDateTime);
        break;
    case 13: {
        // Shows the workstation field of the first named side that is not the user's firm. For a
        // trade between two other firms that is the initiator's; with the user's firm on both
        // sides the text stays empty.
        const QString firm = g_strLoginName1.Get();
        if (!init.name.isEmpty() && init.name != firm)
            text = init.wks;
        else if (!conf.name.isEmpty() && conf.name != firm)
            text = conf.wks;
        break;
    }
    case 14:
        text = dcc;
        break;
    case 15:
        // The other side's memo comes first for either party; for all but the initiator that means
        // the initiator's memo leads.
        text = ownership == 1 ? JoinPair(conf.memo, init.memo) : JoinPair(init.memo, conf.memo);
        break;
    case 16:
        // Any market value other than 0 and 1 is shown as "2".
        text = market == 0 ? QStringLiteral("0") : market == 1 ? QStringLiteral("1") : QStringLiteral("2");
        break;
    case 17:
        text = TradeDecimalText(rate, kBcdRate);
        break;
    case 18: {
        // An ext_id of 0 counts as absent and is left out, not shown as zeros. With 12 for the
        // initiator and 34 for the confirmer, the initiator sees "000000034 000000012" and
        // everyone else the reverse.
        const QString initId = init.ext_id ? IdText(init.ext_id) : QString();
        const QString confId = conf.ext_id ? IdText(conf.ext_id) : QString();
        text = ownership == 1 ? JoinPair(confId, initId) : JoinPair(initId, confId);
        break;
    }
    default:
        break;
    }
}

void CReportItem::GetFieldText(int column, const CurRate* displayRate, QString& text) const
{
    text.clear();
    switch (column) {
    case 0:
        text = IdText(static_cast<std::uint32_t>(id));
        break;
    case 1:
        text = issue_name;
        break;
    case 2:
        text = TradeCharText(GetOwnAction());
        break;
    case 3: {
        CIssuesWideItem issue(issue_name);
        // The price needs its instrument for the conversion, so while the instrument table is
        // absent or does not hold the issue, the cell stays empty.
        if (!g_pIssuesWideDataObject || !g_pIssuesWideDataObject->Find(issue))
            break;
        // The conversion writes to a local buffer, so the record keeps its traded price, which
        // sorting and export still need.
        std::uint8_t shown[8];
        CopyBcd(shown, price, kBcdPrice);
        try {
            ConvertIssuePrice(issue, displayRate, shown, price);
        } catch (const XHandle&) {
            CopyBcd(shown, price, kBcdPrice);  // a rate that cannot serve shows the price as traded
        }
        text = TradeDecimalText(shown, kBcdPrice);
        break;
    }
    case 4:
        text = TradeDecimalText(qty, kBcdQuantity);
        break;
    case 5:
        text = TradeDecimalText(lot_volume, kBcdQuantity);
        break;
    case 6:
        text = TradeDecimalText(volume, kBcdMoney);
        break;
    case 7:
        text = price_currency;
        break;
    case 8:
        text = payment_currency;
        break;
    case 9:
        text = TradeDecimalText(price_rate, kBcdRate);
        break;
    case 10:
        text = TradeDecimalText(payment_rate, kBcdRate);
        break;
    case 11:
        text = QString::number(clear);
        break;
    case 12:
        text = dcc;
        break;
    case 13:
        text = MomentTextOrEmpty(trade_moment, FormatMomentDateTimeShort);
        break;
    case 14:
        text = MomentTextOrEmpty(affirm_moment, FormatMomentDateTimeShort);
        break;
    case 15:
        text = MomentTextOrEmpty(delivery_date, FormatMomentDateTimeCs);
        break;
    case 16:
        text = TradeStatusText(status);
        break;
    case 17:
        text = TradeCharText(type);
        break;
    case 18:
        text = QString::number(ownership);
        break;
    default:
        break;
    }
}

bool operator<(const CReportItem& a, const CReportItem& b)
{
    // The order is fetched anew at each comparison. Tables find rows by binary search with this
    // operator, so after a change of the order they must be re-sorted before the next search or
    // insert.
    const RowPlacement placement;
    const SortOrder order = placement.Report();
    int c = 0;
    switch (order.column) {
    case 6:
        c = placement.CompareUsdPrices(a, b);
        break;
    case 7:
        c = CompareBcd(a.qty, kBcdQuantity, b.qty, kBcdQuantity);
        break;
    case 8:
        c = CompareBcd(a.lot_volume, kBcdQuantity, b.lot_volume, kBcdQuantity);
        break;
    case 9:
        c = CompareBcd(a.volume, kBcdMoney, b.volume, kBcdMoney);
        break;
    case 10:
        c = CompareMoments(a.delivery_date, b.delivery_date);
        break;
    case 11:
        // Subtracting as unsigned avoids signed overflow: 5 and 7 give 4294967294, which reads as
        // -2. The sign is right while the ids lie less than 2^31 apart.
        c = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.id) - static_cast<std::uint32_t>(b.id));
        break;
    case 12:
        c = CompareMoments(a.trade_moment, b.trade_moment);
        break;
    case 16:
        c = static_cast<int>(a.market) - static_cast<int>(b.market);
        break;
    case 17:
        c = CompareBcd(a.rate, kBcdRate, b.rate, kBcdRate);
        break;
    default:
        // Columns without a case of their own are ordered by the text the list shows, with case
        // counting and no display rate. This builds two strings for every comparison, so it costs
        // more than the numeric cases.
        if (order.column >= 0 && order.column <= 18) {
            QString ta;
            QString tb;
            a.GetColumnText(order.column, nullptr, ta);
            b.GetColumnText(order.column, nullptr, tb);
            c = QString::compare(ta, tb, Qt::CaseSensitive);
        } else {
            // An unknown sort column falls back to the trade moment, so the rows still have a
            // definite order.
            c = CompareMoments(a.trade_moment, b.trade_moment);
        }
        break;
    }
    // No id is passed, so reports equal in column and trade moment cannot be told apart here; code
    // that searches by this order has to check the id as well.
    return PlacedBefore(c, a.trade_moment, b.trade_moment, order);
}

void CReportItem::ExportRecord(CDataDriver& c, int mode) const
{
    c.SetClassTag(QStringLiteral("class_CReportItem"));
    c.SetTableName(QStringLiteral("Trade"));
    // The entries must match the SetXxx calls below one for one, since values are placed by a
    // running index and not by name.
    static constexpr TradeExportColumn kColumns[] = {
        {"id", kColUint, 0, 0},
        {"issue_name", kColTextA, 0, 0},
        {"action", kColTextA, 0, 0},
        {"price", static_cast<std::int32_t>(kBcdPrice), 16, 5},
        {"qty", static_cast<std::int32_t>(kBcdQuantity), 16, 0},
        {"volume", static_cast<std::int32_t>(kBcdMoney), 26, 2},
        {"repurchase", static_cast<std::int32_t>(kBcdMoney), 26, 2},
        {"price_currency", kColTextA, 0, 0},
        {"payment_currency", kColTextA, 0, 0},
        {"price_rate", static_cast<std::int32_t>(kBcdRate), 16, 6},
        {"payment_rate", static_cast<std::int32_t>(kBcdRate), 16, 6},
        {"clear", kColUint, 0, 0},
        {"dcc", kColTextA, 0, 0},
        {"trade_moment", kColMoment, 0, 0},
        {"affirm_moment", kColMoment, 0, 0},
        {"settlement_date", kColMoment, 0, 0},
        {"new_settlement_date", kColMoment, 0, 0},
        {"status", kColTextA, 0, 0},
        {"type", kColTextA, 0, 0},
        {"type_ext", kColTextA, 0, 0},
        {"repo_action", kColUint, 0, 0},
        {"ownership", kColUint, 0, 0},
        {"firm_name", kColTextA, 0, 0},
        {"settl_pair", kColTextA, 0, 0},
        {"issue_code", kColTextA, 0, 0},
        {"rate", static_cast<std::int32_t>(kBcdRate), 16, 6},
        {"new_price", static_cast<std::int32_t>(kBcdPrice), 16, 5},
        {"incl_yield", 3, 0, 0},
        {"trade_ref", kColUint, 0, 0},
    };
    AddTradeExportColumns(c, kColumns);
    // The owner columns are added after the report's own, which keeps the report's at index 0
    // onwards, and before the row exists.
    c.SetPartSelector(1);
    init.Export(c, mode);
    conf.Export(c, mode);
    // The owner blocks later write to the container's last row, so no other row may be added
    // between here and their values.
    const int row = c.AddRows(1);
    QString firm;
    QString pair;
    // For a trade of other firms the firm column shows both names, as "A-B", and the pair stays
    // empty. The default branch serves ownership 3 with the initiator's data.
    switch (ownership) {
    case 0:
        firm = init.name + QLatin1Char('-') + conf.name;
        break;
    case 1:
        firm = conf.name;
        pair = init.pair;
        break;
    case 2:
        firm = init.name;
        pair = conf.pair;
        break;
    default:
        firm = init.name;
        pair = init.pair;
        break;
    }
    int i = 0;
    c.SetInt(row, i++, id);
    c.SetString(row, i++, issue_name);
    c.SetString(row, i++, TradeCharText(GetOwnAction()));
    c.SetBCD(row, i++, price, kBcdPrice);
    c.SetBCD(row, i++, qty, kBcdQuantity);
    c.SetBCD(row, i++, volume, kBcdMoney);
    c.SetBCD(row, i++, repurchase, kBcdMoney);
    c.SetString(row, i++, price_currency);
    c.SetString(row, i++, payment_currency);
    c.SetBCD(row, i++, price_rate, kBcdRate);
    c.SetBCD(row, i++, payment_rate, kBcdRate);
    c.SetInt(row, i++, static_cast<std::int32_t>(clear));
    c.SetString(row, i++, dcc);
    c.SetMoment(row, i++, &trade_moment);
    c.SetMoment(row, i++, &affirm_moment);
    c.SetMoment(row, i++, &delivery_date);
    c.SetMoment(row, i++, &new_delivery_date);
    c.SetString(row, i++, TradeStatusText(status));
    c.SetString(row, i++, TradeCharText(type));
    c.SetString(row, i++, TradeCharText(type_ext));
    // Exported as the character's code, so action '1' goes out as 49; the cast keeps codes above
    // 127 from turning negative.
    c.SetInt(row, i++, static_cast<unsigned char>(repo_action));
    c.SetInt(row, i++, ownership);
    c.SetString(row, i++, firm);
    c.SetString(row, i++, pair);
    c.SetString(row, i++, i_code);
    c.SetBCD(row, i++, rate, kBcdRate);
    c.SetBCD(row, i++, new_price, kBcdPrice);
    c.SetInt(row, i++, incl_yield);
    c.SetInt(row, i++, static_cast<std::int32_t>(trade_ref));
    // Now the row exists, so the blocks are called again, this time for their values only.
    c.SetPartSelector(3);
    init.Export(c, mode);
    conf.Export(c, mode);
    // Back to the "everything" setting, so the container's next user does not inherit a partial
    // export.
    c.SetPartSelector(0);
}

// --- colours ---

namespace {

constexpr int kReportColorCount = 42;
// Atomic, so a reload of the colours can run while another thread asks for a row colour; each
// entry is read whole. Entries not loaded stay 0, which is black.
std::array<std::atomic<COLORREF>, kReportColorCount> g_reportColors{};

// The values serve both as colour numbers within folder 49 and as indexes into the array, so each
// must stay below kReportColorCount.
enum ReportColor : int {
    kText = 5,
    kActive = 15,
    kNew = 17,
    kInactive = 18,
    kTradeEOMActive = 37,
    kRepoBAZ = 38,
    kRepoBAH = 39,
    kRepoBAKChanged = 40,
    kRepoBACChanged = 41,
};

}  // namespace

void CReportItem::LoadColors()
{
    TableServices& services = GetTableServices();
    // A colour added to the enum must be added to this list too, or rows that use it are drawn
    // with 0.
    for (int colour : {kText, kActive, kNew, kInactive, kTradeEOMActive, kRepoBAZ, kRepoBAH, kRepoBAKChanged,
                       kRepoBACChanged})
        g_reportColors[static_cast<std::size_t>(colour)] = services.GetAppColor(49, colour);
}

bool IsExchangeDay(const Moment& moment, const Moment& now)
{
    return CompareMomentsToUnit(moment, now, kMomentDays) == 0;
}

COLORREF ReportRowTextColor(const CReportItem& item, const Moment& now)
{
    const int s = item.status;
    // Ownership 2, 3 and 0 all count as not the initiator in the choices below.
    const bool initiator = item.ownership == 1;
    const bool opening = s == 1 || s == 3 || s == 14 || s == 24 || s == 26 || s == 32;
    const bool dueToday = IsExchangeDay(item.delivery_date, now);
    // A new delivery date that is set marks the report as moved; for status 19 this outranks
    // delivery today.
    const bool moved = !IsMomentNull(item.new_delivery_date);
    int colour = kText;
    // The first matching branch wins, so the order matters. Status 1 gives the initiator kNew and
    // others kActive; status 4 is the reverse. Statuses 22 and 23 swap the same two colours
    // between the sides. Status 19 looks at a moved date first, then at delivery today, and else
    // keeps kText, as does any status not named.
    if ((opening && initiator) || (s == 4 && !initiator))
        colour = kNew;
    else if (opening || s == 4)
        colour = kActive;
    else if (s == 11 || s == 5)
        colour = kInactive;
    else if (s == 22)
        colour = initiator ? kRepoBAH : kRepoBAZ;
    else if (s == 23)
        colour = initiator ? kRepoBAZ : kRepoBAH;
    else if (s == 19 && initiator)
        colour = moved ? kRepoBACChanged : dueToday ? kActive : kText;
    else if (s == 19)
        colour = moved ? kRepoBAKChanged : dueToday ? kNew : kText;
    else if (s == 25)
        colour = dueToday ? kTradeEOMActive : kText;
    else if (s == 21)
        colour = initiator ? kNew : kActive;
    return g_reportColors[static_cast<std::size_t>(colour)].load();
}
