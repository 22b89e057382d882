// Every button of every page of both tab strips, of the strips themselves (the hot line, the alert box) and
// of the side panes, and of the dialogs those buttons open, clicked as a trader clicks it: what each must
// bring up, and that the program's log tells of no fault. The walk finds the buttons on the screen (shown and enabled push buttons, check boxes and radio
// buttons); each page's table names what every one of them must show, so a button that does nothing
// visible, brings up the wrong thing, or is new, fails by its name. A button that opens a dialog is
// followed one level in: the dialog's own buttons (but those that close it) are clicked the same way.
#include "app/acceptance/tests/Workstation.h"

#include "shell/frame/MainFrame.h"

#include "alerts/AlertBox.h"
#include "alerts/resources/AlertManagerSymbols.h"
#include "assets/resources/AssetWithDrawSymbols.h"
#include "assets/resources/SetLimitsSymbols.h"
#include "ipo/resources/MarketMakingSymbols.h"
#include "news/HotLine.h"
#include "news/resources/ChatSymbols.h"
#include "orders/resources/QuoteUpdateSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "trades/resources/AllQuotesSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"
#include "trades/resources/TradesFilterSymbols.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

// A namespace of its own: the suite builds as one unit, and the other files have helpers of these names.
namespace pagebuttons {
namespace {

QString ShownText(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.simplified();
}

// The name of a button that shows a picture and no text: "#" and its control id.
QString Icon(int id)
{
    return QStringLiteral("#%1").arg(id);
}

// A button as the walk finds it: its widget and the name the tables know it by (its text, or its Icon
// name; a second button of the same name on the same window is "name (2)").
struct FoundButton {
    QPointer<QAbstractButton> widget;
    QString name;
    int id = 0;
};

bool IsOwnButton(QAbstractButton* b)
{
    // Push buttons, check boxes and radio buttons; not the arrows of spin controls and tab rows.
    return qobject_cast<QPushButton*>(b) || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
}

std::vector<FoundButton> OfferedButtons(QWidget* root)
{
    std::vector<FoundButton> buttons;
    if (!root)
        return buttons;
    std::map<QString, int> seen;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!IsOwnButton(b) || !b->isVisible() || !b->isEnabled() || b->window() != root->window())
            continue;
        Window* owner = Window::FromWidget(b);
        FoundButton button{b, ShownText(b->text()), owner ? owner->GetDlgCtrlID() : 0};
        if (button.name.isEmpty())
            button.name = Icon(button.id);
        if (const int n = ++seen[button.name]; n > 1)
            button.name += QStringLiteral(" (%1)").arg(n);
        buttons.push_back(button);
    }
    return buttons;
}

int CheckState(QAbstractButton* b)
{
    if (auto* check = qobject_cast<QCheckBox*>(b))
        return check->checkState();
    return b->isChecked() ? Qt::Checked : Qt::Unchecked;
}

// What a window shows at one moment: its texts, its lists' rows and first shown rows, its buttons'
// check states, the status bar.
struct Look {
    QStringList texts;
    QStringList rows;
    std::vector<int> tops;
    std::map<QString, int> checks;
    std::map<const QAbstractButton*, int> states;  // the same by widget: names shift as buttons come and go
    std::map<int, QString> fields;                 // the shown edits' and combos' texts by control id (the first of an id)
    std::map<int, bool> enabled;                   // whether they take input
    QString status;
    QImage picture;  // how the window looks, for a window that paints what it shows (when asked)
};

void CollectFields(Window* window, std::map<int, QString>& fields, std::map<int, bool>* enabled = nullptr)
{
    for (Window* child : window->GetChildren()) {
        QWidget* widget = child->GetWidget();
        const int id = child->GetDlgCtrlID();
        if (widget && widget->isVisible() && id != 0 && !fields.count(id)) {
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                fields[id] = edit->text();
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                fields[id] = combo->currentText();
            if (enabled && fields.count(id))
                (*enabled)[id] = widget->isEnabled();
        }
        CollectFields(child, fields, enabled);
    }
}

Look LookAt(Workstation& w, QWidget* root, bool picture = false)
{
    Look look;
    if (!root)
        return look;
    look.texts = Workstation::Texts(root);
    for (CFEListWnd* list : Workstation::ShownLists(root)) {
        look.rows += Workstation::ListRows(list);
        look.tops.push_back(list->GetTopRow());
    }
    for (const FoundButton& b : OfferedButtons(root))
        if (b.widget->isCheckable()) {
            look.checks[b.name] = CheckState(b.widget);
            look.states[b.widget.data()] = CheckState(b.widget);
        }
    if (Window* window = Window::FromWidget(root))
        CollectFields(window, look.fields, &look.enabled);
    look.status = w.StatusText(0);
    if (picture)
        look.picture = root->grab().toImage();
    return look;
}

// A top-level window that came up during a click.
struct Popup {
    QString title;
    QString windowClass;
};

// One click and what it brought.
struct Outcome {
    FoundButton button;
    Seen seen;
    std::vector<Popup> popups;
    Look before, after;
};

QString Diff(const Look& before, const Look& after)
{
    QStringList parts;
    QStringList gained, lost;
    for (const QString& t : after.texts)
        if (!before.texts.contains(t))
            gained << t.left(80);
    for (const QString& t : before.texts)
        if (!after.texts.contains(t))
            lost << t.left(80);
    if (!gained.isEmpty())
        parts << QStringLiteral("new texts [%1]").arg(gained.join(QStringLiteral(" | ")));
    if (!lost.isEmpty())
        parts << QStringLiteral("texts gone [%1]").arg(lost.join(QStringLiteral(" | ")));
    if (before.rows != after.rows)
        parts << QStringLiteral("rows %1 -> %2").arg(before.rows.size()).arg(after.rows.size());
    else
        parts << QStringLiteral("%1 rows").arg(after.rows.size());
    if (before.tops != after.tops)
        parts << QStringLiteral("a list scrolled");
    for (const auto& [name, state] : after.checks) {
        const auto was = before.checks.find(name);
        if (was != before.checks.end() && was->second != state)
            parts << QStringLiteral("'%1' %2").arg(name, state ? QStringLiteral("checked") : QStringLiteral("cleared"));
    }
    if (before.status != after.status)
        parts << QStringLiteral("status bar '%1'").arg(after.status);
    return parts.join(QStringLiteral("; "));
}

QString Describe(const Outcome& o)
{
    QString text = o.seen.Describe();
    for (const Popup& p : o.popups)
        text += QStringLiteral("; a window '%1' (%2)").arg(p.title, p.windowClass);
    return text + QStringLiteral("; ") + Diff(o.before, o.after);
}

// What a button must bring up. `undo`: the walk clicks it once more afterwards (a setting toggled back),
// so that later cases see the window as it was.
struct Expect {
    QString what;
    std::function<bool(const Outcome&)> holds;
    bool undo = false;
};

using Prepare = std::function<void(Workstation&, Window* root)>;

struct ButtonCase {
    QString button;
    Expect expect;
    Prepare prepare = {};             // puts the window where the click shows something
    const char* dependsOn = nullptr;  // a fault known and being mended elsewhere
};

using Table = std::vector<ButtonCase>;

// The dialogs a walk goes into, by caption.
using DialogTables = std::map<QString, Table>;

