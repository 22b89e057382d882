// A trader's session end to end on the default run's market, each step by the user's route: orders
// sent, changed, deactivated, restored and deleted from the order pages; a counter order from the
// aggregated ladder and a trade report; a firm-activity alert, a news item, a chart following a trade
// and a chat; then exit and restart with the layout kept. Every step is checked by what the trader
// sees, and the program's log must tell of no fault.
//
// The tests share one run folder, in order: each starts the workstation again on the folder the
// earlier ones left. The outside world is the exchange, never the workstation's own objects: the other
// traders' activity (4 events a second; for the chart, their next events played at once), a news item
// the exchange publishes, another firm's trader on the bus for the chat, and the exchange's trading
// calendar (open all day, so that the chart follows trades at whatever hour the test runs).
//
// The counterparty's affirmation of a trade report needs a second firm's workstation: TwoFirms_test.cpp.
// The market as one: an order that crosses trades, a price alert fires, the other traders' news marks
// the instrument it names, a daily chart holds a bar a trading day, and an open auction takes a bid.
#include "app/acceptance/tests/Workstation.h"

#include "alerts/AlertPageFirmActivity.h"
#include "alerts/AlertPagePriceChange.h"
#include "alerts/resources/AlertManagerSymbols.h"
#include "alerts/resources/GroupDialogSymbols.h"
#include "news/HotLine.h"
#include "news/NewsEdit.h"
#include "news/charts/ChartWindow.h"
#include "news/resources/ChartSymbols.h"
#include "news/resources/ChatSymbols.h"
#include "ipo/resources/IPOBidSymbols.h"
#include "ipo/resources/IPOParticipSymbols.h"
#include "orders/resources/QuickOrderSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "quotes/AggDetailDlg.h"
#include "quotes/AggHeaderListWnd.h"
#include "quotes/AggsWnd.h"
#include "quotes/QuotesWnd.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "sandbox/SandboxPeer.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "link/Link.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Window.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/SizeInfoBase.h"
#include "toolkit/resources/PanesSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace trader_session {
namespace {

// --- what the trader sees

QWidget* ControlWidget(Window* parent, int id)
{
    Window* control = parent ? parent->GetDlgItem(id) : nullptr;
    return control ? control->GetWidget() : nullptr;
}

// The text a control shows.
QString WidgetText(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return w ? w->windowTitle() : QString();
}

QString ControlText(Window* parent, int id) { return WidgetText(ControlWidget(parent, id)); }

bool ControlEnabled(Window* parent, int id)
{
    QWidget* w = ControlWidget(parent, id);
    return w && w->isEnabled();
}

// A price or quantity as a list shows it: grouping, a limit order's quote mark and the all-or-none
// mark left out.
double Number(QString text)
{
    text.remove(u',').remove(u'\'').remove(u' ');
    if (text.startsWith(u'a'))
        text.remove(0, 1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : -1;
}

bool Near(double a, double b) { return std::abs(a - b) < 1e-6; }

// The main list of a page: the first list shown under it.
CFEListWnd* MainList(Window* page)
{
    const std::vector<CFEListWnd*> lists =
        page ? Workstation::ShownLists(page->GetWidget()) : std::vector<CFEListWnd*>{};
    return lists.empty() ? nullptr : lists.front();
}

// Clicks the item of a list box as a user does.
bool PickListItem(Window* parent, int id, const QString& text)
{
    auto* list = qobject_cast<QListWidget*>(ControlWidget(parent, id));
    if (!list)
        return false;
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->scrollToItem(found.front());
    Workstation::Click(list->viewport(), list->visualItemRect(found.front()).center());
    return list->currentItem() == found.front();
}

// Types into the control that has the keyboard focus after a click on the control, as a user does.
void ClickAndType(Window* parent, int id, const QString& text)
{
    QWidget* w = ControlWidget(parent, id);
    if (!w)
        return;
    Workstation::Click(w);
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClicks(focus, text);
    QCoreApplication::processEvents();
}

// --- the outside world

// Another trader's workstation on the bus, BETA@trader2, logged in at the exchange: it answers the
// question who is on line, takes calls and texts, and says something back.
class ChatPartner {
public:
    static constexpr const char* kFirm = "BETA";
    static constexpr const char* kUser = "trader2";
    static constexpr const char* kAddress = "BETA@trader2.GUI3";

    explicit ChatPartner(SandboxPeer& exchange)
    {
        m_peer.SetHandler([this](LarnixMsg* msg, LarnixMsg* reply) { return OnMessage(msg, reply); });
        m_registered = m_peer.Register(kAddress);
        m_loggedIn = exchange.Exchange().Login(kAddress, "BETA@trader2", "beta-demo").accepted;
    }
    ~ChatPartner() { m_peer.Close(); }
    ChatPartner(const ChatPartner&) = delete;
    ChatPartner& operator=(const ChatPartner&) = delete;

    bool IsOnLine() const { return m_registered && m_loggedIn; }
    bool HasCall()
    {
        std::lock_guard lock(m_mutex);
        return !m_caller.empty();
    }
    QStringList Heard()
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }
    // A text for the call it took, through the chat server (the answer comes later, from the
    // workstation's user-interface thread).
    bool Say(const std::string& text)
    {
        std::uint32_t call = 0;
        std::string caller;
        {
            std::lock_guard lock(m_mutex);
            call = m_callId;
            caller = m_caller;
        }
        LarnixMsg msg;
        msg.msgClass = 252;
        msg.flags = kLinkNoticeFlags;
        msg.type = link_msg::ChatText;
        LarnixSetMsgToAddress(&msg, "ROOT.ChatServ");
        LarnixMsgCompose(&msg, "4cc", call, caller.c_str(), text.c_str());
        return m_peer.AsynchSend(&msg, [](LarnixMsg*) {}) != 0;
    }

private:
    std::uint32_t OnMessage(LarnixMsg* msg, LarnixMsg* reply)
    {
        if (!msg)
            return kLarnixReplyNow;
        if (msg->type == link_msg::UserInfoRequest && msg->sender) {
            LarnixMsg answer;
            answer.type = link_msg::UserInfo;
            answer.flags = kLinkNoticeFlags;
            LarnixSetMsgToAddress(&answer, msg->sender);
            LarnixMsgCompose(&answer, "ccc", kFirm, kUser, "");
            m_peer.Post(&answer);
        } else if (msg->type == link_msg::ChatCall) {
            std::uint32_t id = 0;
            const char* from = nullptr;
            if (LarnixMsgParse(msg, "4c", &id, &from) && from) {
                std::lock_guard lock(m_mutex);
                m_callId = id;
                m_caller = from;
            }
            if (reply)
                LarnixMsgCompose(reply, "4", id);
        } else if (msg->type == link_msg::ChatTextIn || msg->type == link_msg::ChatText) {
            std::uint32_t id = 0;
            const char* from = nullptr;
            const char* text = nullptr;
            if (LarnixMsgParse(msg, "4cc", &id, &from, &text) && text) {
                std::lock_guard lock(m_mutex);
                m_heard << QString::fromLatin1(text);
            }
            if (reply)
                LarnixMsgCompose(reply, "1", 1);
        }
        return kLarnixReplyNow;
    }

    LarnixPeer m_peer;
    bool m_registered = false;
    bool m_loggedIn = false;
    std::mutex m_mutex;
    QStringList m_heard;
    std::uint32_t m_callId = 0;
    std::string m_caller;
};

// Now as the exchange writes a moment (the sandbox's clock is this machine's).
std::string ExchangeNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.00")).toStdString();
}

