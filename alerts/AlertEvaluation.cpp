#include "alerts/AlertEvaluation.h"

#include "alerts/AlertDescriptions.h"
#include "alerts/AlertMemory.h"
#include "alerts/AlertTextMatch.h"

#include "toolkit/localisation/Localization.h"

#include "tables/AlertDataObject.h"

#include "link/Bcd.h"

#include <QHashFunctions>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

enum : UINT {
    kStrEvalWithdrawn = 158,
    kStrEvalPriceColumn = 159,
    kStrEvalQuantity = 160,
    kStrEvalRose = 161,
    kStrEvalDecreased = 162,
    kStrEvalGained = 163,
    kStrEvalLost = 164,
    kStrEvalPrice = 174,
    kStrEvalAdded = 198,
    kStrEvalWithdrew = 199,
    kStrEvalRaised = 200,
    kStrEvalDropped = 202,
    kStrEvalIncreased = 204,
    kStrEvalCurr = 6222,
};

// The mark after the instrument of a bid quote.
constexpr char16_t kEvalBidMark = u'\u0113';

// The words a firing writes, in the current language, loaded again only when the language changes:
// a burst fires thousands of alerts a second with the same few words.
constexpr UINT kEvalWordIds[] = {kStrEvalWithdrawn, kStrEvalPriceColumn, kStrEvalQuantity, kStrEvalRose,
                                 kStrEvalDecreased, kStrEvalGained, kStrEvalLost, kStrEvalPrice,
                                 kStrEvalAdded, kStrEvalWithdrew, kStrEvalRaised, kStrEvalDropped,
                                 kStrEvalIncreased, kStrEvalCurr};
struct EvalWords {
    bool loaded = false;
    unsigned generation = 0;
    QString texts[std::size(kEvalWordIds)];
    QString priceHeading[2];  // a quote's price column: [0] ask, [1] bid (after the bid mark)
};

const EvalWords& EvalWordsNow()
{
    thread_local EvalWords words;
    const unsigned generation = CurrentLanguageCode.Generation();
    if (!words.loaded || words.generation != generation) {
        for (std::size_t i = 0; i < std::size(kEvalWordIds); ++i)
            LoadLocalizedString(kEvalWordIds[i], words.texts[i]);
        QString price;
        LoadLocalizedString(kStrEvalPrice, price);
        words.priceHeading[0] = QLatin1Char(' ') + price;
        words.priceHeading[1] = QChar(kEvalBidMark) + words.priceHeading[0];
        words.loaded = true;
        words.generation = generation;
    }
    return words;
}

const QString& EvalWord(UINT id)
{
    const EvalWords& words = EvalWordsNow();
    for (std::size_t i = 0; i < std::size(kEvalWordIds); ++i)
        if (kEvalWordIds[i] == id)
            return words.texts[i];
    static const QString none;
    return none;
}

// A text a firing writes, in storage of the thread's own, and the copies kept for it the last few
// times: a burst of firings repeats most of its texts (the quotes of both sides take turns), and its
// storage serves firing after firing.
struct EvalScratchText {
    static constexpr std::size_t kRecent = 4;
    std::u16string text;
    QString kept[kRecent];
    std::size_t next = 0;  // the place of the next new copy
};
struct EvalScratch {
    EvalScratchText time;
    EvalScratchText alert;
    EvalScratchText caption;
    EvalScratchText price;
    EvalScratchText quantity;
};

EvalScratch& EvalScratchTexts()
{
    thread_local EvalScratch scratch;
    return scratch;
}

// The scratch text emptied, its storage kept.
std::u16string& EvalRestart(EvalScratchText& field)
{
    field.text.clear();
    return field.text;
}

void EvalPut(std::u16string& out, const QString& text)
{
    out.append(reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size()));
}

void EvalPut(std::u16string& out, const char* latin1)
{
    const std::size_t at = out.size();
    const std::size_t size = std::strlen(latin1);
    out.resize(at + size);
    std::transform(latin1, latin1 + size, out.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char c) { return char16_t(static_cast<unsigned char>(c)); });
}

// "%02u:%02u" of the hour and minute, written by hand: a firing writes one for every alert.
void EvalAppendTime(std::u16string& out, const Moment& moment)
{
    const unsigned hour = moment.hour;
    const unsigned minute = moment.minute;
    if (hour > 99 || minute > 99) {
        EvalPut(out, QString::asprintf("%02u:%02u", hour, minute));
        return;
    }
    const char16_t text[] = {char16_t(u'0' + hour / 10), char16_t(u'0' + hour % 10), u':',
                             char16_t(u'0' + minute / 10), char16_t(u'0' + minute % 10)};
    out.append(text, 5);
}

