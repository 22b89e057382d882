#pragma once
// The alert engine: the trader's rules, the alerts in the box and the log of the run, the kind list
// and the sound names; every alert fired ends in CAlertsListImpl::FireAlert. The upper tab strip owns
// it (CAlertsList) and makes it the process-wide one (g_pAlertsList) once the box exists.
// Lock order: the stream registry's lock, then the rules, the fired list, the log, the engine lock.
#include "alerts/AlertBox.h"
#include "alerts/AlertEvaluation.h"
#include "alerts/AlertLogRefresh.h"
#include "alerts/AlertSound.h"
#include "alerts/AlertsDataEnv.h"
#include "alerts/MMRuleChecker.h"

#include "toolkit/localisation/LocalizedWnd.h"

#include "tables/AlertDataObject.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class AlertSchemeUse;
class CAlertLogDataObject;
class XHandle;
class CAlertsList;
class CDataDriver;

// The engine evaluates the rules on the rows of its live tables, on the stream threads with the
// registry's lock held (IAlertRuleSink); a row whose rules cannot be walked within the gate's wait is
// kept by its table and only its evaluation is skipped (logged).
class CAlertsListImpl : public IAlertRuleSink {
public:
    // Called when the user opens a fired alert: the entry-page kind, the datum given with the handler and
    // the alert's records; non-zero when handled.
    using ActionHandler = int (*)(int kind, void* datum, CDataDriver* records);

    // Opens the live tables on the registry and asks for the data server's scheme when the alerts have
    // none yet.
    CAlertsListImpl(CAlertsList& owner, StreamRegistry& registry);
    // Detaches the log views, closes the tables and lets the scheme go.
    ~CAlertsListImpl() override;
    CAlertsListImpl(const CAlertsListImpl&) = delete;
    CAlertsListImpl& operator=(const CAlertsListImpl&) = delete;

    // Loads the kind list, the firm groups, the rules and the sound names, and [Alerts] "Order"; the
    // fired and log lists start empty.
    void Create();
    // Writes the rules, the firm groups and [Alerts] "Order".
    void SaveSettings();
    // Files a fired alert (firing fields and lines filled by the caller) in the fired and log lists,
    // plays its sound and wakes the box. A record of no known kind is dropped.
    void FireAlert(const CAlertRecord& alert);
    // Marks the instrument in the market-maker rule (its instruments emptied first when asked): adds it
    // once, with the time and a tooltip row, and the red lamp; fires nothing. No rule: nothing.
    void MarkMMRuleIssue(const QString& instrument, bool clearFirst);
    // Fires a copy of the market-maker rule for the instrument, now. No rule: nothing.
    void FireMMRuleAlert(const QString& instrument);
    // The waits and clock of the market-maker checker; before Create, which starts it.
    void SetMMRuleTiming(std::unique_ptr<CMMRuleTiming> timing);
    // The checker thread's routine: a cycle every five minutes until the engine goes; a due cycle counts
    // the firm's two-sided market-making instruments and fires the market-maker rule, with the marks it
    // holds, when there are too few. It never holds the rules' gate while it waits for the table lock.
    void CheckMMRuleThread();
    // Tells every attached log view that its whole table changed. Takes the engine's registry lock, then
    // the log gate: a caller holding an alerts gate must hold that registry lock already. The views
    // live on the engine's registry. A firing leaves it to the user-interface thread's next turn
    // (CAlertLogRefresh), which tells the views once for all the alerts fired since.
    void NotifyLogViews();
    // A log view joins or leaves the set (CAlertLogDataObject).
    void AddLogView(CAlertLogDataObject* view);
    void RemoveLogView(CAlertLogDataObject* view);

    // The rule checks of the live tables.
    void CheckPriceRules(const CAlertIssueItem& issue) override;
    void CheckQuoteRules(int eventCode, const CAlertQuoteItem& quote, const CAlertQuoteItem& previous) override;
    void CheckNewsRules(const CAlertNewsItem& news) override;

    void SetHvnBit(int bit) { m_nHvnBit.store(bit); }
    int GetHvnBit() const { return m_nHvnBit.load(); }
    void SetEdition(const QString& edition) { m_edition = edition; }
    const QString& GetEdition() const { return m_edition; }
    // The market-making property, which the checker thread reads.
    void SetMMProperty(const QString& property)
    {
        const std::lock_guard engine(m_engineLock);
        m_mmProperty = property;
    }
    QString GetMMProperty() const
    {
        const std::lock_guard engine(m_engineLock);
        return m_mmProperty;
    }
    void SetActionHandler(ActionHandler handler, void* datum)
    {
        m_handler = handler;
        m_handlerDatum = datum;
    }
    bool HasActionHandler() const { return m_handler != nullptr; }
    // What opening an alert of that kind with these records does: the handler's answer, 0 without one or
    // for an alert without kind.
    int OpenAlert(int kind, CDataDriver* records);

