#include "alerts/AlertsList.h"

#include "alerts/AlertSettings.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/GroupSettings.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/Localization.h"

#include "tables/ItemGroup.h"

#include "platform/os/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinDefs.h"

#include <algorithm>

CAlertsList* g_pAlertsList = nullptr;

namespace {

// The "Name;Description" texts of kinds 1..6.
constexpr UINT kAlertKindStrings[] = {1121, 1134, 1169, 1191, 1202, 1203};

int AlertsBoxListRowHeight()
{
    Dc measure;
    measure.SelectObject(CFECurWnd::CListFont());
    return std::max(measure.GetTextExtent(QStringLiteral("X")).cy + 2, 1);
}

}  // namespace

void PlayAlertSound(const QString&) {}

CAlertsListWnd::CAlertsListWnd() : m_nRowHeight(AlertsBoxListRowHeight()) {}

BOOL CAlertsListWnd::CreateBox(UINT id, Window* parent, const RECT& rect)
{
    return Create(QString(), QStringLiteral("AlertList"), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  rect, parent, id);
}

int CAlertsListWnd::GetFullRowsHeight() const
{
    if (!GetSafeHwnd())
        return m_nRowHeight;
    const RECT client = GetClientRect();
    const int height = client.bottom - client.top;
    return height / m_nRowHeight * m_nRowHeight;
}

void CAlertsListWnd::ToggleBox()
{
    Window* parent = GetParent();
    if (!GetSafeHwnd() || !parent)
        return;
    RECT box;
    GetWindowRect(&box);
    parent->ScreenToClient(&box);
    const int height = GetFullRowsHeight() >= m_nRowHeight ? 1 : m_nRowHeight;
    MoveWindow(box.left, box.bottom - height, box.right - box.left, height);
    const RECT client = parent->GetClientRect();
    parent->PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
}

void CAlertsListImpl::Create()
{
    m_kinds.clear();
    for (const UINT id : kAlertKindStrings) {
        QString text;
        LoadLocalizedString(id, text);
        const int split = text.indexOf(QLatin1Char(';'));
        if (split < 0)
            m_kinds.emplace_back(text, QString());
        else
            m_kinds.emplace_back(text.left(split), text.mid(split + 1).section(QLatin1Char(';'), 0, 0));
    }
    LoadGroups(QStringLiteral("FirmGroup"), g_FirmGroup);
    {
        CAlertsDataLock rules(m_alerts);
        CAlertsDataLock fired(m_fired);
        CAlertsDataLock log(m_log);
        LoadAlerts(m_alerts.records);
        m_fired.records.clear();
        m_log.records.clear();
        m_soundNames.clear();
        m_soundNames.insert(QString());
        for (const CAlertRecord& rule : m_alerts.records)
            m_soundNames.insert(rule.m_strSound);
    }
    const std::string profile = GetProfileWriter().Path().toStdString();
    m_nOrder = profile.empty() ? 1 : GetPrivateProfileInt(std::string_view(kAlertsSection), std::string_view("Order"), 1, std::string_view(profile));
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
    // The kind comes from a rule that may have been read from an edited file.
    if (!IsAlertKind(alert.m_nType) || static_cast<std::size_t>(alert.m_nType) > m_kinds.size())
        return;
    {
        CAlertsDataLock fired(m_fired);
        CAlertsDataLock log(m_log);
        const std::lock_guard engine(m_engineLock);
        CAlertRecord filed = alert;
        filed.m_strTypeName = m_kinds[static_cast<std::size_t>(alert.m_nType) - 1].first;
        m_fired.records.push_back(filed);
        PlayAlertSound(filed.m_strSound);
        m_log.records.push_back(std::move(filed));
    }
    if (m_box.GetSafeHwnd())
        m_box.SetTimer(1, 500);
}

void CAlertsListImpl::MarkMMRuleIssue(const QString&, bool) {}

int CAlertsListImpl::OpenAlert(int kind, CDataDriver* records)
{
    if (!m_handler || kind == 0)
        return 0;
    return m_handler(kind, m_handlerDatum, records);
}

CAlertsList::CAlertsList() : m_pImpl(std::make_unique<CAlertsListImpl>(*this)) {}

CAlertsList::~CAlertsList()
{
    if (g_pAlertsList == this)
        g_pAlertsList = nullptr;
}

BOOL CAlertsList::CreateBox(UINT id, Window* parent, const RECT& rect)
{
    return m_pImpl->GetBox().CreateBox(id, parent, rect);
}

void CAlertsList::RunAlertManager(Window*) {}
