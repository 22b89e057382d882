// Every context-menu item of every list a trader sees, picked from the menu that a right click on a row
// brings up: the items each list offers (and which are enabled), what each brings up, and that the
// program's log tells of no fault. A list that offers an item its table does not name fails, so that a
// new item gets an expectation.
#include "app/acceptance/tests/Workstation.h"

#include "news/charts/ChartWindow.h"
#include "quotes/AggHeaderListWnd.h"
#include "quotes/AggsWnd.h"
#include "quotes/QuotesWnd.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "orders/resources/QuoteUpdateSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/Pane1.h"
#include "shell/panes/Pane3.h"
#include "tables/QuoteDataSource.h"

#include "toolkit/lists/FEListWnd.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// --- where a user clicks

QWidget* Surface(CFEListWnd* list)
{
    return list->GetClientWidget() ? list->GetClientWidget() : list->GetWidget();
}

QPoint RowPoint(CFEListWnd* list, int row)
{
    const int height = list->GetRowHeight();
    return QPoint(std::min(20, Surface(list)->width() / 2), (row - list->GetTopRow()) * height + height / 2);
}

// The window of a class that holds the list (a quote window, a pane).
template <class T>
T* Holder(CFEListWnd* list)
{
    for (QWidget* w = list->GetWidget(); w; w = w->parentWidget())
        if (auto* window = dynamic_cast<T*>(Window::FromWidget(w)))
            return window;
    return nullptr;
}

template <class T>
T* FirstShown(QWidget* root)
{
    if (!root)
        return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* window = dynamic_cast<T*>(Window::FromWidget(w));
        if (window && window->GetWidget() == w && w->isVisible())
            return window;
    }
    return nullptr;
}

std::vector<MenuItemState> MenuAt(CFEListWnd* list, int row)
{
    return Workstation::ContextMenuItems(Surface(list), RowPoint(list, row));
}

const MenuItemState* FindItem(const std::vector<MenuItemState>& menu, const QString& text)
{
    for (const MenuItemState& item : menu)
        if (item.text == text)
            return &item;
    return nullptr;
}

// The row clicked (when the list has rows), then the item picked from the menu it brings up.
bool Pick(CFEListWnd* list, int row, const QString& text)
{
    if (list->GetRowCount() > 0)
        Workstation::ClickRow(list, row);
    return Workstation::PickContextMenu(Surface(list), RowPoint(list, row), text);
}

bool HasCommonDialog(const Seen& seen, const QString& name)
{
    for (const ModalSeen& m : seen.modals)
        if (m.kind == static_cast<int>(ModalKind::CommonDialog) && m.name == name)
            return true;
    return false;
}

bool ClipboardHoldsRecords()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->formats().join(u' ').contains(QStringLiteral("KVZ Universal Format"));
}

// The header window (or other toolkit window) the list sits in.
CFECurWnd* HeaderOf(CFEListWnd* list)
{
    for (QWidget* w = list->GetWidget()->parentWidget(); w; w = w->parentWidget())
        if (auto* window = dynamic_cast<CFECurWnd*>(Window::FromWidget(w)))
            return window;
    return nullptr;
}

// The rows of the list that come from its table (a ladder shows blank rows above its book).
// False while a quote list's book is being read again; other tables count as whole.
bool BookWhole(CFEListWnd* list)
{
    CFEDataObject* data = list->GetDataObject();
    if (auto* bids = dynamic_cast<CQuoteBidDataSource*>(data))
        return bids->IsSynchronized();
    if (auto* asks = dynamic_cast<CQuoteAskDataSource*>(data))
        return asks->IsSynchronized();
    return true;
}

int DataRows(CFEListWnd* list)
{
    auto* ladder = dynamic_cast<CAggHeaderListWnd*>(list);
    return list->GetRowCount() - (ladder ? ladder->LeadingRows() : 0);
}

// --- what an item must bring up

// What the list and its menu were like just before the item was picked.
struct Before {
    QString currency;
    std::vector<MenuItemState> menu;
};

struct Step {
    CFEListWnd* list;
    int row;
    QString item;  // as the menu shows it
};

struct Outcome {
    QString expected;  // for the failure message
    std::function<bool(const Step&, const Seen&, const Before&)> check;
    // Puts back what the item changed, as a user does, so that the next items and lists start alike.
    std::function<void(const Step&, const Before&)> undo = {};
};

