#pragma once
// The user's chat calls with contra traders: a local list that no stream feeds, changed only by
// the communications page. Every operation takes the stream registry's lock, so the page may also
// change a call from the completion of a text sent on a library thread.
#include "tables/DynamicDataSource.h"

#include <QString>

#include <cstdint>

inline constexpr int kCallsColorFolder = '3';
inline constexpr int kCmdCommunicationsPage = 5283;

// A call's identity: the chat server's call id and its end serial (0 while the call lasts).
struct CallKey {
    std::uint32_t callid = 0;
    std::uint32_t endSerial = 0;
    friend bool operator==(const CallKey&, const CallKey&) = default;
};

// States of a call.
inline constexpr int kCallOnLine = 0;
inline constexpr int kCallWaiting = 1;  // placed and not yet taken, or put on hold by the contra
inline constexpr int kCallEnded = 2;

class CCallsItem : public CFERecordItem {
public:
    CCallsItem() = default;
    CCallsItem(std::uint32_t callId, QString traderName, QString contraAddress, int callState, int isCurrent)
        : callid(callId), trader(std::move(traderName)), address(std::move(contraAddress)), state(callState),
          current(isCurrent)
    {
    }
    // Nothing is read from a row: the list has no stream.
    explicit CCallsItem(RowCursor&) {}

    // The list keeps the order of addition; no row sorts before another.
    friend bool operator<(const CCallsItem&, const CCallsItem&) { return false; }
    QString NameText() const { return trader; }
    CallKey Key() const { return {callid, endSerial}; }
    // 0 trader, 1 address, 2 call id, 3 end serial.
    void GetColumnText(int column, QString& text) const;
    // Table "Chart", with the call key as one 8-byte value in "callid".
    void ExportRecord(CDataDriver& container, int mode) const override;

    std::uint32_t callid = 0;
    std::uint32_t endSerial = 0;
    QString trader;
    QString address;
    QString conversation;
    int state = kCallOnLine;
    int current = 0;
};

class CCallsDataObject : public TDynamicDataSource<CCallsItem> {
public:
    explicit CCallsDataObject(StreamRegistry& registry = TheStreamRegistry());

    // Appends a copy; returns its index.
    int AddCall(const CCallsItem& call);
    // Index of the call with that key, -1 when absent.
    int FindCall(std::uint32_t callid, std::uint32_t endSerial) const;
    // Index of the first call with exactly that address, -1 when absent.
    int FindCallByAddress(const QString& address) const;
    // Removes the first call with that key; nothing when absent.
    void RemoveCall(std::uint32_t callid, std::uint32_t endSerial);
    // Ended (2): the next end serial of the process; any other state: serial 0.
    void SetCallState(int index, int state);
    // Every call ends, each with the next end serial, in row order.
    void HoldAllCalls();
    // The page's current call is shown as such.
    void SetCallCurrent(int index, bool current);
    // Appends to a call's conversation (which no list shows).
    void AppendConversation(int index, const QString& text);
    // A copy of call index; false when there is none.
    bool GetCall(int index, CCallsItem& call) const;

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return kCallsColorFolder; }
    void LoadColors() override;
    // Waiting: "Text"; ended: "Inactive"; on line: "Active".
    COLORREF GetRowTextColor(int row) const override;
    int GetDefaultCommand() const override { return kCmdCommunicationsPage; }

private:
    CCallsItem* At(int index);

    COLORREF m_clrText = 0;
    COLORREF m_clrActive = 0;
    COLORREF m_clrInactive = 0;
};

// The next end serial of the process (the first is 1).
std::uint32_t NextCallEndSerial();

extern CCallsDataObject* g_pCallsDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CCallsItem);