    CAlertsDataEnv& Rules() { return m_alerts; }
    CAlertsFiledList& Fired() { return m_fired; }
    CAlertsFiledList& Log() { return m_log; }
    // Kind k's (name, description) at index k-1.
    const std::vector<std::pair<QString, QString>>& GetKinds() const { return m_kinds; }
    const std::set<QString>& GetSoundNames() const { return m_soundNames; }
    // A rule's sound offered by the Sound page from now on (user-interface thread).
    void AddSoundName(const QString& name) { m_soundNames.insert(name); }
    int GetBoxOrder() const { return m_nOrder; }
    void SetBoxOrder(int order) { m_nOrder = order; }

    CAlertsList& GetOwner() { return m_owner; }
    CAlertsListWnd& GetBox() { return m_box; }
    StreamRegistry& GetRegistry() { return m_registry; }
    CAlertIssueDataObject& Issues() { return *m_pIssues; }
    CAlertDataObject<CAlertFirmItem>& Firms() { return *m_pFirms; }
    CCurrencyBaseDataObject<CAlertAgencyItem>& NewsTapes() { return *m_pNewsTapes; }
    CAlertNewsDataObject& News() { return *m_pNews; }
    CAlertPriceDataObject& Prices() { return *m_pPrices; }
    CAlertQuoteDataObject& Quotes() { return *m_pQuotes; }
    // How many row evaluations were skipped because the rule list stayed locked.
    int GetSkippedEvaluations() const { return m_nSkipped.load(); }

private:
    // Files the alerts of one evaluation (each as FireAlert does, their records moved into the
    // lists) under the gates once, then plays their sounds and wakes the box.
    void FireAll(std::vector<CAlertRecord>& alerts);
    void LogSkippedEvaluation(const char* table, int rowId, const XHandle& error);
    // The index of the rules for a walk that holds the rules' gate. Whoever changes the rules holds the
    // gate, so the index stays right while only walks that took the gate themselves (fresh: the gate
    // was not held before) took it since it was built; otherwise it is built again.
    const CAlertRuleIndex& RuleIndex(bool fresh);
    // The checker thread, once; it runs until the engine goes.
    void StartMMRuleChecker();
    // One cycle of the checker; true when it was a checking cycle.
    bool CheckMMRuleCycle(int cycle, int lastCheck);

    CAlertsDataEnv m_alerts;
    CAlertRuleIndex m_ruleIndex;      // under the rules' gate
    std::uint64_t m_indexedAt = 0;    // the gate's taking in which a walk last found the index right
    bool m_bIndexed = false;
    CAlertsFiledList m_fired;
    CAlertsFiledList m_log;
    std::atomic<int> m_nHvnBit{4};  // read by the stream threads
    QString m_edition;
    QString m_mmProperty = QStringLiteral("BLUE");  // under the engine lock
    ActionHandler m_handler = nullptr;
    void* m_handlerDatum = nullptr;
    CAlertsList& m_owner;
    std::vector<std::pair<QString, QString>> m_kinds;
    std::set<QString> m_soundNames;
    int m_nOrder = 1;
    StreamRegistry& m_registry;
    std::unique_ptr<CAlertIssueDataObject> m_pIssues;
    std::unique_ptr<CAlertDataObject<CAlertFirmItem>> m_pFirms;
    std::unique_ptr<CCurrencyBaseDataObject<CAlertAgencyItem>> m_pNewsTapes;
    std::unique_ptr<CAlertNewsDataObject> m_pNews;
    std::unique_ptr<CAlertPriceDataObject> m_pPrices;
    std::unique_ptr<CAlertQuoteDataObject> m_pQuotes;
    std::set<CAlertLogDataObject*> m_logViews;  // under the engine lock
    mutable std::recursive_mutex m_engineLock;
    std::atomic<int> m_nSkipped{0};
    std::unique_ptr<AlertSchemeUse> m_scheme;
    CAlertsListWnd m_box{*this};
    CAlertLogRefresh m_logRefresh{*this};
    std::unique_ptr<CMMRuleTiming> m_pMMTiming = std::make_unique<CMMRuleWallTiming>();
    std::unique_ptr<CMMRuleChecker> m_pChecker;  // stopped first when the engine goes
};

// The alert system as the upper tab strip owns it.
class CAlertsList {
public:
    explicit CAlertsList(StreamRegistry& registry = TheStreamRegistry());
    virtual ~CAlertsList();

    // The box window inside the engine: child id, parent window (the strip) and rectangle.
    BOOL CreateBox(UINT id, Window* parent, const RECT& rect);
    // The alert manager over the engine's rules, owned by the window; its OK applies the edited rules
    // and the alert box order, Cancel changes nothing.
    void RunAlertManager(Window* owner);

    CAlertsListImpl& GetImpl() { return *m_pImpl; }

private:
    std::unique_ptr<CAlertsListImpl> m_pImpl;
};

// The one alert system of the process: the upper tab strip's, once its box exists; null before and after.
extern CAlertsList* g_pAlertsList;