// --- the order pages

constexpr const char* kBond = "BNOXI39";  // an order-driven bond of the Buy and Sell Order pages

// The own-order list of an order page: the row with that quantity and price; -1 when none.
int OwnOrderRow(Window* page, double qty, double price, Shown* shown = nullptr)
{
    const Shown rows = ReadList(MainList(page));
    if (shown)
        *shown = rows;
    return rows.Find([&](std::size_t i) {
        return Near(Number(rows.Cell(i, QStringLiteral("Quantity"))), qty) &&
               Near(Number(rows.Cell(i, QStringLiteral("Price"))), price);
    });
}

// Presses a button of an order page that sends an order, at a trader's pace: the page refuses a second
// order within half a second of the one before (its own guard, not a wait for the exchange), and no
// trader types and presses that fast.
Seen SendFromPage(Workstation& w, Window* page, int button)
{
    Workstation::Wait(600);
    return w.Observe(
        [&] { EXPECT_TRUE(Workstation::ClickControl(page, button)) << "button " << button << " is disabled"; });
}

// Chooses the instrument of an order page with the mouse: the combo's list dropped down, the item
// clicked; the page takes it half a second later.
bool PickOrderInstrument(Window* page, const QString& name)
{
    if (!Workstation::PickComboItem(page, IDC_SO_INSTRUMENT, name))
        return false;
    return Workstation::WaitUntil([&] { return ControlEnabled(page, IDC_SO_PRICE); }, 3000);
}

// The exchange trades today, all day: the chart takes only the trades made in a trading day's trading
// hours, and the test runs at any hour. Changed through the exchange's own registry, as the exchange
// announces a special session.
void OpenTheExchangeAllDay(SandboxExchange& exchange)
{
    std::string error;
    for (const std::uint32_t id : exchange.FindRows("Registry", "item_name", "t_rules"))
        EXPECT_TRUE(exchange.ChangeRow("Registry", id, {{"item_value", "0000;2359"}}, &error)) << error;
    // A day the calendar names "off" is a trading day whatever its weekday.
    EXPECT_TRUE(
        exchange.InsertRow("Registry",
                           {{"section", "bl_day"},
                            {"item_name", "off"},
                            {"item_value", QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString()}},
                           nullptr, &error))
        << error;
}

// The other traders' next events, played at once, until one trades the instrument; the trade, or an
// event of no kind when none came within the bound.
ActivityEvent HurryTheMarketUntilATradeIn(SandboxExchange& exchange, const std::string& issue)
{
    for (int played = 0; played < 30000; ++played) {
        const std::vector<ActivityEvent> events = exchange.PlayActivity(1);
        if (!events.empty() && events.front().kind == ActivityEvent::kTrade && events.front().issue == issue)
            return events.front();
        if (played % 50 == 0)
            QCoreApplication::processEvents();
    }
    return {};
}

// The widths of a list's columns, left to right.
std::vector<int> ColumnWidths(CFEListWnd* list)
{
    std::vector<int> widths;
    CSizeInfoBase* layout = list ? list->GetSizeInfo() : nullptr;
    for (int i = 0; layout && i < layout->GetColumnCount(); ++i)
        widths.push_back(layout->GetColumnWidth(i));
    return widths;
}

// Drags the right edge of a column in the list's header band by dx pixels, as a user widens it.
void DragColumnEdge(CFEListWnd* list, int column, int dx)
{
    CSizeInfoBase* layout = list->GetSizeInfo();
    QWidget* header = list->GetWidget()->parentWidget();
    int edge = -layout->GetScrollOffset();
    for (int i = 0; i <= column; ++i)
        edge += layout->GetColumnWidth(i);
    const int band = list->GetWidget()->geometry().top();
    const QPoint from = list->GetWidget()->mapTo(header, QPoint(edge, 0)) - QPoint(0, band / 2 + 1);
    QTest::mousePress(header, Qt::LeftButton, {}, from);
    QTest::mouseMove(header, from + QPoint(dx / 2, 0));
    QTest::mouseMove(header, from + QPoint(dx, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, from + QPoint(dx, 0));
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace trader_session

using namespace trader_session;

// GOMIQ charted in the first quote window, as a trader does it: the exchange open all day, the
// instrument picked, the list's menu "Chart", then the bar's menu "Chart Properties...", where `choose`
// sets what to show before OK. Null (with a failure said) when any step does not come.
CChartWindow* OpenChartOfGomiq(Workstation& w, const std::function<void(Window*)>& choose)
{
    OpenTheExchangeAllDay(w.Exchange()->Exchange());
    EXPECT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Quote Retrieval")));
    CQuotesWnd* quotes = WaitForWindowOf<CQuotesWnd>([&] { return w.UpperPage(); });
    if (!quotes) {
        ADD_FAILURE() << "no quote window";
        return nullptr;
    }
    if (!Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(&quotes->m_bar, IDC_ISSUE_COMBO, QStringLiteral("GOMIQ")); }, 5000)) {
        ADD_FAILURE() << "GOMIQ cannot be picked";
        return nullptr;
    }
    // The page shown again lays its lists out a moment later.
    CFEListWnd* bids = nullptr;
    if (!Workstation::WaitUntil([&] { return (bids = MainList(quotes)) != nullptr; }, 5000)) {
        ADD_FAILURE() << "the quote window shows no list";
        return nullptr;
    }
    QWidget* bidArea = bids->GetClientWidget() ? bids->GetClientWidget() : bids->GetWidget();
    CChartWindow& chart = quotes->m_chart;
    if (!Workstation::PickContextMenu(bidArea, bidArea->rect().center(), QStringLiteral("Chart")) ||
        !Workstation::WaitUntil([&] { return chart.GetWidget()->isVisible(); }, 3000)) {
        ADD_FAILURE() << "the list's \"Chart\" shows no chart";
        return nullptr;
    }
    QWidget* barWidget = quotes->m_bar.GetWidget();
    const Seen properties = w.Observe(
        [&] {
            EXPECT_TRUE(Workstation::PickContextMenu(barWidget, QPoint(barWidget->width() - 10, 5),
                                                     QStringLiteral("Chart Properties...")));
        },
        [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
            if (modal.caption != QStringLiteral("Chart Properties"))
                return std::nullopt;
            Window* dialog = Window::FromWidget(widget);
            choose(dialog);
            EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
            return -1;
        });
    if (!properties.HasDialog(QStringLiteral("Chart Properties"))) {
        ADD_FAILURE() << properties.Describe().toStdString();
        return nullptr;
    }
    return &chart;
}

