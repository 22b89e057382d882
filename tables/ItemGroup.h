#pragma once
// A named selection of instruments or firms: one item (kind 0), a group of member names (kind 1) or
// none (kind 2). The alert system keeps lists of them; the orders page filters by one.
// The global lists below are read by the filter sections, the group combos and the alert rules; the
// shell loads the first three at start-up and saves them at exit (toolkit/GroupSettings.h), the alert
// engine the firm groups.
#include <QString>

#include <algorithm>
#include <vector>

class CItemGroup {
public:
    // The name equals the selection's name (a single item) or one of its members (a group).
    bool Matches(const QString& item) const
    {
        if (kind == 0)
            return item == name;
        if (kind == 1)
            return std::find(members.begin(), members.end(), item) != members.end();
        return false;
    }
    void Clear()
    {
        name.clear();
        kind = 0;
        members.clear();
    }

    QString name;
    int kind = 0;
    std::vector<QString> members;

    friend bool operator==(const CItemGroup&, const CItemGroup&) = default;
};

// Makes storage the selection of one instrument (kind 0, no members) and returns it: how every
// single-instrument selection of the orders and trades pages is made.
CItemGroup& SetFilterIssue(CItemGroup& storage, const QString& issueName);

// The named groups of instruments ("IssueGroup"), firms ("FirmGroup"), customers ("CustGroup") and repo
// instruments ("RepoGroup"). UI thread.
extern std::vector<CItemGroup> g_IssueGroup;
extern std::vector<CItemGroup> g_FirmGroup;
extern std::vector<CItemGroup> g_CustGroup;
extern std::vector<CItemGroup> g_RepoGroup;

// "IssueGroup" holds a group of exactly this name.
bool IsIssueGroupName(const QString& name);
// The instrument is a member of the "IssueGroup" group of exactly this name; false without such a group.
bool IsIssueInGroup(const QString& issueName, const QString& groupName);
// The "IssueGroup" group of exactly this name, or null. The pointer lasts until the list changes.
const CItemGroup* FindIssueGroup(const QString& name);