Outcome CommonDialog(const char* name, const char* what)
{
    return {QString::fromUtf8(what), [name](const Step&, const Seen& s, const Before&) {
                return HasCommonDialog(s, QString::fromUtf8(name));
            }};
}

const Outcome kPrint = CommonDialog("Print", "the print dialog");
const Outcome kExport = CommonDialog("FileSave", "the save dialog of the export");
const Outcome kFont = CommonDialog("Font", "the font dialog");

Outcome DialogTitled(const char* caption)
{
    return {QStringLiteral("a dialog titled '%1'").arg(QString::fromUtf8(caption)),
            [caption](const Step&, const Seen& s, const Before&) { return s.HasDialog(QString::fromUtf8(caption)); }};
}

const Outcome kCopy{QStringLiteral("the row's record on the clipboard"),
                    [](const Step&, const Seen& s, const Before&) { return s.modals.empty() && ClipboardHoldsRecords(); }};
// A settlement pair carries no record: the copy puts nothing on the clipboard.
const Outcome kCopyNothing{QStringLiteral("nothing on the clipboard"), [](const Step&, const Seen& s, const Before&) {
                               const QMimeData* data = QApplication::clipboard()->mimeData();
                               return s.modals.empty() && (!data || data->formats().isEmpty());
                           }};
const Outcome kSelectAll{QStringLiteral("every row selected"), [](const Step& st, const Seen&, const Before&) {
                             return st.list->GetRowCount() > 1 &&
                                    static_cast<int>(st.list->GetSelection().size()) == st.list->GetRowCount();
                         }};
// Nothing comes up and nothing changes that a user would see beyond the item's own mark.
const Outcome kQuiet{QStringLiteral("nothing brought up"),
                     [](const Step&, const Seen& s, const Before&) { return s.modals.empty() && s.windows.isEmpty(); }};

// The list, its header band and the rest of the window take the currency: its code and its colour.
Outcome Currency(const char* code)
{
    return {QStringLiteral("the list and its header in %1 and its colour").arg(QString::fromUtf8(code)),
            [code](const Step& st, const Seen& s, const Before&) {
                const QString c = QString::fromUtf8(code);
                CFECurWnd* header = HeaderOf(st.list);
                return s.modals.empty() && st.list->GetViewRate().currency == c && header &&
                       header->GetViewRate().currency == c && header->GetBackColor() == header->GetKeyColor(c) &&
                       st.list->GetBackColor() == st.list->GetKeyColor(c);
            },
            [](const Step& st, const Before& before) {
                const QString back = before.currency + QStringLiteral(" Mode");
                if (st.list->GetViewRate().currency != before.currency && FindItem(before.menu, back))
                    EXPECT_TRUE(Pick(st.list, st.row, back)) << back.toStdString();
            }};
}

bool CheckedNow(const Step& st, const QString& text)
{
    const std::vector<MenuItemState> menu = MenuAt(st.list, st.row);
    const MenuItemState* item = FindItem(menu, text);
    return item && item->checked;
}

// An item with a check mark: the mark turns over, and a second pick turns it back.
const Outcome kToggles{QStringLiteral("the item's check mark turned over"),
                       [](const Step& st, const Seen& s, const Before& before) {
                           const MenuItemState* was = FindItem(before.menu, st.item);
                           return s.modals.empty() && was && CheckedNow(st, st.item) != was->checked;
                       },
                       [](const Step& st, const Before& before) {
                           EXPECT_TRUE(Pick(st.list, st.row, st.item));
                           const MenuItemState* was = FindItem(before.menu, st.item);
                           EXPECT_TRUE(was && CheckedNow(st, st.item) == was->checked)
                               << st.item.toStdString() << " not turned back";
                       }};

// One of a group of radio items: it takes the mark; the item marked before takes it back.
Outcome Radio(QStringList group)
{
    return {QStringLiteral("the item marked"),
            [](const Step& st, const Seen& s, const Before&) { return s.modals.empty() && CheckedNow(st, st.item); },
            [group](const Step& st, const Before& before) {
                for (const QString& other : group) {
                    const MenuItemState* was = FindItem(before.menu, other);
                    if (other != st.item && was && was->checked) {
                        EXPECT_TRUE(Pick(st.list, st.row, other));
                        EXPECT_TRUE(CheckedNow(st, other)) << other.toStdString() << " not marked again";
                    }
                }
            }};
}