// View > Alerts...: in the Alert Manager the rule kind `kind` picked, New, OK; every other dialog the
// manager opens goes to `rule`, which fills it and answers for it (nullopt: not one of its own). The
// captions of the dialogs seen go to `made`.
Seen MakeAlertRule(Workstation& w, const QString& kind, QStringList& made,
                   const std::function<std::optional<int>(const ModalSeen&, Window* dialog, QWidget*)>& rule)
{
    return w.Observe(
        [&] {
            EXPECT_TRUE(w.ChooseMenu({QStringLiteral("View"), QStringLiteral("Alerts...")}));
        },
        [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
            if (modal.kind != static_cast<int>(ModalKind::Dialog))
                return std::nullopt;
            Window* dialog = Window::FromWidget(widget);
            made << modal.caption;
            if (modal.id == IDD_ALERT_MANAGER) {
                EXPECT_TRUE(PickListItem(dialog, IDC_ALERT_KINDS, kind));
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_ALERT_NEW));
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                return -1;
            }
            return rule(modal, dialog, widget);
        });
}

// Each check box of `ids` on `page` ticked by a click where it is not ticked yet.
void TickAll(Window* page, std::initializer_list<int> ids)
{
    for (const int id : ids) {
        auto* box = qobject_cast<QAbstractButton*>(ControlWidget(page, id));
        if (box && !box->isChecked())
            EXPECT_TRUE(Workstation::ClickControl(page, id));
        EXPECT_TRUE(box && box->isChecked()) << "check box " << id;
    }
}

// Shows the Alert Log and waits up to `ms` for a row holding each of `texts`.
void ExpectAlertLogRow(Workstation& w, const QStringList& texts, int ms)
{
    ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Alert Log")));
    Shown fired;
    EXPECT_TRUE(Workstation::WaitUntil(
        [&] {
            fired = ReadList(MainList(w.UpperPage()));
            return fired.Find([&](std::size_t i) {
                const QString row = fired.rows[i].join(u'\t');
                return std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return row.contains(t); });
            }) >= 0;
        },
        ms))
        << "no row with " << texts.join(u'|').toStdString() << ": " << fired.Describe().toStdString();
}

// Waits for the Trades page (shown by the caller) to list a trade of `qty` of `issue` at `price`.
bool TradesPageShows(Workstation& w, const char* issue, double qty, double price, Shown* shown)
{
    return Workstation::WaitUntil(
        [&] {
            *shown = ReadList(MainList(w.UpperPage()));
            return shown->Find([&](std::size_t i) {
                const QStringList& cells = shown->rows[i];
                const auto has = [&](double value) {
                    return std::any_of(cells.begin(), cells.end(), [&](const QString& c) { return Near(Number(c), value); });
                };
                return cells.contains(QString::fromLatin1(issue)) && has(qty) && has(price);
            }) >= 0;
        },
        5000);
}

class TraderSession : public ::testing::Test {
protected:
    static void TearDownTestSuite() { s_folder.reset(); }
    // A folder of its own for each session: the layout and the settings an earlier session saved do not
    // carry into the next.
    void SetUp() override
    {
        s_folder = std::make_unique<RunFolder>(MarketRunFolder());
        ASSERT_TRUE(s_folder && s_folder->IsValid()) << (s_folder ? s_folder->Error().toStdString() : "");
    }

    // A session at a workstation on the folder: it starts, the trader's steps run, and it ends with
    // exit code 0, no fault in the log and no dialog left unanswered. False when it did not run.
    static bool RunSession(const std::function<void(Workstation&)>& steps)
    {
        LogWatch log(s_folder->LogPath());
        Workstation w(*s_folder);
        const int code = w.Run(steps);
        EXPECT_EQ(code, 0) << w.StartError().toStdString();
        EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
        EXPECT_TRUE(w.Unobserved().empty());
        return code == 0;
    }

    static std::unique_ptr<RunFolder> s_folder;
};

std::unique_ptr<RunFolder> TraderSession::s_folder;

