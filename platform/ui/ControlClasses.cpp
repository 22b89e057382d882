#include "platform/ui/ControlWidgets.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/LoopException.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QFrame>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTextEdit>
#include <QToolButton>
#include <QListView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The window of a control widget at the time of the signal (a member object may have taken it over).
Window* Owner(const QObject* widget)
{
    return Window::FromWidget(qobject_cast<const QWidget*>(widget));
}

void Notify(const QObject* widget, UINT code)
{
    if (Window* w = Owner(widget))
        GuardLoop([&] { w->NotifyParent(code); });
}

int CheckOf(Qt::CheckState state)
{
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

bool HasStyle(Window* w, DWORD bits)
{
    return (w->GetStyle() & bits) == bits;
}

int LimitOf(const QWidget* w)
{
    const QVariant v = w->property("vantorLimit");
    return v.isValid() ? v.toInt() : 0;
}

// --- BUTTON ------------------------------------------------------------------------------------

// Radio buttons of one group (WS_GROUP to the next WS_GROUP) exclude each other, as the dialog
// manager groups them; Qt's own exclusivity would join every radio button of the parent.
void CheckRadioInGroup(Window* chosen)
{
    Window* parent = chosen->GetParent();
    if (!parent)
        return;
    const auto& kids = parent->GetChildren();
    auto it = std::find(kids.begin(), kids.end(), chosen);
    if (it == kids.end())
        return;
    auto first = it;
    while (first != kids.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    auto last = it + 1;
    while (last != kids.end() && !((*last)->GetStyle() & WS_GROUP))
        ++last;
    for (auto i = first; i != last; ++i) {
        auto* radio = qobject_cast<QRadioButton*>((*i)->GetWidget());
        if (radio && *i != chosen) {
            const QSignalBlocker block(radio);
            radio->setChecked(false);
        }
    }
}

class OwnerDrawButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Window* w = Owner(this);
        if (!w) {
            QPushButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.hDC = &painter;
        dis.rcItem = RECT{0, 0, width(), height()};
        dis.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
        bool drawn = false;
        GuardLoop([&] { drawn = SendDrawItem(w, dis); });
        if (!drawn) {
            painter.end();
            QPushButton::paintEvent(event);
        }
    }
};

// Check boxes and radio buttons take a click anywhere in the control's rectangle, as the platform's own
// do, not only on the box and its text.
class WholeAreaCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class WholeAreaRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QWidget* MakeButton(DWORD style, QWidget* parent)
{
    const DWORD type = style & BS_TYPEMASK;
    QAbstractButton* button = nullptr;
    const bool checkType = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                           type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    switch ((style & BS_PUSHLIKE) && checkType ? BS_PUSHBUTTON : type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* check = new WholeAreaCheckBox(parent);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = check;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* radio = new WholeAreaRadioButton(parent);
        radio->setAutoExclusive(false);
        button = radio;
        break;
    }
    case BS_GROUPBOX: {
        auto* group = new QGroupBox(parent);
        group->setFocusPolicy(Qt::NoFocus);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    case BS_OWNERDRAW:
        button = new OwnerDrawButton(parent);
        break;
    default: {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        // A push-like check box or radio button is a push button that stays down: its text has the
        // whole button, not what an indicator leaves.
        push->setCheckable(style & BS_PUSHLIKE);
        button = push;
        break;
    }
    }
    button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Windows check boxes without the AUTO style do not change themselves: the owner sets them.
    const bool manual = type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON;
    QObject::connect(button, &QAbstractButton::clicked, button, [button, type, manual](bool) {
        Window* w = Owner(button);
        if (!w)
            return;
        if (auto* check = qobject_cast<QCheckBox*>(button)) {
            const QVariant before = check->property("vantorBefore");
            if (manual && before.isValid()) {
                const QSignalBlocker block(check);
                check->setCheckState(static_cast<Qt::CheckState>(before.toInt()));
            } else if (type == BS_AUTO3STATE && before.isValid()) {
                // Windows cycles unchecked, checked, indeterminate.
                const auto b = static_cast<Qt::CheckState>(before.toInt());
                const QSignalBlocker block(check);
                check->setCheckState(b == Qt::Unchecked ? Qt::Checked : b == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
            }
        } else if (manual && !qobject_cast<QRadioButton*>(button) && button->isCheckable()) {
            const QSignalBlocker block(button);
            button->setChecked(button->property("vantorBefore").toBool());
        } else if (auto* radio = qobject_cast<QRadioButton*>(button)) {
            if (manual) {
                const QSignalBlocker block(radio);
                radio->setChecked(radio->property("vantorBefore").toBool());
            } else {
                const QSignalBlocker block(radio);
                radio->setChecked(true);
                CheckRadioInGroup(w);
            }
        }
        Notify(button, BN_CLICKED);
    });
    QObject::connect(button, &QAbstractButton::pressed, button, [button] {
        if (auto* check = qobject_cast<QCheckBox*>(button))
            check->setProperty("vantorBefore", static_cast<int>(check->checkState()));
        else
            button->setProperty("vantorBefore", button->isChecked());
    });
    return button;
}

bool ButtonProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* button = qobject_cast<QAbstractButton*>(w->GetWidget());
    switch (message) {
    case BM_GETCHECK:
        if (auto* check = qobject_cast<QCheckBox*>(w->GetWidget()))
            *result = check->checkState() == Qt::Checked ? BST_CHECKED : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
        else
            *result = button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return true;
    case BM_SETCHECK:
        if (auto* check = qobject_cast<QCheckBox*>(w->GetWidget())) {
            if (wParam == BST_INDETERMINATE)
                check->setTristate(true);
            check->setCheckState(wParam == BST_CHECKED ? Qt::Checked : wParam == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (button) {
            button->setChecked(wParam != BST_UNCHECKED);
        }
        *result = 0;
        return true;
    case BM_CLICK:
        if (button)
            button->click();
        *result = 0;
        return true;
    case BM_GETIMAGE:
    case BM_SETIMAGE: {
        const LPARAM previous = button ? static_cast<LPARAM>(button->property("vantorBitmap").toLongLong()) : 0;
        *result = wParam == IMAGE_BITMAP ? previous : 0;
        if (message == BM_GETIMAGE || wParam != IMAGE_BITMAP || !button)
            return true;
        const auto* bitmap = reinterpret_cast<const Bitmap*>(lParam);
        button->setProperty("vantorBitmap", QVariant::fromValue<qlonglong>(lParam));
        const QPixmap pixmap = bitmap && bitmap->IsValid() ? QPixmap::fromImage(bitmap->Image()) : QPixmap();
        button->setIcon(QIcon(pixmap));
        button->setIconSize(pixmap.size());
        return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (HasStyle(w, BS_NOTIFY))
            w->NotifyParent(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return false;
    default:
        return false;
    }
}

// --- EDIT --------------------------------------------------------------------------------------

QWidget* MakeEdit(DWORD style, QWidget* parent)
{
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(style & ES_READONLY);
        edit->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setTabChangesFocus(true);
        edit->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
            Notify(edit, EN_UPDATE);
            Notify(edit, EN_CHANGE);
        });
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(style & ES_READONLY);
    edit->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    if (style & ES_CENTER)
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(32767);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, style](const QString& text) {
        if (!(style & (ES_UPPERCASE | ES_LOWERCASE)))
            return;
        const QString cased = (style & ES_UPPERCASE) ? text.toUpper() : text.toLower();
        if (cased != text) {
            const int pos = edit->cursorPosition();
            edit->setText(cased);
            edit->setCursorPosition(pos);
        }
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        Notify(edit, EN_UPDATE);
        Notify(edit, EN_CHANGE);
    });
    return edit;
}

QString EditText(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

bool EditProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    QWidget* widget = w->GetWidget();
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* plain = qobject_cast<QPlainTextEdit*>(widget);
    switch (message) {
    case WM_CHAR: {
        // A printable character that would pass the limit is refused with EN_MAXTEXT.
        const int limit = LimitOf(widget);
        const QChar ch(static_cast<char16_t>(wParam));
        const bool printable = ch.isPrint() || (plain && (wParam == '\r' || wParam == '\n'));
        if (!printable || limit <= 0)
            return false;
        int selected = 0;
        if (line)
            selected = static_cast<int>(line->selectedText().size());
        else if (plain)
            selected = static_cast<int>(plain->textCursor().selectedText().size());
        if (EditText(widget).size() - selected >= limit) {
            w->NotifyParent(EN_MAXTEXT);
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_SETFOCUS:
        w->NotifyParent(EN_SETFOCUS);
        return false;
    case WM_KILLFOCUS:
        w->NotifyParent(EN_KILLFOCUS);
        return false;
    case EM_LIMITTEXT: {
        const int limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(wParam);
        widget->setProperty("vantorLimit", limit);
        if (line)
            line->setMaxLength(std::min(limit, 32767));
        *result = 0;
        return true;
    }
    case EM_SETSEL: {
        const int size = static_cast<int>(EditText(widget).size());
        int start = static_cast<int>(wParam);
        int end = static_cast<int>(lParam);
        if (start < 0) {
            start = end = line ? line->cursorPosition() : 0;
        }
        if (end < 0 || end > size)
            end = size;
        start = std::clamp(start, 0, size);
        if (line) {
            line->setSelection(start, end - start);
        } else if (plain) {
            QTextCursor c = plain->textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            plain->setTextCursor(c);
        }
        *result = 0;
        return true;
    }
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (line) {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
        } else if (plain) {
            start = plain->textCursor().selectionStart();
            end = plain->textCursor().selectionEnd();
        }
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        *result = MAKELPARAM(static_cast<unsigned>(start), static_cast<unsigned>(end));
        return true;
    }
    case EM_REPLACESEL: {
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam));
        if (line)
            line->insert(text);
        else if (plain)
            plain->insertPlainText(text);
        *result = 0;
        return true;
    }
    case EM_GETMODIFY:
        *result = line ? line->isModified() : (plain ? plain->document()->isModified() : FALSE);
        return true;
    case EM_SETMODIFY:
        if (line)
            line->setModified(wParam != 0);
        else if (plain)
            plain->document()->setModified(wParam != 0);
        *result = 0;
        return true;
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(wParam != 0);
        else if (plain)
            plain->setReadOnly(wParam != 0);
        *result = TRUE;
        return true;
    case EM_CANUNDO:
        *result = line ? line->isUndoAvailable() : (plain ? plain->document()->isUndoAvailable() : FALSE);
        return true;
    case EM_UNDO:
    case WM_UNDO:
        if (line)
            line->undo();
        else if (plain)
            plain->undo();
        *result = TRUE;
        return true;
    case WM_CUT:
        if (line)
            line->cut();
        else if (plain)
            plain->cut();
        *result = 0;
        return true;
    case WM_COPY:
        if (line)
            line->copy();
        else if (plain)
            plain->copy();
        *result = 0;
        return true;
    case WM_PASTE:
        if (line)
            line->paste();
        else if (plain)
            plain->paste();
        *result = 0;
        return true;
    case WM_CLEAR:
        if (line)
            line->del();
        else if (plain)
            plain->textCursor().removeSelectedText();
        *result = 0;
        return true;
    default:
        return false;
    }
}

