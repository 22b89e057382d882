/*
 * Limits how quickly one dialog can send orders, by comparing the current tick with that of the
 * last order passed. The clock can be replaced for the whole process.
 */
#include "orders/OrderSendGuard.h"

#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/os/SystemServices.h"

namespace {

std::function<std::uint32_t()>& OrderDialogClock()
{
    static std::function<std::uint32_t()> clock;
    return clock;
}

}  // namespace

void SetOrderDialogClock(std::function<std::uint32_t()> tick)
{
    OrderDialogClock() = std::move(tick);
}

std::uint32_t OrderDialogTickCount()
{
    const std::function<std::uint32_t()>& clock = OrderDialogClock();
    return clock ? clock() : GetTickCount();
}

bool COrderSendGuard::Pass(QString& status)
{
    const std::uint32_t now = OrderDialogTickCount();
    // Unsigned subtraction survives the wrap: from 0xFFFFFF00 to 0x00000100 is 512 ms, which
    // passes. Exactly 500 is refused. m_sent is separate because 0 is a valid tick.
    if (!m_sent || now - m_lastTick > kOrderSendIntervalMs) {
        m_sent = true;
        m_lastTick = now;
        return true;
    }
    const int interval = static_cast<int>(kOrderSendIntervalMs);
    // A refusal leaves m_lastTick alone: after a pass at 1000 and a refusal at 1300, 1501 passes.
    status = QStringLiteral("Send order interval limit (%1 msec) exceeded. Order rejected.").arg(interval);
    PostVoiceBeep();
    LarnixPrint("TRACE: Send order interval limit (%d msec) exceeded. Order rejected.\n", interval);
    return false;
}