// A buy and a sell of a bond from the Buy and Sell Order pages: the instrument chosen by typing its
// name, the exchange's answer in the page's status line, each order in the page's own-order list and
// in the Orders list; the buy changed; both deactivated and restored from the View menu's dialogs,
// which list them; then both deleted.
TEST_F(TraderSession, OrdersAreSentChangedDeactivatedRestoredAndDeletedFromTheOrderPages)
{
    RunSession([&](Workstation& w) {
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Buy Order")));
        Window* buy = w.LowerPage();
        ASSERT_NE(buy, nullptr);

        // The instrument typed into the focused combo.
        ClickAndType(buy, IDC_SO_INSTRUMENT, QString::fromLatin1(kBond));
        const bool typed = Workstation::WaitUntil([&] { return ControlEnabled(buy, IDC_SO_PRICE); }, 3000) &&
                           ControlText(buy, IDC_SO_INSTRUMENT) == QLatin1String(kBond);
        EXPECT_TRUE(typed)
            << "typing " << kBond << " into the Buy Order page's instrument combo shows '"
            << ControlText(buy, IDC_SO_INSTRUMENT).toStdString()
            << "' and leaves the page disabled: the typed-name fault of the order pages' instrument "
               "combo (being fixed elsewhere); the session goes on with the instrument picked by the mouse";
        if (!typed)
            ASSERT_TRUE(PickOrderInstrument(buy, QString::fromLatin1(kBond)));
        // The customer chosen (none is taken for the trader), once the list has refilled for the
        // instrument's currency.
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(buy, IDC_SO_CUSTOMER, QStringLiteral("ALF01")); }, 5000));

        // A buy of 7 at 99.5, sent as a new order.
        ASSERT_TRUE(Workstation::TypeInto(buy, IDC_SO_PRICE, QStringLiteral("99.5")));
        ASSERT_TRUE(Workstation::TypeInto(buy, IDC_SO_QUANTITY, QStringLiteral("7")));
        Seen seen = SendFromPage(w, buy, IDC_SO_SEND_NEW);
        EXPECT_EQ(ControlText(buy, IDC_SO_STATUS).toStdString(), "Order accepted") << seen.Describe().toStdString();
        Shown own;
        EXPECT_TRUE(Workstation::WaitUntil([&] { return OwnOrderRow(buy, 7, 99.5, &own) >= 0; }, 5000))
            << own.Describe().toStdString();

        // Changed to 8 at 99.6: the order's row clicked, the new values typed, Send.
        CFEListWnd* buyList = MainList(buy);
        ASSERT_TRUE(Workstation::ClickRow(buyList, OwnOrderRow(buy, 7, 99.5)));
        ASSERT_TRUE(Workstation::WaitUntil([&] { return ControlEnabled(buy, IDC_SO_SEND); }, 2000))
            << "the order's row clicked does not offer Send";
        Workstation::TypeInto(buy, IDC_SO_PRICE, QStringLiteral("99.6"));
        Workstation::TypeInto(buy, IDC_SO_QUANTITY, QStringLiteral("8"));
        seen = SendFromPage(w, buy, IDC_SO_SEND);
        EXPECT_EQ(ControlText(buy, IDC_SO_STATUS).toStdString(), "Order replaced") << seen.Describe().toStdString();
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return OwnOrderRow(buy, 8, 99.6, &own) >= 0 && OwnOrderRow(buy, 7, 99.5) < 0; }, 5000))
            << own.Describe().toStdString();

        // A sell of 4 at 101.2 from the Sell Order page.
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Sell Order")));
        Window* sell = w.LowerPage();
        ASSERT_TRUE(PickOrderInstrument(sell, QString::fromLatin1(kBond)));
        // The customer list refills for the instrument's currency: picked once it holds the customer.
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(sell, IDC_SO_CUSTOMER, QStringLiteral("ALF01")); }, 5000));
        Workstation::TypeInto(sell, IDC_SO_PRICE, QStringLiteral("101.2"));
        Workstation::TypeInto(sell, IDC_SO_QUANTITY, QStringLiteral("4"));
        seen = SendFromPage(w, sell, IDC_SO_SEND_NEW);
        EXPECT_EQ(ControlText(sell, IDC_SO_STATUS).toStdString(), "Order accepted") << seen.Describe().toStdString();
        EXPECT_TRUE(Workstation::WaitUntil([&] { return OwnOrderRow(sell, 4, 101.2, &own) >= 0; }, 5000))
            << own.Describe().toStdString();

        // Both in the Orders list, the buy's price under Bid, the sell's under Ask.
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Orders")));
        Window* orders = w.UpperPage();
        const auto ordersRow = [&](const char* side, double qty, double price, Shown* shown = nullptr) {
            const Shown rows = ReadList(MainList(orders));
            if (shown)
                *shown = rows;
            return rows.Find([&](std::size_t i) {
                return rows.Cell(i, QStringLiteral("Instr")) == QLatin1String(kBond) &&
                       rows.Cell(i, QStringLiteral("Customer")) == QStringLiteral("ALF01") &&
                       Near(Number(rows.Cell(i, QString::fromLatin1(side))), price) &&
                       Near(Number(rows.Cell(i, QStringLiteral("Quantity"))), qty);
            });
        };
        Shown all;
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return ordersRow("Bid", 8, 99.6, &all) >= 0 && ordersRow("Ask", 4, 101.2) >= 0; }, 5000))
            << all.Describe().toStdString();

        // View > Deactivate Orders ...: the firm's orders listed, both ticked; Deactivate takes both off.
        // View > Restore Orders ...: the deactivated orders listed; Restore puts both back.
        for (const bool restore : {false, true}) {
            const QString caption = restore ? QStringLiteral("Restore Orders") : QStringLiteral("Deactivate Orders");
            const QString done = restore ? QStringLiteral("Order restored") : QStringLiteral("Order deactivated");
            Shown listed;
            Shown after;
            seen = w.Observe(
                [&] {
                    EXPECT_TRUE(w.ChooseMenu({QStringLiteral("View"), caption + QStringLiteral(" ...")}));
                },
                [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
                    if (modal.caption != caption)
                        return std::nullopt;
                    CFEListWnd* list = MainList(Window::FromWidget(widget));
                    const auto ours = [&](const Shown& rows, std::size_t i) {
                        const QString act = rows.Cell(i, QStringLiteral("Act"));
                        const double qty = Number(rows.Cell(i, QStringLiteral("Quantity")));
                        const double price = Number(rows.Cell(i, QStringLiteral("Price")));
                        return rows.Cell(i, QStringLiteral("Instr")) == QLatin1String(kBond) &&
                               ((act == QStringLiteral("B") && Near(qty, 8) && Near(price, 99.6)) ||
                                (act == QStringLiteral("S") && Near(qty, 4) && Near(price, 101.2)));
                    };
                    Workstation::WaitUntil(
                        [&] {
                            listed = ReadList(list);
                            int found = 0;
                            for (std::size_t i = 0; i < listed.rows.size(); ++i)
                                found += ours(listed, i) ? 1 : 0;
                            return found == 2;
                        },
                        5000);
                    // Only ours go: any other order of the firm is unticked by a click on its tick.
                    for (std::size_t i = 0; i < listed.rows.size(); ++i)
                        if (!ours(listed, i) && listed.Cell(i, QStringLiteral("Sel")) == QStringLiteral("X"))
                            Workstation::ClickCell(list, static_cast<int>(i), 0);
                    EXPECT_TRUE(Workstation::ClickControl(Window::FromWidget(widget), IDOK));
                    Workstation::WaitUntil(
                        [&] {
                            after = ReadList(list);
                            int answered = 0;
                            for (std::size_t i = 0; i < after.rows.size(); ++i)
                                answered +=
                                    ours(after, i) && after.Cell(i, QStringLiteral("System message")) == done ? 1 : 0;
                            return answered == 2;
                        },
                        5000);
                    return IDCANCEL;  // Close
                });
            EXPECT_TRUE(seen.HasDialog(caption)) << seen.Describe().toStdString();
            const auto lists = [&](const char* act, double qty) {
                return listed.Find([&](std::size_t i) {
                    return listed.Cell(i, QStringLiteral("Act")) == QLatin1String(act) &&
                           Near(Number(listed.Cell(i, QStringLiteral("Quantity"))), qty);
                }) >= 0;
            };
            EXPECT_TRUE(lists("B", 8) && lists("S", 4)) << caption.toStdString() << " lists:\n"
                                                        << listed.Describe().toStdString();
            int answered = 0;
            for (std::size_t i = 0; i < after.rows.size(); ++i)
                answered += after.Cell(i, QStringLiteral("System message")) == done ? 1 : 0;
            EXPECT_EQ(answered, 2) << caption.toStdString() << " after its button:\n" << after.Describe().toStdString();
            if (!restore)
                EXPECT_TRUE(Workstation::WaitUntil(
                    [&] { return ordersRow("Bid", 8, 99.6, &all) < 0 && ordersRow("Ask", 4, 101.2) < 0; }, 5000))
                    << "deactivated orders still in the Orders list:\n"
                    << all.Describe().toStdString();
            else
                EXPECT_TRUE(Workstation::WaitUntil(
                    [&] { return ordersRow("Bid", 8, 99.6, &all) >= 0 && ordersRow("Ask", 4, 101.2) >= 0; }, 5000))
                    << "restored orders not in the Orders list:\n"
                    << all.Describe().toStdString();
        }

        // Restored as they were: plain limit orders, not stop orders waiting for a price.
        for (Window* page : {buy, sell}) {
            ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), page == buy ? QStringLiteral("Buy Order")
                                                                         : QStringLiteral("Sell Order")));
            const double qty = page == buy ? 8 : 4;
            const double price = page == buy ? 99.6 : 101.2;
            ASSERT_TRUE(Workstation::WaitUntil([&] { return OwnOrderRow(page, qty, price, &own) >= 0; }, 5000))
                << own.Describe().toStdString();
            const int row = OwnOrderRow(page, qty, price, &own);
            EXPECT_FALSE(own.Cell(static_cast<std::size_t>(row), QStringLiteral("Order Type")).startsWith(u'S'))
                << "the restored order came back as a stop order:\n"
                << own.Describe().toStdString();

            // Deleted: its row clicked, Delete.
            ASSERT_TRUE(Workstation::ClickRow(MainList(page), row));
            ASSERT_TRUE(Workstation::WaitUntil([&] { return ControlEnabled(page, IDC_SO_DELETE); }, 2000));
            seen = SendFromPage(w, page, IDC_SO_DELETE);
            EXPECT_EQ(ControlText(page, IDC_SO_STATUS).toStdString(), "Order deleted") << seen.Describe().toStdString();
            EXPECT_TRUE(Workstation::WaitUntil([&] { return OwnOrderRow(page, qty, price, &own) < 0; }, 5000))
                << own.Describe().toStdString();
        }
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Orders")));
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return ordersRow("Bid", 8, 99.6, &all) < 0 && ordersRow("Ask", 4, 101.2) < 0; }, 5000))
            << "deleted orders still in the Orders list:\n"
            << all.Describe().toStdString();
    });
}

