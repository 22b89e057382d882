#pragma once
// How the Assets page narrows what it shows: the user's filter (customers, accounts and instruments), the
// instrument list an asset view keeps, and the settlement pair whose accounts the asset list follows.
#include "assets/SPItem.h"

#include "toolkit/lists/FilterSection.h"

#include "tables/DataFilter.h"

#include <QString>

#include <cstdint>
#include <vector>

class CAssetBaseItem;

// The Assets page's filter: customers (one settlement pair or a "CustGroup" group), the depo and bank
// accounts the pairs must have, and instruments (one, or an "IssueGroup" group). Kept in a settings
// section without its use flag, which starts at 0 in every run. Instrument mode 2 is a group here, as the
// workstation has always stored it: the instrument section serves for its keys only, never for its match
// or its description. Not a row filter of a filtered table (Accept refuses everything): the pair list
// admits by it (CSPViewDO) and the asset view takes its instruments.
class CIssueCustomerFilter : public ItfDataFilter {
public:
    CIssueCustomerFilter() = default;
    CIssueCustomerFilter(const CIssueCustomerFilter&) = default;
    CIssueCustomerFilter& operator=(const CIssueCustomerFilter&) = default;

    bool Accept(const void*) override { return false; }
    // Both sections' keys, then "DepoAccount" and "BankAccount"; never "UseFilter".
    void SaveSettings(const char* section) override;
    // The same keys (accounts empty when absent), the groups' members resolved; the use flag stays.
    void LoadSettings(const char* section) override;
    // Both sections cleared; the accounts and the use flag stay.
    void Reset() override;
    // Editing goes through the panel's dialog.
    bool EditDialog() override { return true; }
    QString GetDescription() override { return QStringLiteral("XXXXXXXXXX"); }

    // The members of the named groups, read again from "IssueGroup" and "CustGroup" (none when the group is
    // gone). UI thread.
    void ResolveInstrumentGroup();
    void ResolveCustomerGroup();

    // Whether the pair's customer passes: mode 0 any, 1 the customer, 2 a member of the group.
    bool MatchCustomer(const QString& settlPair) const;

    // Modes: 0 all, 1 one instrument (m_strStr), 2 a group (m_strGroupStr, m_members).
    CInstrumentSection m_instrument{QStringLiteral("Instrument")};
    // Modes: 0 all, 1 one customer, 2 a group.
    CCustomerSection m_customer{QStringLiteral("Customer")};
    QString m_strDepoAccount;
    QString m_strBankAccount;
};

// The instrument names an asset view keeps; an empty list keeps every instrument.
class CIssFilter {
public:
    bool Accept(const QString& name) const;

    std::vector<QString> m_names;
};

class CAssetIssueFilter : public CIssFilter {};

// The settlement pair whose accounts the asset list shows, or every pair.
class CGridFilterBySP {
public:
    // Every pair.
    CGridFilterBySP() = default;
    explicit CGridFilterBySP(const CSPItem& pair) : m_buf(pair.m_buf), m_bAllPairs(0) {}

    // A security row is the pair's when it sits in the pair's depository account; any other row in the
    // bank account, or in the depository account when it is on a credit account. An empty account or
    // code of the pair admits nothing.
    bool Accept(const CAssetBaseItem& row) const;

    CSPBuffer m_buf;
    std::uint8_t m_bAllPairs = 1;
};
