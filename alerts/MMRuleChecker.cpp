/*
 * Warns the trader when the login's firm quotes too few market-making instruments on both sides. A
 * thread owned by the checker wakes once per cycle, reads the rule's period, and on a due cycle
 * counts the instruments with both an ask and a bid; a low count fires the rule with its stored
 * marks. The rule itself is the shared state: marking an instrument writes to it under the alerts
 * gate, while an immediate alert works on a copy. The timing object supplies all waits and clock
 * readings and must be in place before the thread starts.
 */
#include "alerts/MMRuleChecker.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/AlertsList.h"

#include "toolkit/localisation/Localization.h"

#include "tables/AlertDataObject.h"
#include "tables/TokenLists.h"

#include "link/Link.h"
#include "link/DSDataSource.h"
#include "link/XHandle.h"

#include <algorithm>
#include <map>

namespace {

enum : UINT {
    kStrMMRuleCaption = 165,   // "MM req. aren't fulfiled"
    kStrMMRuleAlert = 166,     // IDS_MMREQANTFULF
    kStrMMRuleForIssue = 167,  // IDS_FORISS
};

QString MMRuleWord(UINT id)
{
    QString text;
    LoadLocalizedString(id, text);
    return text;
}

CAlertLine MMRuleCell(int width, COLORREF back, const QString& text)
{
    CAlertLine cell;
    cell.m_nWidth = width;
    cell.m_nFormat = kAlertCellCentred;
    cell.m_crBack = back;
    cell.m_strText = text;
    return cell;
}

// The red lamp and the caption every market-maker alert shows.
void SetMMRuleLook(CAlertRecord& rule)
{
    rule.m_nObjectId = 1;
    rule.m_nBitmap = IDB_REDLAMP;
    rule.m_nMask = IDB_REDLAMP;
    rule.m_strCaption = MMRuleWord(kStrMMRuleCaption);
}

// One tooltip row for the instrument: the time, then the alert's text and the instrument.
void AddMMRuleRow(CAlertRecord& rule, const QString& instrument)
{
    rule.m_strAlert = MMRuleWord(kStrMMRuleAlert);
    // Both parts are padded to two digits, so 9:05 shows as "09:05".
    rule.m_Lines.push_back(
        MMRuleCell(15, kAlertHeadingColor, QString::asprintf("%02u:%02u", unsigned(rule.m_moment.hour),
                                                             unsigned(rule.m_moment.minute))));
    rule.m_Lines.push_back(MMRuleCell(0, kAlertValueColor,
                                      rule.m_strAlert + u' ' + MMRuleWord(kStrMMRuleForIssue) + u' ' + instrument));
}

}  // namespace

// Searches from the back, so a later matching rule wins over an earlier one. The result points
// into the vector: use it only while the gate is held and before the vector changes.
CAlertRecord* FindMMRule(std::vector<CAlertRecord>& rules)
{
    for (auto it = rules.rbegin(); it != rules.rend(); ++it)
        if (it->m_bEnabled && it->m_nType == kAlertMarketMakerRule && it->m_nPriceTypes != 0)
            return &*it;
    return nullptr;
}

// The comparison is strict: with lastCheck 4, period 1 refuses cycles 5 to 7 and accepts cycle 8,
// since 8 > 4 + 3 - 1 but 7 is not above 7.
bool MMRuleCheckDue(std::int32_t period, int cycle, int lastCheck)
{
    switch (period) {
    case 0:
        return true;
    case 1:
        return cycle > lastCheck + 3;
    case 2:
        return cycle > lastCheck + 12;
    default:
        return false;
    }
}

int CountTwoSidedInstruments(CAlertPriceDataObject& prices, CAlertQuoteDataObject& quotes, const QString& property,
                             const QString& firm)
{
    // Per instrument: asks, bids.
    std::map<QString, std::pair<int, int>> counted;
    TableLock lock(prices.Lock());
    // Seeding the map with the matching instruments first lets the quote loop drop everything else
    // by a failed lookup. A repeated name keeps its single entry.
    for (const CAlertIssueItem& issue : prices.Rows())
        if (IsTokenInList(issue.properties, property))
            counted.try_emplace(issue.name, 0, 0);
    if (counted.empty())
        return 0;
    for (const CAlertQuoteItem& quote : quotes.Rows()) {
        if (quote.firm_name != firm)
            continue;
        const auto found = counted.find(quote.issue_name);
        if (found == counted.end())
            continue;
        if (quote.ask)
            ++found->second.first;
        else
            ++found->second.second;
    }
    int twoSided = 0;
    for (const auto& [name, sides] : counted)
        if (sides.first != 0 && sides.second != 0)
            ++twoSided;
    return twoSided;
}

bool CMMRuleWallTiming::Sleep(std::chrono::milliseconds time)
{
    std::unique_lock lock(m_mutex);
    // wait_for returns the predicate's value, hence the negation: a full wait gives true. The
    // predicate is also tested before blocking, so a wait begun after Interrupt ends at once.
    return !m_wake.wait_for(lock, time, [this] { return m_bInterrupted; });
}