// The counter order from the aggregated ladder: a double click on the bond's best ask opens the Quick
// Order for that price and quantity, and Send buys the ask: the trade is on the Trades page. Then a trade
// report typed on the Trade Report page and submitted: the exchange's answer in its status line, the
// report in the Reports list. (The counterparty affirms it at its own workstation: TwoFirms_test.cpp.)
TEST_F(TraderSession, ACounterOrderFromTheLadderAndATradeReportAreSent)
{
    RunSession([&](Workstation& w) {
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Aggregated Orders")));
        CAggsWnd* pane = WaitForWindowOf<CAggsWnd>([&] { return w.UpperPage(); });
        ASSERT_NE(pane, nullptr);
        CAggDetailDlg* bar = FindWindowOf<CAggDetailDlg>(pane->GetWidget());
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(bar, IDC_ISSUE_COMBO, QString::fromLatin1(kBond)); }, 5000));
        CAggHeaderListWnd& ladder = pane->List();
        // The ladder: the asks above the indicator row (the last trade, the only row naming a change
        // in the Firm column), the bids below it.
        Shown levels;
        int indicator = -1;
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] {
                levels = ReadList(&ladder);
                indicator =
                    levels.Find([&](std::size_t i) { return !levels.Cell(i, QStringLiteral("Firm")).isEmpty(); });
                // Laid out: the levels below the blank rows that lead them.
                return indicator > 0 &&
                       ladder.LeadingRows() + static_cast<int>(levels.rows.size()) <= ladder.GetRowCount();
            },
            5000))
            << levels.Describe().toStdString();
        const std::size_t bestAsk = static_cast<std::size_t>(indicator - 1);
        const double askPrice = Number(levels.Cell(bestAsk, QStringLiteral("Price")));
        const double askQty = Number(levels.Cell(bestAsk, QStringLiteral("Qty")));
        ASSERT_GT(askPrice, 0) << levels.Describe().toStdString();

        QString shownPrice;
        QString shownQty;
        const Seen seen = w.Observe(
            [&] {
                EXPECT_TRUE(Workstation::DoubleClickRow(&ladder, ladder.LeadingRows() + static_cast<int>(bestAsk)))
                    << "leading " << ladder.LeadingRows() << " rows " << ladder.GetRowCount() << " shown "
                    << levels.rows.size() << " indicator " << indicator << "\n" << levels.Describe().toStdString();
            },
            [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
                if (modal.caption != QStringLiteral("Quick Order"))
                    return std::nullopt;
                Window* dialog = Window::FromWidget(widget);
                shownPrice = ControlText(dialog, IDC_QO_PRICE);
                shownQty = ControlText(dialog, IDC_QO_QUANTITY);
                EXPECT_TRUE(Workstation::WaitUntil(
                    [&] { return Workstation::PickComboItem(dialog, IDC_QO_CUSTOMER, QStringLiteral("ALF01")); }, 5000));
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_QO_SEND));
                return -1;  // Send ends it
            });
        ASSERT_TRUE(seen.HasDialog(QStringLiteral("Quick Order"))) << seen.Describe().toStdString();
        EXPECT_TRUE(Near(Number(shownPrice), askPrice) && Near(Number(shownQty), askQty))
            << "the Quick Order shows " << shownQty.toStdString() << " at " << shownPrice.toStdString()
            << " for the best ask " << askQty << " at " << askPrice << " of the ladder:\n"
            << levels.Describe().toStdString();
        EXPECT_TRUE(seen.faults.isEmpty()) << seen.Describe().toStdString();

        // The counter order is the trader's buy of the whole ask at its price: it takes the ask, and the
        // trade shows on the Trades page.
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Trades")));
        Shown trades;
        EXPECT_TRUE(TradesPageShows(w, kBond, askQty, askPrice, &trades))
            << "no trade of " << askQty << " " << kBond << " at " << askPrice << ": " << trades.Describe().toStdString();

        // A trade report: a purchase of 10 GOMIQ at 267.80 from BETA, typed and submitted.
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Trade Report")));
        Window* report = w.LowerPage();
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(report, IDC_ISSUE, QStringLiteral("GOMIQ")); }, 5000));
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(report, IDC_CONTRA, QStringLiteral("BETA")); }, 5000));
        ASSERT_TRUE(Workstation::TypeInto(report, IDC_PRICE, QStringLiteral("267.80")));
        ASSERT_TRUE(Workstation::TypeInto(report, IDC_QUANTITY, QStringLiteral("10")));
        const Seen submitted = w.Observe([&] { EXPECT_TRUE(Workstation::ClickControl(report, IDOK)); });
        // Reported and waiting for the counterparty: the exchange's answer, the report's number and
        // its state as the initiator sees it (unconfirmed).
        EXPECT_EQ(ControlText(report, IDC_REPLY).toStdString(), "Trade reported") << submitted.Describe().toStdString();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{9}$")).match(ControlText(report, IDC_NUMBER).trimmed()).hasMatch())
            << ControlText(report, IDC_NUMBER).toStdString();
        EXPECT_EQ(ControlText(report, IDC_STATE).trimmed().toStdString(), "UNC");

        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Reports")));
        Shown reports;
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] {
                reports = ReadList(MainList(w.UpperPage()));
                return reports.Find([&](std::size_t i) {
                    const QStringList& cells = reports.rows[i];
                    const auto shows = [&](const std::function<bool(const QString&)>& test) {
                        return std::any_of(cells.begin(), cells.end(),
                                           [&](const QString& c) { return test(c.trimmed()); });
                    };
                    return shows([](const QString& c) { return c == QStringLiteral("GOMIQ"); }) &&
                           shows([](const QString& c) { return c == QStringLiteral("BETA"); }) &&
                           shows([](const QString& c) { return Near(Number(c), 10); }) &&
                           shows([](const QString& c) { return Near(Number(c), 267.80); });
                }) >= 0;
            },
            5000))
            << reports.Describe().toStdString();
    });
}

