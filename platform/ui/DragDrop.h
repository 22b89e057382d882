#pragma once

#include "platform/ui/GdiTypes.h"
#include "platform/ui/WinDefs.h"

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QMimeData;

// Drag and drop as the windows use it: a data source offering blocks under clipboard formats
// (Clipboard.h), a drag started from it, and drop targets that windows register and that answer
// with a drop effect. Over QDrag and the widgets' drag events.
//
// UI thread only.
using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;

// The key state of drag events: the mouse-message bits (MK_LBUTTON, MK_SHIFT, MK_CONTROL, ...)
// and Alt.
inline constexpr DWORD MK_ALT = 0x20;

// The receiving side's view of dragged or clipboard data (COleDataObject).
class DataObject {
public:
    DataObject();
    ~DataObject();
    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;

    // Reads the given data (not owned; it must outlive the use).
    void Attach(const QMimeData* data);
    // Reads a copy of what the clipboard holds now; false without a clipboard.
    bool AttachClipboard();
    void Release();

    bool IsDataAvailable(UINT format) const;
    std::optional<QByteArray> GetGlobalData(UINT format) const;
    const QMimeData* MimeData() const { return m_data; }

private:
    const QMimeData* m_data = nullptr;
    std::unique_ptr<QMimeData> m_owned;
};

// The sending side (COleDataSource): blocks cached under formats, put on the clipboard or dragged.
class DataSource {
public:
    void CacheGlobalData(UINT format, const QByteArray& block);
    void Empty() { m_blocks.clear(); }
    bool IsEmpty() const { return m_blocks.empty(); }

    // New MIME data with every cached block; the caller owns it.
    QMimeData* CreateMimeData() const;
    // Replaces the clipboard's contents with the cached blocks.
    void SetClipboard() const;
    // Runs the drag and answers the effect the drop target chose (DROPEFFECT_NONE when the drag
    // was cancelled or refused). Blocks until the drag ends; posted messages keep flowing.
    DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          QWidget* source = nullptr) const;

private:
    std::map<UINT, QByteArray> m_blocks;
};

// A window's drop target (COleDropTarget): register it on the window; its operations are asked
// while something is dragged over the window. The defaults refuse everything.
class DropTarget {
public:
    DropTarget();
    virtual ~DropTarget();
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    // The window then takes drops, and its drag events reach this target. False when the window
    // is null or this target is registered already.
    bool Register(QWidget* window);
    void Revoke();
    QWidget* Window() const { return m_window; }

    // point is in the window's client coordinates.
    virtual DROPEFFECT OnDragEnter(QWidget* window, DataObject* data, DWORD keyState, POINT point);
    virtual DROPEFFECT OnDragOver(QWidget* window, DataObject* data, DWORD keyState, POINT point);
    virtual void OnDragLeave(QWidget* window);
    // effect is what the last OnDragOver answered. Non-zero: the data was taken.
    virtual BOOL OnDrop(QWidget* window, DataObject* data, DROPEFFECT effect, POINT point);

private:
    class Filter;
    friend class Filter;

    QPointer<QWidget> m_window;
    std::unique_ptr<Filter> m_filter;  // deleted later when revoked: it may be running
};

// Tests drag without a person: while a hook is installed, DoDragDrop asks it instead of starting
// a drag of the desktop. The hook usually calls DeliverDrag on the window it drags to and returns
// its answer. Hooks nest; the innermost is asked.
using DragHookFunction = std::function<DROPEFFECT(const QMimeData& data, DROPEFFECT allowed, QWidget* source)>;
class ScopedDragHook {
public:
    explicit ScopedDragHook(DragHookFunction hook);
    ~ScopedDragHook();
    ScopedDragHook(const ScopedDragHook&) = delete;
    ScopedDragHook& operator=(const ScopedDragHook&) = delete;

private:
    int m_token;
};

// Plays a drag over a window as the desktop would: enter, one move at the point, then the drop
// when the window accepted the move, else leave. Answers the effect of the drop (none when the
// window refused it). buttons and modifiers make the key state the target sees.
DROPEFFECT DeliverDrag(QWidget* window, QPoint point, const QMimeData& data, DROPEFFECT allowed,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       Qt::MouseButtons buttons = Qt::LeftButton);