bool IsClosingButton(const FoundButton& b)
{
    static const QStringList closing = {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Close")};
    return b.id == IDOK || b.id == IDCANCEL || closing.contains(b.name);
}

// The window with the control id under the root, depth first.
Window* FindControl(Window* root, int id)
{
    if (!root)
        return nullptr;
    for (Window* child : root->GetChildren()) {
        if (child->GetDlgCtrlID() == id && child->GetWidget())
            return child;
        if (Window* found = FindControl(child, id))
            return found;
    }
    return nullptr;
}

class Walker {
public:
    Walker(Workstation& w, const DialogTables& dialogs) : m_w(w), m_dialogs(dialogs) {}

    // The walks look at the window's picture too (a window that paints what it shows).
    void LookAtPictures(bool pictures) { m_pictures = pictures; }

    // Clicks every offered button of the window the function returns (looked at again after every click:
    // a click may bring another page forward, which `front` sends back, or offer other buttons), in the
    // order of the table, then those the table does not name; each is checked against its case, and every
    // case of the table must have found its button.
    void Walk(const QString& where, const std::function<QWidget*()>& root, const std::function<void()>& front,
              const Table& table)
    {
        std::set<QAbstractButton*> done;
        std::set<const ButtonCase*> used, prepared;
        for (int guard = 0; guard < 300; ++guard) {
            front();
            const std::vector<FoundButton> offered = OfferedButtons(root());
            const auto open = [&](const FoundButton& b) {
                return !done.count(b.widget.data()) && !(m_depth > 0 && IsClosingButton(b));
            };
            const ButtonCase* next = nullptr;
            for (const ButtonCase& c : table) {
                const bool shown = std::any_of(offered.begin(), offered.end(),
                                               [&](const FoundButton& b) { return open(b) && Find(table, b.name) == &c; });
                // A case whose preparation brings its button forward gets its turn too.
                if (shown || (c.prepare && !used.count(&c) && !prepared.count(&c))) {
                    next = &c;
                    break;
                }
            }
            if (next) {
                prepared.insert(next);
                if (Click(where, root, front, table, next, done))
                    used.insert(next);
                continue;
            }
            const auto unnamed = std::find_if(offered.begin(), offered.end(), open);
            if (unnamed == offered.end())
                break;
            done.insert(unnamed->widget.data());
            Observe(where, root, *unnamed, nullptr);
        }
        for (const ButtonCase& c : table)
            if (!used.count(&c))
                ADD_FAILURE() << (where + QStringLiteral(": the table names '") + c.button +
                                  QStringLiteral("', but no such button is shown enabled"))
                                     .toStdString();
    }

private:
    static const ButtonCase* Find(const Table& table, const QString& name)
    {
        for (const ButtonCase& c : table)
            if (c.button == name)
                return &c;
        // "name (2)" and further share the case of "name" unless named themselves.
        const QString base = QString(name).remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)$")));
        for (const ButtonCase& c : table)
            if (c.button == base)
                return &c;
        return nullptr;
    }

    // Prepares the case and clicks the first of its buttons not clicked yet; false when none is offered.
    bool Click(const QString& where, const std::function<QWidget*()>& root, const std::function<void()>& front,
               const Table& table, const ButtonCase* c, std::set<QAbstractButton*>& done)
    {
        if (c->prepare) {
            const Seen prepared = m_w.Observe([&] { c->prepare(m_w, Window::FromWidget(root())); });
            EXPECT_TRUE(prepared.faults.isEmpty()) << (where + QStringLiteral(": '") + c->button).toStdString()
                                                   << "': preparing it, the log says\n"
                                                   << prepared.faults.join(u'\n').toStdString();
            front();
        }
        for (const FoundButton& b : OfferedButtons(root())) {
            if (done.count(b.widget.data()) || Find(table, b.name) != c || (m_depth > 0 && IsClosingButton(b)))
                continue;
            done.insert(b.widget.data());
            Observe(where, root, b, c);
            return true;
        }
        return false;
    }

    // Clicks the button and checks what came of it against the case (none: the table does not name it).
    void Observe(const QString& where, const std::function<QWidget*()>& root, const FoundButton& button,
                 const ButtonCase* c)
    {
        const std::string label = (where + QStringLiteral(": '") + button.name + QStringLiteral("'")).toStdString();
        QPointer<QAbstractButton> widget = button.widget;
        Outcome o;
        o.button = button;
        o.before = LookAt(m_w, root(), m_pictures);
        const std::vector<QWidget*> tops = m_w.OtherTopLevels();
        const int stateBefore = CheckState(widget);
        o.seen = m_w.Observe([&] { Workstation::Click(widget); },
                             [&](const ModalSeen& seen, QWidget* dialog) -> std::optional<int> {
                                 if (m_depth > 0 || seen.kind != static_cast<int>(ModalKind::Dialog))
                                     return std::nullopt;
                                 return IntoDialog(where, seen, dialog);
                             });
        std::vector<QPointer<QWidget>> popups;
        for (QWidget* top : m_w.OtherTopLevels())
            if (std::find(tops.begin(), tops.end(), top) == tops.end()) {
                popups.emplace_back(top);
                o.popups.push_back({top->windowTitle(), WindowClassName(Window::FromWidget(top))});
            }
        o.after = LookAt(m_w, root(), m_pictures);
        if (!c) {
            ADD_FAILURE() << label << " has no expectation; clicking it showed: " << Describe(o).toStdString();
        } else {
            // What comes from the exchange, or a list refiltered on its stream's thread, comes a moment
            // later: on a loaded machine of two cores, seconds later.
            bool holds = c->expect.holds(o);
            if (!holds)
                holds = Workstation::WaitUntil([&] {
                    o.after = LookAt(m_w, root(), m_pictures);
                    return c->expect.holds(o);
                }, 10000);
            EXPECT_TRUE(holds) << label << " must bring up " << c->expect.what.toStdString()
                               << (c->dependsOn ? " (waits for: " + std::string(c->dependsOn) + ")" : std::string())
                               << "; it showed: " << Describe(o).toStdString() << "\n  the window shows: "
                               << o.after.texts.join(QStringLiteral(" | ")).left(600).toStdString();
        }
        EXPECT_TRUE(o.seen.faults.isEmpty()) << label << ": the log says\n" << o.seen.faults.join(u'\n').toStdString();
        for (const QPointer<QWidget>& popup : popups)
            if (popup)
                popup->close();
        if (c && c->expect.undo && widget && widget->isVisible() && widget->isEnabled() && CheckState(widget) != stateBefore) {
            const Seen undone = m_w.Observe([&] { Workstation::Click(widget); });
            EXPECT_TRUE(undone.faults.isEmpty()) << label << ": clicked back, the log says\n"
                                                 << undone.faults.join(u'\n').toStdString();
        }
    }

    // Walks the dialog's buttons (its tables name none that ends it), then cancels it.
    std::optional<int> IntoDialog(const QString& where, const ModalSeen& seen, QWidget* widget)
    {
        const QString inner = where + QStringLiteral(" > '") + ShownText(seen.caption) + QLatin1Char('\'');
        const auto table = m_dialogs.find(ShownText(seen.caption));
        static const Table none;
        QPointer<QWidget> dialog = widget;
        ++m_depth;
        Walk(inner, [dialog] { return dialog.data(); }, [] {}, table == m_dialogs.end() ? none : table->second);
        --m_depth;
        return IDCANCEL;
    }

    Workstation& m_w;
    const DialogTables& m_dialogs;
    int m_depth = 0;
    bool m_pictures = false;
};

// --- what a button must bring up

Expect Opens(const QString& caption)
{
    return {QStringLiteral("the dialog '%1'").arg(caption), [caption](const Outcome& o) { return o.seen.HasDialog(caption); }};
}

Expect Says(const QString& text)
{
    return {QStringLiteral("a box saying '%1'").arg(text), [text](const Outcome& o) { return o.seen.HasBox(text); }};
}

// A common dialog ("FileOpen", "FileSave", "Print", ...).
Expect Asks(const QString& name)
{
    return {QStringLiteral("the %1 dialog").arg(name), [name](const Outcome& o) {
                return std::any_of(o.seen.modals.begin(), o.seen.modals.end(), [&](const ModalSeen& s) {
                    return s.kind == static_cast<int>(ModalKind::CommonDialog) && s.name == name;
                });
            }};
}