// The issuer-information page of the row's instrument, opened by the desktop.
const Outcome kIssuerInformation{
    QStringLiteral("the issuer page of the row's instrument opened by the desktop"),
    [](const Step& st, const Seen& s, const Before&) {
        // "Issuer Information GOMIQ...": the instrument of the row the menu was opened on.
        const QString instrument = st.item.section(u' ', 2, 2).chopped(3);
        return !instrument.isEmpty() && s.urls.size() == 1 && s.urls[0].startsWith(QStringLiteral("http")) &&
               s.urls[0].endsWith(instrument);
    }};

// The quote window shows its chart in place of its lists; "Quotes" from its bar's menu shows them again.
const Outcome kChart{QStringLiteral("the chart in place of the lists"),
                     [](const Step& st, const Seen& s, const Before&) {
                         auto* quotes = Holder<CQuotesWnd>(st.list);
                         return s.modals.empty() && quotes && quotes->m_chart.GetWidget() &&
                                quotes->m_chart.GetWidget()->isVisible() && !st.list->GetWidget()->isVisible();
                     },
                     [](const Step& st, const Before&) {
                         auto* quotes = Holder<CQuotesWnd>(st.list);
                         ASSERT_TRUE(quotes);
                         QWidget* bar = quotes->m_bar.GetWidget();
                         EXPECT_TRUE(Workstation::PickContextMenu(bar, QPoint(2, 2), QStringLiteral("Quotes")));
                         EXPECT_TRUE(Workstation::WaitUntil([&] { return st.list->GetWidget()->isVisible(); }, 5000))
                             << "the lists are not shown again";
                     }};

// The aggregate pane lists each firm's quote; "View Stop Orders" is offered in that mode only.
const Outcome kViewAsQuote{QStringLiteral("the quote mode marked, with View Stop Orders enabled"),
                           [](const Step& st, const Seen& s, const Before&) {
                               const std::vector<MenuItemState> menu = MenuAt(st.list, st.row);
                               const MenuItemState* item = FindItem(menu, st.item);
                               const MenuItemState* stop = FindItem(menu, QStringLiteral("View Stop Orders"));
                               return s.modals.empty() && item && item->checked && stop && stop->enabled;
                           },
                           Radio({QStringLiteral("View As Quote"), QStringLiteral("View As Aggregate")}).undo};

// --- the tables

struct Item {
    const char* text;  // as the menu shows it; a text ending in "*" names the items that begin so
    bool enabled;
    std::optional<Outcome> outcome;  // none: not picked here (the record-changing items have their own case)
};

bool Names(const Item& item, const QString& text)
{
    const QString name = QString::fromUtf8(item.text);
    return name.endsWith(u'*') ? text.startsWith(name.chopped(1)) : text == name;
}

struct ListCase {
    const char* name;
    // Brings the list up as a user does; null when it did not come up.
    std::function<CFEListWnd*(Workstation&)> reach;
    int rows;  // at least so many rows from the data set (0: the list is empty here)
    std::vector<Item> items;
    // The row clicked before the right click (row 0 by default).
    std::function<int(CFEListWnd*)> row = {};
};

// The record commands of the list grid, as they are offered on a row: Cut and Delete on the user's own
// lists only, Copy and Export while there are rows, Paste (the clipboard is empty) never, Select All where
// the list selects several rows, Print always.
struct Records {
    bool own = false;
    bool rows = true;
    int selectAll = 0;  // 1 offered and enabled, 0 offered and disabled, -1 not offered
    Outcome copy = kCopy;
};

std::vector<Item> RecordItems(const Records& r)
{
    std::vector<Item> items = {{"Cut", r.own, std::nullopt},
                               {"Copy", r.rows, r.copy},
                               {"Paste", false, std::nullopt},
                               {"Delete", r.own, std::nullopt},
                               {"Export", r.rows, kExport}};
    if (r.selectAll >= 0)
        items.push_back({"Select All", r.selectAll > 0, kSelectAll});
    items.push_back({"Print...", true, kPrint});
    return items;
}

// The view currencies of the data set and the user-defined currency.
std::vector<Item> CurrencyItems()
{
    return {{"User Defined Currency...", true, DialogTitled("User Defined Currency")},
            {"CHF Mode", true, Currency("CHF")},
            {"EUR Mode", true, Currency("EUR")},
            {"GBP Mode", true, Currency("GBP")},
            {"USD Mode", true, Currency("USD")}};
}

