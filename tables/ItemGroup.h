#pragma once
// A named selection of instruments or firms: one item (kind 0), a group of member names (kind 1) or
// none (kind 2). The alert system keeps lists of them; the orders page filters by one.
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
};