// A text the window did not show before (a status line, a field filled in).
Expect Shows(const QString& text)
{
    return {QStringLiteral("'%1' on the window").arg(text), [text](const Outcome& o) {
                const auto count = [&](const QStringList& texts) {
                    return std::count_if(texts.begin(), texts.end(), [&](const QString& s) { return s.contains(text); });
                };
                return count(o.after.texts) > count(o.before.texts);
            }};
}

// A text the window showed before and shows no more (a field emptied).
Expect Drops(const QString& text)
{
    return {QStringLiteral("'%1' gone from the window").arg(text), [text](const Outcome& o) {
                const auto has = [&](const QStringList& texts) {
                    return std::any_of(texts.begin(), texts.end(), [&](const QString& s) { return s.contains(text); });
                };
                return has(o.before.texts) && !has(o.after.texts);
            }};
}

QString Field(const std::map<int, QString>& fields, int id)
{
    const auto found = fields.find(id);
    return found == fields.end() ? QString() : found->second;
}

// The texts of the controls with the ids all changed (any: at least one did).
Expect Changes(std::vector<int> ids, bool any = false)
{
    QStringList names;
    for (int id : ids)
        names << QString::number(id);
    return {QStringLiteral("%1 of control %2 changed").arg(any ? QStringLiteral("a text") : QStringLiteral("the text"), names.join(u',')),
            [ids, any](const Outcome& o) {
                const auto changed = [&](int id) { return Field(o.before.fields, id) != Field(o.after.fields, id); };
                return any ? std::any_of(ids.begin(), ids.end(), changed) : std::all_of(ids.begin(), ids.end(), changed);
            }};
}

// The control with the id shows nothing after, and showed something before.
Expect Empties(int id)
{
    return {QStringLiteral("control %1 emptied").arg(id), [id](const Outcome& o) {
                return !Field(o.before.fields, id).trimmed().isEmpty() && Field(o.after.fields, id).trimmed().isEmpty();
            }};
}

// The control with the id shows the text after, and did not before.
Expect Says(int id, const QString& text)
{
    return {QStringLiteral("'%1' in control %2").arg(text).arg(id), [id, text](const Outcome& o) {
                return Field(o.after.fields, id).contains(text) && Field(o.before.fields, id) != Field(o.after.fields, id);
            }};
}

// The control with the id takes input afterwards (or no more), and did not (or did) before.
Expect Enables(int id, bool on)
{
    return {QStringLiteral("control %1 %2").arg(id).arg(on ? QStringLiteral("taking input") : QStringLiteral("taking no input")),
            [id, on](const Outcome& o) {
                const auto b = o.before.enabled.find(id), a = o.after.enabled.find(id);
                return b != o.before.enabled.end() && a != o.after.enabled.end() && b->second != on && a->second == on;
            }};
}

// Waits until the control with the id takes input (the page has taken what was chosen before).
Prepare Enabled(int id)
{
    return [id](Workstation&, Window* root) {
        EXPECT_TRUE(Workstation::WaitUntil([&] {
            Window* control = FindControl(root, id);
            return control && control->GetWidget()->isEnabled();
        })) << "control " << id << " stays disabled";
    };
}

// Waits until the control with the id shows something (a value the exchange sends back).
Prepare Filled(int id)
{
    return [id](Workstation&, Window* root) {
        EXPECT_TRUE(Workstation::WaitUntil([&] {
            Window* control = FindControl(root, id);
            std::map<int, QString> fields;
            if (control && control->GetParent())
                CollectFields(control->GetParent(), fields);
            return !Field(fields, id).trimmed().isEmpty();
        })) << "control " << id << " stays empty";
    };
}

Expect Toggles()
{
    return {QStringLiteral("its check toggled"),
            [](const Outcome& o) {
                const auto b = o.before.states.find(o.button.widget.data()), a = o.after.states.find(o.button.widget.data());
                return b != o.before.states.end() && a != o.after.states.end() && a->second != b->second;
            },
            true};
}

// A radio button not chosen before, chosen after.
Expect Selects()
{
    return {QStringLiteral("itself chosen"), [](const Outcome& o) {
                const auto b = o.before.states.find(o.button.widget.data()), a = o.after.states.find(o.button.widget.data());
                return b != o.before.states.end() && a != o.after.states.end() && b->second == 0 && a->second != 0;
            }};
}

// The named buttons' checks, after the click (true: checked).
Expect Checks(std::vector<std::pair<QString, bool>> states)
{
    QStringList names;
    for (const auto& [name, on] : states)
        names << name + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    return {QStringLiteral("checks %1").arg(names.join(QStringLiteral(", "))), [states](const Outcome& o) {
                bool changed = false;
                for (const auto& [name, on] : states) {
                    const auto a = o.after.checks.find(name);
                    if (a == o.after.checks.end() || (a->second != 0) != on)
                        return false;
                    const auto b = o.before.checks.find(name);
                    changed = changed || b == o.before.checks.end() || (b->second != 0) != on;
                }
                return changed;
            }};
}

// The rows of the window's lists, once the exchange has answered: `rule` holds for them.
Expect Rows(const QString& what, std::function<bool(const QStringList& before, const QStringList& after)> rule)
{
    return {what, [rule](const Outcome& o) { return rule(o.before.rows, o.after.rows); }};
}

Expect RowsChange()
{
    return Rows(QStringLiteral("other rows in the list"), [](const QStringList& b, const QStringList& a) { return a != b; });
}

Expect Scrolls()
{
    return {QStringLiteral("the list scrolled"), [](const Outcome& o) { return o.before.tops != o.after.tops; }};
}

// A top-level window of the class.
Expect PopsUp(const QString& windowClass)
{
    return {QStringLiteral("a window of %1").arg(windowClass), [windowClass](const Outcome& o) {
                return std::any_of(o.popups.begin(), o.popups.end(), [&](const Popup& p) { return p.windowClass.contains(windowClass); });
            }};
}

// A top-level window with the title.
Expect PopsUpTitled(const QString& title)
{
    return {QStringLiteral("a window '%1'").arg(title), [title](const Outcome& o) {
                return std::any_of(o.popups.begin(), o.popups.end(), [&](const Popup& p) { return p.title == title; });
            }};
}

// The tab in front of the lower strip afterwards.
Expect Brings(const QString& lowerTab)
{
    return {QStringLiteral("the '%1' page").arg(lowerTab), [lowerTab](const Outcome& o) { return o.seen.lowerTab == lowerTab; }};
}

Expect BringsUpper(const QString& upperTab)
{
    return {QStringLiteral("the '%1' page").arg(upperTab), [upperTab](const Outcome& o) { return o.seen.upperTab == upperTab; }};
}

// A radio button that was chosen and stays so: the only choice the form offers (its others disabled).
Expect StaysChosen()
{
    return {QStringLiteral("itself chosen, its group's other choices disabled"), [](const Outcome& o) {
                const auto a = o.after.states.find(o.button.widget.data());
                return a != o.after.states.end() && a->second != 0;
            }};
}

// Something the window showed before is gone (an item taken off).
Expect Clears()
{
    return {QStringLiteral("something taken off the window"), [](const Outcome& o) {
                return std::any_of(o.before.texts.begin(), o.before.texts.end(),
                                   [&](const QString& t) { return o.after.texts.count(t) < o.before.texts.count(t); });
            }};
}

// The window looks otherwise afterwards (what it paints changed).
Expect Repaints()
{
    return {QStringLiteral("the window painted otherwise"),
            [](const Outcome& o) { return !o.before.picture.isNull() && o.after.picture != o.before.picture; }};
}