std::vector<Item> Join(std::initializer_list<std::vector<Item>> parts)
{
    std::vector<Item> all;
    for (const std::vector<Item>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The list's state, for the failure messages.
QString ListState(CFEListWnd* list)
{
    CFECurWnd* header = HeaderOf(list);
    const QString code = list->GetViewRate().currency;
    return QStringLiteral("[list: %1 rows, focus row %2, %3keyboard focus, currency '%4', colour %5 (the currency's %6); "
                          "header: currency '%7', colour %8 (the currency's %9); focus in %10, active %11]")
        .arg(list->GetRowCount())
        .arg(list->GetFocusRow())
        .arg(list->HasKeyboardFocus() ? QString() : QStringLiteral("no "))
        .arg(code)
        .arg(list->GetBackColor(), 0, 16)
        .arg(list->GetKeyColor(code), 0, 16)
        .arg(header ? header->GetViewRate().currency : QStringLiteral("-"))
        .arg(header ? header->GetBackColor() : 0, 0, 16)
        .arg(header ? header->GetKeyColor(code) : 0, 0, 16)
        .arg(WindowClassName(Window::GetFocus()))
        .arg([] {
            auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
            return frame ? WindowClassName(Window::FromHandle(frame->GetActiveToolkitWindow())) : QStringLiteral("-");
        }());
}

QString Describe(const std::vector<MenuItemState>& menu)
{
    QStringList texts;
    for (const MenuItemState& item : menu)
        if (item.text != QStringLiteral("-"))
            texts << (item.enabled ? QString() : QStringLiteral("(disabled) ")) + item.text;
    return texts.join(QStringLiteral(" | "));
}

// What the menu shows that the table does not say: items it does not name, items in another state.
QStringList Differences(const ListCase& c, const std::vector<MenuItemState>& menu, CFEListWnd* list)
{
    QStringList differences;
    for (const MenuItemState& shown : menu) {
        if (shown.text == QStringLiteral("-"))
            continue;
        const auto named = std::find_if(c.items.begin(), c.items.end(), [&](const Item& i) { return Names(i, shown.text); });
        if (named == c.items.end())
            differences << QStringLiteral("the menu offers '%1', which the table does not name").arg(shown.text);
        else if (shown.enabled != named->enabled)
            differences << QStringLiteral("'%1' is %2 %3")
                               .arg(shown.text, shown.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                                    ListState(list));
    }
    for (const Item& item : c.items)
        if (std::none_of(menu.begin(), menu.end(), [&](const MenuItemState& s) { return Names(item, s.text); }))
            differences << QStringLiteral("the menu lacks '%1'; it offers: %2")
                               .arg(QString::fromUtf8(item.text), Describe(menu));
    return differences;
}

// The walk of one list: its rows, its menu against the table, then each item the table says to pick.
void WalkList(Workstation& w, const ListCase& c)
{
    SCOPED_TRACE(c.name);
    CFEListWnd* list = c.reach(w);
    ASSERT_NE(list, nullptr) << c.name << ": the list did not come up";
    // A quote list opens its book again when View Stop Orders turns over (the other side's item picked
    // just before): what needs rows waits until the book is whole again, as a user waits for it to fill.
    const auto rowsShown = [&] {
        return c.rows == 0 || Workstation::WaitUntil([&] { return BookWhole(list) && DataRows(list) >= c.rows; });
    };
    if (!rowsShown()) {
        ADD_FAILURE() << c.name << ": the list shows " << DataRows(list) << " rows, its table holds "
                      << (list->GetDataObject() ? list->GetDataObject()->GetCount() : 0) << "; expected at least " << c.rows;
        return;
    }
    const int row = c.row ? c.row(list) : 0;
    if (c.rows > 0)
        EXPECT_TRUE(Workstation::ClickRow(list, row)) << c.name << ": row " << row;
    // What the menu offers is read with an empty clipboard, so that Paste is alike everywhere.
    rowsShown();
    QApplication::clipboard()->clear();
    const std::vector<MenuItemState> menu = MenuAt(list, row);
    const QStringList differences = Differences(c, menu, list);
    ASSERT_FALSE(menu.empty()) << c.name << ": no context menu came up";
    for (const QString& difference : differences)
        ADD_FAILURE() << c.name << ": " << difference.toStdString();
    for (const Item& item : c.items) {
        const auto shown = std::find_if(menu.begin(), menu.end(), [&](const MenuItemState& s) { return Names(item, s.text); });
        if (shown == menu.end() || !item.enabled || !shown->enabled || !item.outcome)
            continue;
        const Step step{list, row, shown->text};
        Before before;
        Seen seen;
        bool picked = false;
        rowsShown();
        before.currency = list->GetViewRate().currency;
        before.menu = MenuAt(list, row);
        QApplication::clipboard()->clear();
        seen = w.Observe([&] { picked = Pick(list, row, shown->text); }, {},
                         [&](const Seen& s) { return item.outcome->check(step, s, before); });
        EXPECT_TRUE(picked) << c.name << ": '" << shown->text.toStdString() << "' could not be picked: "
                            << Describe(MenuAt(list, row)).toStdString();
        EXPECT_TRUE(item.outcome->check(step, seen, before))
            << c.name << " > " << shown->text.toStdString() << ": expected " << item.outcome->expected.toStdString()
            << ", saw " << seen.Describe().toStdString() << " " << ListState(list).toStdString();
        EXPECT_TRUE(seen.faults.isEmpty()) << c.name << " > " << shown->text.toStdString() << ": the log says\n"
                                           << seen.faults.join(u'\n').toStdString();
        if (item.outcome->undo)
            item.outcome->undo(step, before);
    }
}

void RunListCases(Workstation& w, const std::vector<ListCase>& cases)
{
    for (const ListCase& c : cases)
        WalkList(w, c);
}

// --- how a user comes to each list

// The n-th list shown on the upper tab (in the order the page made them).
std::function<CFEListWnd*(Workstation&)> UpperList(const char* tab, std::size_t n = 0)
{
    return [tab, n](Workstation& w) -> CFEListWnd* {
        if (!Workstation::ClickTab(w.UpperTabs(), QString::fromUtf8(tab)) || !w.UpperPage())
            return nullptr;
        const std::vector<CFEListWnd*> lists = Workstation::ShownLists(w.UpperPage()->GetWidget());
        return n < lists.size() ? lists[n] : nullptr;
    };
}

// The first quote window of Quote Retrieval showing the instrument picked in its bar; its bid (n 0) or
// ask (n 1) list.
std::function<CFEListWnd*(Workstation&)> QuoteList(const char* instrument, std::size_t n)
{
    return [instrument, n](Workstation& w) -> CFEListWnd* {
        if (!Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Quote Retrieval")))
            return nullptr;
        // The page shown lays its windows and their lists out a moment later.
        CQuotesWnd* quotes = nullptr;
        if (!Workstation::WaitUntil([&] { return (quotes = FirstShown<CQuotesWnd>(w.UpperPage()->GetWidget())) != nullptr; }, 5000))
            return nullptr;
        if (quotes->m_bar.GetIssue() != QString::fromUtf8(instrument))
            EXPECT_TRUE(Workstation::WaitUntil(
                [&] {
                    return Workstation::PickComboItem(&quotes->m_bar, IDC_ISSUE_COMBO, QString::fromUtf8(instrument));
                },
                5000));
        std::vector<CFEListWnd*> lists;
        Workstation::WaitUntil([&] { return (lists = Workstation::ShownLists(quotes->GetWidget())).size() > n; }, 5000);
        return n < lists.size() ? lists[n] : nullptr;
    };
}

// The n-th pane of Aggregated Orders, with the instrument picked in its bar (none: left empty).
std::function<CFEListWnd*(Workstation&)> AggList(std::size_t n, const char* instrument)
{
    return [n, instrument](Workstation& w) -> CFEListWnd* {
        if (!Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Aggregated Orders")))
            return nullptr;
        std::vector<CAggsWnd*> panes;
        Workstation::WaitUntil(
            [&] {
                panes.clear();
                for (QWidget* widget : w.UpperPage()->GetWidget()->findChildren<QWidget*>())
                    if (auto* pane = dynamic_cast<CAggsWnd*>(Window::FromWidget(widget));
                        pane && pane->GetWidget() == widget && widget->isVisible())
                        panes.push_back(pane);
                return panes.size() > n;
            },
            5000);
        if (n >= panes.size())
            return nullptr;
        if (instrument)
            EXPECT_TRUE(Workstation::WaitUntil(
                [&] {
                    return Workstation::PickComboItem(&panes[n]->m_bar, IDC_ISSUE_COMBO, QString::fromUtf8(instrument));
                },
                5000));
        return &panes[n]->List();
    };
}

// The first data row of a ladder: the best ask, a firm's quote or a level.
int FirstLadderRow(CFEListWnd* list)
{
    auto* ladder = dynamic_cast<CAggHeaderListWnd*>(list);
    return ladder ? ladder->LeadingRows() : 0;
}

// The own-order list of the Buy Order or Sell Order page, once the instrument is picked on the page.
std::function<CFEListWnd*(Workstation&)> OwnOrderList(const char* tab, const char* instrument)
{
    return [tab, instrument](Workstation& w) -> CFEListWnd* {
        if (!Workstation::ClickTab(w.LowerTabs(), QString::fromUtf8(tab)) || !w.LowerPage())
            return nullptr;
        EXPECT_TRUE(Workstation::PickComboItem(w.LowerPage(), IDC_SO_INSTRUMENT, QString::fromUtf8(instrument)));
        CFEListWnd* list = nullptr;
        Workstation::WaitUntil([&] {
            const std::vector<CFEListWnd*> lists = Workstation::ShownLists(w.LowerPage()->GetWidget());
            list = lists.empty() ? nullptr : lists.front();
            return list != nullptr;
        });
        return list;
    };
}

// The own-order pop-up list of a side of the Quote Update page, once the instrument is picked there and
// the side's own-orders button clicked.
std::function<CFEListWnd*(Workstation&)> QuoteUpdateOwnOrders(const char* instrument, bool bid)
{
    return [instrument, bid](Workstation& w) -> CFEListWnd* {
        if (!Workstation::ClickTab(w.LowerTabs(), QStringLiteral("Quote Update")) || !w.LowerPage())
            return nullptr;
        Window* page = w.LowerPage();
        EXPECT_TRUE(Workstation::PickComboItem(page, IDC_QU_INSTRUMENT, QString::fromUtf8(instrument)));
        const int button = bid ? IDC_QU_BID_OWN_ORDERS : IDC_QU_ASK_OWN_ORDERS;
        EXPECT_TRUE(Workstation::WaitUntil([&] {
            Window* b = page->GetDlgItem(button);
            return b && b->GetWidget()->isEnabled();
        })) << "the own-orders button stays disabled";
        EXPECT_TRUE(Workstation::ClickControl(page, button));
        CFEListWnd* list = nullptr;
        Workstation::WaitUntil([&] {
            for (QWidget* top : w.OtherTopLevels()) {
                const std::vector<CFEListWnd*> lists = Workstation::ShownLists(top);
                if (!lists.empty())
                    list = lists.front();
            }
            return list != nullptr;
        }, 5000);
        return list;
    };
}

CPane1* LeftPane(Workstation& w)
{
    return dynamic_cast<CPane1*>(w.Frame()->GetPane(0));
}

std::function<CFEListWnd*(Workstation&)> MarketMinderList()
{
    return [](Workstation& w) -> CFEListWnd* {
        Window* page = LeftPane(w)->GetMarketMinder().GetCurrentPage();
        const std::vector<CFEListWnd*> lists = page ? Workstation::ShownLists(page->GetWidget()) : std::vector<CFEListWnd*>{};
        return lists.empty() ? nullptr : lists.front();
    };
}

std::function<CFEListWnd*(Workstation&)> FirmMinderList()
{
    return [](Workstation& w) -> CFEListWnd* {
        const std::vector<CFEListWnd*> lists = Workstation::ShownLists(LeftPane(w)->GetFirmMinder().GetWidget());
        return lists.empty() ? nullptr : lists.front();
    };
}

// A row of the right pane: Pending Trades (0), Confirmed Trades (1), Calls (2).
std::function<CFEListWnd*(Workstation&)> RightPaneList(int n)
{
    return [n](Workstation& w) -> CFEListWnd* {
        auto* right = dynamic_cast<CPane3*>(w.Frame()->GetPane(2));
        if (!right)
            return nullptr;
        Window* rows[] = {&right->GetPendingTrades(), &right->GetConfirmedTrades(), &right->GetCalls()};
        const std::vector<CFEListWnd*> lists = Workstation::ShownLists(rows[n]->GetWidget());
        return lists.empty() ? nullptr : lists.front();
    };
}

const Item kQuickOrder{"Quick Order...", true, DialogTitled("Quick Order")};
const QStringList kPriceYield{QStringLiteral("Price"), QStringLiteral("Yield")};
const QStringList kQuoteModes{QStringLiteral("View As Quote"), QStringLiteral("View As Aggregate")};

std::vector<Item> QuoteWindowItems()
{
    return Join({{{"Quotes", true, kQuiet},
                  {"Chart", true, kChart},
                  {"Chart Properties...", true, DialogTitled("Chart Properties")},
                  kQuickOrder},
                 RecordItems({.selectAll = 0}),
                 {{"Yield", true, Radio(kPriceYield)}, {"Price", true, Radio(kPriceYield)}},
                 CurrencyItems(),
                 {{"View Stop Orders", true, kToggles}}});
}

}  // namespace

// The lists of the market pages: a quote window's two sides on a bond, an Aggregated Orders pane on that
// bond and one left empty, Orders, Market View, Instruments and Firms.
TEST(ContextMenus, EveryItemOfTheMarketPagesListsBringsUpWhatItNames)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        const std::vector<ListCase> cases = {
            {"Quote Retrieval, bids", QuoteList("BNOXI39", 0), 3, QuoteWindowItems()},
            {"Quote Retrieval, asks", QuoteList("BNOXI39", 1), 3, QuoteWindowItems()},
            {"Aggregated Orders, a bond", AggList(0, "BNOXI39"), 3,
             Join({{kQuickOrder},
                   RecordItems({.selectAll = 0}),
                   {{"Yield", true, Radio(kPriceYield)},
                    {"Price", true, Radio(kPriceYield)},
                    {"Font...", true, kFont},
                    {"User Defined Currency...", true, DialogTitled("User Defined Currency")},
                    // Stop orders are offered in the quote mode only.
                    {"View Stop Orders", false, std::nullopt},
                    {"View As Quote", true, kViewAsQuote},
                    {"View As Aggregate", true, Radio(kQuoteModes)},
                    {"Show indicator", true, kToggles}}}),
             FirstLadderRow},
            {"Aggregated Orders, an empty pane", AggList(1, nullptr), 0,
             Join({RecordItems({.rows = false, .selectAll = 0}),
                   {{"Font...", true, kFont},
                    {"User Defined Currency...", true, DialogTitled("User Defined Currency")},
                    {"View Stop Orders", false, std::nullopt},
                    {"Show indicator", true, kToggles}}})},
            {"Orders", UpperList("Orders"), 10, Join({RecordItems({.selectAll = 0}), CurrencyItems()})},
            {"Market View", UpperList("Market View"), 8, Join({RecordItems({.own = true, .selectAll = 1}), CurrencyItems()})},
            {"Instruments", UpperList("Instruments"), 300,
             Join({RecordItems({.selectAll = -1}), {{"Issuer Information *", true, kIssuerInformation}}})},
            {"Firms", UpperList("Firms"), 6, RecordItems({.selectAll = 1})},
        };
        RunListCases(w, cases);
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}

// The lists of the trade, asset and information pages.
TEST(ContextMenus, EveryItemOfTheTradeAssetAndInformationListsBringsUpWhatItNames)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        const std::vector<ListCase> cases = {
            {"Trades", UpperList("Trades"), 100,
             Join({RecordItems({.selectAll = -1}), {{"Issuer Information *", true, kIssuerInformation}}, CurrencyItems()})},
            {"Reports", UpperList("Reports"), 100,
             Join({RecordItems({.selectAll = -1}),
                   {{"Set Market Flag...", true, DialogTitled("Set Market Flag")}},
                   CurrencyItems()})},
            // ALFA's own two settlement pairs and one guarantee row: a member sees no other firm's.
            {"Assets, settlement pairs", UpperList("Assets", 0), 2, RecordItems({.selectAll = 0, .copy = kCopyNothing})},
            {"Assets, assets", UpperList("Assets", 1), 3, RecordItems({.selectAll = 0})},
            {"News", UpperList("News"), 10, RecordItems({.selectAll = 0})},
            {"Alert Log", UpperList("Alert Log"), 0, RecordItems({.rows = false, .selectAll = 0})},
            {"Info", UpperList("Info"), 10, RecordItems({.selectAll = 0})},
            {"Guarantee", UpperList("Guarantee"), 1, Join({RecordItems({.selectAll = 0}), {{"Font...", true, kFont}}})},
            {"Money Repo, first list", UpperList("Money Repo", 0), 0, RecordItems({.rows = false, .selectAll = 0})},
            {"Money Repo, second list", UpperList("Money Repo", 1), 0, RecordItems({.rows = false, .selectAll = 0})},
            {"Securities Repo, first list", UpperList("Securities Repo", 0), 1, RecordItems({.selectAll = 0})},
            {"Securities Repo, second list", UpperList("Securities Repo", 1), 1, RecordItems({.selectAll = 0})},
        };
        RunListCases(w, cases);
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}

// The side panes' lists and the own-order lists of the order pages.
TEST(ContextMenus, EveryItemOfThePanesAndOrderPagesListsBringsUpWhatItNames)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        const std::vector<ListCase> cases = {
            {"Market Minder", MarketMinderList(), 6, Join({RecordItems({.own = true, .selectAll = 1}), CurrencyItems()})},
            {"Firm Minder", FirmMinderList(), 10,
             Join({RecordItems({.selectAll = 0}), CurrencyItems(), {{"View Stop Orders", true, kToggles}}})},
            {"Pending Trades", RightPaneList(0), 1, RecordItems({.selectAll = 0})},
            {"Confirmed Trades", RightPaneList(1), 0, RecordItems({.rows = false, .selectAll = 0})},
            {"Calls", RightPaneList(2), 0, RecordItems({.rows = false, .selectAll = 0})},
            // The pages' own orders carry no view currency.
            {"Buy Order, own orders", OwnOrderList("Buy Order", "BNOXI39"), 1,
             Join({RecordItems({.selectAll = 0}), {{"Font...", true, kFont}}})},
            {"Sell Order, own orders", OwnOrderList("Sell Order", "BNOXI39"), 1,
             Join({RecordItems({.selectAll = 0}), {{"Font...", true, kFont}}})},
            {"Quote Update, own bids", QuoteUpdateOwnOrders("BACEV", true), 1,
             Join({RecordItems({.selectAll = 0}), {{"Font...", true, kFont}}})},
            {"Quote Update, own asks", QuoteUpdateOwnOrders("BANAQ", false), 1,
             Join({RecordItems({.selectAll = 0}), {{"Font...", true, kFont}}})},
        };
        RunListCases(w, cases);
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}