// --- STATIC ------------------------------------------------------------------------------------

QWidget* MakeStatic(DWORD style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_CENTER: label->setAlignment(Qt::AlignHCenter | Qt::AlignTop); break;
    case SS_RIGHT: label->setAlignment(Qt::AlignRight | Qt::AlignTop); break;
    case SS_ETCHEDHORZ: label->setFrameShape(QFrame::HLine); label->setFrameShadow(QFrame::Sunken); break;
    case SS_ETCHEDFRAME: label->setFrameShape(QFrame::Box); label->setFrameShadow(QFrame::Sunken); break;
    case SS_BLACKRECT: label->setFrameShape(QFrame::Box); break;
    default: label->setAlignment(Qt::AlignLeft | Qt::AlignTop); break;
    }
    if (type <= SS_RIGHT)
        label->setWordWrap(true);
    if (style & SS_CENTERIMAGE)
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (style & SS_SUNKEN) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}

bool StaticProc(Window* w, UINT message, WPARAM, LPARAM, LRESULT*)
{
    if (!(w->GetStyle() & SS_NOTIFY))
        return false;
    if (message == WM_LBUTTONUP)
        w->NotifyParent(STN_CLICKED);
    else if (message == WM_LBUTTONDBLCLK)
        w->NotifyParent(STN_DBLCLK);
    return false;
}

