#include "tables/ItemGroup.h"

std::vector<CItemGroup> g_IssueGroup;
std::vector<CItemGroup> g_CustGroup;
std::vector<CItemGroup> g_RepoGroup;
