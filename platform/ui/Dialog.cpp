/*
 * Makes dialogs from templates as Qt widgets, runs them modally or not, and gives keyboard, focus
 * and data exchange the behaviour of the Windows dialog manager. Create, CreateIndirect and
 * DoModal all lead to CreateFromTemplate, which scales the template by the font, makes the window
 * and its controls, and only then sends WM_INITDIALOG. DoModal then runs a nested event loop,
 * which EndDialog leaves by way of m_ended, m_nModalResult and m_loop. Two thread-local scopes,
 * one for a font and one for the ids of controls to make late, are each used up by the next dialog
 * made. Code that calls handlers compares the window handle afterwards, because a handler may have
 * destroyed the window.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DeferredControls.h"
#include "platform/ui/DialogFontScope.h"
#include "platform/ui/EventLoops.h"
#include "platform/ui/Font.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/LoopException.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <utility>
#include <vector>

Dialog::Dialog(UINT templateId, Window* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent)
{
    // Enter, Escape and closing arrive as WM_COMMAND with IDOK or IDCANCEL even when the dialog
    // has no such button, so these mappings are what ends a dialog without buttons.
    MapMessage(WM_INITDIALOG, [this](WPARAM, LPARAM) -> LRESULT { return OnInitDialog(); });
    MapMessage(DM_GETDEFID, [this](WPARAM, LPARAM) -> LRESULT { return GetDefID(); });
    MapMessage(DM_SETDEFID, [this](WPARAM w, LPARAM) -> LRESULT {
        SetDefID(static_cast<UINT>(w));
        return TRUE;
    });
    MapCommand(IDOK, [this] { OnOK(); });
    MapCommand(IDCANCEL, [this] { OnCancel(); });
}

Dialog::~Dialog()
{
    // A window still open is destroyed here, while the Dialog part of the object and the controls
    // it owns still exist.
    if (m_hWnd)
        DestroyWindow();
}

QWidget* Dialog::CreateWidget(const QString&, DWORD, QWidget* parent)
{
    auto* w = new QWidget(parent);
    // A plain child widget would let its parent's background show through; an embedded page paints
    // its own.
    w->setAutoFillBackground(true);
    return w;
}

namespace {

// The pixel size of 4 horizontal and 8 vertical dialog units for one font.
struct BaseUnits {
    int x;
    int y;
};

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // The mean width of the 52 letters, rounded to the nearest pixel in whole numbers: 338 pixels
    // give 338 / 26 = 13, then (13 + 1) / 2 = 7, where the exact mean is 6.5.
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The cell height the layouts were drawn with, not Qt's shorter line: a control sized for it holds its line.
    return BaseUnits{(width / 26 + 1) / 2, CellOfFont(font).Height()};
}

// A page of many windows makes the same few dialogs over and over: each face and size is measured once.
BaseUnits BaseUnitsOf(const QFont& font)
{
    struct Measured {
        QString key;
        BaseUnits units;
    };
    // One cache for each thread, so it needs no lock.
    thread_local std::vector<Measured> measured;
    // The key leaves kerning out.
    const QString key = font.key() + (font.kerning() ? QStringLiteral("+k") : QString());
    for (const Measured& m : measured)
        if (m.key == key)
            return m.units;
    const BaseUnits units = MeasureBaseUnits(font);
    // Keeps the list short enough for a linear search: with 32 entries held, the next new font
    // empties it and starts again. Results are handed out by value, so no caller is left holding a
    // dropped entry.
    if (measured.size() >= 32)
        measured.clear();
    measured.push_back(Measured{key, units});
    return units;
}

// Each edge is scaled by itself, not the width, so controls that share an edge in the template
// share it in pixels. With b.x = 7, the edges 5 and 55 become 9 and 96, a width of 87, though 50
// units alone would round to 88.
RECT MapByBaseUnits(const RECT& du, BaseUnits b)
{
    return RECT{MulDiv(du.left, b.x, 4), MulDiv(du.top, b.y, 8), MulDiv(du.right, b.x, 4), MulDiv(du.bottom, b.y, 8)};
}

}  // namespace

RECT Dialog::MapDialogRect(const RECT& du, const QFont& font) { return MapByBaseUnits(du, BaseUnitsOf(font)); }

void Dialog::MapDialogRect(RECT* rect) const
{
    *rect = MapDialogRect(*rect, GetFont());
}

// The id is kept even when no template has it and FALSE is returned. A null parent leaves the one
// given to the constructor in force.
BOOL Dialog::Create(UINT templateId, Window* parent)
{
    m_nIDTemplate = templateId;
    if (parent)
        m_pParentWnd = parent;
    const DialogTemplate* t = Resources::FindDialog(templateId);
    return t ? CreateIndirect(*t, m_pParentWnd) : FALSE;
}

BOOL Dialog::CreateIndirect(const DialogTemplate& dialogTemplate, Window* parent)
{
    // Cleared before the window is made: CreateFromTemplate then shows a template marked visible,
    // and EndDialog hides the window instead of leaving a loop.
    m_modal = false;
    return CreateFromTemplate(dialogTemplate, parent);
}

namespace {

// A template's control left to be made when first asked for, and the control once made. Kept while
// its dialog's window lives; user-interface thread only.
struct DeferredControl {
    // Compared together with owner, so an entry serves one window of one dialog object.
    Hwnd dialog;
    Dialog* owner = nullptr;
    // A copy, so the entry does not depend on the template, which DoModal for one keeps only on
    // its stack.
    DialogItemTemplate item;
    RECT rect{};
    // True while the control is being created, so that asking for the same id meanwhile gives null
    // and not a second control.
    bool making = false;
    // Owns the control. Callers hold the Window's own address, which stays the same when the list
    // moves its entries.
    std::unique_ptr<Window> made;
};

std::vector<DeferredControl>& DeferredControls()
{
    // Never destroyed: a control made late is not torn down after the application has gone.
    static auto* controls = new std::vector<DeferredControl>;
    return *controls;
}

// Also destroys the late controls these entries own. It runs when a dialog is made, so the entries
// of a closed dialog stay until then; it moves the remaining entries, and references into the list
// do not survive it.
void ForgetDeferredControlsOfGoneDialogs()
{
    auto& controls = DeferredControls();
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [](const DeferredControl& c) { return !IsWindow(c.dialog); }),
                   controls.end());
}

// The innermost open scope of this thread; the others hang from it through m_outer.
thread_local DeferredControlScope* t_deferredControlScope = nullptr;

}  // namespace

DeferredControlScope::DeferredControlScope(std::vector<int> ids)
    : m_ids(std::move(ids)), m_outer(t_deferredControlScope)
{
    // The scope's own address is linked in, so scopes must end in the reverse order of their
    // opening, as local variables do.
    t_deferredControlScope = this;
}

DeferredControlScope::~DeferredControlScope() { t_deferredControlScope = m_outer; }

std::vector<int> DeferredControlScope::Take()
{
    if (!t_deferredControlScope)
        return {};
    // Emptied as it is read, so one dialog gets the ids and later ones in the same scope get none.
    // An outer scope is not asked while an inner one is open, even an emptied one.
    return std::exchange(t_deferredControlScope->m_ids, {});
}

// Marks the entry, creates the control from copies, finds the entry again and gives it the
// control. An entry is good for one control: once made is set, it is not used again.
Window* MakeDeferredControl(const Window& dialog, int id)
{
    auto& controls = DeferredControls();
    if (controls.empty())
        return nullptr;
    const Hwnd self = dialog.GetSafeHwnd();
    const auto left = std::find_if(controls.begin(), controls.end(), [&](const DeferredControl& c) {
        return c.dialog == self && c.owner == &dialog && c.item.id == id && !c.made && !c.making;
    });
    if (left == controls.end() || !self)
        return nullptr;
    left->making = true;
    // Copies: making the control may make other dialogs, and their entries move this one.
    const DialogItemTemplate item = left->item;
    const RECT rect = left->rect;
    Dialog* owner = left->owner;
    auto control = std::make_unique<Window>();
    // The owner recorded in the entry is the parent, because the dialog passed in is const.
    const bool created = control->Create(item.className, item.text, item.style | WS_CHILD, rect, owner, static_cast<UINT>(id));
    // The entry again: making the control may have made or forgotten others.
    const auto entry = std::find_if(controls.begin(), controls.end(), [&](const DeferredControl& c) {
        return c.dialog == self && c.owner == &dialog && c.item.id == id && c.making;
    });
    // The dialog's window went away during the creation and its entry was forgotten; the new
    // control is destroyed on return.
    if (entry == controls.end())
        return nullptr;
    // Cleared on failure too, so a later request can try again.
    entry->making = false;
    if (!created)
        return nullptr;
    // The font its neighbours were given, had it been given theirs.
    for (const Window* sibling : dialog.GetChildren()) {
        const QWidget* neighbour = sibling->GetWidget();
        // WA_SetFont marks a widget whose font was set explicitly. The first such sibling decides;
        // with none, the control keeps the font it inherits.
        if (sibling != control.get() && neighbour && neighbour->testAttribute(Qt::WA_SetFont)) {
            control->GetWidget()->setFont(neighbour->font());
            break;
        }
    }
    // The entry takes ownership; the caller gets a borrowed pointer that ends with the entry.
    entry->made = std::move(control);
    return entry->made.get();
}

// Makes the window hidden, then its controls, then sends WM_INITDIALOG, so the handler finds the
// controls in place. The state of an earlier window of this object is reset first, which is why a
// window that still exists is refused.
BOOL Dialog::CreateFromTemplate(const DialogTemplate& t, Window* parent)
{
    if (m_hWnd)
        return FALSE;
    // Taken first: a dialog this one makes while it is made is not given it.
    const std::optional<Font> ownerFont = DialogFontScope::Take();
    const std::vector<int> deferred = DeferredControlScope::Take();
    ForgetDeferredControlsOfGoneDialogs();
    m_templateControls.clear();
    m_defId = 0;
    m_ended = false;
    // The result DoModal returns when its loop stops without a call to EndDialog.
    m_nModalResult = -1;
    UseDesignedFaces();
    QFont font(t.fontName);
    // Whole pixels, as the dialog manager rounds the point size for the screen (8 pt: 11 pixels at 96 dpi).
    font.setPixelSize(std::max(1, MulDiv(t.fontPointSize > 0 ? t.fontPointSize : 8, DeviceDpiY(nullptr), 72)));
    // Without kerning the measured alphabet is the plain sum of its letter widths; the cache key
    // keeps this case apart.
    font.setKerning(false);
    // One font for the dialog and every control: measured once.
    const BaseUnits units = BaseUnitsOf(font);
    const RECT px = MapByBaseUnits(t.rect, units);
    const bool child = (t.style & WS_CHILD) != 0;
    // A child page stands where its template puts it; a window of its own starts at the origin and
    // is centred below.
    RECT where = child ? px : RECT{0, 0, px.Width(), px.Height()};
    if (!Window::Create(QStringLiteral("#32770"), t.caption, t.style & ~WS_VISIBLE, where, parent, 0))
        return FALSE;
    // Compared after WM_INITDIALOG to notice a handler that destroyed the window or replaced it.
    const Hwnd self = m_hWnd;
    QWidget* w = GetWidget();
    w->setFont(font);
    if (!child) {
        w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        w->setWindowTitle(t.caption);
        QRect geometry(0, 0, px.Width(), px.Height());
        // Centring is on the parent's top-level window, not on the parent itself, which may be a
        // small page inside it; if that window is hidden, the screen serves instead.
        QWidget* owner = parent && parent->GetWidget() ? parent->GetWidget()->window() : nullptr;
        if (owner && owner->isVisible())
            geometry.moveCenter(owner->geometry().center());
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            geometry.moveCenter(screen->availableGeometry().center());
        w->setGeometry(geometry);
        w->setFixedSize(px.Width(), px.Height());
    }
    // Given before the controls are made, the owner's font is the one they take from the dialog.
    if (ownerFont)
        w->setFont(ownerFont->ToQFont(DeviceDpiY(w)));
    for (const DialogItemTemplate& item : t.items) {
        // The units come from the template's font even when the owner's font was set, so that font
        // changes the text and not the layout.
        const RECT r = MapByBaseUnits(item.rect, units);
        // Both conditions are needed: a listed control that the template shows is made at once
        // like the others.
        if (!(item.style & WS_VISIBLE) && std::find(deferred.begin(), deferred.end(), item.id) != deferred.end()) {
            DeferredControls().push_back(DeferredControl{self, this, item, r, false, nullptr});
            continue;
        }
        auto control = std::make_unique<Window>();
        // A control that cannot be created is left out, and the dialog is still made.
        if (!control->Create(item.className, item.text, item.style | WS_CHILD, r, this, static_cast<UINT>(item.id)))
            continue;
        // A combo box keeps the closed height the template's font gives it, as in a dialog whose controls
        // are given a font after they are made.
        if (auto* combo = ownerFont ? dynamic_cast<ComboWidget*>(control->GetWidget()) : nullptr;
            combo && !combo->isEditable())
            combo->resize(combo->width(), std::min(combo->height(), combo->ClosedHeightIn(font)));
        // Done once the control exists, so that SetDefID can find it and mark it. If a template
        // has several default buttons, the last one wins.
        if (item.className.compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0 &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            SetDefID(static_cast<UINT>(item.id));
        m_templateControls.push_back(std::move(control));
    }
    // A nonzero answer asks for the focus to go to the first tab stop; zero means the handler has
    // placed it.
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
    if (m_hWnd != self)
        return FALSE;
    if (focusDefault) {
        if (Window* first = GetNextDlgTabItem(nullptr))
            GotoDlgCtrl(first);
    }
    // A modal dialog is shown by DoModal instead, once it is known that WM_INITDIALOG did not end
    // it.
    if ((t.style & WS_VISIBLE) && !m_modal)
        ShowWindow(SW_SHOW);
    return TRUE;
}

namespace {
thread_local DialogFontScope* t_dialogFontScope = nullptr;
}  // namespace

DialogFontScope::DialogFontScope(const Font& font) : m_font(font), m_outer(t_dialogFontScope)
{
    // Linked and unlinked like DeferredControlScope, with the same need to end in reverse order.
    t_dialogFontScope = this;
}

DialogFontScope::~DialogFontScope() { t_dialogFontScope = m_outer; }

std::optional<Font> DialogFontScope::Take()
{
    if (!t_dialogFontScope || !t_dialogFontScope->m_font || !t_dialogFontScope->m_font->IsValid())
        return std::nullopt;
    std::optional<Font> font;
    // The swap leaves the scope without a font, so the next dialog made while it is open gets
    // none.
    font.swap(t_dialogFontScope->m_font);
    return font;
}

// Returns -1 when there is no template, when a window already exists or when creation fails;
// otherwise the value given to EndDialog. The window is destroyed before the return, but the
// object remains and can be run again.
intptr_t Dialog::DoModal()
{
    const DialogTemplate* found = m_indirect ? &*m_indirect : Resources::FindDialog(m_nIDTemplate);
    if (!found || m_hWnd)
        return -1;
    DialogTemplate t = *found;
    // On a copy, because the stored template must keep its style. A template drawn as a child page
    // becomes a window of its own here, and it stays hidden until setup is done.
    t.style = (t.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
    // Set before the window is made, so that EndDialog called from OnInitDialog only records its
    // result.
    m_modal = true;
    if (!CreateFromTemplate(t, m_pParentWnd ? m_pParentWnd : AfxGetMainWnd())) {
        m_modal = false;
        return -1;
    }
    const Hwnd self = m_hWnd;
    // A dialog ended by OnInitDialog is not shown at all, and its result is returned directly.
    if (!m_ended && !IsQuitPending()) {
        QWidget* w = GetWidget();
        // Read before the window is shown and activated, which can move the focus; a control
        // chosen by OnInitDialog keeps it.
        Window* focus = GetFocus();
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->activateWindow();
        if (!focus || !IsChild(focus)) {
            if (Window* first = GetNextDlgTabItem(nullptr))
                GotoDlgCtrl(first);
        }
        QEventLoop loop;
        m_loop = &loop;
        // The hook's call dies with this loop: a dialog ended before it ran may be gone when the
        // widget's own deferred deletion lets the queued call through.
        QObject askScope;
        // Queued, so the hook is asked from inside the running loop, where its answer can end that
        // loop. The handle and m_ended are checked again because other events may have come first.
        QMetaObject::invokeMethod(
            &askScope, [this, self] {
                if (m_hWnd == self && !m_ended)
                    GuardLoop([&] { AskHook(); });
            },
            Qt::QueuedConnection);
        // Showing the window may already have ended the dialog. An exit asked of a loop that is
        // not yet running is lost, so the flag has to be checked here.
        if (!m_ended)
            ExecTrackedLoop(loop);
        // The loop is a local variable; EndDialog must not reach it after this block.
        m_loop = nullptr;
    }
    const int result = m_nModalResult;
    // A handler may have destroyed the window already; only the window made by this call is
    // destroyed.
    if (m_hWnd == self)
        DestroyWindow();
    m_modal = false;
    return result;
}

void Dialog::AskHook()
{
    ModalRequest request(ModalKind::Dialog);
    request.widget = GetWidget();
    request.id = static_cast<int>(m_nIDTemplate);
    request.caption = GetWindowText();
    // An answer ends the dialog directly, without the data exchange of OnOK; without one the
    // dialog goes on waiting for the user.
    if (ModalAnswer answer = AskModalHook(request))
        EndDialog(*answer);
}

// Destroys nothing. A modal dialog leaves its loop and DoModal destroys the window; one that is
// not modal is only hidden, and its owner must destroy it.
void Dialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_ended = true;
    if (m_modal) {
        // Null while the dialog is still being made or shown; DoModal then sees m_ended and does
        // not start the loop.
        if (m_loop)
            m_loop->exit(result);
        return;
    }
    // A page embedded in a window stays where it is: only a dialog window of its own goes away.
    if (!(GetStyle() & WS_CHILD))
        ShowWindow(SW_HIDE);
}

BOOL Dialog::OnInitDialog()
{
    // Fills the controls from the members. A derived class that leaves this call out must do its
    // own first exchange.
    UpdateData(FALSE);
    return TRUE;
}

void Dialog::OnOK()
{
    // Failed validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::OnClose()
{
    // The dialog manager turns closing into Cancel.
    Window* cancel = GetDlgItem(IDCANCEL);
    if (cancel && !cancel->IsWindowEnabled())
        return;
    // Sent as a command and not as a direct call to OnCancel, so closing takes the same path as
    // the Cancel button. A disabled Cancel button, checked above, blocks closing as well.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? cancel->m_hWnd.ToParam() : 0);
}

void Dialog::DoDataExchange(DataExchange*) {}

// TRUE copies from the controls to the members, FALSE the other way. Only DataExchangeFailure
// becomes a FALSE result, other exceptions pass on, and nothing here undoes what was exchanged
// before the failure.
BOOL Dialog::UpdateData(BOOL saveAndValidate)
{
    DataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

namespace {

bool IsTabStop(const Window* w)
{
    // isHidden tells whether the control itself was hidden, not whether it is on screen, so the
    // search also works before the dialog is shown.
    return w->GetSafeHwnd() && (w->GetStyle() & WS_TABSTOP) && w->IsWindowEnabled() && !w->GetWidget()->isHidden();
}

bool IsPushButton(const Window* w)
{
    if (w->GetClassName().compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) != 0)
        return false;
    // Check boxes and radio buttons are of class BUTTON too; only the type bits tell them apart.
    const DWORD type = w->GetStyle() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

// Searches the direct children in their order, wrapping at the ends. A null control, or one that
// is not a direct child, starts the search at the first child, or at the last when going back.
Window* Dialog::GetNextDlgTabItem(Window* control, BOOL previous) const
{
    const auto& kids = GetChildren();
    if (kids.empty())
        return nullptr;
    const int n = static_cast<int>(kids.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (kids[static_cast<std::size_t>(i)] == control)
            start = i;
    // The n-th step comes back to the control itself, so a lone tab stop is its own successor.
    for (int step = 1; step <= n; ++step) {
        int i;
        if (start < 0)
            i = previous ? n - step : step - 1;
        else
            i = ((previous ? start - step : start + step) % n + n) % n;
        Window* w = kids[static_cast<std::size_t>(i)];
        if (IsTabStop(w))
            return w;
    }
    return nullptr;
}

// Moves within one group and wraps there: in a group of children 2 to 5, the one after child 5 is
// child 2. With no other usable member the control itself is returned, and null only when it is
// not a direct child.
Window* Dialog::GetNextDlgGroupItem(Window* control, BOOL previous) const
{
    const auto& kids = GetChildren();
    auto it = std::find(kids.begin(), kids.end(), control);
    if (it == kids.end())
        return nullptr;
    // The group: from the WS_GROUP control at or before this one up to the next WS_GROUP.
    auto first = it;
    while (first != kids.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    auto last = it + 1;
    while (last != kids.end() && !((*last)->GetStyle() & WS_GROUP))
        ++last;
    const auto size = last - first;
    auto pos = it - first;
    for (int step = 1; step < size; ++step) {
        const auto i = ((previous ? pos - step : pos + step) % size + size) % size;
        Window* w = *(first + i);
        if (w->IsWindowEnabled() && !w->GetWidget()->isHidden())
            return w;
    }
    return control;
}

void Dialog::GotoDlgCtrl(Window* control)
{
    if (!control)
        return;
    control->SetFocus();
    // An edit control reached by keyboard has all its text selected, so typing replaces it.
    if (control->GetClassName().compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0)
        control->SendMessage(EM_SETSEL, 0, -1);
}

void Dialog::NextDlgCtrl()
{
    GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), FALSE));
}

void Dialog::PrevDlgCtrl()
{
    GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), TRUE));
}

// The old mark is removed before the new one is set, so giving the same id again leaves its button
// marked. The id is recorded even when no push button has it.
void Dialog::SetDefID(UINT id)
{
    if (Window* old = GetDlgItem(static_cast<int>(m_defId)))
        if (auto* b = qobject_cast<QPushButton*>(old->GetWidget()))
            b->setDefault(false);
    m_defId = id;
    if (Window* now = GetDlgItem(static_cast<int>(id)))
        if (auto* b = qobject_cast<QPushButton*>(now->GetWidget()))
            b->setDefault(true);
}

DWORD Dialog::GetDefID() const
{
    // The id is in the low word, the flag in the high word. With no default set the id is IDOK, so
    // Enter still has a command to send.
    return MAKELONG(m_defId ? m_defId : static_cast<UINT>(IDOK), DC_HASDEFID);
}

namespace {

// Whether the window lies inside the dialog through child windows only, as the platform's dialog manager
// sees its own controls: a pop-up the dialog owns (a list it dropped down) is not one of them.
bool IsControlOf(const Window* dialog, const Window* window)
{
    for (const Window* w = window; w && (w->GetStyle() & WS_CHILD); w = w->GetParent())
        if (w->GetParent() == dialog)
            return true;
    return false;
}

}  // namespace

// TRUE means the key is used up here, FALSE that it goes on to the focused control. Enter is
// offered in turn to a multi-line edit that wants it, to a focused push button, and then to the
// default button or the OK command.
BOOL Dialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return Window::PreTranslateMessage(msg);
    Window* focus = GetFocus();
    // The focus is in some other window, so its keys are not this dialog's to interpret.
    if (focus && focus != this && !IsChild(focus))
        return FALSE;
    if (GetStyle() & WS_CHILD) {
        // A page embedded in a window takes Escape as its cancel command and Enter as its OK command (the
        // page decides what they do; a focused push button takes Enter itself); a property page leaves
        // both to its sheet. Only a key of the page or one of its controls.
        Window* target = FromHandle(msg->hwnd);
        const bool key = msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN;
        if (!key || IsPropertyPage() || (target != this && !IsControlOf(this, target)))
            return Window::PreTranslateMessage(msg);
        const int id = msg->wParam == VK_ESCAPE ? IDCANCEL : IDOK;
        if (id == IDOK && focus && focus != this) {
            QWidget* fw = focus->GetWidget();
            if ((qobject_cast<QPlainTextEdit*>(fw) || qobject_cast<QTextEdit*>(fw)) && (focus->GetStyle() & ES_WANTRETURN))
                return FALSE;
            if (IsPushButton(focus)) {
                if (auto* b = qobject_cast<QAbstractButton*>(fw))
                    b->click();
                return TRUE;
            }
        }
        Window* button = GetDlgItem(id);
        // A disabled button uses up the key without sending a command.
        if (button && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button ? button->m_hWnd.ToParam() : 0);
        return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
        if (focus && focus != this) {
            QWidget* fw = focus->GetWidget();
            if (qobject_cast<QPlainTextEdit*>(fw) || qobject_cast<QTextEdit*>(fw)) {
                if (focus->GetStyle() & ES_WANTRETURN)
                    return FALSE;
            }
            if (IsPushButton(focus)) {
                if (auto* b = qobject_cast<QAbstractButton*>(fw))
                    b->click();
                return TRUE;
            }
        }
        const UINT id = LOWORD(GetDefID());
        Window* button = GetDlgItem(static_cast<int>(id));
        if (button && !button->IsWindowEnabled())
            return TRUE;
        // A push button is clicked through Qt, so Enter does what the mouse would; a default id
        // without one is sent as a plain command.
        if (button && IsPushButton(button)) {
            if (auto* b = qobject_cast<QAbstractButton*>(button->GetWidget())) {
                b->click();
                return TRUE;
            }
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button ? button->m_hWnd.ToParam() : 0);
        return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
        Window* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? cancel->m_hWnd.ToParam() : 0);
        return TRUE;
    }
    return Window::PreTranslateMessage(msg);
}

void Dialog::SetDlgItemText(int id, const QString& text)
{
    if (Window* w = GetDlgItem(id))
        w->SetWindowText(text);
}

QString Dialog::GetDlgItemText(int id) const
{
    Window* w = GetDlgItem(id);
    return w ? w->GetWindowText() : QString();
}

int Dialog::GetDlgItemText(int id, QString& text) const
{
    text = GetDlgItemText(id);
    return static_cast<int>(text.size());
}

void Dialog::SetDlgItemInt(int id, int value, BOOL isSigned)
{
    // Unsigned output shows the same bits: -1 is written as 4294967295.
    SetDlgItemText(id, isSigned ? QString::number(value) : QString::number(static_cast<unsigned>(value)));
}

// Gives 0 for missing, empty, malformed or out-of-range text; only translated tells that from a
// real 0. Read as unsigned, "-5" fails, while 4294967295 succeeds and comes back as -1.
int Dialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    bool ok = false;
    const QString text = GetDlgItemText(id).trimmed();
    int value = 0;
    if (isSigned)
        value = text.toInt(&ok);
    else
        value = static_cast<int>(text.toUInt(&ok));
    if (translated)
        *translated = ok;
    return ok ? value : 0;
}

void Dialog::CheckDlgButton(int id, UINT check)
{
    Window* w = GetDlgItem(id);
    if (!w)
        return;
    if (auto* c = qobject_cast<QCheckBox*>(w->GetWidget())) {
        // The third state stays available to the user afterwards, as nothing here turns it off
        // again.
        if (check == BST_INDETERMINATE)
            c->setTristate(true);
        c->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w->GetWidget())) {
        b->setChecked(check != BST_UNCHECKED);
    }
}

UINT Dialog::IsDlgButtonChecked(int id) const
{
    Window* w = GetDlgItem(id);
    if (!w)
        return BST_UNCHECKED;
    // Tested before QAbstractButton, its base class, which knows no partly checked state.
    if (auto* c = qobject_cast<QCheckBox*>(w->GetWidget()))
        return c->checkState() == Qt::Checked ? BST_CHECKED : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
    if (auto* b = qobject_cast<QAbstractButton*>(w->GetWidget()))
        return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id) {
        Window* w = GetDlgItem(id);
        if (!w)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w->GetWidget())) {
            const bool exclusive = b->autoExclusive();
            // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is
            // lifted while each button is set. A checkId outside the range therefore clears them
            // all.
            b->setAutoExclusive(false);
            b->setChecked(id == checkId);
            b->setAutoExclusive(exclusive);
        }
    }
}

int Dialog::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    // Zero stands for no button checked, so a radio button with the id 0 could not be told from
    // that.
    return 0;
}

LRESULT Dialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = GetDlgItem(id);
    // A missing control answers 0, the same as a control that replies with 0.
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}