// --- COMBOBOX ----------------------------------------------------------------------------------

QWidget* MakeCombo(DWORD style, QWidget* parent)
{
    auto* combo = new ComboWidget(parent);
    const DWORD type = style & 0x3;
    combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    combo->setMaxVisibleItems(20);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
        combo->setItemDelegate(new OwnerDrawDelegate(combo, ODT_COMBOBOX));
    // A choice by the user: selection changed, then the choice is final.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [combo](int) {
        Notify(combo, CBN_SELCHANGE);
        Notify(combo, CBN_SELENDOK);
    });
    if (QLineEdit* edit = combo->lineEdit()) {
        QObject::connect(edit, &QLineEdit::textEdited, combo, [combo](const QString&) {
            Notify(combo, CBN_EDITUPDATE);
            Notify(combo, CBN_EDITCHANGE);
        });
    }
    return combo;
}

bool ComboProc(Window* w, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    auto* combo = qobject_cast<QComboBox*>(w->GetWidget());
    if (!combo)
        return false;
    switch (message) {
    case WM_SETFOCUS:
        w->NotifyParent(CBN_SETFOCUS);
        return false;
    case WM_KILLFOCUS:
        w->NotifyParent(CBN_KILLFOCUS);
        return false;
    case CB_GETCOUNT:
        *result = combo->count();
        return true;
    case CB_GETCURSEL:
        *result = combo->currentIndex();
        return true;
    case CB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        *result = index >= 0 && index < combo->count() ? index : CB_ERR;
        return true;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        *result = TRUE;
        return true;
    case WM_PASTE:
    case WM_COPY:
    case WM_CUT:
    case WM_CLEAR: {
        // A combo box with an edit passes the clipboard messages to it; a drop-down list has none.
        QLineEdit* edit = combo->lineEdit();
        if (!edit)
            return false;
        if (message == WM_PASTE)
            edit->paste();
        else if (message == WM_COPY)
            edit->copy();
        else if (message == WM_CUT)
            edit->cut();
        else
            edit->del();
        *result = 0;
        return true;
    }
    default:
        return false;
    }
}