// The market followed: a firm-activity alert rule made in the Alert Manager (BETA's quotes in any share
// of listing A) fires on the other traders' activity and shows in the Alert Log; a news item of the
// exchange shows on the News page and the hot line; a tick chart shows a new trade as its last point;
// a chat with BETA's trader on the Communications page.
TEST_F(TraderSession, AlertsNewsAChartAndAChatFollowTheMarket)
{
    RunSession([&](Workstation& w) {
        SandboxExchange& exchange = w.Exchange()->Exchange();

        // View > Alerts...: a new Firm(s) Activity rule; its instruments a new group of every share of
        // listing A made with "...", its firm BETA, every activity ticked; OK, OK.
        QStringList made;
        const Seen alerts = MakeAlertRule(
            w, QStringLiteral("Firm(s) Activity"), made,
            [&](const ModalSeen& modal, Window* dialog, QWidget* widget) -> std::optional<int> {
                switch (modal.id) {
                case IDD_SELECT_GROUP:  // the Group Manager
                    EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_GRP_NEW));
                    EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));  // Close
                    return -1;
                case IDD_GROUP_NAME:
                    EXPECT_TRUE(Workstation::TypeInto(dialog, IDC_GRP_NAME_EDIT, QStringLiteral("Shares A")));
                    EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                    return -1;
                case IDD_EDIT_GROUP:
                    EXPECT_TRUE(Workstation::PickComboItem(dialog, IDC_GRP_SOURCE, QStringLiteral("A")));
                    EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_GRP_ADD_ALL));
                    EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                    return -1;
                default:
                    break;
                }
                auto* page = FindWindowOf<CAlertPageFirmActivity>(widget);
                if (!page)
                    return std::nullopt;
                EXPECT_TRUE(Workstation::ClickControl(page, IDC_AP_ISSUE_GROUPS));
                EXPECT_EQ(ControlText(page, IDC_AP_ISSUE_GROUP).toStdString(), "Shares A");
                EXPECT_TRUE(Workstation::PickComboItem(page, IDC_AP_FIRM, QStringLiteral("BETA")));
                TickAll(page, {IDC_AP_ADD_QUOTE, IDC_AP_RISE_PRICE, IDC_AP_DROP_PRICE, IDC_AP_WITHDRAW_QUOTE,
                               IDC_AP_VOLUME_UP, IDC_AP_VOLUME_DOWN});
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                return -1;
            });
        EXPECT_EQ(made, (QStringList{"Alert Manager", "Firm(s) Activity Alert", "Issue : Group Manager", "Group Name",
                                     "Edit Group - Shares A"}))
            << alerts.Describe().toStdString();

        // A news item from the exchange: first on the News page, and on the hot line.
        const QString subject = QStringLiteral("Quorvex Holdings opens a plant in Ostvale");
        std::string error;
        ASSERT_TRUE(exchange.InsertRow("News",
                                       {{"moment", ExchangeNow()},
                                        {"source_id", "WIRE"},
                                        {"priority", "0"},
                                        {"category", "company"},
                                        {"subject", subject.toStdString()},
                                        {"keywords", "GOMIQ"},
                                        {"body", subject.toStdString() + "."}},
                                       nullptr, &error))
            << error;
        CHotLine* hotLine = FindWindowOf<CHotLine>(w.MainWindow());
        ASSERT_NE(hotLine, nullptr);
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::Texts(hotLine->GetWidget()).join(u'|').contains(subject); }, 5000))
            << "the hot line shows: " << Workstation::Texts(hotLine->GetWidget()).join(u'|').toStdString();
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("News")));
        Shown news;
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] {
                news = ReadList(MainList(w.UpperPage()));
                return !news.rows.empty() && news.rows.front().join(u'\t').contains(subject);
            },
            5000))
            << news.Describe().toStdString();

        // A chat with BETA's trader: the firm chosen, its user on line, Call, a text sent and one
        // received.
        ChatPartner partner(*w.Exchange());
        ASSERT_TRUE(partner.IsOnLine());
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Communications")));
        Window* chat = w.LowerPage();
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] { return Workstation::PickComboItem(chat, IDC_CHAT_FIRM, QString::fromLatin1(ChatPartner::kFirm)); },
            5000));
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return PickListItem(chat, IDC_CHAT_USERS, QString::fromLatin1(ChatPartner::kUser)); }, 5000))
            << "BETA's users on line are not listed";
        const Seen called = w.Observe([&] { EXPECT_TRUE(Workstation::ClickControl(chat, IDC_CHAT_CALL)); });
        EXPECT_TRUE(Workstation::WaitUntil([&] { return partner.HasCall(); }, 5000)) << called.Describe().toStdString();
        EXPECT_EQ(ControlText(chat, IDC_CHAT_USER).trimmed().toStdString(), ChatPartner::kUser);
        ASSERT_TRUE(Workstation::TypeInto(chat, IDC_CHAT_INPUT, QStringLiteral("Can you show me GOMIQ?")));
        EXPECT_TRUE(Workstation::ClickControl(chat, IDC_CHAT_SEND));
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return partner.Heard().contains(QStringLiteral("Can you show me GOMIQ?")); }, 5000))
            << partner.Heard().join(u'|').toStdString();
        ASSERT_TRUE(partner.Say("Offering 40 at 267.84"));
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return ControlText(chat, IDC_CHAT_VIEW).contains(QStringLiteral("Offering 40 at 267.84")); }, 5000))
            << ControlText(chat, IDC_CHAT_VIEW).toStdString();
        EXPECT_TRUE(ControlText(chat, IDC_CHAT_VIEW).contains(QStringLiteral(" --> Can you show me GOMIQ?")))
            << ControlText(chat, IDC_CHAT_VIEW).toStdString();

        // The alert fired on BETA's doings meanwhile: in the Alert Log, with the rule's kind.
        ExpectAlertLogRow(w, {QStringLiteral("\tBETA "), QStringLiteral("Firm(s) Activity")}, 30000);

        // A tick chart of GOMIQ in the first quote window: the list's menu "Chart", the bar's menu
        // "Chart Properties...", Tick, OK. The next trade in GOMIQ is its last point, shown by the
        // point's tooltip.
        CChartWindow* shown = OpenChartOfGomiq(w, [](Window* dialog) {
            EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_GRAPH_TICK));
        });
        ASSERT_NE(shown, nullptr);
        CChartWindow& chart = *shown;
        IChart2D& control = chart.Control();
        ASSERT_TRUE(Workstation::WaitUntil([&] { return chart.TicksOpen(); }, 5000))
            << "the tick chart does not follow GOMIQ's trades";
        const int redrawn = chart.TickRedraws();

        const ActivityEvent trade = HurryTheMarketUntilATradeIn(exchange, "GOMIQ");
        ASSERT_EQ(trade.kind, ActivityEvent::kTrade) << "no trade in GOMIQ among the other traders' next 30000 events";
        const double price = QString::fromStdString(trade.price).toDouble();
        // A loaded machine has taken over five seconds between the trade and the redraw.
        EXPECT_TRUE(Workstation::WaitUntil([&] { return chart.TickRedraws() > redrawn; }, 10000))
            << "the chart was not drawn again for the trade " << trade.Describe();
        // The mouse on the last point: its tooltip tells the trade's price.
        const int last = control.GetPointCount(1, 1);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(control.DataCoordToPixel(1, last, price, x, y));
        QWidget* plot = chart.ControlWindow().GetWidget();
        QTest::mouseMove(plot, QPoint(x, y));
        EXPECT_TRUE(Workstation::WaitUntil([&] { return chart.ToolTipShown(); }, 3000))
            << "no tooltip on the last point";
        const QString tip = chart.ToolTip() ? WidgetText(chart.ToolTip()->GetWidget()) : QString();
        EXPECT_TRUE(tip.contains(QString::number(price, 'f', 4)))
            << "the last point's tooltip: " << tip.toStdString() << "; the trade: " << trade.Describe();
    });
}