// The user's own instrument lists, Market View and the Market Minder: Copy, Delete and Paste, then Cut
// and Paste, each from the row's menu, take a row out and put it back, so that the lists end as they began.
TEST(ContextMenus, CutDeleteAndPasteTakeARowOutOfTheOwnListsAndPutItBack)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        const struct {
            const char* name;
            std::function<CFEListWnd*(Workstation&)> reach;
            const char* instrument;
        } lists[] = {
            {"Market View", UpperList("Market View"), "BANAQ"},
            {"Market Minder", MarketMinderList(), "TILOX"},
        };
        for (const auto& c : lists) {
            SCOPED_TRACE(c.name);
            CFEListWnd* list = c.reach(w);
            ASSERT_NE(list, nullptr);
            const QString instrument = QString::fromUtf8(c.instrument);
            const auto rowOf = [&] {
                const QRegularExpression row(QStringLiteral("^") + instrument + QStringLiteral("\\t.*"));
                return static_cast<int>(Workstation::ListRows(list).indexOf(row));
            };
            ASSERT_TRUE(Workstation::WaitUntil([&] { return rowOf() >= 0 && list->GetRowCount() > 1; }))
                << Workstation::ListRows(list).join(u'\n').toStdString();
            const int rows = list->GetRowCount();
            const auto step = [&](const char* item, const char* expected, const std::function<bool()>& done) {
                const int row = std::max(rowOf(), 0);
                bool picked = false;
                const Seen seen = w.Observe([&] { picked = Pick(list, row, QString::fromUtf8(item)); });
                EXPECT_TRUE(picked) << item << " is not offered on " << c.instrument << "'s row: "
                                    << Describe(MenuAt(list, row)).toStdString();
                EXPECT_TRUE(Workstation::WaitUntil(done)) << item << ": expected " << expected << "; the list shows\n"
                                                          << Workstation::ListRows(list).join(u'\n').toStdString();
                EXPECT_TRUE(seen.modals.empty() && seen.faults.isEmpty()) << item << ": " << seen.Describe().toStdString();
            };
            const auto gone = [&] { return rowOf() < 0 && list->GetRowCount() == rows - 1; };
            const auto back = [&] { return rowOf() >= 0 && list->GetRowCount() == rows; };
            QApplication::clipboard()->clear();
            step("Copy", "the record on the clipboard", ClipboardHoldsRecords);
            step("Delete", "the row gone", gone);
            step("Paste", "the row back", back);
            QApplication::clipboard()->clear();
            step("Cut", "the row gone and its record on the clipboard", [&] { return gone() && ClipboardHoldsRecords(); });
            step("Paste", "the row back", back);
        }
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}