// --- LISTBOX -----------------------------------------------------------------------------------

QWidget* MakeList(DWORD style, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    list->setUniformItemSizes(true);
    if (style & LBS_NOSEL)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        list->setItemDelegate(new OwnerDrawDelegate(list, ODT_LISTBOX));
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
        Window* w = Owner(list);
        if (w && (w->GetStyle() & LBS_NOTIFY))
            Notify(list, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list](QListWidgetItem*) {
        Window* w = Owner(list);
        if (w && (w->GetStyle() & LBS_NOTIFY))
            Notify(list, LBN_DBLCLK);
    });
    // Check boxes (a check list box): Windows order for three states, and a notification.
    QObject::connect(list, &QListWidget::itemChanged, list, [list](QListWidgetItem* item) {
        if (!(item->flags() & Qt::ItemIsUserCheckable) || list->property("vantorSilent").toBool())
            return;
        const QVariant before = item->data(kPreviousCheckRole);
        Qt::CheckState next = item->checkState();
        if (before.isValid() && list->property("vantorThreeState").toBool()) {
            const auto b = static_cast<Qt::CheckState>(before.toInt());
            next = b == Qt::Unchecked ? Qt::Checked : b == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked;
        }
        if (auto* box = dynamic_cast<CheckListBox*>(Owner(list)); box && before.isValid()) {
            const int chosen = box->OnUserCheck(list->row(item), CheckOf(static_cast<Qt::CheckState>(before.toInt())),
                                                CheckOf(next));
            next = chosen == 1 ? Qt::Checked : chosen == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
        }
        list->setProperty("vantorSilent", true);
        item->setCheckState(next);
        item->setData(kPreviousCheckRole, static_cast<int>(next));
        list->setProperty("vantorSilent", false);
        if (before.isValid() && next == static_cast<Qt::CheckState>(before.toInt()))
            return;
        Notify(list, CLBN_CHKCHANGE);
    });
    return list;
}