// The desktop asked to open an address of the scheme.
Expect Hands(const QString& scheme)
{
    return {QStringLiteral("the desktop asked to open a %1 address").arg(scheme), [scheme](const Outcome& o) {
                return std::any_of(o.seen.urls.begin(), o.seen.urls.end(), [&](const QString& u) { return u.startsWith(scheme); });
            }};
}

Expect Both(const Expect& a, const Expect& b)
{
    return {a.what + QStringLiteral(" and ") + b.what, [a, b](const Outcome& o) { return a.holds(o) && b.holds(o); },
            a.undo || b.undo};
}

// --- preparations, as a user does them

// Types into the control with the id under the window.
Prepare Type(int id, const QString& text)
{
    return [id, text](Workstation&, Window* root) {
        Window* control = FindControl(root, id);
        ASSERT_NE(control, nullptr) << "no control " << id << " under " << WindowClassName(root).toStdString();
        Workstation::TypeInto(control->GetParent(), id, text);
    };
}

// Clicks the button with that name under the window first (another radio button of a group).
Prepare Press(const QString& name)
{
    return [name](Workstation&, Window* root) {
        for (const FoundButton& b : OfferedButtons(root ? root->GetWidget() : nullptr))
            if (b.name == name) {
                Workstation::Click(b.widget);
                return;
            }
        ADD_FAILURE() << "no button '" << name.toStdString() << "' to press first";
    };
}

// Picks the item of the combo whose text is `item` or starts with it and a blank (an empty item: the first
// that is not blank), as a user does: a click on the combo (which takes the focus and opens the list),
// the item scrolled to the middle of the list, a click on it.
bool PickItem(QComboBox* combo, const QString& item)
{
    if (!combo->isEnabled())
        return false;
    const auto find = [&] {
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            if (item.isEmpty() ? !text.trimmed().isEmpty()
                               : text == item || text.startsWith(item + QLatin1Char(' ')) || text.startsWith(item + QLatin1Char('\t')))
                return i;
        }
        return -1;
    };
    // A combo with an edit opens its list by its arrow.
    std::optional<QPoint> arrow;
    if (combo->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).center();
    }
    Workstation::Click(combo, arrow);
    Workstation::WaitUntil([&] { return find() >= 0; }, 10000);
    // A pause, as a person's: the list may fill again as the combo takes the focus, and a release at once
    // after the click that opened the list would be taken for that click's own.
    Workstation::Wait(QApplication::doubleClickInterval());
    const int index = find();
    QAbstractItemView* view = combo->view();
    if (index < 0 || !view->isVisible()) {
        combo->hidePopup();
        return false;
    }
    const QModelIndex at = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    view->scrollTo(at, QAbstractItemView::PositionAtCenter);
    const QPoint point = view->visualRect(at).center();
    QTest::mouseMove(view->viewport(), point);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
    if (view->isVisible())
        combo->hidePopup();
    return combo->currentIndex() == index;
}

// Picks the item in every combo with the id under the window (an empty item: the first that is not empty).
Prepare Pick(int id, const QString& item)
{
    return [id, item](Workstation&, Window* root) {
        std::vector<QComboBox*> combos;
        std::function<void(Window*)> collect = [&](Window* w) {
            for (Window* child : w->GetChildren()) {
                if (auto* box = child->GetDlgCtrlID() == id ? qobject_cast<QComboBox*>(child->GetWidget()) : nullptr)
                    combos.push_back(box);
                collect(child);
            }
        };
        if (root)
            collect(root);
        ASSERT_FALSE(combos.empty()) << "no combo " << id << " under " << WindowClassName(root).toStdString();
        for (QComboBox* combo : combos) {
            EXPECT_TRUE(PickItem(combo, item)) << "no item '" << item.toStdString() << "' to pick in combo " << id;
        }
    };
}

// Clicks the item of the list view with the id under the window whose text is `item`, once the list
// shows it.
Prepare ClickItem(int id, const QString& item)
{
    return [id, item](Workstation&, Window* root) {
        Window* control = FindControl(root, id);
        ASSERT_NE(control, nullptr) << "no list " << id << " under " << WindowClassName(root).toStdString();
        auto* view = qobject_cast<QAbstractItemView*>(control->GetWidget());
        if (!view)
            view = control->GetWidget()->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr) << "control " << id << " is no list";
        QModelIndex at;
        ASSERT_TRUE(Workstation::WaitUntil([&] {
            const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, item, 1, Qt::MatchExactly);
            at = found.isEmpty() ? QModelIndex() : found.front();
            return at.isValid();
        })) << "no item '" << item.toStdString() << "' in list " << id;
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QCoreApplication::processEvents();
    };
}

// Scrolls every list under the window to its last row, as its scroll bar does.
Prepare ScrollToEnd()
{
    return [](Workstation&, Window* root) {
        for (CFEListWnd* list : Workstation::ShownLists(root ? root->GetWidget() : nullptr))
            if (list->GetRowCount() > 0)
                list->ScrollTo(list->GetRowCount() - 1);
        QCoreApplication::processEvents();
    };
}

// A filter that keeps fewer rows, set as a trader sets one and left off: "Set Filter...", the check
// boxes named cleared, OK. "Use filter" then shows other rows for as long as it is on; an empty filter
// would show the same rows again once the list is refilled.
Prepare NarrowFilter(const QStringList& cleared)
{
    return [cleared](Workstation& w, Window* root) {
        QAbstractButton* set = nullptr;
        for (const FoundButton& b : OfferedButtons(root ? root->GetWidget() : nullptr))
            if (b.name == QStringLiteral("Set Filter..."))
                set = b.widget;
        ASSERT_NE(set, nullptr) << "no 'Set Filter...' to narrow the filter with";
        QStringList unchecked;
        const Seen seen = w.Observe([&] { Workstation::Click(set); },
                                    [&](const ModalSeen& modal, QWidget* dialog) -> std::optional<int> {
                                        if (modal.kind != static_cast<int>(ModalKind::Dialog))
                                            return std::nullopt;
                                        for (const FoundButton& b : OfferedButtons(dialog))
                                            if (cleared.contains(b.name) && b.widget->isChecked()) {
                                                Workstation::Click(b.widget);
                                                if (!b.widget->isChecked())
                                                    unchecked << b.name;
                                            }
                                        EXPECT_TRUE(Workstation::ClickControl(Window::FromWidget(dialog), IDOK));
                                        return -1;
                                    });
        EXPECT_EQ(unchecked, cleared) << seen.Describe().toStdString();
    };
}

Prepare Then(Prepare a, Prepare b)
{
    return [a, b](Workstation& w, Window* root) {
        a(w, root);
        b(w, root);
    };
}

// --- the tables

// The ten buttons of a favourites dialog, each opening its picker.
Table FavouriteButtons(const QString& picker)
{
    Table table;
    for (int n = 0; n < 10; ++n)
        table.push_back({Icon(IDC_FAVORITE0 + n), Opens(QStringLiteral("Assign %1 for button #%2").arg(picker).arg(n))});
    return table;
}

const Table kGroupManager = {
    {QStringLiteral("New..."), Opens(QStringLiteral("Group Name"))},
};

// The kinds of the trades filter and of the reports filter, each a check box.
Table KindChecks(const QStringList& kinds)
{
    Table table;
    for (const QString& kind : kinds)
        table.push_back({kind, Toggles()});
    std::vector<std::pair<QString, bool>> on, off;
    for (const QString& kind : kinds) {
        on.emplace_back(kind, true);
        off.emplace_back(kind, false);
    }
    table.push_back({QStringLiteral("Select All"), Checks(on), Press(kinds.front())});
    table.push_back({QStringLiteral("Clear All"), Checks(off)});
    return table;
}

