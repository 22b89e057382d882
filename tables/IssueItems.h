#pragma once
// The short instrument records over "Issue": name, type and deleted mark, and with properties.
// Records are ordered by name without case, then exactly, so that names differing only in case
// stay distinct.
#include "link/RowCursor.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <cstdint>

// The order of every instrument record.
bool IssueNameLess(const QString& a, const QString& b);
// Type bit 0x100 together with one of the auction tokens.
bool IsAuctionIssue(std::uint32_t type, const QString& properties);

class CIssuesTinyItem : public CFERecordItem {
public:
    CIssuesTinyItem() = default;
    explicit CIssuesTinyItem(QString issueName) : name(std::move(issueName)) {}
    explicit CIssuesTinyItem(RowCursor& row);

    friend bool operator<(const CIssuesTinyItem& a, const CIssuesTinyItem& b) { return IssueNameLess(a.name, b.name); }
    QString NameText() const { return name; }

    QString name;
    std::uint32_t type = 0;
    char deleted = ' ';
};

class CIssuesSmallItem : public CIssuesTinyItem {
public:
    CIssuesSmallItem() = default;
    using CIssuesTinyItem::CIssuesTinyItem;
    explicit CIssuesSmallItem(RowCursor& row);

    bool IsAuctionIssue() const { return ::IsAuctionIssue(type, properties); }
    const QString& GetName() const { return name; }

    QString properties;
};
