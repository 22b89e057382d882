/*
 * Pairs each fixed tab name with the string id of its caption in one constant table, from which
 * both the list of names and the caption look-up are answered. Captions are loaded at each look-up
 * rather than kept. Splitting a stored tab list does not consult the table, so unknown names pass
 * through it unchanged.
 */
#include "toolkit/TabNames.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include <QStringList>

namespace {

struct TabName {
    const char* name;
    UINT caption;
};

// In look-up order: the first exact match decides.
constexpr TabName kTabNames[] = {
    {"Quote Retrieval", IDS_TAB_QR},
    {"Aggregated Orders", IDS_TAB_AGG},
    {"Orders", IDS_TAB_ORDERS},
    {"Market View", IDS_TAB_MARKET_VIEW},
    {"Instruments", IDS_TAB_ISSUES},
    {"Firms", IDS_TAB_FIRMS},
    {"Wks", IDS_TAB_WKS},
    {"Trades", IDS_TAB_TRADES},
    {"Reports", IDS_TAB_REPORTS},
    {"Assets", IDS_TAB_ASSETS},
    {"News", IDS_TAB_NEWS},
    {"Alert Log", IDS_TAB_ALERTLOG},
    {"Info", IDS_TAB_INFO},
    {"Admin Assets", IDS_TAB_ADMASSET},
    {"Admin Settlement Pairs", IDS_TAB_ADMSP},
    {"Admin Bonds", IDS_TAB_ADMBOND},
    {"Registry", IDS_TAB_REGISTRY},
    {"Events", IDS_TAB_EVENTS},
    {"Save Order", IDS_TAB_SAVEORDER},
    {"Admin Issue Codes", IDS_TAB_ADMINISSUECODE},
    {"Admin Limits", IDS_TAB_ADMINLIMITS},
    {"Guarantee", IDS_TAB_LEGALLIMIT},
    {"Money Repo", IDS_TAB_MONEYREPO},
    {"Securities Repo", IDS_TAB_SECURREPO},
    {"Quote Update", IDS_TAB_STOCK_UPDATE},
    {"Buy Order", IDS_TAB_STOCK_BUY_ORDER},
    {"Sell Order", IDS_TAB_STOCK_SELL_ORDER},
    {"Trade Report", IDS_TAB_TRADE_REPORT},
    {"Repo Report", IDS_TAB_REPO_REPORT},
    {"Market Making", IDS_TAB_MARKET_MAKERS},
    {"Assets Withdrawal", IDS_TAB_ASSETSWITHDRAW},
    {"Communications", IDS_TAB_COMMUNICATIONS},
    {"Instrument", IDS_TAB_ISSUE},
    {"Revoke", IDS_TAB_REVOKE},
    {"Event", IDS_TAB_EVENT},
    {"Message", IDS_TAB_MESSAGE},
    {"Repo Order", IDS_TAB_REPO_ORDER},
    {"Pending Trades", IDS_WND_PENDING_TRADES},
    {"Confirmed Trades", IDS_WND_CONFIRMED_TRADES},
    {"Calls", IDS_WND_CALLS},
    {"Market Minder", IDS_WND_MARKET_MINDER},
    {"Firm Minder", IDS_WND_FIRM_MINDER},
    {"Hotline", IDS_WND_HOTLINE},
    {"Firm", IDS_TAB_FIRM},
    {"Stat Issue", IDS_STATISS_OFICIAL},
};

}  // namespace

const std::vector<QString>& TabInternalNames()
{
    // Built once, on the first call, and shared by later ones; callers get a reference to this one
    // list, in table order.
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        for (const TabName& entry : kTabNames)
            all.push_back(QString::fromLatin1(entry.name));
        return all;
    }();
    return names;
}

QString GetTabDisplayName(const QString& name)
{
    QString caption;
    for (const TabName& entry : kTabNames) {
        // The comparison is exact: "orders" matches no row, the caption stays empty, and "orders"
        // itself is returned below.
        if (name == QLatin1String(entry.name)) {
            LoadLocalizedString(entry.caption, caption);
            break;
        }
    }
    return caption.isEmpty() ? name : caption;
}

std::vector<QString> SplitVisibleTabs(const QString& value)
{
    std::vector<QString> entries;
    if (value.isEmpty())
        return entries;
    for (const QString& piece : value.split(QLatin1Char(','))) {
        // Measured before trimming, so blanks count towards the limit: 60 letters with 6 blanks
        // around them make 66 and are dropped, while 65 characters in all are kept.
        if (piece.size() > kMaxVisibleTabEntry)
            continue;
        // " Orders ,,Firms" gives "Orders" and "Firms". Repeated names are not merged, so a name
        // listed twice comes back twice.
        const QString entry = piece.trimmed();
        if (!entry.isEmpty())
            entries.push_back(entry);
    }
    return entries;
}
