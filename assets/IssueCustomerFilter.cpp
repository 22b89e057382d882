/*
 * Decides which customers, instruments and asset rows pass, and keeps the user's filter in a
 * profile section. Groups are stored by name; loading turns the names into member lists, and
 * matching looks only at those lists. They are copies of the global groups, so a group edited
 * later has to be resolved again before the change counts.
 */
#include "assets/IssueCustomerFilter.h"

#include "toolkit/ProfileWriter.h"

#include "tables/Asset.h"
#include "tables/ItemGroup.h"

#include <algorithm>

namespace {

// The members of the last group of the list with the name; none when no group has it.
std::vector<QString> IssueCustomerGroupMembers(const std::vector<CItemGroup>& groups, const QString& name)
{
    std::vector<QString> members;
    for (const CItemGroup& group : groups)
        if (group.name == name)
            members = group.members;
    return members;
}

// Both texts of the pair must be set and equal the row's.
bool IssueCustomerSameAccount(const QString& pairCode, const QString& pairAccount, const QString& rowCode,
                              const QString& rowAccount)
{
    // Without the tests for empty texts, a pair lacking an account would match rows that lack one
    // too.
    return !pairCode.isEmpty() && !pairAccount.isEmpty() && pairCode == rowCode && pairAccount == rowAccount;
}

}  // namespace

void CIssueCustomerFilter::SaveSettings(const char* section)
{
    const QString name = QString::fromLatin1(section);
    m_instrument.Save(name);
    m_customer.Save(name);
    GetProfileWriter().WriteProfileString(name, QStringLiteral("DepoAccount"), m_strDepoAccount);
    GetProfileWriter().WriteProfileString(name, QStringLiteral("BankAccount"), m_strBankAccount);
}

void CIssueCustomerFilter::LoadSettings(const char* section)
{
    // The section name goes to both filter sections and to the account keys, so saving and loading
    // must use the same one.
    const QString name = QString::fromLatin1(section);
    m_instrument.Load(name);
    m_customer.Load(name);
    m_strDepoAccount = ReadProfileString(name, QStringLiteral("DepoAccount"));
    m_strBankAccount = ReadProfileString(name, QStringLiteral("BankAccount"));
    // A stored group stands for its members: without them it would keep nothing.
    ResolveInstrumentGroup();
    ResolveCustomerGroup();
}

void CIssueCustomerFilter::Reset()
{
    m_instrument.Clear();
    m_customer.Clear();
}

void CIssueCustomerFilter::ResolveInstrumentGroup()
{
    m_instrument.m_members = IssueCustomerGroupMembers(g_IssueGroup, m_instrument.m_strGroupStr);
}

void CIssueCustomerFilter::ResolveCustomerGroup()
{
    m_customer.m_members = IssueCustomerGroupMembers(g_CustGroup, m_customer.m_strGroupStr);
}

bool CIssueCustomerFilter::MatchCustomer(const QString& settlPair) const
{
    // A group without members, or one that no longer exists, admits nobody in mode 2; it does not
    // fall back to admitting all.
    switch (m_customer.m_nMode) {
    case 0:
        return true;
    case 1:
        return settlPair == m_customer.m_strStr;
    case 2:
        return std::find(m_customer.m_members.begin(), m_customer.m_members.end(), settlPair) !=
               m_customer.m_members.end();
    default:
        // A mode no dialog writes narrows nothing, as the customer section's own match.
        return true;
    }
}

bool CIssFilter::Accept(const QString& name) const
{
    // Here an empty list means no restriction, unlike an empty customer group in MatchCustomer.
    return m_names.empty() || std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

bool CGridFilterBySP::Accept(const CAssetBaseItem& row) const
{
    if (m_bAllPairs)
        return true;
    // The firm is tested first, because the account comparison below looks at the code and the
    // number alone.
    if (row.GetFieldText(4) != m_buf.firm_name)
        return false;
    const QString code = row.GetFieldText(0);
    const QString account = row.GetFieldText(1);
    // Picks which account of the pair counts. With depository D1/100 and bank B1/200, a row of
    // type 'I' passes on D1/100 and fails on B1/200; another row passes on B1/200, unless it is on
    // a credit account, which needs D1/100.
    if (row.active_type == 'I' || IsCreditAccount(row))
        return IssueCustomerSameAccount(m_buf.depo_code, m_buf.depo_num, code, account);
    return IssueCustomerSameAccount(m_buf.bank_code, m_buf.bank_num, code, account);
}