// The texts of fired alerts repeat: the same firm, instrument, verb, price, quantity and minute again
// and again. An alert keeps the copy of a text that this thread made before, so a burst of firings
// on a stream thread keeps little new memory (new memory is slow to touch the first time). The
// table has a fixed number of places, taken once: a text replaces the one in its place, and the
// memory that one lets go serves the next new text, so the table never grows, moves or empties.
// Its places are the alerts' own memory, whose pages are ready.
QString& EvalKeptPlace(QStringView text)
{
    constexpr std::size_t kPlaces = 32768;  // a power of two
    thread_local std::pmr::vector<QString> kept(kPlaces, &AlertMemory());
    return kept[qHash(text) & (kPlaces - 1)];
}

// A text kept as given (shared with it when new).
QString EvalKept(const QString& text)
{
    QString& place = EvalKeptPlace(text);
    if (place != text)
        place = text;
    return place;
}

// A scratch text kept: a copy of its own when new, as the scratch is written again by the next firing.
QString EvalKeptCopy(QStringView text)
{
    QString& place = EvalKeptPlace(text);
    if (place != text)
        place = text.toString();
    return place;
}

// A scratch text kept: one of its last kept copies when the text is one of them again, without a
// look in the table; else the copy the table keeps.
QString EvalKeep(EvalScratchText& field)
{
    const QStringView text(field.text);
    for (const QString& recent : field.kept)
        if (recent.size() == text.size() && recent == text)
            return recent;
    QString& place = field.kept[field.next++ % EvalScratchText::kRecent];
    place = EvalKeptCopy(text);
    return place;
}

// A name of the row kept (EvalKept), remembered with the name it was given for: the same firm,
// instrument and currency come again firing after firing, and are kept again without a look in the
// table.
struct EvalKeptName {
    QString given;
    QString kept;
};
struct EvalKeptNames {
    EvalKeptName firm;
    EvalKeptName issue;
    EvalKeptName currency;
};

EvalKeptNames& EvalNames()
{
    thread_local EvalKeptNames names;
    return names;
}

const QString& EvalKeepName(EvalKeptName& name, const QString& text)
{
    if (name.given != text) {
        name.kept = EvalKept(text);
        name.given = text;
    }
    return name.kept;
}

// A cell showing the text as given: a kept copy, or a text already shared (the words of the language).
CAlertLine EvalCell(int width, std::uint32_t format, COLORREF back, const QString& text, COLORREF textColor = 0)
{
    CAlertLine line;
    line.m_nWidth = width;
    line.m_nFormat = format;
    line.m_crBack = back;
    line.m_crText = textColor;
    line.m_strText = text;
    return line;
}

// A decimal's text, written into a buffer of the firing's own.
struct EvalDecimalText {
    char text[BcdTextCapacity(MakeBcdFormat(kMaxBcdTextDigits, kMaxBcdTextDigits, true))] = {};
};

// The value in its format; empty for no format.
EvalDecimalText EvalDecimal(const std::uint8_t* value, std::int32_t format)
{
    EvalDecimalText decimal;
    if (format != 0)
        BcdToTextA(decimal.text, value, static_cast<BcdFormat>(format));
    return decimal;
}

void EvalAppendDecimal(std::u16string& out, const std::uint8_t* value, std::int32_t format)
{
    EvalPut(out, EvalDecimal(value, format).text);
}

// The user's locale's group separator, asked of the locale again only when the default locale changed.
const QString& EvalGroupSeparator()
{
    thread_local QLocale locale;
    thread_local QString separator = locale.groupSeparator();
    if (const QLocale now; now != locale) {
        locale = now;
        separator = now.groupSeparator();
    }
    return separator;
}

