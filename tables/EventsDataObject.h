#pragma once
// The exchange's event log (table "Event"), read as a snapshot of a time range and kept to the
// rows that pass the Events window's filter. Nothing is listed until the range is set: both ends
// start at the largest moment.
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"

#include <QString>

inline constexpr const char* kEventTable = "Event";
inline constexpr const char* kEventColumns = "moment,firm,wks,category,severity,in_msg,out_msg";
inline constexpr int kEventsColorFolder = ',';
inline constexpr int kCmdEventPage = 5284;

// One event, and (with its mode and severity text) the Events window's filter.
struct EventData {
    // 1: the filter's texts equal the fields; 2: the message texts need only be contained.
    std::int32_t mode = 1;
    Moment moment{};
    QString firm;
    QString wks;
    QString category;
    QString m_strSeverity;  // the filter's severity, as typed
    std::int32_t severity = 0;
    QString in_msg;
    QString out_msg;
};

class CEventItem : public CFERecordItem, public EventData {
public:
    CEventItem() = default;
    explicit CEventItem(RowCursor& row);

    // Highest id first.
    friend bool operator<(const CEventItem& a, const CEventItem& b)
    {
        return static_cast<unsigned>(a.id) > static_cast<unsigned>(b.id);
    }
    // Type-ahead and lookups by name search the firm.
    QString NameText() const { return firm; }
    // 0 moment, 1 firm, 2 wks, 3 category, 4 severity, 5 in_msg, 6 out_msg.
    void GetColumnText(int column, QString& text) const;
    void ExportRecord(CDataDriver& container, int mode) const override;
};

// Whether an event passes a filter (mode 1 exact, 2 partial messages, any other: nothing passes).
bool EventPassesFilter(const EventData& filter, const EventData& event);

class CEventsDataObject : public TDynamicDataSource<CEventItem> {
public:
    // Opens the stream as a snapshot at once.
    explicit CEventsDataObject(StreamRegistry& registry = TheStreamRegistry());

    // Store what the next OpenSnapshot asks for.
    void SetFilter(const EventData& filter);
    void SetRange(const Moment& start, const Moment& end);

    void InsertItem(const CEventItem& item) override;
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return kEventsColorFolder; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;
    int GetDefaultCommand() const override { return kCmdEventPage; }
    QString GetTableName() const override { return QString::fromLatin1(kEventTable); }

protected:
    EventData m_filter;
    Moment m_rangeStart{};
    Moment m_rangeEnd{};
    COLORREF m_clrText = 0;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CEventItem);
