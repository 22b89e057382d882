/*
 * Builds one localised sentence from an alert rule, looking its words up at every call.
 * CAlertRecord::Describe picks a builder by the rule's type; the price builders share a lead with
 * the price types and the instrument, and add their levels to it. Optional pieces inside a
 * sentence end with a blank, so that the next piece or an "OR" can follow directly; dropping such
 * a blank would run two words together.
 */
#include "alerts/AlertDescriptions.h"

#include "alerts/AlertRecord.h"

#include "toolkit/localisation/Localization.h"

#include <QtCore/QStringList>

namespace {

enum : UINT {
    kStrAlertGained = 163,
    kStrAlertLost = 164,
    kStrAlertUnknown = 168,
    kStrAlertOr = 169,
    kStrAlertBest = 170,
    kStrAlertBid = 171,
    kStrAlertAsk = 172,
    kStrAlertLastTrade = 173,
    kStrAlertPrice = 174,
    kStrAlertFor = 175,
    kStrAlertChanged = 176,
    kStrAlertShowMessage = 177,
    kStrAlertMMRule = 178,
    kStrAlertRisedTo = 179,
    kStrAlertDroppedTo = 180,
    kStrAlertWord = 181,
    kStrAlertFoundIn = 182,
    kStrAlertFiveMinutes = 6199,
    kStrAlertFifteenMinutes = 6200,
    kStrAlertOneHour = 6201,
    kStrAlertActivity = 6203,
    kStrAlertFirstActivity = 6204,  // .. 6209, one per activity bit
    kStrAlertNoAlert = 6210,
    kStrAlertFirstReference = 6211,  // .. 6217, one per reference kind
    kStrAlertMoreThan = 6218,
    kStrAlertComparedTo = 6219,
};
// The counts keep computed ids inside their ranges: a seventh activity would load 6210, the "no
// alert" text, and an eighth reference would load 6218, the "more than" text.
constexpr int kAlertActivityCount = 6;
constexpr int kAlertReferenceCount = 7;

QString AlertWord(UINT id)
{
    QString text;
    LoadLocalizedString(id, text);
    return text;
}

// "OR" and a blank.
QString AlertOr()
{
    return AlertWord(kStrAlertOr) + u' ';
}

// A selection's name; in parentheses for a group (the News line only).
QString AlertSelectionText(const CItemGroup& selection)
{
    return selection.kind == 0 ? selection.name : u'(' + selection.name + u')';
}

// "<price types> for <instrument> ".
QString AlertPriceLead(const CAlertRecord& rule)
{
    return DescribePriceTypes(rule, 0) + u' ' + AlertWord(kStrAlertFor) + u' ' + rule.m_Issue.name + u' ';
}

// An empty value means that the level is not set. With a rise to 12.50 and a drop to 10.00 the
// text holds both, joined by "OR"; with the drop alone there is no "OR", and with neither only the
// lead remains.
QString DescribeTargetPrice(const CAlertRecord& rule)
{
    QString text = AlertPriceLead(rule);
    const bool rise = !rule.m_Rise.m_strValue.isEmpty();
    if (rise)
        text += AlertWord(kStrAlertRisedTo) + u' ' + rule.m_Rise.m_strValue + u' ' + rule.m_Rise.m_strCurrency + u' ';
    if (!rule.m_Drop.m_strValue.isEmpty()) {
        if (rise)
            text += AlertOr();
        text += AlertWord(kStrAlertDroppedTo) + u' ' + rule.m_Drop.m_strValue + u' ' + rule.m_Drop.m_strCurrency + u' ';
    }
    return text;
}

QString DescribeNews(const CAlertRecord& rule)
{
    QString text = AlertWord(kStrAlertWord) + u' ';
    // True once a selection or a word stands in the text; whatever comes next then puts "OR"
    // before itself. A rule with only a firm therefore gets none.
    bool written = false;
    if (!rule.m_Issue.name.isEmpty()) {
        text += AlertSelectionText(rule.m_Issue) + u' ';
        written = true;
    }
    if (!rule.m_Firm.name.isEmpty()) {
        if (written)
            text += AlertOr();
        text += AlertSelectionText(rule.m_Firm) + u' ';
        written = true;
    }
    for (const QString& word : rule.m_Words) {
        if (written)
            text += AlertOr();
        text += u'"' + word + u'"' + u' ';
        written = true;
    }
    text += u' ' + AlertWord(kStrAlertFoundIn) + u' ';
    // The tapes need a flag of their own, because their list starts afresh after the found-in
    // phrase whatever was written before it.
    bool first = true;
    for (const QString& tape : rule.m_NewsTapes.members) {
        if (!first)
            text += AlertOr();
        text += tape + u' ';
        first = false;
    }
    if (rule.m_nAction != 0)
        text += AlertWord(kStrAlertShowMessage);
    return text;
}

QString DescribeMarketMakerRule(const CAlertRecord& rule)
{
    // Values other than 0 and 1 are all worded as one hour.
    const UINT period = rule.m_nAction2 == 0   ? kStrAlertFiveMinutes
                        : rule.m_nAction2 == 1 ? kStrAlertFifteenMinutes
                                               : kStrAlertOneHour;
    QString text = AlertWord(kStrAlertMMRule) + u' ' + AlertWord(period);
    if (rule.m_nAction != 0)
        text += u' ' + AlertWord(kStrAlertShowMessage);
    return text;
}

QString DescribeGainLoss(const CAlertRecord& rule)
{
    QString text = AlertPriceLead(rule);
    const bool gain = !rule.m_Rise.m_strValue.isEmpty();
    if (gain)
        text += AlertWord(kStrAlertGained) + u' ' + DescribeLevel(rule.m_Rise);
    if (!rule.m_Drop.m_strValue.isEmpty()) {
        // DescribeLevel ends with a blank, so "OR" can follow the gain directly.
        if (gain)
            text += AlertOr();
        text += AlertWord(kStrAlertLost) + u' ' + DescribeLevel(rule.m_Drop);
    }
    return text;
}

QString DescribeFirmActivity(const CAlertRecord& rule)
{
    QStringList activities;
    // Bit i selects string 6204 + i: activity 5 (bits 0 and 2) lists strings 6204 and 6206 with a
    // comma between them. Higher bits are ignored, and with no bit set the parentheses stay empty.
    for (int i = 0; i < kAlertActivityCount; ++i)
        if (rule.m_nActivity & (1u << i))
            activities << AlertWord(kStrAlertFirstActivity + UINT(i));
    return rule.m_Firm.name + u' ' + AlertWord(kStrAlertActivity) + QStringLiteral(" (") +
           activities.join(QStringLiteral(", ")) + QStringLiteral(") ") + AlertWord(kStrAlertFor) + u' ' +
           rule.m_Issue.name;
}

}  // namespace

