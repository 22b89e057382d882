#include "trades/ReportsFilter.h"

#include "trades/ReportsFilterDlg.h"

#include "toolkit/localisation/Localization.h"

#include "link/Link.h"
#include "platform/ui/WinDefs.h"
#include "tables/ReportItem.h"

#include <utility>

namespace {

constexpr UINT kReportsNoneString = 196;     // "None"
constexpr UINT kReportsMomentString = 565;   // "Trade Moment"
constexpr UINT kReportsSettleString = 371;   // "Settle"
constexpr UINT kReportsContraString = 434;   // "Contra"
constexpr UINT kReportsWksString = 533;      // "Wks"
constexpr UINT kReportsCustString = 218;     // "Cust"
constexpr UINT kReportsActString = 447;      // "Act"
constexpr UINT kReportsRepoString = 499;     // "Repo": the repo section's name and key prefix

QString ReportsNoneText() { return MakeLocalizedString(kReportsNoneString) + QLatin1Char(';'); }

}  // namespace

// --- one side's kinds

QString CActPSSect::Describe()
{
    if (AllFive(1))
        return {};
    if (AllFive(0))
        return ReportsNoneText();
    QString text;
    const std::pair<int, char> flags[] = {{m_nB, 'B'}, {m_nQ, 'Q'}, {m_nC, 'C'}, {m_nA, 'A'}, {m_nI, 'I'}};
    for (const auto& [flag, letter] : flags)
        if (flag)
            text += QLatin1Char('[') + m_strSide + QLatin1Char(letter) + QLatin1Char(']');
    return text + QLatin1Char(';');
}

// --- the repo legs

void CRepoSection::Save(const QString& section)
{
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        WriteFilterInt(section, m_strName + QLatin1String(kCodes[i]), m_nFlags[i]);
}

void CRepoSection::Load(const QString& section)
{
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        m_nFlags[i] = ReadFilterFlag(section, m_strName + QLatin1String(kCodes[i]));
}

bool CRepoSection::AllFlags(int value) const
{
    for (int flag : m_nFlags)
        if (flag != value)
            return false;
    return true;
}

QString CRepoSection::Describe()
{
    if (AllFlags(1))
        return {};
    if (AllFlags(0))
        return ReportsNoneText();
    QString text;
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (!m_nFlags[i])
            continue;
        text += QLatin1Char('[') + QLatin1String(kCodes[i]) + QLatin1String("];");
        if (i + 1 == kCodes.size())
            text += QLatin1Char(' ');
    }
    return text;
}

bool CRepoSection::Match(const QString& value)
{
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (value == QLatin1String(kCodes[i]))
            return m_nFlags[i] == 1;
    return false;
}

bool CRepoSection::MatchReport(const CReportItem& report) const
{
    // The index in kCodes of the code of a repo action: {action, the initiator's, the other side's}.
    static constexpr struct {
        char action;
        int initiator;
        int other;
    } kActions[] = {{'1', 3, 2}, {'2', 2, 3}, {'3', 7, 6}, {'5', 1, 0}, {'6', 0, 1}, {'7', 5, 4}};
    for (const auto& a : kActions)
        if (report.repo_action == a.action)
            return m_nFlags[static_cast<std::size_t>(report.ownership == 1 ? a.initiator : a.other)] == 1;
    return false;
}

// --- the filter

CReportsFilter::CReportsFilter() : m_repo(MakeLocalizedString(kReportsRepoString)) { Reset(); }

void CReportsFilter::Reset()
{
    m_groupBits.Forget();
    m_instrument.Clear();
    m_moment.Clear();
    m_settle.Clear();
    m_purchase.SetAll(1);
    m_sale.SetAll(1);
    m_contra.Clear();
    m_wks.Clear();
    m_customer.Clear();
    m_repo.SetAll(1);
}

bool CReportsFilter::Accept(const void* record)
{
    return record && AcceptReport(*static_cast<const CReportItem*>(record));
}