// The integer digits in groups as the user's locale writes numbers; decimals kept as they are. A
// number of three digits or fewer has no group: it stays as it is, without asking the locale.
void EvalAppendGrouped(std::u16string& out, const EvalDecimalText& decimal)
{
    const char* const text = decimal.text;
    const std::size_t size = std::strlen(text);
    const char* const point = static_cast<const char*>(std::memchr(text, '.', size));
    const std::size_t end = point ? static_cast<std::size_t>(point - text) : size;
    const std::size_t start = text[0] == '-' ? 1 : 0;
    if (end - start <= 3) {
        EvalPut(out, text);
        return;
    }
    const QString& separator = EvalGroupSeparator();
    const auto separatorSize = static_cast<std::size_t>(separator.size());
    const auto* separatorText = reinterpret_cast<const char16_t*>(separator.constData());
    // Written in place: the text grows once.
    const std::size_t at0 = out.size();
    out.resize(at0 + size + (end - start) / 3 * separatorSize);
    char16_t* put = out.data() + at0;
    for (std::size_t at = 0; at < size; ++at) {
        if (at > start && at < end && (end - at) % 3 == 0)
            put = std::copy_n(separatorText, separatorSize, put);
        *put++ = char16_t(static_cast<unsigned char>(text[at]));
    }
    out.resize(static_cast<std::size_t>(put - out.data()));
}

// |a - b| as text in a's format; empty when there is no format or no difference to write.
EvalDecimalText EvalDifference(const std::uint8_t* a, const std::uint8_t* b, std::int32_t format)
{
    if (format == 0)
        return {};
    const BcdFormat f = static_cast<BcdFormat>(format);
    const bool below = CompareBcd(a, f, b, f) < 0;
    const std::uint8_t* larger = below ? b : a;
    const std::uint8_t* smaller = below ? a : b;
    std::uint8_t difference[32] = {};
    // Unsigned values: the larger less the smaller fits their own format, where the subtraction takes
    // its quickest path. Same text as in a wider format.
    if (!IsBcdSigned(f) && SubtractBcd(difference, f, larger, f, smaller, f) == kResultOk)
        return EvalDecimal(difference, format);
    // Two digits more than the values' own hold any difference of two of them; a format only that wide
    // keeps the subtraction and the text on the decimals' quick paths, where the widest one takes the
    // slow multi-word arithmetic on every firing. The text is the same in either.
    const unsigned digits = std::min(static_cast<unsigned>(BcdDigits(f)) + 2, static_cast<unsigned>(kMaxBcdTextDigits));
    const BcdFormat wide = MakeBcdFormat(digits, static_cast<unsigned>(BcdDecimals(f)), true);
    if (SubtractBcd(difference, wide, larger, f, smaller, f) != kResultOk)
        return {};
    return EvalDecimal(difference, static_cast<std::int32_t>(wide));
}

// A level's value read as a decimal in the price's format; false when empty or not a number.
bool EvalLevelValue(const QString& text, std::int32_t format, std::uint8_t* value)
{
    if (text.trimmed().isEmpty() || format == 0)
        return false;
    return BcdFromTextW(value, static_cast<BcdFormat>(format), reinterpret_cast<const char16_t*>(text.trimmed().utf16())) ==
           kResultOk;
}

// Kind 5: the reference moved by the level, up (+1) or down (-1); false when there is no threshold.
bool EvalGainLossThreshold(const CAlertLevel& level, int direction, std::int32_t format, std::uint8_t* threshold)
{
    std::uint8_t reference[32] = {};
    if (level.m_strValue.trimmed().isEmpty() || !EvalLevelValue(level.m_strRefValue, format, reference))
        return false;
    const BcdFormat f = static_cast<BcdFormat>(format);
    if (level.m_bPercent) {
        bool ok = false;
        const double percent = level.m_strValue.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return false;
        std::uint8_t factor[32] = {};
        if (BcdFromDouble(factor, f, 1.0 + direction * percent / 100.0) != kResultOk)
            return false;
        return MultiplyBcd(threshold, f, reference, f, factor, f) == kResultOk;
    }
    std::uint8_t amount[32] = {};
    if (!EvalLevelValue(level.m_strValue, format, amount))
        return false;
    return (direction > 0 ? AddBcd(threshold, f, reference, f, amount, f)
                          : SubtractBcd(threshold, f, reference, f, amount, f)) == kResultOk;
}

struct EvalSide {
    std::uint32_t event;
    const CAlertPriceState* state;
};

