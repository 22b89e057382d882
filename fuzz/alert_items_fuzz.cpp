// The data server's rows and scheme carried through the alert records into the rule walks: the
// records read with any column types, then every kind of rule walked over them.
// Input: a byte choosing the table (Issue, Quote, News), the price column's type text up to a NUL,
// the size column's up to the next, the news body's up to the next, then a row message body
// (connection id, row id, values).
// Checks: reading never passes the body; the walks fire only rules of their own kinds, with texts
// and cells filled.
#include "alerts/AlertEvaluation.h"

#include "platform/comm/LarnixLog.h"
#include "tables/AlertDataObject.h"

#include "FuzzRow.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz_support::Check;

CItemGroup AlertItemsSelection(const QString& name)
{
    CItemGroup group;
    group.name = name;
    return group;
}

// A rule of every kind on the instrument (and firm) of the record, armed on every bit.
std::vector<CAlertRecord> AlertItemsRules(const QString& instrument, const QString& firm)
{
    std::vector<CAlertRecord> rules;
    for (const std::int32_t kind : {1, 2, 3, 5, 6}) {
        CAlertRecord rule;
        rule.m_nType = kind;
        rule.m_bEnabled = 1;
        rule.m_Issue = AlertItemsSelection(instrument);
        rule.m_Firm = AlertItemsSelection(firm);
        rule.m_NewsTapes.kind = 2;
        rule.m_nPriceTypes = 7;
        rule.m_nActivity = 63;
        rule.m_Rise.m_strValue = QStringLiteral("1");
        rule.m_Rise.m_strRefValue = QStringLiteral("100");
        rule.m_Rise.m_bPercent = kind == 5;
        rule.m_Drop.m_strValue = QStringLiteral("250");
        rule.m_Drop.m_strRefValue = QStringLiteral("100");
        rule.m_Words = {instrument.left(2)};
        rules.push_back(rule);
    }
    return rules;
}

void AlertItemsCheckFired(const std::vector<CAlertRecord>& fired, std::initializer_list<std::int32_t> kinds)
{
    for (const CAlertRecord& alert : fired) {
        Check(std::find(kinds.begin(), kinds.end(), alert.m_nType) != kinds.end(), "a rule of another kind fired");
        Check(!alert.m_Lines.empty(), "an alert without cells");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        larnix::SetLogFile("/dev/null");
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const int table = data[0] % 3;
    std::size_t at = 1;
    const std::string priceType = fuzz_support::Field(data, size, at);
    const std::string sizeType = fuzz_support::Field(data, size, at);
    const std::string bodyType = fuzz_support::Field(data, size, at);
    SetAlertColumnTypeLookup([&](const char*, const char* column) -> std::string {
        const std::string name(column);
        if (name == "trade_price" || name == "price")
            return priceType;
        if (name == "trade_size" || name == "qty")
            return sizeType;
        if (name == "body")
            return bodyType;
        return "cc80";
    });

    fuzz_support::ReadInsertRow(data, size, at, [&](RowCursor& row) {
        std::vector<CAlertRecord> fired;
        if (table == 0) {
            const CAlertIssueItem issue(row);
            std::vector<CAlertRecord> rules = AlertItemsRules(issue.name, QString());
            EvaluatePriceRules(rules, issue, 4, fired);
            AlertItemsCheckFired(fired, {1, 2, 5});
        } else if (table == 1) {
            const CAlertQuoteItem quote(row);
            const std::vector<CAlertRecord> rules = AlertItemsRules(quote.issue_name, quote.firm_name);
            CAlertQuoteItem before = quote;
            CopyAlertPriceState(before.price, CAlertPriceState());
            for (const int code : {kAlertQuoteNew, kAlertQuoteChanged, kAlertQuoteRemoved})
                EvaluateQuoteRules(rules, code, quote, code == kAlertQuoteChanged ? before : CAlertQuoteItem(), {}, 4,
                                   fired);
            EvaluateQuoteRules(rules, kAlertQuoteChanged, before, quote, {}, 4, fired);
            AlertItemsCheckFired(fired, {6});
        } else {
            const CAlertNewsItem news(row);
            std::vector<CAlertRecord> rules = AlertItemsRules(news.subject.left(3), news.source_id);
            EvaluateNewsRules(rules, news, fired);
            AlertItemsCheckFired(fired, {3});
        }
    });
    SetAlertColumnTypeLookup(nullptr);
    return 0;
}
