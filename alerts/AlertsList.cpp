#include "alerts/AlertsList.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/AlertLogDataObject.h"
#include "alerts/AlertLogFile.h"
#include "alerts/AlertManager.h"
#include "alerts/AlertScheme.h"
#include "alerts/AlertSettings.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/GroupSettings.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/Localization.h"

#include "tables/ItemGroup.h"
#include "tables/WholeTable.h"

#include "link/XHandle.h"

#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/Post.h"

#include <algorithm>

CAlertsList* g_pAlertsList = nullptr;

namespace {

// The "Name;Description" texts of kinds 1..6.
constexpr UINT kAlertKindStrings[] = {1121, 1134, 1169, 1191, 1202, 1203};

// The engine's live instruments, read in place: a firm-activity alert takes three fields of its
// instrument, and a copy of the whole row on every firing would cost more than the rest of its
// texts.
class CAlertLivePrices : public CAlertPriceDataObject {
public:
    using CAlertPriceDataObject::CAlertPriceDataObject;

    // The facts of the instrument of that name, as Find finds it; false when there is none.
    bool ReadFacts(const QString& name, AlertIssueFacts& facts) const
    {
        TableLock lock(Lock());
        const auto named = [&](const CAlertIssueItem& row) { return row.name == name; };
        auto at = m_rows.end();
        if (m_bSynchronized) {
            // A burst of firings names one instrument again and again: the row found last is tried
            // first, and taken when it is the first of that name.
            const std::size_t hint = m_hint.load(std::memory_order_relaxed);
            if (hint < m_rows.size() && named(*(m_rows.begin() + static_cast<std::ptrdiff_t>(hint))) &&
                (hint == 0 || !named(*(m_rows.begin() + static_cast<std::ptrdiff_t>(hint) - 1)))) {
                at = m_rows.begin() + static_cast<std::ptrdiff_t>(hint);
            } else {
                at = m_rows.lower_bound(name, [](const CAlertIssueItem& row, const QString& key) {
                    return QString::compare(row.name, key, Qt::CaseSensitive) < 0;
                });
                if (at != m_rows.end() && !named(*at))
                    at = m_rows.end();
                if (at != m_rows.end())
                    m_hint.store(static_cast<std::size_t>(at - m_rows.begin()), std::memory_order_relaxed);
            }
        } else {
            at = std::find_if(m_rows.begin(), m_rows.end(), named);
        }
        if (at == m_rows.end())
            return false;
        facts.id = at->id;
        facts.type = at->type;
        facts.priceCurrency = at->price_currency;
        return true;
    }

private:
    mutable std::atomic<std::size_t> m_hint{0};  // the position of the row ReadFacts found last
};

// The alerts one evaluation fires, in storage that serves evaluation after evaluation on its thread:
// a firing writes its alert where the last one was written, not into memory new to the walk. An
// evaluation inside another on the same thread (none is known) takes a list of its own.
class EvalFiredList {
public:
    EvalFiredList() : m_list(t_depth++ == 0 ? t_list : m_own) { m_list.clear(); }
    ~EvalFiredList()
    {
        m_list.clear();
        --t_depth;
    }
    EvalFiredList(const EvalFiredList&) = delete;
    EvalFiredList& operator=(const EvalFiredList&) = delete;
    std::vector<CAlertRecord>& operator*() { return m_list; }

private:
    static thread_local std::vector<CAlertRecord> t_list;
    static thread_local int t_depth;
    std::vector<CAlertRecord> m_own;
    std::vector<CAlertRecord>& m_list;
};
thread_local std::vector<CAlertRecord> EvalFiredList::t_list;
thread_local int EvalFiredList::t_depth = 0;

}  // namespace

CAlertsListImpl::CAlertsListImpl(CAlertsList& owner, StreamRegistry& registry)
    : m_owner(owner), m_registry(registry)
{
    m_scheme = std::make_unique<AlertSchemeUse>();
    m_pIssues = std::make_unique<WholeTable<CAlertIssueDataObject>>(registry);
    m_pFirms = std::make_unique<WholeTable<CAlertDataObject<CAlertFirmItem>>>(registry);
    m_pNewsTapes = std::make_unique<WholeTable<CCurrencyBaseDataObject<CAlertAgencyItem>>>(registry);
    m_pNews = std::make_unique<WholeTable<CAlertNewsDataObject>>(this, registry);
    m_pPrices = std::make_unique<WholeTable<CAlertLivePrices>>(this, registry);
    m_pQuotes = std::make_unique<WholeTable<CAlertQuoteDataObject>>(this, registry);
    m_pIssues->Open(1);
    m_pFirms->Open(1);
    m_pNews->Open(1);
    m_pPrices->Open(1);
    m_pQuotes->Open(1);
}