void CReportsFilter::GroupBits::Prepare(const FilterMembers& members)
{
    if (m_prepared)
        return;
    m_bits.fill(0);
    for (const QString& name : members) {
        const std::size_t slot = Slot(name);
        m_bits[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
    m_prepared = true;
}


bool CReportsFilter::AcceptSideAndKind(const CReportItem& report) const
{
    if (report.repo_action != ' ')
        return m_repo.MatchReport(report);
    switch (report.GetOwnAction()) {
    case 'P': return m_purchase.MatchLetter(report.type);
    case 'S': return m_sale.MatchLetter(report.type);
    default: return true;
    }
}

bool CReportsFilter::AcceptReport(const CReportItem& report)
{
    // The instrument first: most reports a narrowed filter turns away go at the first text read, and
    // before anything else is asked.
    if (m_instrument.m_nMode == 3) {
        m_groupBits.Prepare(m_instrument.m_members);
        if (!m_groupBits.MayHold(report.issue_name))
            return false;
    }
    m_tradeDays.Take(m_moment);
    m_settleDays.Take(m_settle);
    if (!m_instrument.Match(report.issue_name) ||
        (m_tradeDays.Narrows() && !m_tradeDays.Match(m_moment, report.trade_moment)) ||
        (m_settleDays.Narrows() && !m_settleDays.Match(m_settle, report.delivery_date)) ||
        !AcceptSideAndKind(report))
        return false;

    const QString& initiator = report.init.name;
    const QString& confirmer = report.conf.name;
    const QString firm = initiator.isEmpty() && confirmer.isEmpty() ? QString() : GetLoginFirstName();

    // The counterparty; nothing to ask of a report without names. The firm itself chosen as counterparty
    // keeps the reports between its own traders.
    if (!initiator.isEmpty() || !confirmer.isEmpty()) {
        if (m_contra.m_nMode == 1 && m_contra.m_strStr == firm) {
            if (initiator.isEmpty() || confirmer.isEmpty() || !m_contra.Match(initiator) ||
                !m_contra.Match(confirmer))
                return false;
        } else if (!(!initiator.isEmpty() && m_contra.Match(initiator)) &&
                   !(!confirmer.isEmpty() && m_contra.Match(confirmer))) {
            return false;
        }
    }

    // The workstation of the party that is not the firm.
    QString wks;
    if (!initiator.isEmpty() && initiator != firm)
        wks = report.init.wks;
    else if (!confirmer.isEmpty() && confirmer != firm)
        wks = report.conf.wks;
    if (!m_wks.Match(wks))
        return false;

    return m_customer.Match(report.init.pair) || m_customer.Match(report.conf.pair);
}

void CReportsFilter::SaveSettings(const char* section)
{
    ItfDataFilter::SaveSettings(section);
    const QString name = QString::fromLatin1(section);
    m_instrument.Save(name);
    m_moment.Save(name);
    m_settle.Save(name);
    m_purchase.Save(name);
    m_sale.Save(name);
    m_contra.Save(name);
    m_wks.Save(name);
    m_customer.Save(name);
    m_repo.Save(name);
}

void CReportsFilter::LoadSettings(const char* section)
{
    ItfDataFilter::LoadSettings(section);
    const QString name = QString::fromLatin1(section);
    m_instrument.Load(name);
    if (m_instrument.m_nMode == 3)
        m_instrument.ExpandGroup();
    m_groupBits.Forget();
    m_moment.Load(name);
    m_settle.Load(name);
    m_purchase.Load(name);
    m_sale.Load(name);
    m_contra.Load(name);
    m_wks.Load(name);
    m_customer.Load(name);
    if (m_customer.m_nMode == 2)
        m_customer.ExpandCustomerGroup();
    m_repo.Load(name);
}

bool CReportsFilter::EditDialog()
{
    CReportsFilterDlg dialog(this, m_pDialogRegistry ? *m_pDialogRegistry : TheStreamRegistry(), m_pDialogParent);
    return dialog.DoModal() == IDOK;
}

QString CReportsFilter::GetDescription()
{
    QString text = DescribeInstrument(m_instrument) + m_moment.DescribeWithLabel(MakeLocalizedString(kReportsMomentString)) +
                   m_settle.DescribeWithLabel(MakeLocalizedString(kReportsSettleString)) +
                   m_contra.DescribeWithLabel(MakeLocalizedString(kReportsContraString)) +
                   m_wks.DescribeWithLabel(MakeLocalizedString(kReportsWksString)) +
                   m_customer.DescribeWithLabel(MakeLocalizedString(kReportsCustString));
    if (!AllActFlags(1)) {
        text += MakeLocalizedString(kReportsActString) + QLatin1Char('=');
        text += AllActFlags(0) ? ReportsNoneText() : m_purchase.Describe() + m_sale.Describe();
    }
    return text + m_repo.DescribeWithLabel(QString());
}
