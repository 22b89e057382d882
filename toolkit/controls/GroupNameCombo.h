#pragma once
// The group list of a filter dialog: an empty entry, then the names of the groups of one group list
// ("IssueGroup", "CustGroup"), in the list's order; and the heart the favourites buttons beside such
// lists show.
#include "toolkit/controls/KeyCombo.h"

#include <QImage>

#include <vector>

class CItemGroup;

class CGroupNameCombo : public CKeyCombo {
public:
    // Keeps the entry shown when it is still there, else shows none.
    void Refill(const std::vector<CItemGroup>& groups);
};

// The picture of a favourites button (12 x 12).
QImage FavouritesHeartPicture();
