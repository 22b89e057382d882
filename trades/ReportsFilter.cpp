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

// Where a repo action's code stands in CRepoSection::kCodes, as its initiator names it and as the other
// side does; 8 for an action without a code.
//
// A plain aggregate, every place written by the fill: g++ 12 at -O1 and above builds a constant array of
// structs with default member initialisers, value-initialised inside a constexpr lambda, as all zeros
// (place 0, "LM", for every action), where clang and -O0 keep the initialisers.
struct RepoPlaces {
    std::uint8_t initiator;
    std::uint8_t other;
};
constexpr std::uint8_t kNoRepoPlace = 8;
constexpr std::array<RepoPlaces, 256> kRepoPlaces = [] {
    std::array<RepoPlaces, 256> places{};
    places.fill({kNoRepoPlace, kNoRepoPlace});
    places['1'] = {3, 2};
    places['2'] = {2, 3};
    places['3'] = {7, 6};
    places['5'] = {1, 0};
    places['6'] = {0, 1};
    places['7'] = {5, 4};
    return places;
}();

// A kind letter's flag as a bit of KindBits: B Q C A I are bits 1 to 5; any other letter is bit 0,
// never set.
constexpr std::array<std::uint8_t, 256> kKindBit = [] {
    std::array<std::uint8_t, 256> bits{};
    bits['B'] = 1;
    bits['Q'] = 2;
    bits['C'] = 3;
    bits['A'] = 4;
    bits['I'] = 5;
    return bits;
}();

// CRepoSection::MatchReport without a branch: 1 passes.
[[gnu::always_inline]] inline unsigned RepoLegPasses(const CRepoSection& repo, const CReportItem& report)
{
    const RepoPlaces places = kRepoPlaces[static_cast<unsigned char>(report.repo_action)];
    const std::size_t place = report.ownership == 1 ? places.initiator : places.other;
    const unsigned known = place < CRepoSection::kCodes.size();
    return known & unsigned{repo.m_nFlags[place % CRepoSection::kCodes.size()] == 1};
}

unsigned KindBits(const CTypeSection& s)
{
    return unsigned{s.m_nB == 1} << 1 | unsigned{s.m_nQ == 1} << 2 | unsigned{s.m_nC == 1} << 3 |
           unsigned{s.m_nA == 1} << 4 | unsigned{s.m_nI == 1} << 5;
}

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

bool CRepoSection::MatchReport(const CReportItem& report) const { return RepoLegPasses(*this, report) != 0; }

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

void CReportsFilter::GroupBits::Fill(const FilterMembers& members)
{
    m_bits.fill(0);
    for (const QString& name : members) {
        const std::size_t slot = Slot(name);
        m_bits[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
    m_prepared = true;
}


[[gnu::always_inline]] inline bool CReportsFilter::AcceptSideAndKind(const CReportItem& report) const
{
    // Worked out without a branch on the report's letters, which follow no pattern from one report to
    // the next: every field is read and the answers are combined bit by bit. The firm's own letter is
    // the initiator's (ownership 1 or 3) or the confirmer's (2); a report it is no party to, or a letter
    // neither P nor S, passes.
    const int ownership = report.ownership;
    const char initiatorAction = report.init.action;
    const char confirmerAction = report.conf.action;
    const char action = ownership == 2 ? confirmerAction : initiatorAction;
    const unsigned kind = kKindBit[static_cast<unsigned char>(report.type)];
    const unsigned purchase = action == 'P';
    const unsigned sale = action == 'S';
    const unsigned party = static_cast<unsigned>(ownership - 1) < 3u;
    const unsigned plain = (party ^ 1u) | ((purchase | sale) ^ 1u) | (purchase & (KindBits(m_purchase) >> kind)) |
                           (sale & (KindBits(m_sale) >> kind));
    const unsigned repo = report.repo_action != ' ';
    return (((repo & RepoLegPasses(m_repo, report)) | ((repo ^ 1u) & plain)) & 1u) != 0;
}

[[gnu::always_inline]] inline bool CReportsFilter::AcceptOwnFields(const CReportItem& report)
{
    m_tradeDays.Take(m_moment);
    m_settleDays.Take(m_settle);
    bool accepted = AcceptSideAndKind(report);
    if (m_tradeDays.Narrows())
        accepted &= m_tradeDays.Match(m_moment, report.trade_moment);
    if (m_settleDays.Narrows())
        accepted &= m_settleDays.Match(m_settle, report.delivery_date);
    return accepted;
}

bool CReportsFilter::AcceptReport(const CReportItem& report)
{
    // One branch on the report turns most reports away: what the report holds in itself and, for an
    // instrument group, the bit of its issue name, judged together. A report's letters and days follow
    // no pattern, and the name's text mostly comes from memory: a branch on each would be guessed wrong
    // often and undo the work begun on the next reports.
    bool accepted = AcceptOwnFields(report);
    if (m_instrument.m_nMode == 3) {
        m_groupBits.Prepare(m_instrument.m_members);
        accepted &= m_groupBits.MayHold(report.issue_name);
    }
    if (!accepted || !m_instrument.Match(report.issue_name))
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