bool ListProc(Window* w, UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    auto* list = qobject_cast<QListWidget*>(w->GetWidget());
    if (!list)
        return false;
    const bool notify = (w->GetStyle() & LBS_NOTIFY) != 0;
    switch (message) {
    case WM_SETFOCUS:
        if (notify)
            w->NotifyParent(LBN_SETFOCUS);
        return false;
    case WM_KILLFOCUS:
        if (notify)
            w->NotifyParent(LBN_KILLFOCUS);
        return false;
    case LB_GETCOUNT:
        *result = list->count();
        return true;
    case LB_INITSTORAGE:
        // Room is reserved as items come; the answer is what Windows gives: the items so far.
        *result = list->count();
        return true;
    case LB_GETCURSEL:
        *result = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : LB_ERR;
        return true;
    case LB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const QSignalBlocker block(list);
        if (index < 0 || index >= list->count()) {
            list->clearSelection();
            list->setCurrentRow(-1);
            *result = LB_ERR;
        } else {
            list->setCurrentRow(index);
            *result = index;
        }
        return true;
    }
    default:
        return false;
    }
}

// --- list view, progress, date-time, rich edit, up-down, tabs ---------------------------------------

// Keeps the list mode's view over the whole inside of its list view.
class ListModeFaceFitter : public QObject {
public:
    ListModeFaceFitter(QTreeWidget* tree, QListView* face) : QObject(tree), m_tree(tree), m_face(face) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_tree && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            m_face->setGeometry(m_tree->contentsRect());
        return false;
    }

private:
    QTreeWidget* m_tree;
    QListView* m_face;
};

// List mode (LVS_LIST): the items flow top to bottom in columns that wrap left to right, each with its
// small image. The tree keeps the items and the selection; a list view over the same model and
// selection shows them, so every operation of the list control works in either mode.
void AttachListModeFace(QTreeWidget* tree)
{
    tree->setColumnCount(1);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* face = new QListView(tree);
    face->setObjectName(QString::fromLatin1(kListModeFaceName));
    face->setFrameShape(QFrame::NoFrame);
    face->setModel(tree->model());
    QItemSelectionModel* own = face->selectionModel();
    face->setSelectionModel(tree->selectionModel());
    delete own;
    face->setSelectionMode(tree->selectionMode());
    face->setEditTriggers(QAbstractItemView::NoEditTriggers);
    face->setViewMode(QListView::ListMode);
    face->setFlow(QListView::TopToBottom);
    face->setWrapping(true);
    face->setResizeMode(QListView::Adjust);
    face->setFocusPolicy(tree->focusPolicy());
    tree->setFocusProxy(face);
    face->setGeometry(tree->contentsRect());
    tree->installEventFilter(new ListModeFaceFitter(tree, face));
    QObject::connect(face, &QListView::doubleClicked, tree, [tree](const QModelIndex&) {
        if (Window* w = Owner(tree)) {
            NMHDR hdr;
            GuardLoop([&] { w->SendNotify(NM_DBLCLK, &hdr); });
        }
    });
}