// The layout a trader makes is there again after File > Exit and a new start: the upper tabs in the
// order set with "Tabs Order...", the Orders list's columns as wide as they were dragged.
TEST_F(TraderSession, ExitAndRestartKeepTheLayout)
{
    QStringList tabs;
    std::vector<int> widths;
    const bool ran = RunSession([&](Workstation& w) {
        // "News" moved up to second place with the Up button of Tabs Order.
        QTabBar* bar = w.UpperTabs();
        const Seen seen = w.Observe(
            [&] {
                EXPECT_TRUE(
                    Workstation::PickContextMenu(bar, bar->tabRect(0).center(), QStringLiteral("Tabs Order...")));
            },
            [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
                if (modal.caption != QStringLiteral("Tabs order"))
                    return std::nullopt;
                Window* dialog = Window::FromWidget(widget);
                auto* shown = qobject_cast<QListWidget*>(ControlWidget(dialog, IDC_TABSLIST2));
                const QList<QListWidgetItem*> news =
                    shown ? shown->findItems(QStringLiteral("News"), Qt::MatchStartsWith) : QList<QListWidgetItem*>{};
                if (news.isEmpty())
                    return IDCANCEL;
                Workstation::Click(shown->viewport(), shown->visualItemRect(news.front()).center());
                while (shown->row(news.front()) > 1 && Workstation::ClickControl(dialog, IDC_UP)) {
                }
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                return -1;
            });
        EXPECT_TRUE(seen.HasDialog(QStringLiteral("Tabs order"))) << seen.Describe().toStdString();
        tabs = Workstation::TabTexts(w.UpperTabs());
        EXPECT_EQ(tabs.mid(0, 2), (QStringList{"Quote Retrieval", "News"}));

        // The Orders list's first column widened by 40 pixels with the mouse.
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Orders")));
        CFEListWnd* orders = MainList(w.UpperPage());
        ASSERT_NE(orders, nullptr);
        const std::vector<int> before = ColumnWidths(orders);
        ASSERT_GE(before.size(), 2u);
        DragColumnEdge(orders, 0, 40);
        widths = ColumnWidths(orders);
        EXPECT_EQ(widths.front(), before.front() + 40);
    });
    ASSERT_TRUE(ran);

    RunSession([&](Workstation& w) {
        EXPECT_EQ(Workstation::TabTexts(w.UpperTabs()), tabs);
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Orders")));
        EXPECT_EQ(ColumnWidths(MainList(w.UpperPage())), widths);
    });
}

// A buy of the bond at its best ask, for more than rests there: what rests there trades at once and
// shows in the Trades page, the rest waits in the own-order lists; a Price Change alert set on the bond
// beforehand fires as its prices move.
TEST_F(TraderSession, ABuyAtTheBestAskTradesAndAPriceAlertOnTheBondFires)
{
    RunSession([&](Workstation& w) {
        SandboxExchange& exchange = w.Exchange()->Exchange();

        // View > Alerts...: a new Price Change rule on the bond, its last trade, best bid and best ask.
        QStringList made;
        const Seen alerts = MakeAlertRule(
            w, QStringLiteral("Price Change"), made,
            [&](const ModalSeen&, Window* dialog, QWidget* widget) -> std::optional<int> {
                auto* page = FindWindowOf<CAlertPagePriceChange>(widget);
                if (!page)
                    return std::nullopt;
                EXPECT_TRUE(Workstation::ClickControl(page, IDC_AP_ONE_ISSUE));
                EXPECT_TRUE(Workstation::PickComboItem(page, IDC_AP_ISSUE, QString::fromLatin1(kBond)));
                TickAll(page, {IDC_AP_LAST_TRADE, IDC_AP_BEST_BID, IDC_AP_BEST_ASK});
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                return -1;
            });
        ASSERT_EQ(made.size(), 2) << alerts.Describe().toStdString();

        // The bond's best ask as the market shows it, and a buy of ten more than rests there.
        const std::vector<std::uint32_t> bond = exchange.FindRows("Issue", "name", kBond);
        ASSERT_EQ(bond.size(), 1u);
        const double ask = QString::fromStdString(exchange.CellText("Issue", bond[0], "ask_inside_price").value_or(""))
                               .toDouble();
        const double asked = QString::fromStdString(exchange.CellText("Issue", bond[0], "ask_inside_size").value_or(""))
                                 .toDouble();
        ASSERT_GT(ask, 0);
        ASSERT_GT(asked, 0);
        ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Buy Order")));
        Window* buy = w.LowerPage();
        ASSERT_TRUE(PickOrderInstrument(buy, QString::fromLatin1(kBond)));
        ASSERT_TRUE(Workstation::TypeInto(buy, IDC_SO_PRICE, QString::number(ask, 'f', 2)));
        ASSERT_TRUE(Workstation::TypeInto(buy, IDC_SO_QUANTITY, QString::number(asked + 10, 'f', 0)));
        const Seen sent = SendFromPage(w, buy, IDC_SO_SEND_NEW);
        EXPECT_EQ(ControlText(buy, IDC_SO_STATUS).toStdString(), "Order accepted") << sent.Describe().toStdString();

        // The rest waits at the price, the best bid now.
        Shown own;
        EXPECT_TRUE(Workstation::WaitUntil([&] { return OwnOrderRow(buy, 10, ask, &own) >= 0; }, 5000))
            << own.Describe().toStdString();

        // The trade, on the Trades page: the bond, the quantity that rested at the ask.
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Trades")));
        Shown trades;
        EXPECT_TRUE(TradesPageShows(w, kBond, asked, ask, &trades))
            << "no trade of " << asked << " " << kBond << " at " << ask << ": " << trades.Describe().toStdString();

        // The alert fired: the bond's prices moved.
        ExpectAlertLogRow(w, {QString::fromLatin1(kBond), QStringLiteral("Price Change")}, 10000);
    });
}