QString DescribePriceTypes(const CAlertRecord& rule, std::uint32_t bits)
{
    // Callers that describe the rule itself pass 0; a fired alert can pass just the bits that
    // fired.
    if (bits == 0)
        bits = rule.m_nPriceTypes;
    QString text = AlertWord(kStrAlertBest) + u' ';
    const bool bid = bits & kAlertBestBid;
    const bool ask = bits & kAlertBestAsk;
    if (bid)
        text += AlertWord(kStrAlertBid) + u' ';
    if (ask) {
        if (bid)
            text += AlertOr();
        text += AlertWord(kStrAlertAsk) + u' ';
    }
    // After a bid or an ask the last trade is one more alternative: "Best Bid OR Last trade
    // Price". Alone it replaces the text begun above, since "Best" belongs only to the bid and the
    // ask.
    if (bits & kAlertLastTrade) {
        if (bid || ask)
            text += AlertOr() + AlertWord(kStrAlertLastTrade) + u' ';
        else
            text = AlertWord(kStrAlertLastTrade) + u' ';
    }
    return text + AlertWord(kStrAlertPrice);
}

QString DescribeReference(const CAlertLevel& level)
{
    // The range is checked while the kind is still signed, so a negative one is caught before it
    // is added to the first id; kind 3 loads string 6214.
    const int kind = level.m_nRefKind;
    if (kind < 0 || kind >= kAlertReferenceCount)
        return AlertWord(kStrAlertUnknown) + u' ';
    QString text = AlertWord(kStrAlertFirstReference + UINT(kind));
    // The moving references name the value they were measured at.
    if (kind == 0 || kind == 5 || kind == 6)
        text += QStringLiteral(" (") + level.m_strRefValue + u')';
    return text;
}

QString DescribeLevel(const CAlertLevel& level)
{
    QString text = AlertWord(kStrAlertMoreThan) + u' ' + level.m_strValue;
    // The percent sign joins the number directly, as in "5%", while a currency is set off by a
    // blank.
    text += level.m_bPercent ? QStringLiteral("%") : u' ' + level.m_strCurrency;
    return text + u' ' + AlertWord(kStrAlertComparedTo) + u' ' + DescribeReference(level) + u' ';
}

QString CAlertRecord::Describe() const
{
    switch (m_nType) {
    case kAlertPriceChange:
        return AlertPriceLead(*this) + AlertWord(kStrAlertChanged);
    case kAlertTargetPrice:
        return DescribeTargetPrice(*this);
    case kAlertNews:
        return DescribeNews(*this);
    case kAlertMarketMakerRule:
        return DescribeMarketMakerRule(*this);
    case kAlertPriceGainLoss:
        return DescribeGainLoss(*this);
    case kAlertFirmActivity:
        return DescribeFirmActivity(*this);
    default:
        return AlertWord(kStrAlertNoAlert);
    }
}