CAlertsListImpl::~CAlertsListImpl()
{
    // The checker reads the rules and the tables: it ends before either goes.
    m_pChecker.reset();
    const auto detachViews = [this] {
        const std::lock_guard engine(m_engineLock);
        for (CAlertLogDataObject* view : m_logViews)
            view->Detach();
        m_logViews.clear();
    };
    try {
        // The engine's end may come while a stream thread fires: the registry first, as there.
        TableLock registry(m_pIssues->Lock());
        CAlertsDataLock log(m_log);
        detachViews();
    } catch (const XHandle&) {
        // A log gate that stayed locked: the views go all the same, and nothing leaves the destructor.
        detachViews();
    }
    // The streams close before the rules they check are gone.
    m_pQuotes.reset();
    m_pPrices.reset();
    m_pNews.reset();
    m_pNewsTapes.reset();
    m_pFirms.reset();
    m_pIssues.reset();
}

void CAlertsListImpl::Create()
{
    m_scheme->Request();
    std::vector<std::pair<QString, QString>> kinds;
    for (const UINT id : kAlertKindStrings) {
        QString text;
        LoadLocalizedString(id, text);
        const int split = text.indexOf(QLatin1Char(';'));
        if (split < 0)
            kinds.emplace_back(text, QString());
        else
            kinds.emplace_back(text.left(split), text.mid(split + 1).section(QLatin1Char(';'), 0, 0));
    }
    LoadGroups(QStringLiteral("FirmGroup"), g_FirmGroup);
    {
        CAlertsDataLock rules(m_alerts);
        CAlertsDataLock fired(m_fired);
        CAlertsDataLock log(m_log);
        LoadAlerts(m_alerts.records);
        m_kinds = std::move(kinds);  // read by firings, under the log gate
        m_fired.records.clear();
        m_log.records.clear();
        m_soundNames.clear();
        m_soundNames.insert(QString());
        for (const CAlertRecord& rule : m_alerts.records)
            m_soundNames.insert(rule.m_strSound);
    }
    const std::string profile = GetProfileWriter().Path().toStdString();
    m_nOrder = profile.empty() ? 1 : GetPrivateProfileInt(std::string_view(kAlertsSection), std::string_view("Order"), 1, std::string_view(profile));
    StartMMRuleChecker();
}

void CAlertsListImpl::SaveSettings()
{
    CAlertsDataLock rules(m_alerts);
    ProfileWriteBatch batch;
    SaveAlerts(m_alerts.records);
    SaveGroups(QStringLiteral("FirmGroup"), g_FirmGroup);
    GetProfileWriter().WriteProfileInt(QString::fromLatin1(kAlertsSection), QStringLiteral("Order"), m_nOrder);
}

void CAlertsListImpl::FireAlert(const CAlertRecord& alert)
{
    std::vector<CAlertRecord> one{alert};
    FireAll(one);
}

void CAlertsListImpl::NotifyLogViews()
{
    // The views are told under the engine's registry lock, taken before any gate.
    TableLock registry(m_pIssues->Lock());
    CAlertsDataLock log(m_log);
    const std::lock_guard engine(m_engineLock);
    for (CAlertLogDataObject* view : m_logViews) {
        TableLock rows(view->Lock());
        if (view->IsSynchronized())
            view->NotifyReset();
    }
}

void CAlertsListImpl::AddLogView(CAlertLogDataObject* view)
{
    const std::lock_guard engine(m_engineLock);
    m_logViews.insert(view);
}

void CAlertsListImpl::RemoveLogView(CAlertLogDataObject* view)
{
    const std::lock_guard engine(m_engineLock);
    m_logViews.erase(view);
}

void CAlertsListImpl::FireAll(std::vector<CAlertRecord>& alerts)
{
    if (alerts.empty())
        return;
    std::vector<QString> sounds;  // of the alerts that have one: most have none, and the list stays unmade
    bool filed = false;
    bool viewed = false;  // a log view is attached
    {
        // The registry before any gate, as on the stream threads (held there already). One pass
        // files every alert of an evaluation. The box may hold the fired list while it lays it out:
        // the alerts then wait beside it for the box, and the firing does not wait.
        TableLock registry(m_pIssues->Lock());
        CAlertsDataLock log(m_log);
        const CAlertsTryLock fired(m_fired);
        const std::lock_guard engine(m_engineLock);
        for (CAlertRecord& alert : alerts) {
            // The kind comes from a rule that may have been read from an edited file; before the
            // kinds are loaded no kind is known.
            if (!IsAlertKind(alert.m_nType) || static_cast<std::size_t>(alert.m_nType) > m_kinds.size())
                continue;
            alert.m_strTypeName = m_kinds[static_cast<std::size_t>(alert.m_nType) - 1].first;
            if (!alert.m_strSound.isEmpty())
                sounds.push_back(alert.m_strSound);
            filed = true;
            // One record for the box and the log.
            CFiledAlert shared(MakeFiledAlert(std::move(alert)));
            m_fired.File(shared);
            m_log.records.push_back(std::move(shared));
        }
        if (!filed)
            return;
        viewed = !m_logViews.empty();
    }
    // Neither the player, the log views' refresh nor the box's wake needs a gate: they follow once
    // the gates are open. The views are told on the user-interface thread, once for a burst.
    for (const QString& sound : sounds)
        PlayAlertSound(sound);
    if (viewed)
        m_logRefresh.Request();
    m_box.Wake();
}

