// Statistics records of the exchange as the market-making page receives them: any bytes as one or two
// bodies (any kinds, names without a terminator, figures that are no valid decimals). The page stores
// and lists them and judges and prints them without failing.
#include "fuzz/FuzzApplication.h"
#include "ipo/MMStatistics.h"
#include "ipo/MarketMakingDlg.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "toolkit/MMHiddenIssues.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Environment {
    FuzzApplication app;
    Window host;

    Environment()
    {
        RegisterMarketMakingResources();
        if (!host.Create(QStringLiteral("TestWindow"), QStringLiteral("fuzz"), WS_POPUP, RECT{0, 0, 1100, 220}, nullptr, 0))
            std::abort();
    }
};

// Never destroyed: the application's input devices go before the statics would.
Environment& Env()
{
    static Environment* env = new Environment;
    return *env;
}

void Deliver(CMarketMakingDlg& page, const std::uint8_t* data, std::size_t size)
{
    LarnixMsg msg;
    msg.type = link_msg::MMStat;
    LarnixSetMsgBody(&msg, data, static_cast<std::uint32_t>(size));
    page.SendMessage(WM_LINK_MMSTAT, 0, reinterpret_cast<LPARAM>(&msg));

    // The judging and the texts of the current instrument's figures, on whatever the record holds.
    MsgRecord record{};
    MsgMMStat stat{};
    if (CopyMessageToRecord(record, &msg) == kResultOk && ParseMsgMMStat(stat, record) == kResultOk) {
        MMStatFlags flags{};
        ComputeMMStatFlags(stat, stat, flags);
        for (int v = 0; v < 2; ++v) {
            const MMStatVariant figures = MMVariantOf(stat, v);
            (void)MMSpreadText(figures.spread);
            (void)MMSpreadText(figures.volumeSpread);
            (void)MMAmountText(figures.bidAmount, nullptr, QStringLiteral("USD"));
            (void)MMAmountText(figures.askAmount, nullptr, QStringLiteral("USD"));
            (void)MMGroupedOrOkText(false, figures.bidVolume);
        }
        (void)MMWholeValueText(stat.timeShare);
        (void)MMWholeValueText(stat.periodValue);
    }
    FreeMsgRecord(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Environment& env = Env();
    g_MMStatIssues.clear();
    CMarketMakingDlg page;
    if (!page.Create(&env.host))
        std::abort();
    // The first two bytes split the rest into two records: a requirement and a verdict may meet.
    const std::size_t head = std::min<std::size_t>(size, 2);
    const std::size_t wanted = head == 2 ? (data[0] | (static_cast<std::size_t>(data[1]) << 8)) : 0;
    const std::uint8_t* rest = data + head;
    const std::size_t restSize = size - head;
    const std::size_t split = std::min(wanted, restSize);
    Deliver(page, rest, split);
    Deliver(page, rest + split, restSize - split);
    page.ShowStatistics();
    page.DestroyWindow();
    g_MMStatIssues.clear();
    return 0;
}
