// A named selection's match: one item by its name, a group by its members, anything else nothing;
// exact and case-sensitive.
#include "tables/ItemGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ItemGroup, MatchesItsItemOrOneOfItsMembersExactly)
{
    // Kind 0 makes a single selection, which compares the name, and kind 1 a group, which compares
    // the members. The other kinds used below match nothing.
    const auto group = [](const char* name, int kind, std::vector<QString> members = {}) {
        CItemGroup g;
        g.name = QString::fromLatin1(name);
        g.kind = kind;
        g.members = std::move(members);
        return g;
    };
    struct Case {
        const char* what;
        CItemGroup selection;
        const char* item;
        bool matches;
    };
    // Several rows also fill the field their kind must ignore: a single selection with a member, a
    // group asked for its own name. Kind 7 has both name and member equal to the item and still
    // fails. "ZBK1 " with its trailing blank shows that names are not trimmed before the
    // comparison.
    const Case cases[] = {
        {"single: its name", group("ZBK1", 0), "ZBK1", true},
        {"single: another name", group("ZBK1", 0), "ZBK2", false},
        {"single: case counts", group("ZBK1", 0), "zbk1", false},
        {"single: its name is not a member", group("ZBK1", 0, {QStringLiteral("ZBK2")}), "ZBK2", false},
        {"single with an empty name: an empty name", group("", 0), "", true},
        {"single with an empty name: any other", group("", 0), "ZBK1", false},
        {"group: a member", group("Banks", 1, {QStringLiteral("ZBK1"), QStringLiteral("ZBK2")}), "ZBK2", true},
        {"group: not a member", group("Banks", 1, {QStringLiteral("ZBK1")}), "ZBK3", false},
        {"group: its own name", group("Banks", 1, {QStringLiteral("ZBK1")}), "Banks", false},
        {"group: a member differing in case", group("Banks", 1, {QStringLiteral("ZBK1")}), "ZBK1 ", false},
        {"group without members", group("Banks", 1), "Banks", false},
        {"group without members: empty name", group("Banks", 1), "", false},
        {"none (kind 2)", group("No Instr", 2, {QStringLiteral("ZBK1")}), "ZBK1", false},
        {"none (kind 2): its name", group("No Instr", 2), "No Instr", false},
        {"unknown kind", group("ZBK1", 7, {QStringLiteral("ZBK1")}), "ZBK1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.selection.Matches(QString::fromLatin1(c.item)), c.matches) << c.what;

    // Starts from a group with a name, a kind and a member, so that Clear has to reset all three
    // before the result equals a new selection. The null QString passed afterwards compares equal
    // to an empty name.
    CItemGroup cleared = group("Banks", 1, {QStringLiteral("ZBK1")});
    cleared.Clear();
    EXPECT_EQ(cleared, CItemGroup());
    EXPECT_TRUE(cleared.Matches(QString())) << "a cleared selection is a single one with an empty name";
}

}  // namespace
