/*
 * Translates Qt drag events into calls on a drop target, and packs cached blocks into MIME data
 * for the clipboard or an outgoing drag. A registered target has an event filter on its window:
 * enter and move ask the target, mask its answer by what the source offers and remember the
 * result, and the drop uses that remembered effect. On the sending side, DoDragDrop runs a QDrag,
 * unless a hook is installed, in which case only the innermost hook is asked. The hook list and
 * its token counter are plain globals with no locking.
 */
#include "platform/ui/DragDrop.h"

#include "platform/ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

// The token identifies an entry for removal, since two std::function objects cannot be compared
// with each other.
struct HookEntry {
    int token;
    DragHookFunction hook;
};

std::vector<HookEntry>& DragHooks()
{
    static std::vector<HookEntry> hooks;
    return hooks;
}

int g_nextDragToken = 1;

// Bits are tested one by one, so COPY | LINK becomes CopyAction | LinkAction. DROPEFFECT_SCROLL
// has no Qt action and drops out here.
Qt::DropActions ToQtActions(DROPEFFECT effect)
{
    Qt::DropActions actions = Qt::IgnoreAction;
    if (effect & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effect & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT ToEffect(Qt::DropActions actions)
{
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        effect |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effect |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effect |= DROPEFFECT_LINK;
    return effect;
}

// One effect out of what the target answered, limited to what the source allows.
DROPEFFECT Choose(DROPEFFECT answered, Qt::DropActions allowed)
{
    // When several bits survive the mask, move wins over copy and copy over link. An answer of 3
    // (copy and move) gives MOVE if the source allows both, but 3 & 1 leaves COPY if it allows
    // only copying.
    const DROPEFFECT usable = answered & ToEffect(allowed);
    if (usable & DROPEFFECT_MOVE)
        return DROPEFFECT_MOVE;
    if (usable & DROPEFFECT_COPY)
        return DROPEFFECT_COPY;
    if (usable & DROPEFFECT_LINK)
        return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
}

Qt::DropAction ToQtAction(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= MK_ALT;
    return state;
}

POINT ToPoint(const QPointF& p)
{
    // toPoint rounds to the nearest pixel, so 10.6 becomes 11.
    const QPoint q = p.toPoint();
    return POINT{q.x(), q.y()};
}

}  // namespace

// Turns the window's drag events into the target's operations.
class DropTarget::Filter : public QObject {
public:
    explicit Filter(DropTarget* target) : m_target(target) {}

    // The target is going away (maybe from inside one of its own operations): answer no more.
    void Detach() { m_target = nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The null test comes first because Detach clears the pointer while the filter may still
        // be receiving events; those then pass through to the window.
        if (!m_target || watched != m_target->m_window)
            return false;
        QWidget* window = m_target->m_window;
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // The data object lives on this stack frame and borrows the event's MIME data, so a
            // target must not keep the pointer after it returns.
            DataObject data;
            data.Attach(e->mimeData());
            m_last = Choose(m_target->OnDragEnter(window, &data, KeyState(e->buttons(), e->modifiers()),
                                                  ToPoint(e->position())),
                            e->possibleActions());
            // Accepted whatever the answer: the moves that follow decide.
            e->setDropAction(ToQtAction(m_last));
            e->accept();
            // Returning true keeps the event from the window's own drag handlers.
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            DataObject data;
            data.Attach(e->mimeData());
            // The target is asked again on each move, so the effect follows the pointer and the
            // keys held.
            m_last = Choose(m_target->OnDragOver(window, &data, KeyState(e->buttons(), e->modifiers()),
                                                 ToPoint(e->position())),
                            e->possibleActions());
            if (m_last == DROPEFFECT_NONE) {
                e->ignore();
            } else {
                // The action is one the source offers, because Choose has already masked it by the
                // possible actions.
                e->setDropAction(ToQtAction(m_last));
                e->accept();
            }
            return true;
        }
        case QEvent::DragLeave:
            m_last = DROPEFFECT_NONE;
            m_target->OnDragLeave(window);
            event->accept();
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            // The effect is taken out and reset before the target is called, so the next drag
            // starts clean and no member has to be written after OnDrop.
            const DROPEFFECT effect = std::exchange(m_last, DROPEFFECT_NONE);
            if (effect == DROPEFFECT_NONE) {
                // A drop where the last move was refused: the target only sees the drag leave.
                m_target->OnDragLeave(window);
                e->ignore();
                return true;
            }
            DataObject data;
            data.Attach(e->mimeData());
            // A drop may close the window and its target: nothing of either is touched after it.
            if (m_target->OnDrop(window, &data, effect, ToPoint(e->position()))) {
                // The event and the effect belong to this call, not to the window or target, so
                // they may still be used here.
                e->setDropAction(ToQtAction(effect));
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Not owned. Revoke clears it through Detach, and the target's destructor calls Revoke.
    DropTarget* m_target;
    // The effect chosen by the latest enter or move, which the drop then carries out.
    DROPEFFECT m_last = DROPEFFECT_NONE;
};

DataObject::DataObject() = default;
DataObject::~DataObject() = default;

void DataObject::Attach(const QMimeData* data)
{
    // Frees any clipboard copy from an earlier AttachClipboard, so the data passed in must not be
    // that copy.
    m_owned.reset();
    m_data = data;
}

bool DataObject::AttachClipboard()
{
    Release();
    if (!qGuiApp)
        return false;
    // A copy is taken because the clipboard owns its MIME data and may replace it as soon as its
    // contents change.
    m_owned.reset(CloneMimeData(QGuiApplication::clipboard()->mimeData()));
    m_data = m_owned.get();
    return true;
}

void DataObject::Release()
{
    // The view is cleared before the copy it may point to is freed.
    m_data = nullptr;
    m_owned.reset();
}

bool DataObject::IsDataAvailable(UINT format) const
{
    return HasClipboardBlock(m_data, format);
}

std::optional<QByteArray> DataObject::GetGlobalData(UINT format) const
{
    return TakeClipboardBlock(m_data, format);
}

void DataSource::CacheGlobalData(UINT format, const QByteArray& block)
{
    // A second block under the same format replaces the first.
    m_blocks[format] = block;
}

QMimeData* DataSource::CreateMimeData() const
{
    auto* data = new QMimeData;
    for (const auto& [format, block] : m_blocks)
        PutClipboardBlock(data, format, block);
    return data;
}

void DataSource::SetClipboard() const
{
    if (qGuiApp)
        QGuiApplication::clipboard()->setMimeData(CreateMimeData());
}

DROPEFFECT DataSource::DoDragDrop(DROPEFFECT allowed, QWidget* source) const
{
    std::unique_ptr<QMimeData> data(CreateMimeData());
    if (!DragHooks().empty()) {
        // The hook is copied out of the list, because running it may install or remove hooks and
        // so move or destroy the stored one.
        const DragHookFunction hook = DragHooks().back().hook;
        // An empty hook refuses the drag. The answer is masked, so a hook that returns MOVE when
        // only COPY is allowed yields NONE.
        return hook ? hook(*data, allowed, source) & allowed : DROPEFFECT_NONE;
    }
    if (!qApp || allowed == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    // Parented to the application: Qt deletes the drag once it is over.
    auto* drag = new QDrag(source ? static_cast<QObject*>(source) : static_cast<QObject*>(qApp));
    // QDrag takes ownership of the MIME data, hence the release; on the earlier returns the
    // unique_ptr frees it.
    drag->setMimeData(data.release());
    // Copy is proposed as the default action whenever it is allowed. Otherwise ToQtAction picks
    // from what is left, so MOVE | LINK proposes a move.
    const Qt::DropAction result = drag->exec(ToQtActions(allowed), ToQtAction(allowed & DROPEFFECT_COPY ? DROPEFFECT_COPY : allowed));
    return ToEffect(result) & allowed;
}

DropTarget::DropTarget() = default;

DropTarget::~DropTarget()
{
    Revoke();
}

bool DropTarget::Register(QWidget* window)
{
    // m_window is a QPointer, so a target whose window has been destroyed counts as free and can
    // be registered again.
    if (!window || m_window)
        return false;
    m_window = window;
    m_filter = std::make_unique<Filter>(this);
    window->setAcceptDrops(true);
    window->installEventFilter(m_filter.get());
    return true;
}

void DropTarget::Revoke()
{
    // The pointer is null if the window was destroyed first; then only the filter remains to be
    // disposed of.
    if (m_window) {
        m_window->removeEventFilter(m_filter.get());
        m_window->setAcceptDrops(false);
    }
    m_window = nullptr;
    if (m_filter) {
        // Revoked from inside a drag event, the filter is still running: it goes once that is over.
        m_filter->Detach();
        m_filter.release()->deleteLater();
    }
}

DROPEFFECT DropTarget::OnDragEnter(QWidget*, DataObject*, DWORD, POINT)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT DropTarget::OnDragOver(QWidget*, DataObject*, DWORD, POINT)
{
    return DROPEFFECT_NONE;
}

void DropTarget::OnDragLeave(QWidget*) {}

BOOL DropTarget::OnDrop(QWidget*, DataObject*, DROPEFFECT, POINT)
{
    return FALSE;
}

ScopedDragHook::ScopedDragHook(DragHookFunction hook) : m_token(g_nextDragToken++)
{
    DragHooks().push_back({m_token, std::move(hook)});
}

ScopedDragHook::~ScopedDragHook()
{
    auto& hooks = DragHooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        // Removal goes by token instead of popping the last entry, so scopes that end out of order
        // still remove their own hook.
        if (it->token == m_token) {
            hooks.erase(it);
            return;
        }
    }
}

DROPEFFECT DeliverDrag(QWidget* window, QPoint point, const QMimeData& data, DROPEFFECT allowed,
                       Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    if (!window)
        return DROPEFFECT_NONE;
    const Qt::DropActions actions = ToQtActions(allowed);
    QDragEnterEvent enter(point, actions, &data, buttons, modifiers);
    QCoreApplication::sendEvent(window, &enter);
    // A refused enter ends the drag without a leave. The filter above accepts each enter, so for a
    // registered target the move decides.
    if (!enter.isAccepted())
        return DROPEFFECT_NONE;
    QDragMoveEvent move(point, actions, &data, buttons, modifiers);
    QCoreApplication::sendEvent(window, &move);
    // An accepted move whose action is IgnoreAction also counts as a refusal.
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return DROPEFFECT_NONE;
    }
    QDropEvent drop(QPointF(point), actions, &data, buttons, modifiers);
    drop.setDropAction(move.dropAction());
    QCoreApplication::sendEvent(window, &drop);
    if (!drop.isAccepted())
        return DROPEFFECT_NONE;
    // Only the event on this stack is read after the drop, since handling it may have closed the
    // window.
    return ToEffect(drop.dropAction()) & allowed;
}