QWidget* MakeListView(DWORD style, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setAllColumnsShowFocus(true);
    tree->setColumnCount(0);
    tree->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
    tree->header()->setStretchLastSection(false);
    tree->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    tree->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [tree] {
        Window* w = Owner(tree);
        if (!w)
            return;
        NMLISTVIEW nm{};
        nm.iItem = tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : -1;
        nm.uNewState = LVIS_SELECTED;
        nm.uChanged = LVIF_STATE;
        GuardLoop([&] { w->SendNotify(LVN_ITEMCHANGED, &nm.hdr); });
    });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [tree](QTreeWidgetItem*, int) {
        if (Window* w = Owner(tree)) {
            NMHDR hdr;
            GuardLoop([&] { w->SendNotify(NM_DBLCLK, &hdr); });
        }
    });
    // A check box that changes (by a click or SetCheck) is a change of the item's state image, as on
    // Windows; other changes of an item's data tell nothing.
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [tree](QTreeWidgetItem* item, int column) {
        const QVariant check = item->data(0, Qt::CheckStateRole);
        if (column != 0 || !check.isValid())
            return;
        const QVariant before = item->data(0, kPreviousCheckRole);
        const bool checked = check.toInt() == Qt::Checked;
        const bool wasChecked = before.isValid() && before.toInt() == Qt::Checked;
        if (before.isValid() && checked == wasChecked)
            return;
        item->setData(0, kPreviousCheckRole, checked ? Qt::Checked : Qt::Unchecked);
        if (!before.isValid() && !checked)
            return;
        Window* w = Owner(tree);
        if (!w)
            return;
        NMLISTVIEW nm{};
        nm.iItem = tree->indexOfTopLevelItem(item);
        nm.uNewState = checked ? 0x2000u : 0x1000u;  // INDEXTOSTATEIMAGEMASK(2) / (1)
        nm.uOldState = wasChecked ? 0x2000u : 0x1000u;
        nm.uChanged = LVIF_STATE;
        GuardLoop([&] { w->SendNotify(LVN_ITEMCHANGED, &nm.hdr); });
    });
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [tree](int column) {
        if (Window* w = Owner(tree)) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = column;
            GuardLoop([&] { w->SendNotify(LVN_COLUMNCLICK, &nm.hdr); });
        }
    });
    if ((style & LVS_TYPEMASK) == LVS_LIST)
        AttachListModeFace(tree);
    return tree;
}

QWidget* MakeProgress(DWORD, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QWidget* MakeRichEdit(DWORD style, QWidget* parent)
{
    auto* edit = new QTextEdit(parent);
    edit->setReadOnly(style & ES_READONLY);
    // Texts are set as plain text (SetWindowText, ReplaceSel); formats come only through the calls.
    edit->setAcceptRichText(false);
    // A horizontal bar keeps lines unwrapped; without one the text wraps at the window's width.
    const bool horizontal = (style & (WS_HSCROLL | ES_AUTOHSCROLL)) != 0;
    edit->setLineWrapMode(horizontal ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(!(style & ES_WANTRETURN));
    edit->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    QObject::connect(edit, &QTextEdit::textChanged, edit, [edit] { Notify(edit, EN_CHANGE); });
    return edit;
}

}  // namespace

// --- widget classes ------------------------------------------------------------------------------

void ComboWidget::showPopup()
{
    // The font Qt would have handed the list at each change, given now (the list is a window of its own
    // and would otherwise keep the application's).
    if (std::exchange(m_bListFontOwed, false))
        view()->window()->setFont(font());
    // Taken first: a callback may add another.
    const auto made = std::exchange(m_listMade, {});
    for (const auto& callback : made)
        callback(view());
    Notify(this, CBN_DROPDOWN);
    QComboBox::showPopup();
}

void ComboWidget::hidePopup()
{
    QComboBox::hidePopup();
    Notify(this, CBN_CLOSEUP);
}

QSize ComboWidget::sizeHint() const
{
    m_bHintKept = true;
    return QComboBox::sizeHint();
}

bool ComboWidget::HasListPopup() const
{
    // The list's frame is the box's only direct child frame (an editable box's line edit is no frame).
    return findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

int ComboWidget::ClosedHeight() const
{
    if (m_bHintKept || isEditable())
        return sizeHint().height();
    for (int i = 0; i < count(); ++i)
        if (!itemIcon(i).isNull())
            return sizeHint().height();
    return ClosedHeightIn(font());
}

int ComboWidget::ClosedHeightIn(const QFont& font) const
{
    // As Qt's size hint measures a box of plain texts: a line of the font, at least 14, plus 2, in the style.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.fontMetrics = QFontMetrics(font);
    const QSize text(0, std::max(static_cast<int>(std::ceil(QFontMetricsF(font).height())), 14) + 2);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).height();
}

void ComboWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !m_bHintKept && !isEditable() && !HasListPopup()) {
        m_bListFontOwed = true;
        QWidget::changeEvent(event);
        return;
    }
    if (event->type() == QEvent::FontChange) {
        m_bHintKept = false;
        m_bListFontOwed = false;
    }
    QComboBox::changeEvent(event);
}

