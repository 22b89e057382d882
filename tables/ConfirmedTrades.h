#pragma once
// The Confirmed Trades list: the user's firm's completed trades of the last minutes, shown fresh
// for ColorTime seconds after their affirmation and removed RemoveTime seconds after it.
#include "tables/ReportDataSource.h"

#include <atomic>

// Process-wide, whole seconds; the Confirmed Trades window keeps them in its settings.
extern std::atomic<int> g_nConfirmedColorTime;   // "ColorTime", 300
extern std::atomic<int> g_nConfirmedRemoveTime;  // "RemoveTime", 600

class CBQItem : public CReportItem {
public:
    CBQItem() = default;
    CBQItem(const CReportItem& report) : CReportItem(report) {}
    explicit CBQItem(RowCursor& row) : CReportItem(row) {}

    // Higher id first.
    friend bool operator<(const CBQItem& a, const CBQItem& b)
    {
        return static_cast<std::uint32_t>(a.id) > static_cast<std::uint32_t>(b.id);
    }
    // Type 'A', 'I' or 'Q', status 2, 18 or 33, the user's firm a party, and traded no longer
    // than RemoveTime ago by the exchange clock.
    bool IsRecentCompleted(const Moment& now) const;
    // Column 0: the own action, followed by 'Q' or 'A' for those types.
    QString GetActionText() const;

    std::int32_t fresh = 1;
};

class CBQDataObject : public TReportDataSource<CBQItem> {
public:
    explicit CBQDataObject(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    // Only recent completed trades, each fresh on arrival; an update that fails the test removes
    // the row.
    void InsertItem(const CBQItem& item) override;
    void UpdateItem(const CBQItem& item) override;
    void GetDisplayText(int column, QString& text) const override;
    // Action and instrument only: the same in every currency.
    void GetDisplayText(int column, QString& text, const CurRate*) const override { GetDisplayText(column, text); }
    void LoadColors() override;
    // "Up" for a fresh row, else "Text".
    COLORREF GetRowTextColor(int row) const override;
    // The trade report page, or the repo report page for a repo of a listed instrument.
    int GetDefaultCommand() const override;

    // One ageing pass under the registry lock: every completed row is removed once the clock is past
    // its affirmation plus RemoveTime, else fresh while the clock is not past its affirmation plus
    // ColorTime; listeners hear of each change.
    void AgeRows();

private:
    std::atomic<COLORREF> m_textColor{0};
    std::atomic<COLORREF> m_upColor{0x008000};
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CBQItem);
extern template class TPlacedDataSource<CBQItem>;
extern template class TReportDataSource<CBQItem>;
