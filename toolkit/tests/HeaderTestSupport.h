/*
 * Supplies fixed-width column layouts and a two-level table whose shown rows depend on which
 * groups are collapsed. A row number counts shown rows only, so the table first turns it into a
 * group index and a child index. Selecting a row stores that pair, and the text calls read the
 * stored pair, so a row must be selected before its text is asked for. Expanding or collapsing
 * changes the row count and tells the listeners to start afresh.
 */
#pragma once
// What the header window and list variant tests share: column layouts of known widths and a table
// object of expandable groups.
#include "ListGridSupport.h"

#include "toolkit/lists/SizeInfoEx.h"

#include <utility>
#include <vector>

namespace header_test {

using namespace list_grid_test;

// Definitions of ten characters, 70 pixels each in the fixed measure: "Code", "Name", "Bid", "Ask".
inline std::vector<QString> Names(int count)
{
    static const QStringList kFirst{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Bid"),
                                    QStringLiteral("Ask")};
    std::vector<QString> names;
    // Past the four fixed names the index makes the name, so six columns end with "Col4" and
    // "Col5".
    for (int i = 0; i < count; ++i)
        names.push_back(i < kFirst.size() ? kFirst[i] : QStringLiteral("Col%1").arg(i));
    return names;
}

template <int Count>
class TestLayout : public CSizeInfoEx {
public:
    TestLayout()
    {
        const std::vector<QString> names = Names(Count);
        const std::vector<QString> samples(Count, QString(10, QLatin1Char('X')));
        // The ten-character samples set the widths, while the names serve only as captions.
        InitColumns(samples, std::vector<int>(Count, 1), std::vector<ColumnFormat>(Count, 0), names);
        ResetVisibleColumns();
    }
};
// Groups of rows: each group row followed by its children while it is expanded.
class GroupTable : public GridTable {
public:
    struct Group {
        QString name;
        std::vector<QString> children;
        bool collapsed = true;
    };
    std::vector<Group> groups;

    int GetCount() const override
    {
        TableLock lock(Lock());
        int count = 0;
        for (const Group& g : groups)
            count += 1 + (g.collapsed ? 0 : static_cast<int>(g.children.size()));
        return count;
    }
    // The group and child (-1 for the group row) at a shown row.
    std::pair<int, int> At(int row) const
    {
        for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
            if (row == 0)
                return {g, -1};
            // Takes off the group row, then the children shown below it. In the MakeGroups table,
            // row 2 becomes 1 after the collapsed first group, then 0 after the second group's own
            // row, giving {1, 0}, "Gamma".
            --row;
            const Group& group = groups[static_cast<std::size_t>(g)];
            const int shown = group.collapsed ? 0 : static_cast<int>(group.children.size());
            if (row < shown)
                return {g, row};
            row -= shown;
        }
        return {-1, -1};
    }
    bool SelectItem(int row) override
    {
        TableLock lock(Lock());
        // A row past the end stores {-1, -1}, after which the text calls give empty text.
        m_at = At(row);
        return m_at.first >= 0;
    }
    void GetDisplayText(int column, QString& text) const override
    {
        text.clear();
        if (m_at.first < 0)
            return;
        const Group& g = groups[static_cast<std::size_t>(m_at.first)];
        // Group names show in column 0 and child names in column 1; the other cells stay empty.
        if (m_at.second < 0)
            text = column == 0 ? g.name : QString();
        else
            text = column == 1 ? g.children[static_cast<std::size_t>(m_at.second)] : QString();
    }
    void GetDisplayText(int column, QString& text, const CurRate*) const override { GetDisplayText(column, text); }
    bool GetExpanded(int row, bool& collapsed) const override
    {
        TableLock lock(Lock());
        const auto [g, child] = At(row);
        // Child rows have no expansion state, so the caller's flag is left as it was.
        if (g < 0 || child >= 0)
            return false;
        collapsed = groups[static_cast<std::size_t>(g)].collapsed;
        return true;
    }
    bool SetExpanded(int row, bool collapsed) override
    {
        TableLock lock(Lock());
        const auto [g, child] = At(row);
        if (g < 0 || child >= 0)
            return false;
        groups[static_cast<std::size_t>(g)].collapsed = collapsed;
        // The rows below shift when a group opens or closes, so listeners get a full reset.
        NotifyReset();
        return true;
    }
    void ExpandAll(bool collapsed) override
    {
        TableLock lock(Lock());
        for (Group& g : groups)
            g.collapsed = collapsed;
        NotifyReset();
    }
    int GetGroupRow(int) const override { return 0; }

private:
    std::pair<int, int> m_at{-1, -1};
};

inline std::unique_ptr<GroupTable> MakeGroups()
{
    // Starts with three shown rows: "Desk North" collapsed, "Desk South" and its child "Gamma".
    auto table = std::make_unique<WholeTable<GroupTable>>();
    table->groups = {{QStringLiteral("Desk North"), {QStringLiteral("Alpha"), QStringLiteral("Beta")}, true},
                     {QStringLiteral("Desk South"), {QStringLiteral("Gamma")}, false}};
    return table;
}

}  // namespace header_test
