#pragma once
// The rules walked over one live row: price rules (kinds 1, 2 and 5) over a changed instrument, news
// rules (kind 3) over an arriving news item, firm-activity rules (kind 6) over a quote that was
// entered, changed or withdrawn. Each walk visits the rules from the last to the first, skips the
// disabled ones and appends every alert it fires, with its caption, pictures, moment, tooltip cells
// and log texts filled, to `fired` in firing order; the engine files them. The caller holds the
// rule list's gate.
#include "alerts/AlertRecord.h"
#include "alerts/AlertTextMatch.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CAlertIssueItem;
class CAlertNewsItem;
class CAlertQuoteItem;

// Tooltip cell formats and colours of fired alerts.
inline constexpr std::uint32_t kAlertCellCentred = 0x811;
inline constexpr std::uint32_t kAlertCellLeft = 0x810;
inline constexpr COLORREF kAlertHeadingColor = 0xD4C4B4;
inline constexpr COLORREF kAlertValueColor = 0xF4F4CC;
inline constexpr COLORREF kAlertPriceTextColor = 0x0000FF;

// Alert pictures: the bitmaps of the alerts' resources and the masks of the firm-activity ones.
inline constexpr UINT IDB_ALERT_FIRM_ADDQ_MASK = 6154;
inline constexpr UINT IDB_ALERT_FIRM_VOLUME_DECR_MASK = 6156;
inline constexpr UINT IDB_ALERT_FIRM_VOLUME_INCR_MASK = 6158;
inline constexpr UINT IDB_ALERT_FIRM_WITHDRAWQ_MASK = 6160;

// Firm-activity events (a rule's activity bits).
enum AlertFirmEvent : std::uint32_t {
    kAlertAddQuote = 1,
    kAlertRisePrice = 2,
    kAlertDecreasePrice = 4,
    kAlertWithdrawQuote = 8,
    kAlertIncreaseVolume = 16,
    kAlertDecreaseVolume = 32,
};

// What the walks filter on, a few bytes a rule in the rules' order, so that a walk over a thousand
// rules reads a small array instead of every rule record: per walk the armed rules of its kinds, each
// with its activity bits and the hash of its single instrument and firm. A pre-filter only: the walk
// tests every rule it keeps against the record itself, so the index must list every rule that can
// fire (a rule disarmed since it was built is skipped by that test). A news rule's entry also holds the
// names it looks for, upper-cased once, so an index is right only for the rules it was built from.
// Built under the rules' gate.
class CAlertRuleIndex {
public:
    struct Entry {
        std::uint32_t rule = 0;      // position in the rules
        std::uint32_t activity = 0;  // firm-activity bits
        std::uint32_t issue = 0;     // the hash of the single instrument, when issueNamed
        std::uint32_t firm = 0;      // the hash of the single firm, when firmNamed
        bool issueNamed = false;     // a single instrument: only a row of that hash can match
        bool firmNamed = false;
        std::uint32_t needles = 0;     // news: its names are newsNeedles[needles, needlesEnd)
        std::uint32_t needlesEnd = 0;
    };
    // A name a news rule looks for; a rule's names in the order it tries them: its instrument or
    // instrument members (last to first) as words, its firm or firm members, then its words (last to
    // first) as text. Empty names, which are never found, are left out.
    struct NewsNeedle {
        AlertNeedle name;
        bool asWord = false;
    };

    CAlertRuleIndex() = default;
    explicit CAlertRuleIndex(const std::vector<CAlertRecord>& rules) { Build(rules); }
    void Build(const std::vector<CAlertRecord>& rules);
    // The hash the entries keep of a name.
    static std::uint32_t NameHash(const QString& name);

    std::vector<Entry> price;  // kinds 1, 2 and 5
    std::vector<Entry> news;   // kind 3
    std::vector<NewsNeedle> newsNeedles;
    std::vector<Entry> quote;  // kind 6
    // The kind-6 entries by instrument, so that a quote's walk reads only those that can match it:
    // (the hash of the single instrument, position in quote) in that order, and the positions of the
    // entries on an instrument group, in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> quoteByIssue;
    std::vector<std::uint32_t> quoteOnGroups;
};

// Kinds 2 and 5 are disarmed in `rules` when they fire; the rule record keeps the texts of its last
// firing. hvnMask: the engine's HVN bit, tested against the instrument's type.
void EvaluatePriceRules(std::vector<CAlertRecord>& rules, const CAlertIssueItem& issue, std::uint32_t hvnMask,
                        std::vector<CAlertRecord>& fired);
// The same walk over the rules the index keeps (built from these rules).
void EvaluatePriceRules(std::vector<CAlertRecord>& rules, const CAlertRuleIndex& index, const CAlertIssueItem& issue,
                        std::uint32_t hvnMask, std::vector<CAlertRecord>& fired);

// A rule that fires keeps the matched name, member or word as its caption.
void EvaluateNewsRules(std::vector<CAlertRecord>& rules, const CAlertNewsItem& news, std::vector<CAlertRecord>& fired);
void EvaluateNewsRules(std::vector<CAlertRecord>& rules, const CAlertRuleIndex& index, const CAlertNewsItem& news,
                       std::vector<CAlertRecord>& fired);

// What a firm-activity alert takes from its instrument.
struct AlertIssueFacts {
    std::int32_t id = 0;
    std::uint32_t type = 0;
    QString priceCurrency;
};
// Looks an instrument up by name among the live instruments and reads its facts; false when there is none.
using AlertIssueLookup = std::function<bool(const QString& name, AlertIssueFacts& facts)>;

// eventCode: 1 entered, 54 changed (previous: the quote as it was, empty when it was not kept), 8 withdrawn.
void EvaluateQuoteRules(const std::vector<CAlertRecord>& rules, int eventCode, const CAlertQuoteItem& quote,
                        const CAlertQuoteItem& previous, const AlertIssueLookup& findIssue, std::uint32_t hvnMask,
                        std::vector<CAlertRecord>& fired);
void EvaluateQuoteRules(const std::vector<CAlertRecord>& rules, const CAlertRuleIndex& index, int eventCode,
                        const CAlertQuoteItem& quote, const CAlertQuoteItem& previous,
                        const AlertIssueLookup& findIssue, std::uint32_t hvnMask, std::vector<CAlertRecord>& fired);