// Whether one side of the instrument fires the rule; on firing the rule record holds the firing.
bool EvalPriceSide(CAlertRecord& rule, const CAlertIssueItem& issue, const EvalSide& side)
{
    const CAlertPriceState& state = *side.state;
    if (!rule.m_bEnabled || !(rule.m_nPriceTypes & side.event) || (state.change != 'U' && state.change != 'D'))
        return false;
    const bool up = state.change == 'U';
    const std::int32_t format = state.priceFormat;
    const BcdFormat f = static_cast<BcdFormat>(format);
    if (format == 0)
        return false;
    std::uint8_t level[32] = {};
    switch (rule.m_nType) {
    case kAlertPriceChange:
        rule.m_nBitmap = up ? IDB_ALERT_PRICECHANGE_RISE : IDB_ALERT_PRICECHANGE_DROP;
        rule.m_nMask = up ? IDB_ALERT_PRICECHANGE_RISE_MASK : IDB_ALERT_PRICECHANGE_DROP_MASK;
        break;
    case kAlertTargetPrice:
    case kAlertPriceGainLoss: {
        const bool target = rule.m_nType == kAlertTargetPrice;
        const CAlertLevel& side = up ? rule.m_Rise : rule.m_Drop;
        const bool armed = target ? EvalLevelValue(side.m_strValue, format, level)
                                  : EvalGainLossThreshold(side, up ? 1 : -1, format, level);
        // Up: at or above the level; down: at or below it.
        if (!armed || CompareBcd(state.price, f, level, f) * (up ? 1 : -1) < 0)
            return false;
        if (target) {
            rule.m_nBitmap = up ? IDB_ALERT_TARGETPRICE_RISE : IDB_ALERT_TARGETPRICE_DROP;
            rule.m_nMask = up ? IDB_ALERT_TARGETPRICE_RISE_MASK : IDB_ALERT_TARGETPRICE_DROP_MASK;
        } else {
            rule.m_nBitmap = up ? IDB_ALERT_PRICE_GAINS : IDB_ALERT_PRICE_LOSSES;
            rule.m_nMask = up ? IDB_ALERT_PRICE_GAINS_MASK : IDB_ALERT_PRICE_LOSSES_MASK;
        }
        break;
    }
    default:
        return false;
    }
    rule.m_bRising = up ? 1 : 0;
    EvalKeptNames& names = EvalNames();
    rule.m_strCaption = EvalKeepName(names.issue, issue.name);
    rule.m_crCaption = 0;
    rule.m_moment = state.changed;
    rule.m_nObjectId = issue.id;
    rule.m_nEvent = side.event;

    EvalScratch& scratch = EvalScratchTexts();
    const QString priceTypes = DescribePriceTypes(rule, side.event);
    std::u16string& text = EvalRestart(scratch.alert);
    EvalPut(text, priceTypes);
    text += u' ';
    EvalPut(text, issue.name);
    text += u' ';
    if (IsBcdZero(state.price, f)) {
        EvalPut(text, EvalWord(kStrEvalWithdrawn));
    } else if (rule.m_nType != kAlertPriceGainLoss) {
        EvalPut(text, EvalWord(up ? kStrEvalRose : kStrEvalDecreased));
    } else {
        EvalPut(text, EvalWord(up ? kStrEvalGained : kStrEvalLost));
        text += u' ';
        EvalPut(text, DescribeLevel(up ? rule.m_Rise : rule.m_Drop));
    }
    const QString alert = EvalKeep(scratch.alert);
    EvalAppendDecimal(EvalRestart(scratch.price), state.price, format);
    const QString price = EvalKeep(scratch.price);
    EvalAppendGrouped(EvalRestart(scratch.quantity), EvalDecimal(state.size, state.sizeFormat));
    const QString quantity = EvalKeep(scratch.quantity);
    EvalAppendTime(EvalRestart(scratch.time), state.changed);

    const QString currency = EvalKeepName(names.currency, issue.price_currency);
    rule.m_Lines = CAlertLines::Moved({
        EvalCell(10, kAlertCellCentred, kAlertHeadingColor, EvalKeep(scratch.time)),
        EvalCell(0, kAlertCellLeft, kAlertValueColor, alert),
        EvalCell(40, kAlertCellCentred, kAlertHeadingColor, EvalKept(priceTypes)),
        EvalCell(20, kAlertCellCentred, kAlertHeadingColor, EvalWord(kStrEvalPriceColumn)),
        EvalCell(0, kAlertCellCentred, kAlertHeadingColor, EvalWord(kStrEvalQuantity)),
        EvalCell(40, kAlertCellCentred, kAlertValueColor, price, kAlertPriceTextColor),
        EvalCell(20, kAlertCellCentred, kAlertValueColor, currency),
        EvalCell(0, kAlertCellCentred, kAlertValueColor, quantity),
    });
    rule.m_strAlert = alert;
    rule.m_strPrice = price;
    rule.m_strCurrency = currency;
    rule.m_strQuantity = quantity;
    rule.m_strFirm.clear();
    return true;
}

