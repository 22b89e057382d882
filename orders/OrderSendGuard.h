#pragma once
// The send-interval guard of the order dialogs: an order sent within 500 ms of the dialog's last one is
// refused, so that a double press or a held Enter key never sends an order twice. It guards MsgOrder
// only; a quote order is never refused by it. User-interface thread.
#include <QString>

#include <cstdint>
#include <functional>

inline constexpr std::uint32_t kOrderSendIntervalMs = 500;

// The clock of the order dialogs: a millisecond tick that wraps (GetTickCount). Tests set their own;
// an empty function gives GetTickCount back.
void SetOrderDialogClock(std::function<std::uint32_t()> tick);
std::uint32_t OrderDialogTickCount();

class COrderSendGuard {
public:
    // True when no order has passed yet or more than 500 ms have (unsigned tick difference); the tick
    // is then kept as the last send's. Otherwise the order is refused: status := "Send order interval
    // limit (500 msec) exceeded. Order rejected.", the error sound, and the interval trace line.
    bool Pass(QString& status);
    // As on a new dialog: no order sent yet.
    void Reset() { m_sent = false; }

private:
    bool m_sent = false;
    std::uint32_t m_lastTick = 0;
};