void CAlertsListImpl::LogSkippedEvaluation(const char* table, int rowId, const XHandle& error)
{
    ++m_nSkipped;
    LogStreamError("alert rules not checked for %s row %d: %s\n", table, rowId, error.Text());
}

const CAlertRuleIndex& CAlertsListImpl::RuleIndex(bool fresh)
{
    // A walk inside a caller's hold may follow a change in that hold, and a change may follow it.
    const std::uint64_t taking = m_alerts.Takings();
    if (!fresh || !m_bIndexed || taking != m_indexedAt + 1)
        m_ruleIndex.Build(m_alerts.records);
    m_bIndexed = fresh;
    m_indexedAt = taking;
    return m_ruleIndex;
}

void CAlertsListImpl::CheckPriceRules(const CAlertIssueItem& issue)
{
    try {
        const bool fresh = !m_alerts.IsLockedByMe();
        CAlertsDataLock rules(m_alerts);
        EvalFiredList fired;
        EvaluatePriceRules(m_alerts.records, RuleIndex(fresh), issue, static_cast<std::uint32_t>(m_nHvnBit.load()), *fired);
        FireAll(*fired);
    } catch (const XHandle& error) {
        LogSkippedEvaluation("Issue", issue.id, error);
    }
}

void CAlertsListImpl::CheckQuoteRules(int eventCode, const CAlertQuoteItem& quote, const CAlertQuoteItem& previous)
{
    const AlertIssueLookup findIssue = [this](const QString& name, AlertIssueFacts& facts) {
        // The engine made its price table a CAlertLivePrices.
        return m_pPrices && static_cast<const CAlertLivePrices&>(*m_pPrices).ReadFacts(name, facts);
    };
    try {
        const bool fresh = !m_alerts.IsLockedByMe();
        CAlertsDataLock rules(m_alerts);
        EvalFiredList fired;
        EvaluateQuoteRules(m_alerts.records, RuleIndex(fresh), eventCode, quote, previous, findIssue,
                           static_cast<std::uint32_t>(m_nHvnBit.load()), *fired);
        FireAll(*fired);
    } catch (const XHandle& error) {
        LogSkippedEvaluation("Quote", quote.id, error);
    }
}

void CAlertsListImpl::CheckNewsRules(const CAlertNewsItem& news)
{
    try {
        const bool fresh = !m_alerts.IsLockedByMe();
        CAlertsDataLock rules(m_alerts);
        EvalFiredList fired;
        EvaluateNewsRules(m_alerts.records, RuleIndex(fresh), news, *fired);
        FireAll(*fired);
    } catch (const XHandle& error) {
        LogSkippedEvaluation("News", news.id, error);
    }
}

int CAlertsListImpl::OpenAlert(int kind, CDataDriver* records)
{
    if (!m_handler || kind == 0)
        return 0;
    return m_handler(kind, m_handlerDatum, records);
}

CAlertsList::CAlertsList(StreamRegistry& registry) : m_pImpl(std::make_unique<CAlertsListImpl>(*this, registry)) {}

CAlertsList::~CAlertsList()
{
    if (g_pAlertsList == this)
        g_pAlertsList = nullptr;
    // The run's log, before the engine goes; writing never throws.
    WriteAlertLogFile(*m_pImpl, AlertLogFilePath(LarnixGetIniPath()));
}

BOOL CAlertsList::CreateBox(UINT id, Window* parent, const RECT& rect)
{
    return m_pImpl->GetBox().CreateBox(id, parent, rect);
}

void CAlertsList::RunAlertManager(Window* owner)
{
    // No gate is held while the manager runs: it copies the rules under the gate and puts them back
    // under it after OK.
    CAlertManager manager(m_pImpl.get(), owner);
    if (manager.DoModal() == IDOK)
        manager.ApplyTo(*m_pImpl);
}