bool EvalIsPriceKind(std::int32_t kind)
{
    return kind == kAlertPriceChange || kind == kAlertTargetPrice || kind == kAlertPriceGainLoss;
}

struct EvalQuoteEventLook {
    std::uint32_t event;
    std::uint32_t bitmap;
    std::uint32_t mask;
    UINT verb;
};
constexpr EvalQuoteEventLook kEvalQuoteEvents[] = {
    {kAlertAddQuote, IDB_ALERT_FIRM_ADDQ, IDB_ALERT_FIRM_ADDQ_MASK, kStrEvalAdded},
    {kAlertRisePrice, IDB_ALERT_PRICECHANGE_RISE, IDB_ALERT_PRICECHANGE_RISE_MASK, kStrEvalRaised},
    {kAlertDecreasePrice, IDB_ALERT_PRICECHANGE_DROP, IDB_ALERT_PRICECHANGE_DROP_MASK, kStrEvalDropped},
    {kAlertWithdrawQuote, IDB_ALERT_FIRM_WITHDRAWQ, IDB_ALERT_FIRM_WITHDRAWQ_MASK, kStrEvalWithdrew},
    {kAlertIncreaseVolume, IDB_ALERT_FIRM_VOLUME_INCR, IDB_ALERT_FIRM_VOLUME_INCR_MASK, kStrEvalIncreased},
    {kAlertDecreaseVolume, IDB_ALERT_FIRM_VOLUME_DECR, IDB_ALERT_FIRM_VOLUME_DECR_MASK, kStrEvalDecreased},
};

// The event a changed quote shows: its price moved, else its quantity against a non-zero one before.
std::uint32_t EvalQuoteChangeEvent(const CAlertQuoteItem& quote, const CAlertQuoteItem& previous)
{
    if (quote.price.change == 'U')
        return kAlertRisePrice;
    if (quote.price.change == 'D')
        return kAlertDecreasePrice;
    const BcdFormat f = static_cast<BcdFormat>(quote.price.sizeFormat);
    if (f == 0 || previous.price.sizeFormat != quote.price.sizeFormat || IsBcdZero(previous.price.size, f))
        return 0;
    const int order = CompareBcd(quote.price.size, f, previous.price.size, f);
    return order > 0 ? std::uint32_t(kAlertIncreaseVolume) : order < 0 ? std::uint32_t(kAlertDecreaseVolume) : 0u;
}

// Whether a selection's hash in the entry lets a row of that hash through.
bool EvalMayMatch(bool named, std::uint32_t entryHash, std::uint32_t rowHash)
{
    return !named || entryHash == rowHash;
}

}  // namespace

std::uint32_t CAlertRuleIndex::NameHash(const QString& name)
{
    return static_cast<std::uint32_t>(qHash(name));
}

void CAlertRuleIndex::Build(const std::vector<CAlertRecord>& rules)
{
    price.clear();
    news.clear();
    quote.clear();
    quoteByIssue.clear();
    quoteOnGroups.clear();
    // The rules are mostly those of the last build: their names keep the upper-cased forms made then.
    std::vector<NewsNeedle> previous = std::move(newsNeedles);
    newsNeedles.clear();
    const auto addNeedle = [&](const QString& name, bool asWord) {
        if (name.isEmpty())
            return;
        const std::size_t at = newsNeedles.size();
        if (at < previous.size() && previous[at].name.typed == name && previous[at].asWord == asWord)
            newsNeedles.push_back(std::move(previous[at]));
        else
            newsNeedles.push_back(NewsNeedle{AlertNeedle(name), asWord});
    };
    const auto addSelection = [&](const CItemGroup& selection, bool asWord) {
        if (selection.kind == 0)
            addNeedle(selection.name, asWord);
        else if (selection.kind == 1)
            for (auto member = selection.members.rbegin(); member != selection.members.rend(); ++member)
                addNeedle(*member, asWord);
    };
    for (std::size_t at = 0; at < rules.size(); ++at) {
        const CAlertRecord& rule = rules[at];
        // A selection of kind 2 matches nothing: its rule never fires on a row.
        if (!rule.m_bEnabled || (rule.m_nType != kAlertNews && rule.m_Issue.kind != 0 && rule.m_Issue.kind != 1))
            continue;
        Entry entry;
        entry.rule = static_cast<std::uint32_t>(at);
        entry.activity = rule.m_nActivity;
        entry.issueNamed = rule.m_Issue.kind == 0;
        entry.issue = entry.issueNamed ? NameHash(rule.m_Issue.name) : 0;
        entry.firmNamed = rule.m_Firm.kind == 0;
        entry.firm = entry.firmNamed ? NameHash(rule.m_Firm.name) : 0;
        if (EvalIsPriceKind(rule.m_nType)) {
            price.push_back(entry);
        } else if (rule.m_nType == kAlertNews) {
            entry.needles = static_cast<std::uint32_t>(newsNeedles.size());
            addSelection(rule.m_Issue, true);
            addSelection(rule.m_Firm, false);
            for (auto word = rule.m_Words.rbegin(); word != rule.m_Words.rend(); ++word)
                addNeedle(*word, false);
            entry.needlesEnd = static_cast<std::uint32_t>(newsNeedles.size());
            news.push_back(entry);
        }
        else if (rule.m_nType == kAlertFirmActivity && (rule.m_Firm.kind == 0 || rule.m_Firm.kind == 1)) {
            const auto position = static_cast<std::uint32_t>(quote.size());
            if (entry.issueNamed)
                quoteByIssue.emplace_back(entry.issue, position);
            else
                quoteOnGroups.push_back(position);
            quote.push_back(entry);
        }
    }
    std::sort(quoteByIssue.begin(), quoteByIssue.end());
}

