/*
 * Holds the four global group lists and answers name questions about instrument groups by a
 * linear, exact comparison, so the first group with a given name wins.
 */
#include "tables/ItemGroup.h"

std::vector<CItemGroup> g_IssueGroup;
std::vector<CItemGroup> g_FirmGroup;
std::vector<CItemGroup> g_CustGroup;
std::vector<CItemGroup> g_RepoGroup;

const CItemGroup* FindIssueGroup(const QString& name)
{
    for (const CItemGroup& group : g_IssueGroup)
        if (group.name == name)
            return &group;
    return nullptr;
}

CItemGroup& SetFilterIssue(CItemGroup& storage, const QString& issueName)
{
    storage.name = issueName;
    storage.kind = 0;
    // The old members must go too: operator== compares them even for kind 0, where Matches ignores
    // them.
    storage.members.clear();
    return storage;
}

bool IsIssueGroupName(const QString& name)
{
    return FindIssueGroup(name) != nullptr;
}

bool IsIssueInGroup(const QString& issueName, const QString& groupName)
{
    const CItemGroup* group = FindIssueGroup(groupName);
    return group && std::find(group->members.begin(), group->members.end(), issueName) != group->members.end();
}