DateTimeWidget::DateTimeWidget(DWORD style, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (style & DTS_SHOWNONE) {
        check = new QCheckBox(this);
        check->setChecked(true);
        layout->addWidget(check);
    }
    edit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    edit->setCalendarPopup(!(style & DTS_UPDOWN));
    edit->setDisplayFormat((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? QStringLiteral("HH:mm:ss") : QStringLiteral("dd.MM.yyyy"));
    layout->addWidget(edit, 1);
    setFocusProxy(edit);
    edit->installEventFilter(this);
    if (check)
        check->installEventFilter(this);
    auto changed = [this] {
        if (Window* w = Owner(this)) {
            struct {
                NMHDR hdr;
                DWORD dwFlags;
            } nm{};
            nm.dwFlags = IsNone() ? 1u : 0u;  // GDT_NONE : GDT_VALID
            GuardLoop([&] { w->SendNotify(DTN_DATETIMECHANGE, &nm.hdr); });
        }
    };
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, changed] {
        if (!property("vantorSilent").toBool())
            changed();
    });
    if (check) {
        connect(check, &QCheckBox::toggled, this, [this, changed](bool on) {
            edit->setEnabled(on);
            if (!property("vantorSilent").toBool())
                changed();
        });
    }
}

bool DateTimeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == edit || watched == check)) {
        if (Window* w = Owner(this)) {
            NMHDR nm{};
            GuardLoop([&] { w->SendNotify(NM_SETFOCUS, &nm); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateTimeWidget::SetNone(bool none)
{
    if (!check)
        return;
    setProperty("vantorSilent", true);
    check->setChecked(!none);
    edit->setEnabled(!none);
    setProperty("vantorSilent", false);
}

SpinWidget::SpinWidget(DWORD s, QWidget* parent) : QWidget(parent), style(s)
{
    auto* layout = (style & UDS_HORZ) ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType((style & UDS_HORZ) ? Qt::RightArrow : Qt::UpArrow);
    m_down->setArrowType((style & UDS_HORZ) ? Qt::LeftArrow : Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    if (style & UDS_HORZ) {
        layout->addWidget(m_down);
        layout->addWidget(m_up);
    } else {
        layout->addWidget(m_up);
        layout->addWidget(m_down);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { GuardLoop([&] { Step(lower <= upper ? 1 : -1); }); });
    connect(m_down, &QToolButton::clicked, this, [this] { GuardLoop([&] { Step(lower <= upper ? -1 : 1); }); });
}

void SpinWidget::Step(int delta)
{
    Window* w = Owner(this);
    if (!w)
        return;
    struct {
        NMHDR hdr;
        int iPos;
        int iDelta;
    } nm{};
    nm.iPos = pos;
    nm.iDelta = delta;
    if (w->SendNotify(UDN_DELTAPOS, &nm.hdr))
        return;  // the owner refused the change
    const int lo = std::min(lower, upper);
    const int hi = std::max(lower, upper);
    int next = pos + nm.iDelta;
    if (next > hi)
        next = (style & UDS_WRAP) ? lo : hi;
    if (next < lo)
        next = (style & UDS_WRAP) ? hi : lo;
    pos = next;
    if (Window* parent = w->GetParent())
        parent->SendMessage((style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(pos) & 0xFFFF),
                            w->GetSafeHwnd().ToParam());
    const QVariant buddy = property("vantorBuddy");
    if ((style & UDS_SETBUDDYINT) && buddy.isValid()) {
        if (Window* b = Window::FromHandle(Hwnd::FromParam(buddy.toULongLong())))
            b->SetWindowText(QString::number(pos));
    }
}

TabBarWidget::TabBarWidget(bool draw, QWidget* parent) : QTabBar(parent), ownerDraw(draw)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
}

bool TabBarWidget::AllowChange()
{
    Window* w = Owner(this);
    if (!w)
        return true;
    NMHDR hdr;
    LRESULT refused = 0;
    GuardLoop([&] { refused = w->SendNotify(TCN_SELCHANGING, &hdr); });
    return refused == 0;
}

void TabBarWidget::mousePressEvent(QMouseEvent* event)
{
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && !AllowChange()) {
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void TabBarWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !AllowChange()) {
        event->accept();
        return;
    }
    QTabBar::keyPressEvent(event);
}

void TabBarWidget::paintEvent(QPaintEvent* event)
{
    Window* w = ownerDraw ? Owner(this) : nullptr;
    if (!w) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        const QRect r = tabRect(i);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_TAB;
        dis.itemID = static_cast<UINT>(i);
        dis.itemState = i == currentIndex() ? ODS_SELECTED : 0;
        dis.hDC = &painter;
        dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dis.itemData = tabData(i).toULongLong();
        painter.save();
        GuardLoop([&] { SendDrawItem(w, dis); });
        painter.restore();
    }
}

TabControlWidget::TabControlWidget(DWORD style, QWidget* parent)
    : QWidget(parent), bar(new TabBarWidget(style & TCS_OWNERDRAWFIXED, this)), bottom(style & TCS_BOTTOM)
{
    bar->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    if (style & TCS_FOCUSNEVER)
        bar->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(bar);
    connect(bar, &QTabBar::currentChanged, this, [this](int) {
        if (Window* w = Owner(this)) {
            NMHDR hdr;
            GuardLoop([&] { w->SendNotify(TCN_SELCHANGE, &hdr); });
        }
    });
}

QRect TabControlWidget::DisplayRect() const
{
    const int h = bar->sizeHint().height();
    QRect r = rect();
    if (bottom)
        r.setBottom(r.bottom() - h + 1);
    else
        r.setTop(r.top() + h - 1);
    return r.adjusted(2, 2, -2, -2);
}

void TabControlWidget::LayoutBar()
{
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, bottom ? height() - h : 0, width(), h);
}

void TabControlWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutBar();
}

void TabControlWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        LayoutBar();
}

void TabControlWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = DisplayRect().adjusted(-2, -2, 2, 2);
    frame.shape = bar->shape();
    frame.tabBarSize = bar->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

OwnerDrawDelegate::OwnerDrawDelegate(QWidget* control, UINT controlType)
    : QStyledItemDelegate(control), m_control(control), m_type(controlType)
{
}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Window* w = Owner(m_control);
    if (!w) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    DRAWITEMSTRUCT dis;
    dis.CtlType = m_type;
    dis.itemID = static_cast<UINT>(index.row());
    dis.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) | ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) |
                    ((option.state & QStyle::State_Enabled) ? 0 : ODS_DISABLED);
    dis.hDC = painter;
    const QRect r = option.rect;
    dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    dis.itemData = index.data(kItemDataRole).toULongLong();
    painter->save();
    bool drawn = false;
    GuardLoop([&] { drawn = SendDrawItem(w, dis); });
    painter->restore();
    if (!drawn)
        QStyledItemDelegate::paint(painter, option, index);
}

void RegisterStandardControls()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterWindowClass(QStringLiteral("BUTTON"), MakeButton, ButtonProc);
    RegisterWindowClass(QStringLiteral("EDIT"), MakeEdit, EditProc);
    RegisterWindowClass(QStringLiteral("STATIC"), MakeStatic, StaticProc);
    RegisterWindowClass(QStringLiteral("COMBOBOX"), MakeCombo, ComboProc);
    RegisterWindowClass(QStringLiteral("ComboBoxEx32"), MakeCombo, ComboProc);
    RegisterWindowClass(QStringLiteral("LISTBOX"), MakeList, ListProc);
    RegisterWindowClass(QStringLiteral("SysListView32"), MakeListView);
    RegisterWindowClass(QStringLiteral("msctls_progress32"), MakeProgress);
    RegisterWindowClass(QStringLiteral("SysDateTimePick32"), [](DWORD style, QWidget* parent) -> QWidget* {
        return new DateTimeWidget(style, parent);
    });
    for (const char* name : {"RICHEDIT", "RichEdit20A", "RichEdit20W", "RICHEDIT50W"})
        RegisterWindowClass(QString::fromLatin1(name), MakeRichEdit, EditProc);
    RegisterWindowClass(QStringLiteral("msctls_updown32"), [](DWORD style, QWidget* parent) -> QWidget* {
        return new SpinWidget(style, parent);
    });
    RegisterWindowClass(QStringLiteral("SysTabControl32"), [](DWORD style, QWidget* parent) -> QWidget* {
        return new TabControlWidget(style, parent);
    });
}