void EvaluatePriceRules(std::vector<CAlertRecord>& rules, const CAlertIssueItem& issue, std::uint32_t hvnMask,
                        std::vector<CAlertRecord>& fired)
{
    EvaluatePriceRules(rules, CAlertRuleIndex(rules), issue, hvnMask, fired);
}

void EvaluatePriceRules(std::vector<CAlertRecord>& rules, const CAlertRuleIndex& index, const CAlertIssueItem& issue,
                        std::uint32_t hvnMask, std::vector<CAlertRecord>& fired)
{
    const EvalSide sides[] = {{kAlertBestBid, &issue.bid}, {kAlertBestAsk, &issue.ask}, {kAlertLastTrade, &issue.trade}};
    const std::uint32_t issueHash = CAlertRuleIndex::NameHash(issue.name);
    for (auto entry = index.price.rbegin(); entry != index.price.rend(); ++entry) {
        if (!EvalMayMatch(entry->issueNamed, entry->issue, issueHash) || entry->rule >= rules.size())
            continue;
        const auto rule = rules.begin() + entry->rule;
        if (!rule->m_bEnabled || !EvalIsPriceKind(rule->m_nType) || !rule->m_Issue.Matches(issue.name))
            continue;
        for (const EvalSide& side : sides) {
            if (!EvalPriceSide(*rule, issue, side))
                continue;
            if (rule->m_nType != kAlertPriceChange)
                rule->m_bEnabled = 0;  // fires once
            CAlertRecord& alert = fired.emplace_back(*rule);
            alert.m_bHVN = (issue.type & hvnMask) != 0 ? 1 : 0;
        }
    }
}

void EvaluateNewsRules(std::vector<CAlertRecord>& rules, const CAlertNewsItem& news, std::vector<CAlertRecord>& fired)
{
    EvaluateNewsRules(rules, CAlertRuleIndex(rules), news, fired);
}

void EvaluateNewsRules(std::vector<CAlertRecord>& rules, const CAlertRuleIndex& index, const CAlertNewsItem& news,
                       std::vector<CAlertRecord>& fired)
{
    if (index.news.empty())
        return;
    const AlertSearchTexts texts(news.subject, news.body);
    for (auto entry = index.news.rbegin(); entry != index.news.rend(); ++entry) {
        if (entry->rule >= rules.size())
            continue;
        const auto rule = rules.begin() + entry->rule;
        if (!rule->m_bEnabled || rule->m_nType != kAlertNews)
            continue;
        const std::vector<QString>& tapes = rule->m_NewsTapes.members;
        if (!tapes.empty() && std::find(tapes.begin(), tapes.end(), news.source_id) == tapes.end())
            continue;
        const auto first = index.newsNeedles.begin() + entry->needles;
        const auto last = index.newsNeedles.begin() + entry->needlesEnd;
        const auto match = std::find_if(first, last, [&](const CAlertRuleIndex::NewsNeedle& needle) {
            return needle.asWord ? texts.FoundAsWord(needle.name) : texts.FoundAsText(needle.name);
        });
        if (match == last)
            continue;
        rule->m_strCaption = match->name.typed;
        CAlertRecord& alert = fired.emplace_back(*rule);
        alert.m_nBitmap = news.urgent ? IDB_ALERT_NEWS_1 : IDB_ALERT_NEWS_0;
        alert.m_nMask = IDB_ALERT_NEWS_MASK;
        alert.m_moment = news.moment;
        alert.m_nObjectId = news.id;
        alert.m_strAlert = news.subject;
        EvalScratch& scratch = EvalScratchTexts();
        EvalAppendTime(EvalRestart(scratch.time), news.moment);
        alert.m_Lines = {
            EvalCell(15, kAlertCellCentred, kAlertHeadingColor, EvalKeep(scratch.time)),
            EvalCell(0, kAlertCellLeft, kAlertHeadingColor, EvalKept(news.source_id)),
            EvalCell(0, kAlertCellLeft, kAlertValueColor, EvalKept(news.subject)),
        };
    }
}

