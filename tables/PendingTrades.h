#pragma once
// The Pending Trades list: the reports that wait for an action of the user's firm, repo legs due
// today first.
#include "tables/ReportDataSource.h"

class CGlassItem : public CReportItem {
public:
    CGlassItem() = default;
    CGlassItem(const CReportItem& report) : CReportItem(report) {}
    explicit CGlassItem(RowCursor& row) : CReportItem(row) {}

    // Higher priority first, then higher id: a repo second leg due by the exchange day 6, any
    // other repo 5, a plain report 4, a repo second leg due later 1.
    friend bool operator<(const CGlassItem& a, const CGlassItem& b);
    int Priority(const Moment& now) const;
    // Column 0: the repo code, or the own action followed by 'Q' for a type 'Q'.
    QString GetActionText() const;
};

class CGlassDataObject : public TReportDataSource<CGlassItem> {
public:
    explicit CGlassDataObject(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    // Only pending reports; an update that is no longer pending removes the row.
    void InsertItem(const CGlassItem& item) override;
    void UpdateItem(const CGlassItem& item) override;
    void GetDisplayText(int column, QString& text) const override;
    // Action and instrument only: the same in every currency.
    void GetDisplayText(int column, QString& text, const CurRate*) const override { GetDisplayText(column, text); }
    int GetDefaultCommand() const override { return ReportPageCommand(); }
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CGlassItem);
extern template class TPlacedDataSource<CGlassItem>;
extern template class TReportDataSource<CGlassItem>;
