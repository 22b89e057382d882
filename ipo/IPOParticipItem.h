#pragma once
// The records behind the IPO participants' rights dialog: one firm's rights in one IPO instrument (a
// "RightSale" row), and a pending entry of the dialog's two lists of firms waiting to be processed.
#include "link/RowCursor.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <cstdint>

// The columns the rights views ask for, in the order the record reads them.
inline constexpr const char* kRightSaleTable = "RightSale";
inline constexpr const char* kRightSaleColumns = "issueID,issue_name,firmID,firm_name,r_sale,r_purchase";

// One firm's rights in one IPO instrument. Ordered by instrument, then firm, each compared code unit by
// code unit; two records of the same firm and instrument are equal.
class CIPOParticipItemSale : public CFERecordItem {
public:
    CIPOParticipItemSale() = default;
    // The lookup key of a firm's record in an instrument.
    CIPOParticipItemSale(QString issue, QString firm) : issue_name(std::move(issue)), firm_name(std::move(firm)) {}
    explicit CIPOParticipItemSale(RowCursor& row);

    friend bool operator<(const CIPOParticipItemSale& a, const CIPOParticipItemSale& b);
    QString NameText() const { return firm_name; }

    std::uint32_t issueID = 0;
    QString issue_name;
    std::uint32_t firmID = 0;
    QString firm_name;
    char r_sale = 0;      // 'Y': the firm may enter offers
    char r_purchase = 0;  // 'Y': the firm may enter bids
};

// The same record under the buy view's own item type.
class CIPOParticipItemNoPurchase : public CIPOParticipItemSale {
public:
    using CIPOParticipItemSale::CIPOParticipItemSale;
    CIPOParticipItemNoPurchase() = default;
};

// A firm waiting in one of the dialog's pending lists. Its id is the firm's record id in the Firm table;
// entries are ordered, and unique, by firm name.
class CIPOParticipHelpItem : public CFERecordItem {
public:
    CIPOParticipHelpItem() = default;
    explicit CIPOParticipHelpItem(int entryId) : CFERecordItem(entryId) {}
    // Never read from a stream: the pending lists are never opened.
    explicit CIPOParticipHelpItem(RowCursor& row) : CFERecordItem(row.GetRowId()) {}

    friend bool operator<(const CIPOParticipHelpItem& a, const CIPOParticipHelpItem& b)
    {
        return QString::compare(a.firm_name, b.firm_name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return firm_name; }

    std::int32_t firmID = 0;
    QString firm_name;
    std::int32_t issueID = 0;
    QString issue_name;
    char status = 0;  // 0 never processed; 'N' the last processing of the firm failed
    QString note;     // why it failed
};
