/*
 * Converts one order-check rule between its line of text, its binary decimal limits and the cells
 * of the list. Limits are addressed by an index from 0 to 5, and the key tables, the value lookup,
 * the number formats and the list columns all depend on that same order. ParseLine reads what
 * FormatLine writes, and also accepts short keys and unquoted names.
 */
#include "orders/OrderCheckItem.h"

#include "toolkit/localisation/TextSplitting.h"

#include "platform/os/CodePage.h"

#include <vector>

namespace {

constexpr const char* kOrderCheckKeys[COrderCheckItem::kLimitCount] = {
    "PriceWarning", "AmountWarning", "QuantityWarning", "PriceReject", "AmountReject", "QuantityReject"};
// Accepted on reading only; FormatLine writes the long keys, so a saved file no longer holds
// these.
constexpr const char* kOrderCheckShortKeys[COrderCheckItem::kLimitCount] = {"PW", "AW", "QW", "PR", "AR", "QR"};

int OrderCheckKeyOf(const QString& key)
{
    for (int i = 0; i < COrderCheckItem::kLimitCount; ++i)
        if (key == QLatin1String(kOrderCheckKeys[i]) || key == QLatin1String(kOrderCheckShortKeys[i]))
            return i;
    return -1;
}

// The name and where the keys begin: a quoted name runs to the next quote, any other to the first blank.
// An unclosed quote, or no blank after an unquoted name, gives no name.
QString SplitOrderCheckName(const QString& line, QString& rest)
{
    if (line.startsWith(u'"')) {
        const qsizetype closing = line.indexOf(u'"', 1);
        if (closing < 0)
            return {};
        // The cut takes in the closing quote, which the loops below strip again. For "ABC" PW=5
        // the closing quote is at 4, the cut gives ABC with that quote, and the rest starts at the
        // quote; the lone quote has no equals sign, so ParseLine passes over it.
        QString name = line.mid(1, closing).trimmed();
        while (name.endsWith(u'"'))
            name.chop(1);
        while (name.startsWith(u'"'))
            name.remove(0, 1);
        rest = line.mid(closing);
        return name;
    }
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return {};
    rest = line.mid(blank);
    return line.left(blank).trimmed();
}

}  // namespace

std::uint8_t* COrderCheckItem::LimitValue(int limit)
{
    return const_cast<std::uint8_t*>(static_cast<const COrderCheckItem*>(this)->LimitValue(limit));
}

const std::uint8_t* COrderCheckItem::LimitValue(int limit) const
{
    switch (limit) {
    case kPriceWarning: return PriceWarning;
    case kAmountWarning: return AmountWarning;
    case kQuantityWarning: return QuantityWarning;
    case kPriceReject: return PriceReject;
    case kAmountReject: return AmountReject;
    default: return QuantityReject;
    }
}

// Warnings and rejects repeat the sequence price, amount, quantity, so the remainder picks the
// format: limit 4 gives 1, an amount.
BcdFormat COrderCheckItem::LimitFormat(int limit)
{
    switch (limit % 3) {
    case 0: return kOrderCheckPriceFormat;
    case 1: return kOrderCheckAmountFormat;
    default: return kOrderCheckQuantityFormat;
    }
}

// The index is not checked here or in LimitShortKey; it must lie between 0 and kLimitCount - 1.
const char* COrderCheckItem::LimitKey(int limit) { return kOrderCheckKeys[limit]; }
const char* COrderCheckItem::LimitShortKey(int limit) { return kOrderCheckShortKeys[limit]; }

QString COrderCheckItem::LimitText(int limit) const
{
    const BcdFormat format = LimitFormat(limit);
    char text[BcdTextCapacity(kBcdWide)];
    BcdToTextA(text, LimitValue(limit), format, limit % 3 == 2 ? 0 : 2);
    return QString::fromLatin1(text);
}

// Parses into a local value first, so text that is not a number leaves the old limit in force.
bool COrderCheckItem::SetLimitText(int limit, const QString& text)
{
    std::uint8_t value[16] = {};
    const BcdFormat format = LimitFormat(limit);
    if (BcdFromTextW(value, format, reinterpret_cast<const char16_t*>(text.utf16())) != kResultOk)
        return false;
    CopyBcd(LimitValue(limit), value, format);
    return true;
}

void COrderCheckItem::GetColumnText(int column, QString& text) const
{
    if (column == 0) {
        text = enabled ? QStringLiteral("*") : QStringLiteral(" ");
    } else if (column == 1) {
        text = name;
    } else if (column >= 2 && column < 2 + kLimitCount) {
        // Columns 2 to 7 are limits 0 to 5, so column 6 shows limit 4, AmountReject. An unset
        // limit shows as an empty cell.
        const int limit = column - 2;
        text = IsLimitSet(limit) ? LimitText(limit) : QString();
    }
}

// A disabled rule with one limit becomes ;"ABC"  PriceWarning=5.00 and a line end. Unset limits
// are left out, and ParseLine restores them as unset because it starts from a new rule.
std::string COrderCheckItem::FormatLine() const
{
    std::string line;
    if (!enabled)
        line += ';';
    if (!name.isEmpty())
        line += '"' + Utf16ToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), name.size())) +
                '"';
    line += ' ';
    for (int limit = 0; limit < kLimitCount; ++limit) {
        if (!IsLimitSet(limit))
            continue;
        line += ' ';
        line += LimitKey(limit);
        line += '=';
        line += LimitText(limit).toStdString();
    }
    line += "\r\n";
    return line;
}

bool COrderCheckItem::ParseLine(const QString& text, int lineId, COrderCheckItem& rule)
{
    rule = COrderCheckItem();
    rule.id = lineId;
    QString line = text.trimmed();
    rule.enabled = 1;
    if (line.startsWith(u';')) {
        rule.enabled = 0;
        // The line is not trimmed again: a blank right after the semicolon gives an empty unquoted
        // name, so such a line yields no rule.
        line.remove(0, 1);
    }
    QString rest;
    rule.name = SplitOrderCheckName(line, rest).left(kOrderCheckNameLength);
    std::vector<QString> pieces;
    SplitString(pieces, rest.trimmed(), QStringLiteral(" "));
    for (const QString& piece : pieces) {
        std::vector<QString> pair;
        SplitString(pair, piece, QStringLiteral("="));
        // Pieces that are not one key and one value are skipped, as are unknown keys, so one bad
        // entry does not cost the rule its other limits. When a key comes twice, the last readable
        // value stays.
        if (pair.size() != 2)
            continue;
        const int limit = OrderCheckKeyOf(pair[0]);
        if (limit >= 0)
            rule.SetLimitText(limit, pair[1]);
    }
    return !rule.name.isEmpty();
}