void CMMRuleWallTiming::Interrupt()
{
    {
        // The flag changes under the mutex so that a waiter cannot test it, miss the notification
        // and then sleep its full time.
        const std::lock_guard lock(m_mutex);
        m_bInterrupted = true;
    }
    m_wake.notify_all();
}

Moment CMMRuleWallTiming::Now()
{
    Moment now{};
    GetCurrentMoment(now);
    now.hundredths = 0;
    return now;
}

// The thread starts here and sleeps on the engine's own timing object, so `timing` must be that
// same object or the destructor's Interrupt would not reach it.
CMMRuleChecker::CMMRuleChecker(CAlertsListImpl& engine, CMMRuleTiming& timing)
    : m_timing(timing), m_thread([&engine] { engine.CheckMMRuleThread(); })
{
}

CMMRuleChecker::~CMMRuleChecker()
{
    // Interrupt comes before join, which could otherwise last a whole cycle. A check already
    // running is finished first.
    m_timing.Interrupt();
    m_thread.join();
}

void CAlertsListImpl::CheckMMRuleThread()
{
    CMMRuleTiming& timing = *m_pMMTiming;
    int lastCheck = 0;
    for (int cycle = 0; timing.Sleep(CMMRuleChecker::kCycle); ++cycle) {
        // Exceptions are caught inside the loop because one leaving the thread function would end
        // the program.
        try {
            if (CheckMMRuleCycle(cycle, lastCheck))
                lastCheck = cycle;
        } catch (const XHandle& error) {
            // A gate that stayed locked, or a table that failed: this cycle counts as checked.
            LogStreamError("market-maker rule not checked: %s\n", error.Text());
            lastCheck = cycle;
        } catch (const std::exception& error) {
            LogStreamError("market-maker rule not checked: %s\n", error.what());
            lastCheck = cycle;
        }
    }
}

// True means the cycle counts as a check, even if nothing fired; false leaves lastCheck alone.
bool CAlertsListImpl::CheckMMRuleCycle(int cycle, int lastCheck)
{
    std::int32_t period = 0;
    {
        CAlertsDataLock rules(m_alerts);
        const CAlertRecord* rule = FindMMRule(m_alerts.records);
        if (!rule)
            return false;
        period = rule->m_nAction2;
    }
    if (!MMRuleCheckDue(period, cycle, lastCheck))
        return false;
    m_pMMTiming->BeforeCount();
    const int twoSided = CountTwoSidedInstruments(*m_pPrices, *m_pQuotes, GetMMProperty(), GetLoginFirstName());
    if (twoSided >= kMMRuleQuotedInstruments)
        return true;
    // The table lock before the gate, as on the stream threads; the rule may have changed meanwhile.
    TableLock registry(m_pPrices->Lock());
    // The rule is looked up again because the first pointer lost its protection when the gate was
    // released.
    CAlertsDataLock rules(m_alerts);
    const CAlertRecord* rule = FindMMRule(m_alerts.records);
    if (rule && !rule->m_Issue.members.empty())
        FireAlert(*rule);
    return true;
}

// --- the engine's market-maker operations

void CAlertsListImpl::MarkMMRuleIssue(const QString& instrument, bool clearFirst)
{
    CAlertsDataLock rules(m_alerts);
    CAlertRecord* rule = FindMMRule(m_alerts.records);
    if (!rule)
        return;
    SetMMRuleLook(*rule);
    if (clearFirst) {
        rule->m_Issue = CItemGroup{};
        rule->m_Lines.clear();
        rule->m_strAlert.clear();
        rule->m_moment = Moment{};
    }
    auto& members = rule->m_Issue.members;
    // An instrument already marked keeps its first time and row.
    if (std::find(members.begin(), members.end(), instrument) != members.end())
        return;
    members.push_back(instrument);
    rule->m_Issue.kind = 1;
    rule->m_moment = m_pMMTiming->Now();
    AddMMRuleRow(*rule, instrument);
}

void CAlertsListImpl::FireMMRuleAlert(const QString& instrument)
{
    CAlertRecord alert;
    {
        CAlertsDataLock rules(m_alerts);
        const CAlertRecord* rule = FindMMRule(m_alerts.records);
        if (!rule)
            return;
        // Copying under the gate keeps the new row out of the stored rule and lets the gate go
        // before FireAlert.
        alert = *rule;
    }
    SetMMRuleLook(alert);
    alert.m_nType = kAlertMarketMakerRule;
    alert.m_moment = m_pMMTiming->Now();
    AddMMRuleRow(alert, instrument);
    // Filed with the table lock and the gates taken in the stream threads' order.
    FireAlert(alert);
}

void CAlertsListImpl::SetMMRuleTiming(std::unique_ptr<CMMRuleTiming> timing)
{
    // Once the checker runs, its thread holds a reference to the timing, so replacing it would
    // leave that reference dangling.
    if (!m_pChecker)
        m_pMMTiming = std::move(timing);
}

void CAlertsListImpl::StartMMRuleChecker()
{
    if (!m_pChecker)
        m_pChecker = std::make_unique<CMMRuleChecker>(*this, *m_pMMTiming);
}