void EvaluateQuoteRules(const std::vector<CAlertRecord>& rules, int eventCode, const CAlertQuoteItem& quote,
                        const CAlertQuoteItem& previous, const AlertIssueLookup& findIssue, std::uint32_t hvnMask,
                        std::vector<CAlertRecord>& fired)
{
    EvaluateQuoteRules(rules, CAlertRuleIndex(rules), eventCode, quote, previous, findIssue, hvnMask, fired);
}

void EvaluateQuoteRules(const std::vector<CAlertRecord>& rules, const CAlertRuleIndex& index, int eventCode,
                        const CAlertQuoteItem& quote, const CAlertQuoteItem& previous,
                        const AlertIssueLookup& findIssue, std::uint32_t hvnMask, std::vector<CAlertRecord>& fired)
{
    std::uint32_t events = 0;
    std::uint32_t event = 0;
    if (eventCode == kAlertQuoteNew) {
        events = event = kAlertAddQuote;
    } else if (eventCode == kAlertQuoteRemoved) {
        events = event = kAlertWithdrawQuote;
    } else if (eventCode == kAlertQuoteChanged) {
        events = kAlertRisePrice | kAlertDecreasePrice | kAlertIncreaseVolume | kAlertDecreaseVolume;
        event = EvalQuoteChangeEvent(quote, previous);
    }
    if (event == 0)
        return;
    const EvalQuoteEventLook* look = nullptr;
    for (const EvalQuoteEventLook& candidate : kEvalQuoteEvents)
        if (candidate.event == event)
            look = &candidate;

    bool described = false;
    // The parts every rule's alert shares, made once.
    struct {
        std::int32_t objectId = 0;
        std::uint32_t hvn = 0;
        QString issue;
        QString alert;
        QString firm;
        QString caption;
        QString price;
        QString currency;
        QString quantity;
        CAlertLines lines;
    } firing;
    const std::uint32_t issueHash = CAlertRuleIndex::NameHash(quote.issue_name);
    const std::uint32_t firmHash = CAlertRuleIndex::NameHash(quote.firm_name);
    // The rules on this instrument by name and those on instrument groups, merged from the last to the
    // first.
    const auto named = std::equal_range(index.quoteByIssue.begin(), index.quoteByIssue.end(),
                                        std::pair<std::uint32_t, std::uint32_t>(issueHash, 0),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    auto namedAt = named.second;
    auto groupAt = index.quoteOnGroups.end();
    while (namedAt != named.first || groupAt != index.quoteOnGroups.begin()) {
        std::uint32_t position = 0;
        if (groupAt == index.quoteOnGroups.begin() ||
            (namedAt != named.first && std::prev(namedAt)->second > *std::prev(groupAt)))
            position = (--namedAt)->second;
        else
            position = *--groupAt;
        if (position >= index.quote.size())
            continue;
        const CAlertRuleIndex::Entry* entry = &index.quote[position];
        if (!(entry->activity & events) || !EvalMayMatch(entry->issueNamed, entry->issue, issueHash) ||
            !EvalMayMatch(entry->firmNamed, entry->firm, firmHash) || entry->rule >= rules.size())
            continue;
        const auto rule = rules.begin() + entry->rule;
        // The event is not tested against the rule's bits: a rule sharing any bit with the set fires it.
        if (!rule->m_bEnabled || rule->m_nType != kAlertFirmActivity || !(rule->m_nActivity & events) ||
            !rule->m_Issue.Matches(quote.issue_name) || !rule->m_Firm.Matches(quote.firm_name))
            continue;
        if (!described) {
            described = true;
            const EvalWords& words = EvalWordsNow();
            EvalScratch& scratch = EvalScratchTexts();
            EvalKeptNames& names = EvalNames();
            const bool priceMoved = event == kAlertRisePrice || event == kAlertDecreasePrice;
            const bool sizeMoved = event == kAlertIncreaseVolume || event == kAlertDecreaseVolume;
            std::u16string& text = EvalRestart(scratch.alert);
            EvalPut(text, quote.firm_name);
            text += u' ';
            EvalPut(text, EvalWord(look->verb));
            text += u' ';
            EvalPut(text, quote.issue_name);
            if (!quote.ask)
                text += kEvalBidMark;
            if (priceMoved || sizeMoved) {
                text += u' ';
                EvalPut(text, EvalWord(priceMoved ? kStrEvalPrice : kStrEvalQuantity));
            }
            AlertIssueFacts issue;
            if (findIssue && findIssue(quote.issue_name, issue)) {
                firing.objectId = issue.id;
                firing.hvn = (issue.type & hvnMask) != 0 ? 1 : 0;
                firing.currency = EvalKeepName(names.currency, issue.priceCurrency);
            }
            const CAlertPriceState& now = quote.price;
            std::u16string& price = EvalRestart(scratch.price);
            EvalAppendDecimal(price, now.price, now.priceFormat);
            if (priceMoved) {
                EvalPut(price, event == kAlertRisePrice ? " (+" : " (-");
                EvalPut(price, EvalDifference(now.price, previous.price.price, now.priceFormat).text);
                price += u')';
            }
            price += u' ';
            std::u16string& quantity = EvalRestart(scratch.quantity);
            EvalAppendGrouped(quantity, EvalDecimal(now.size, now.sizeFormat));
            if (sizeMoved) {
                EvalPut(quantity, event == kAlertIncreaseVolume ? " (+" : " (-");
                EvalAppendGrouped(quantity, EvalDifference(now.size, previous.price.size, now.sizeFormat));
                quantity += u')';
            }
            std::u16string& caption = EvalRestart(scratch.caption);
            EvalPut(caption, quote.firm_name);
            caption += u' ';
            EvalPut(caption, quote.issue_name);
            EvalAppendTime(EvalRestart(scratch.time), now.changed);
            firing.alert = EvalKeep(scratch.alert);
            // The row's own names would stay in the log with every alert: the kept copies are shared.
            firing.firm = EvalKeepName(names.firm, quote.firm_name);
            firing.issue = EvalKeepName(names.issue, quote.issue_name);
            firing.caption = EvalKeep(scratch.caption);
            firing.price = EvalKeep(scratch.price);
            firing.quantity = EvalKeep(scratch.quantity);
            firing.lines = CAlertLines::Moved({
                EvalCell(15, kAlertCellCentred, kAlertHeadingColor, EvalKeep(scratch.time)),
                EvalCell(0, kAlertCellLeft, kAlertHeadingColor, firing.alert),
                EvalCell(45, kAlertCellCentred, kAlertHeadingColor, words.priceHeading[quote.ask ? 0 : 1]),
                EvalCell(10, kAlertCellCentred, kAlertHeadingColor, EvalWord(kStrEvalCurr)),
                EvalCell(0, kAlertCellCentred, kAlertHeadingColor, EvalWord(kStrEvalQuantity)),
                EvalCell(45, kAlertCellCentred, kAlertValueColor, firing.price, kAlertPriceTextColor),
                EvalCell(10, kAlertCellCentred, kAlertValueColor, firing.currency),
                EvalCell(0, kAlertCellCentred, kAlertValueColor, firing.quantity),
            });
        }
        CAlertRecord& alert = fired.emplace_back(*rule);
        alert.m_nActivity = event;
        alert.m_nEvent = quote.ask ? kAlertBestAsk : kAlertBestBid;
        alert.m_moment = quote.price.changed;
        alert.m_nBitmap = look->bitmap;
        alert.m_nMask = look->mask;
        if (event == kAlertRisePrice || event == kAlertDecreasePrice)
            alert.m_bRising = event == kAlertRisePrice ? 1 : 0;
        alert.m_Issue.name = firing.issue;
        alert.m_nObjectId = firing.objectId;
        alert.m_bHVN = firing.hvn;
        alert.m_strAlert = firing.alert;
        alert.m_strFirm = firing.firm;
        alert.m_strCaption = firing.caption;
        alert.m_strPrice = firing.price;
        alert.m_strCurrency = firing.currency;
        alert.m_strQuantity = firing.quantity;
        alert.m_Lines = firing.lines;
    }
}