// The other traders' news names its instrument, which the News page's text marks; a chart of two weeks
// of a share holds a bar a trading day; an auction open today takes a bid from the IPO dialog.
TEST_F(TraderSession, NewsMarksItsInstrumentADailyChartHoldsItsDaysAndAnAuctionTakesABid)
{
    RunSession([&](Workstation& w) {
        SandboxExchange& exchange = w.Exchange()->Exchange();

        // The other traders' next news item; the News page, its row clicked: the instrument's name bold.
        ActivityEvent news;
        for (int played = 0; played < 20000 && news.kind != ActivityEvent::kNews; ++played)
            for (const ActivityEvent& event : exchange.PlayActivity(1))
                news = event;
        ASSERT_EQ(news.kind, ActivityEvent::kNews);
        const QString named = QString::fromStdString(news.issue);
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("News")));
        Window* page = w.UpperPage();
        // The other traders' activity goes on meanwhile: the item need not be the newest.
        Shown items;
        int row = -1;
        ASSERT_TRUE(Workstation::WaitUntil(
            [&] {
                items = ReadList(MainList(page));
                row = items.Find([&](std::size_t i) { return items.rows[i].join(u'\t').contains(u'(' + named + u')'); });
                return row >= 0;
            },
            5000))
            << items.Describe().toStdString();
        ASSERT_TRUE(Workstation::ClickRow(MainList(page), row));
        CNewsEdit* text = FindWindowOf<CNewsEdit>(page->GetWidget());
        ASSERT_NE(text, nullptr);
        auto* view = qobject_cast<QTextEdit*>(text->GetWidget());
        ASSERT_NE(view, nullptr);
        const auto nameIsBold = [&] {
            const int at = view->toPlainText().indexOf(named);
            if (at < 0)
                return false;
            QTextCursor cursor(view->document());
            cursor.setPosition(at + 1);
            return cursor.charFormat().fontWeight() >= QFont::Bold;
        };
        EXPECT_TRUE(Workstation::WaitUntil(nameIsBold, 5000))
            << named.toStdString() << " is not marked in: " << view->toPlainText().toStdString();

        // Two weeks of days of GOMIQ: the quote window's "Chart", then Chart Properties: Time, 2 weeks, 1 day.
        CChartWindow* chart = OpenChartOfGomiq(w, [](Window* dialog) {
            EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_GRAPH_TIME));
            EXPECT_TRUE(Workstation::PickComboItem(dialog, IDC_GRAPH_FRAME, QStringLiteral("2 weeks")));
            EXPECT_TRUE(Workstation::PickComboItem(dialog, IDC_GRAPH_INTERVAL, QStringLiteral("1 day")));
        });
        ASSERT_NE(chart, nullptr);
        // Nine or ten trading days before today and today's own, as far as it has traded yet.
        IChart2D& control = chart->Control();
        EXPECT_TRUE(Workstation::WaitUntil(
            [&] { return control.GetPointCount(1, 1) >= 9 && control.GetPointCount(1, 1) <= 11; }, 10000))
            << "two weeks of GOMIQ by day show " << control.GetPointCount(1, 1) << " bars";

        // View > IPO...: an auction open today, a bid of 100 at 1.05 sent as new; the exchange takes it.
        QString answer;
        const Seen ipo = w.Observe(
            [&] { EXPECT_TRUE(w.ChooseMenu({QStringLiteral("View"), QStringLiteral("IPO...")})); },
            [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
                if (modal.caption != QStringLiteral("Initial Public Offering"))
                    return std::nullopt;
                Window* dialog = Window::FromWidget(widget);
                EXPECT_TRUE(Workstation::WaitUntil(
                    [&] { return Workstation::PickComboItem(dialog, IDC_IPO_ISSUE, QStringLiteral("AUCEWO")); }, 5000));
                EXPECT_TRUE(Workstation::WaitUntil([&] { return ControlEnabled(dialog, IDC_IPO_PRICE); }, 5000))
                    << "the auction is not open: " << Workstation::Texts(widget).join(u'|').toStdString();
                // The first of the trader's customers.
                auto* customers = qobject_cast<QComboBox*>(ControlWidget(dialog, IDC_IPO_CUSTOMER));
                EXPECT_TRUE(Workstation::WaitUntil([&] { return customers && customers->count() > 0; }, 5000));
                if (customers && customers->count() > 0)
                    EXPECT_TRUE(Workstation::PickComboItem(dialog, IDC_IPO_CUSTOMER, customers->itemText(0)));
                EXPECT_TRUE(Workstation::TypeInto(dialog, IDC_IPO_PRICE, QStringLiteral("1.05")));
                EXPECT_TRUE(Workstation::TypeInto(dialog, IDC_IPO_QUANTITY, QStringLiteral("100")));
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_IPO_SEND_NEW))
                    << Workstation::Texts(widget).join(u'|').toStdString();
                Workstation::WaitUntil([&] { return !ControlText(dialog, IDC_IPO_REPLY).trimmed().isEmpty(); }, 5000);
                answer = ControlText(dialog, IDC_IPO_REPLY).trimmed();
                return IDCANCEL;
            });
        EXPECT_TRUE(ipo.HasDialog(QStringLiteral("Initial Public Offering"))) << ipo.Describe().toStdString();
        EXPECT_EQ(answer.toStdString(), "Order accepted") << ipo.Describe().toStdString();
    });
}