Table Joined(Table a, const Table& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

DialogTables Dialogs()
{
    const QString all = QStringLiteral("All");
    DialogTables d;
    d[QStringLiteral("Favorite Instruments")] = FavouriteButtons(QStringLiteral("instrument"));
    d[QStringLiteral("Favorite Customers")] = FavouriteButtons(QStringLiteral("customer"));
    for (const char* manager : {"Advanced Trades Filter : Group Manager", "Advanced Instrument Filter : Group Manager",
                                "Advanced Customer Filter : Group Manager", "Firms : Group Manager", "Repo : Group Manager"})
        d[QString::fromUtf8(manager)] = kGroupManager;
    d[QStringLiteral("Set Limits")] = {
        {QStringLiteral("Firm:"), Selects(), Press(QStringLiteral("Firm group:"))},
        {QStringLiteral("Firm group:"), Selects()},
        {QStringLiteral("..."), Opens(QStringLiteral("Firms : Group Manager"))},
        // The limits granted to BETA, emptied on the page.
        {QStringLiteral("Clear Limits"), Drops(QStringLiteral("1,700,000")), Pick(IDC_SL_FIRM, QStringLiteral("BETA"))},
        {QStringLiteral("Unlimited"), Selects()},
        {QStringLiteral("Limited to"), Selects()},
        {QStringLiteral("Apply"), Says(QStringLiteral("No group selected!")), Press(QStringLiteral("Firm group:"))},
        {QStringLiteral("Bid"), Toggles()},
        {QStringLiteral("Ask"), Toggles()},
        {QStringLiteral("DVP"), Toggles()},
    };
    // The instrument part of every filter dialog: everything, one instrument, a list, a group.
    const Table instruments = {
        {all, Selects(), Press(QStringLiteral("Instr:"))},
        {QStringLiteral("Instr:"), Selects()},
        {QStringLiteral("Group:"), Selects()},
        {Icon(ID_FAVORITES_INSTR), Opens(QStringLiteral("Favorite Instruments"))},
    };
    const Table listed = {{QStringLiteral("List:"), Selects()}};
    const Table dates = {
        {QStringLiteral("All (2)"), Selects(), Press(QStringLiteral("Today"))},
        {QStringLiteral("Today"), Selects()},
        {QStringLiteral("Interval"), Selects()},
    };
    d[QStringLiteral("Set Filter for Trades")] =
        Joined(Joined(Joined(instruments, listed),
                      Joined({{QStringLiteral("Instrument Groups..."), Opens(QStringLiteral("Advanced Instrument Filter : Group Manager"))}},
                             dates)),
               KindChecks({"B", "Q", "C", "A", "I", "R1", "R2"}));
    d[QStringLiteral("Set Filter for Reports")] = Joined(
        Joined(Joined(instruments, listed),
               Joined({{QStringLiteral("Instrument Groups..."), Opens(QStringLiteral("Advanced Instrument Filter : Group Manager"))}}, dates)),
        Joined(
            {
                {QStringLiteral("All (3)"), Selects(), Press(QStringLiteral("Today (2)"))},
                {QStringLiteral("Today (2)"), Selects()},
                {QStringLiteral("Interval (2)"), Selects()},
                {QStringLiteral("All (4)"), Selects(), Press(Icon(IDC_RF_CONTRA_ONE))},
                {Icon(IDC_RF_CONTRA_ONE), Selects()},
                {QStringLiteral("All (5)"), Selects(), Press(Icon(IDC_RF_WKS_ONE))},
                {Icon(IDC_RF_WKS_ONE), Selects()},
                {QStringLiteral("All (6)"), Selects(), Press(QStringLiteral("Customer:"))},
                {QStringLiteral("Customer:"), Selects()},
                {QStringLiteral("Group: (2)"), Selects()},
                {Icon(ID_FAVORITES_CUST), Opens(QStringLiteral("Favorite Customers"))},
                {QStringLiteral("Customer Groups..."), Opens(QStringLiteral("Advanced Customer Filter : Group Manager"))},
            },
            KindChecks({"PB", "SB", "PQ", "SQ", "PC", "SC", "PA", "SA", "PI", "SI", "LM", "BM", "LS", "BS", "AM", "RM", "AS", "RS"})));
    d[QStringLiteral("Set filter for Assets")] = {
        {all, Selects(), Press(QStringLiteral("Customer:"))},
        {QStringLiteral("Customer:"), Selects()},
        {QStringLiteral("Group:"), Selects()},
        {Icon(ID_FAVORITES_CUST), Opens(QStringLiteral("Favorite Customers"))},
        {QStringLiteral("Customer Groups..."), Opens(QStringLiteral("Advanced Customer Filter : Group Manager"))},
        {QStringLiteral("All (2)"), Selects(), Press(QStringLiteral("Instr:"))},
        {QStringLiteral("Instr:"), Selects()},
        {QStringLiteral("Group: (2)"), Selects()},
        {Icon(ID_FAVORITES_INSTR), Opens(QStringLiteral("Favorite Instruments"))},
        {QStringLiteral("Instr Groups..."), Opens(QStringLiteral("Advanced Instrument Filter : Group Manager"))},
    };
    // The assets' movements, narrowed to one currency or instrument, then to all again.
    d[QStringLiteral("I/O History")] = {
        {QStringLiteral("All"), Empties(IDC_AH_INSTRUMENT), Pick(IDC_AH_INSTRUMENT, QString())},
    };
    for (const char* repo : {"Set Filter for Money Repo", "Set Filter for Securities Repo"})
        d[QString::fromUtf8(repo)] = Joined(instruments, {{QStringLiteral("Instrument Groups..."), Opens(QStringLiteral("Repo : Group Manager"))}});
    return d;
}

// The market-making page's entry aids, row by row: each price steps up and down, "a" copies the row's bid
// to its ask at the required spread and "b" the ask to the bid; the statistics change meanwhile, so each
// is seen in the price it changes.
Table MarketMakingSteps()
{
    Table table;
    for (int row = 0; row < 3; ++row) {
        const int bid = IDC_PRICE_BID1 + row, ask = IDC_PRICE_ASK1 + row;
        // "b" after a step of the bid: a copy straight back would give the bid it had.
        table.push_back({Icon(IDC_A_1 + row), Changes({ask})});
        table.push_back({Icon(IDC_PLUS_BID1 + row), Changes({bid})});
        table.push_back({Icon(IDC_B_1 + row), Changes({bid})});
        table.push_back({Icon(IDC_MINUS_BID1 + row), Changes({bid})});
        table.push_back({Icon(IDC_PLUS_ASK1 + row), Changes({ask})});
        table.push_back({Icon(IDC_MINUS_ASK1 + row), Changes({ask})});
    }
    return table;
}

// Each row's "X" takes the slot's quote off the exchange, once the quote is back on the page.
Table MarketMakingWithdrawals()
{
    Table table;
    for (int row = 0; row < 3; ++row)
        for (const auto& [button, price] : {std::pair{IDC_WITHDRAW_BID1, IDC_PRICE_BID1}, std::pair{IDC_WITHDRAW_ASK1, IDC_PRICE_ASK1}})
            table.push_back({Icon(button + row), Empties(price + row), Filled(price + row)});
    return table;
}

const std::vector<int> kPrices = {IDC_PRICE_BID1, IDC_PRICE_BID1 + 1, IDC_PRICE_BID1 + 2,
                                  IDC_PRICE_ASK1, IDC_PRICE_ASK1 + 1, IDC_PRICE_ASK1 + 2};
const std::vector<int> kQuantities = {IDC_QUANTITY_BID1, IDC_QUANTITY_BID1 + 1, IDC_QUANTITY_BID1 + 2,
                                      IDC_QUANTITY_ASK1, IDC_QUANTITY_ASK1 + 1, IDC_QUANTITY_ASK1 + 2};

// The exchange reports the market-making statistics every second instead of every half minute, so that
// the market-making page lists its instruments at once.
bool ReportStatisticsEverySecond(const RunFolder& folder)
{
    QFile ini(folder.FilePath(QStringLiteral("VAZUZO.ini")));
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    static const QRegularExpression every(QStringLiteral("(?m)^MMStatistics=\\d+$"));
    if (!text.contains(every))
        return false;
    text.replace(every, QStringLiteral("MMStatistics=1"));
    return ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(text.toUtf8()) == text.toUtf8().size();
}

// A news alert as a trader sets one up in the Alert Manager (View > Alerts...): any instrument, any firm,
// the word "a"; the other traders' news then fire it.
void SetUpNewsAlert(Workstation& w)
{
    const Seen seen = w.Observe(
        [&] { EXPECT_TRUE(w.ChooseMenu({QStringLiteral("View"), QStringLiteral("Alerts...")})); },
        [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
            Window* dialog = Window::FromWidget(widget);
            if (modal.caption == QStringLiteral("Alert Manager")) {
                auto* kinds = qobject_cast<QListWidget*>(FindControl(dialog, IDC_ALERT_KINDS)->GetWidget());
                const QList<QListWidgetItem*> news = kinds ? kinds->findItems(QStringLiteral("News"), Qt::MatchExactly)
                                                           : QList<QListWidgetItem*>();
                if (news.isEmpty())
                    return IDCANCEL;
                Workstation::Click(kinds->viewport(), kinds->visualItemRect(news.front()).center());
                Workstation::ClickControl(dialog, IDC_ALERT_NEW);
                Workstation::ClickControl(dialog, IDOK);
                return -1;
            }
            if (modal.caption == QStringLiteral("News Alert")) {
                Press(QStringLiteral("No Instr"))(w, dialog);
                Press(QStringLiteral("No Firm"))(w, dialog);
                Type(IDC_AP_WORD, QStringLiteral("a"))(w, dialog);
                Press(QStringLiteral("Add"))(w, dialog);
                Workstation::ClickControl(dialog, IDOK);
                return -1;
            }
            return std::nullopt;
        });
    EXPECT_TRUE(seen.HasDialog(QStringLiteral("News Alert"))) << seen.Describe().toStdString();
}

// A page of a strip and its table; `setup` runs once the page is in front, before the walk.
struct PageCase {
    const char* tab;
    Table table;
    Prepare setup = {};
};

// The pages of a strip in turn; `all`: every tab the strip offers has a case.
void WalkPages(Workstation& w, bool upper, const std::vector<PageCase>& pages, bool all = true)
{
    const DialogTables dialogs = Dialogs();
    Walker walker(w, dialogs);
    QTabBar* bar = upper ? w.UpperTabs() : w.LowerTabs();
    ASSERT_NE(bar, nullptr);
    QStringList offered = Workstation::TabTexts(bar);
    for (const PageCase& page : pages) {
        const QString tab = QString::fromUtf8(page.tab);
        EXPECT_TRUE(offered.removeOne(tab)) << "no tab '" << page.tab << "'";
        const auto front = [&] { Workstation::ClickTab(bar, tab); };
        const auto root = [&]() -> QWidget* {
            Window* shown = upper ? w.UpperPage() : w.LowerPage();
            return shown ? shown->GetWidget() : nullptr;
        };
        front();
        if (page.setup) {
            const Seen set = w.Observe([&] { page.setup(w, Window::FromWidget(root())); });
            EXPECT_TRUE(set.faults.isEmpty()) << page.tab << ": setting the page up, the log says\n"
                                              << set.faults.join(u'\n').toStdString();
        }
        walker.Walk(QStringLiteral("%1 page '%2'").arg(upper ? QStringLiteral("upper") : QStringLiteral("lower"), tab), root, front,
                    page.table);
    }
    if (all)
        EXPECT_TRUE(offered.isEmpty()) << "tabs without a table: " << offered.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace pagebuttons

// The upper strip's fifteen pages on the market (the aggregated orders' panes on an instrument), and the
// dialogs their buttons open.
TEST(PageButtons, EveryButtonOfTheUpperPagesAndOfTheirDialogsBringsUpWhatItNames)
{
    using namespace pagebuttons;
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const QString all = QStringLiteral("All");
    const std::vector<PageCase> pages = {
        {"Quote Retrieval", {}},
        {"Aggregated Orders",
         {
             {Icon(IDC_AGG_LAST_TOTAL), PopsUp(QStringLiteral("CAggDetailList"))},
             // Aggregated price levels or the orders themselves.
             {QStringLiteral("A"), Both(Toggles(), RowsChange())},
             {Icon(IDC_AGG_CENTER), Scrolls(), ScrollToEnd()},
         },
         // Six panes, each on the first bond: its book is aggregated, deeper than a pane is high, and it
         // trades.
         [](Workstation& w, Window* page) {
             EXPECT_TRUE(w.ChooseMenu({QStringLiteral("View"), QStringLiteral("2 x 3")}));
             Pick(IDC_ISSUE_COMBO, QStringLiteral("BNOXI39"))(w, page);
         }},
        {"Orders",
         {
             // The firm's orders of one instrument, of a group, of every instrument: the combo of the choice
             // takes input.
             {QStringLiteral("Instr:"), Both(Selects(), Enables(IDC_AQ_ISSUE, true))},
             {QStringLiteral("Group:"), Both(Selects(), Enables(IDC_AQ_ISSUEGROUP, true))},
             {QStringLiteral("Instr Groups..."), Opens(QStringLiteral("Advanced Trades Filter : Group Manager"))},
             {all, Both(Selects(), Enables(IDC_AQ_ISSUEGROUP, false))},
         }},
        {"Market View", {}},
        {"Instruments", {}},
        {"Firms",
         {
             {QStringLiteral("Set Limits..."), Opens(QStringLiteral("Set Limits"))},
             {QStringLiteral("Clear Limits..."), Says(QStringLiteral("Limits for selected item(s) cleared"))},
             {QStringLiteral("Import Limits..."), Asks(QStringLiteral("FileOpen"))},
             {QStringLiteral("Export Limits..."), Asks(QStringLiteral("FileSave"))},
         }},
        {"Trades",
         {
             {QStringLiteral("Use filter"), Both(Toggles(), RowsChange()), NarrowFilter({QStringLiteral("Q")})},
             {QStringLiteral("Set Filter..."), Opens(QStringLiteral("Set Filter for Trades"))},
         }},
        {"Reports",
         {
             {QStringLiteral("Use filter"), Both(Toggles(), RowsChange()),
              NarrowFilter({QStringLiteral("SB"), QStringLiteral("SQ"), QStringLiteral("SC"), QStringLiteral("SA"),
                            QStringLiteral("SI")})},
             {QStringLiteral("Set Filter..."), Opens(QStringLiteral("Set Filter for Reports"))},
         }},
        {"Assets",
         {
             {QStringLiteral("Use filter"), Toggles()},
             {QStringLiteral("Set Filter..."), Opens(QStringLiteral("Set filter for Assets"))},
             {QStringLiteral("I/O History ..."), Opens(QStringLiteral("I/O History")), {}, "commands routed up the window chain"},
         }},
        {"News",
         {
             {QStringLiteral("Apply"), RowsChange(), Type(IDC_FILTER, QStringLiteral("Zecej"))},
             {all, Both(Checks({{all, true}}), Drops(QStringLiteral("Zecej")))},
         }},
        {"Alert Log", {}},
        {"Info", {}},
        {"Guarantee", {}},
        {"Money Repo",
         {
             {QStringLiteral("Use filter"), Toggles()},
             {QStringLiteral("Set Filter..."), Opens(QStringLiteral("Set Filter for Money Repo"))},
         }},
        {"Securities Repo",
         {
             {QStringLiteral("Use filter"), Toggles()},
             {QStringLiteral("Set Filter..."), Opens(QStringLiteral("Set Filter for Securities Repo"))},
         }},
    };
    const int code = w.Run([&](Workstation& w) { WalkPages(w, true, pages); });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
}

// The lower strip's nine pages as they open (the market-making page on an instrument, the withdrawal on a
// customer), and the dialogs their buttons open.
TEST(PageButtons, EveryButtonOfTheLowerPagesAndOfTheirDialogsBringsUpWhatItNames)
{
    using namespace pagebuttons;
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    ASSERT_TRUE(ReportStatisticsEverySecond(folder));
    Workstation w(folder);
    const ButtonCase favouriteInstruments{Icon(ID_FAVORITES_INSTR), Opens(QStringLiteral("Favorite Instruments"))};
    const ButtonCase favouriteCustomers{Icon(ID_FAVORITES_CUST), Opens(QStringLiteral("Favorite Customers"))};
    const std::vector<PageCase> pages = {
        {"Quote Update", {favouriteInstruments}},
        {"Buy Order", {favouriteInstruments}},
        {"Sell Order", {favouriteInstruments}},
        {"Trade Report",
         {
             favouriteInstruments,
             {QStringLiteral("Reset"), Empties(IDC_ISSUE), Pick(IDC_ISSUE, QStringLiteral("GOMIQ"))},
         }},
        {"Repo Report",
         {
             favouriteInstruments,
             {QStringLiteral("Reset"), Empties(IDC_ISSUE), Pick(IDC_ISSUE, QString())},
         }},
        // On the first share, where the demo firm keeps three bids and three asks; each entry aid changes
        // a value on the page, and the transactions go last: the changed quotes sent, then each deleted.
        {"Market Making",
         Joined(Joined(MarketMakingSteps(),
                       {
                           {Icon(IDC_PLUS), Changes(kPrices)},
                           {Icon(IDC_MINUS), Changes(kPrices)},
                           // The quantities that reach the required amount at the prices shown.
                           {QStringLiteral("CV"), Changes(kQuantities, true)},
                           // The statistics of the first or second spread variant, in amounts or volumes.
                           {QStringLiteral("1"), Selects(), Press(QStringLiteral("2"))},
                           {QStringLiteral("2"), Selects()},
                           {QStringLiteral("Amt"), Selects(), Press(QStringLiteral("Vol"))},
                           {QStringLiteral("Vol"), Selects()},
                           // The six changed quotes replace those on the exchange.
                           {QStringLiteral("Send"), Says(IDC_REPLY, QStringLiteral("Order replaced"))},
                       }),
                Joined(MarketMakingWithdrawals(),
                       {
                           // A new bid sent first, for each to take off.
                           {QStringLiteral("Del & Edit"), Says(IDC_REPLY, QStringLiteral("Order deleted")),
                            Then(Then(Type(IDC_PRICE_BID1, QStringLiteral("267.5")), Type(IDC_QUANTITY_BID1, QStringLiteral("100"))),
                                 Then(Press(QStringLiteral("Send")), Filled(IDC_PRICE_BID1)))},
                           // The bid kept for editing, sent again, then deleted with the rest.
                           {QStringLiteral("Delete"), Both(Says(IDC_REPLY, QStringLiteral("Order deleted")), Empties(IDC_PRICE_BID1)),
                            Then(Press(QStringLiteral("Send")), Filled(IDC_PRICE_BID1))},
                       })),
         Then(ClickItem(IDC_ISSUESLIST, QStringLiteral("GOMIQ")), Then(Filled(IDC_PRICE_BID1 + 2), Filled(IDC_PRICE_ASK1 + 2)))},
        // With a customer (settlement pair) chosen; nothing goes out: each amount is emptied again before
        // "Withdraw" (the form's error then).
        {"Assets Withdrawal",
         {
             favouriteCustomers,
             {QStringLiteral("Withdraw Money"), Selects(), Press(QStringLiteral("Withdraw Securities"))},
             {QStringLiteral("Withdraw Securities"), Selects()},
             {QStringLiteral("Deliver to Dravo"), Toggles(), Press(QStringLiteral("Withdraw Money"))},
             // The whole free amount of money, then of the instrument (unticked again).
             {QStringLiteral("Withdraw All"), Both(Toggles(), Changes({IDC_AW_MONEY_AMOUNT, IDC_AW_SECUR_AMOUNT}, true))},
             {favouriteInstruments.button, favouriteInstruments.expect, Press(QStringLiteral("Withdraw Securities"))},
             {QStringLiteral("Withdraw"), Shows(QStringLiteral("is not a number above zero"))},
             {QStringLiteral("Reset"), Empties(IDC_AW_CUSTOMER)},
         },
         Type(IDC_AW_CUSTOMER, QStringLiteral("ALF01"))},
        {"Communications",
         {
             // The firm's telephone number comes with the firm chosen.
             {QStringLiteral("Dial"), Hands(QStringLiteral("tel:+442055500102")), Pick(IDC_CHAT_FIRM, QStringLiteral("BETA"))},
             {QStringLiteral("Ringer"), Selects(), Press(QStringLiteral("Off"))},
             {QStringLiteral("Off"), Selects()},
             {QStringLiteral("Mute"), Toggles()},
         }},
        {"Repo Order",
         {
             // Money borrowed or lent, securities borrowed or lent: one group of four.
             {QStringLiteral("Borrow"), Selects(), Press(QStringLiteral("Lend"))},
             {QStringLiteral("Lend"), Selects()},
             {QStringLiteral("Borrow (2)"), Selects()},
             {QStringLiteral("Lend (2)"), Selects()},
             {QStringLiteral("Instr:"), Selects(), Then(Press(QStringLiteral("Borrow")), Press(QStringLiteral("Group:")))},
             {QStringLiteral("Group:"), Selects()},
             {Icon(1174), Opens(QStringLiteral("Favorite Instruments")), Press(QStringLiteral("Instr:"))},
             {QStringLiteral("Repo Groups..."), Opens(QStringLiteral("Repo : Group Manager"))},
             {Icon(40003), Opens(QStringLiteral("Favorite Instruments")), Press(QStringLiteral("Lend (2)"))},
             favouriteCustomers,
             // The empty form is an order the exchange takes: each answer shows in the status line, and the
             // orders placed are deleted again.
             {QStringLiteral("Send as New"), Shows(QStringLiteral("Repo order accepted"))},
             {QStringLiteral("Send"), Shows(QStringLiteral("Repo order not found")), Press(QStringLiteral("Delete"))},
             {QStringLiteral("Delete"), Shows(QStringLiteral("Repo order deleted")), Press(QStringLiteral("Send as New"))},
             {QStringLiteral("Reset"), Checks({{QStringLiteral("Borrow"), true}}), Press(QStringLiteral("Lend"))},
         }},
    };
    const int code = w.Run([&](Workstation& w) { WalkPages(w, false, pages); });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
}

// The order and report forms of the lower strip with an instrument chosen (and a counterparty for the
// reports), so that their entry aids and commands are offered, and the strips' own buttons. Nothing is
// sent that the exchange would take as a trader's order or report: each form's commands run on what is
// not yet a valid order or report (the form's error then), and the market maker's quote update works
// on the demo firm's own quotes, sent back and deleted again.
TEST(PageButtons, EveryButtonOfTheFormsOnAnInstrumentAndOfTheStripsBringsUpWhatItNames)
{
    using namespace pagebuttons;
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const QString favouriteInstruments = QStringLiteral("Favorite Instruments"), favouriteCustomers = QStringLiteral("Favorite Customers");
    Table quoteUpdate = {
        {Icon(IDC_QU_FAVOURITE_INSTRUMENTS), Opens(favouriteInstruments)},
        // The best prices of the market, the firm's own quotes being behind them.
        {Icon(IDC_QU_BID_BEST), Changes({IDC_QU_BID_PRICE}), Press(QStringLiteral("-10"))},
        {Icon(IDC_QU_ASK_BEST), Changes({IDC_QU_ASK_PRICE}), Press(QStringLiteral("+10 (2)"))},
        {Icon(IDC_QU_BID_FAVOURITE_CUSTOMERS), Opens(favouriteCustomers)},
        {Icon(IDC_QU_ASK_FAVOURITE_CUSTOMERS), Opens(favouriteCustomers)},
        // The firm's own bids and asks of the instrument.
        {Icon(IDC_QU_BID_OWN_ORDERS), PopsUpTitled(QStringLiteral("Bids"))},
        {Icon(IDC_QU_ASK_OWN_ORDERS), PopsUpTitled(QStringLiteral("Asks"))},
        // Each quote off the exchange, its values kept; both sent again as new; each side's entry cleared;
        // each quote deleted.
        {QStringLiteral("Delete & Edit Bid"), Shows(QStringLiteral("Order deleted"))},
        {QStringLiteral("Delete & Edit Ask"), Shows(QStringLiteral("Order deleted"))},
        {QStringLiteral("Send"), Shows(QStringLiteral("Order accepted"))},
        {QStringLiteral("Clear"), Empties(IDC_QU_BID_PRICE), Filled(IDC_QU_BID_PRICE)},
        {QStringLiteral("Clear (2)"), Empties(IDC_QU_ASK_PRICE), Filled(IDC_QU_ASK_PRICE)},
        {QStringLiteral("Delete Bid"), Shows(QStringLiteral("Order deleted"))},
        {QStringLiteral("Delete Ask"), Shows(QStringLiteral("Order deleted"))},
    };
    for (const char* step : {"+10", "+5", "+1", "-1", "-5", "-10"}) {
        quoteUpdate.push_back({QString::fromLatin1(step), Changes({IDC_QU_BID_PRICE})});
        quoteUpdate.push_back({QString::fromLatin1(step) + QStringLiteral(" (2)"), Changes({IDC_QU_ASK_PRICE})});
    }
    const auto order = [&](int best) {
        Table table = {
            {Icon(IDC_SO_FAVOURITE_INSTRUMENTS), Opens(favouriteInstruments)},
            // The closing session: its price in the form.
            {QStringLiteral("CS"), Both(Toggles(), Changes({IDC_SO_PRICE}))},
            {Icon(IDC_SO_PORTFOLIO), PopsUp(QStringLiteral("CStockOrderPortfolioDlg"))},
            // A bond takes limit orders only.
            {QStringLiteral("Limit"), StaysChosen()},
            {Icon(best), Changes({IDC_SO_PRICE}), Press(QStringLiteral("+10"))},
            {Icon(IDC_SO_FAVOURITE_CUSTOMERS), Opens(favouriteCustomers)},
        };
        for (const char* step : {"+10", "+5", "+1", "-1", "-5", "-10"})
            table.push_back({QString::fromLatin1(step), Changes({IDC_SO_PRICE})});
        return table;
    };
    const auto report = [&](bool repo) {
        Table table;
        if (repo) {
            table.push_back({QStringLiteral("Lend money"), Selects(), Press(QStringLiteral("Borrow money"))});
            for (const char* side : {"Borrow money", "Lend securities", "Borrow securities"})
                table.push_back({QString::fromLatin1(side), Selects()});
        } else {
            // Buy or sell: the issue code chosen before goes.
            table.push_back({Icon(IDC_BUYSEL), Changes({IDC_ISIN})});
        }
        const Table common = {
            {Icon(ID_FAVORITES_INSTR), Opens(favouriteInstruments)},
            {Icon(ID_FAVORITES_CUST), Opens(favouriteCustomers)},
            // Without a price (or customer) the report is refused by the form, which then edits it again.
            {QStringLiteral("Submit"), Shows(QStringLiteral("was not defined"))},
            {QStringLiteral("Edit"), Shows(QStringLiteral("NEW"))},
            // The counterparty's telephone on the communications page.
            {QStringLiteral("Connect"), Both(Brings(QStringLiteral("Communications")), Shows(QStringLiteral("+44 20 5550 0102")))},
            {QStringLiteral("Print"), Asks(QStringLiteral("Print"))},
            {QStringLiteral("Reset"), Empties(IDC_ISSUE)},
        };
        return Joined(table, common);
    };
    const auto counterparty = Then(Enabled(IDC_CONTRA), Pick(IDC_CONTRA, QStringLiteral("BETA")));
    const std::vector<PageCase> pages = {
        {"Quote Update", quoteUpdate,
         Then(Pick(IDC_QU_INSTRUMENT, QStringLiteral("GOMIQ")), Then(Filled(IDC_QU_BID_PRICE), Filled(IDC_QU_ASK_PRICE)))},
        {"Buy Order", order(IDC_SO_BEST_BID), Then(Pick(IDC_SO_INSTRUMENT, QStringLiteral("BNOXI39")), Enabled(IDC_SO_BEST_BID))},
        {"Sell Order", order(IDC_SO_BEST_ASK), Then(Pick(IDC_SO_INSTRUMENT, QStringLiteral("BNOXI39")), Enabled(IDC_SO_BEST_ASK))},
        {"Trade Report", report(false), Then(Pick(IDC_ISSUE, QStringLiteral("GOMIQ")), counterparty)},
        {"Repo Report", report(true), Then(Pick(IDC_ISSUE, QString()), counterparty)},
    };
    const int code = w.Run([&](Workstation& w) {
        WalkPages(w, false, pages, false);
        const DialogTables dialogs = Dialogs();
        Walker walker(w, dialogs);
        // The side panes (the minders, the pending and confirmed trades, the calls) offer no button of their own.
        for (int pane : {0, 2}) {
            CFECurWnd* side = w.Frame()->GetPane(pane);
            ASSERT_NE(side, nullptr);
            walker.Walk(QStringLiteral("the side pane %1").arg(WindowClassName(side)), [&] { return side->GetWidget(); }, [] {}, {});
        }
        // The hot line, once the other traders' news reach it: a news dismissed, the next opened on the
        // News page.
        CHotLine* line = FindWindowOf<CHotLine>(w.MainWindow());
        ASSERT_NE(line, nullptr);
        const Prepare newsOnLine = [&](Workstation&, Window*) {
            EXPECT_TRUE(Workstation::WaitUntil([&] {
                const std::vector<FoundButton> offered = OfferedButtons(line->GetWidget());
                return std::any_of(offered.begin(), offered.end(), [](const FoundButton& b) { return b.name == QStringLiteral("WIRE"); });
            }, 120000)) << "no news of the other traders on the hot line";
        };
        walker.Walk(QStringLiteral("the hot line"), [&] { return line->GetWidget(); }, [] {},
                    {
                        {QStringLiteral("X"), Clears(), newsOnLine},
                        {QStringLiteral("WIRE"), BringsUpper(QStringLiteral("News")), newsOnLine},
                    });
        // The alert box, once a news alert fired: the alert chosen by a click, taken off by "X".
        SetUpNewsAlert(w);
        CAlertsListWnd* box = FindWindowOf<CAlertsListWnd>(w.MainWindow());
        ASSERT_NE(box, nullptr);
        const QImage empty = box->GetWidget()->grab().toImage();
        walker.LookAtPictures(true);
        walker.Walk(QStringLiteral("the alert box"), [&] { return box->GetWidget(); }, [] {},
                    {
                        {QStringLiteral("X"), Repaints(),
                         [&](Workstation&, Window*) {
                             EXPECT_TRUE(Workstation::WaitUntil([&] { return box->GetWidget()->grab().toImage() != empty; }, 120000))
                                 << "no news alert fired";
                             Workstation::Click(box->GetWidget(), QPoint(8, 6));
                         }},
                    });
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
}
