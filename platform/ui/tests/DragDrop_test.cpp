/*
 * Runs drags between widgets without a mouse: a DataSource offers data, a drag hook stands in for
 * the desktop, and DeliverDrag plays the drag out on the target window. The target answers
 * OnDragOver with an effect; if the source allows that effect the drop follows, otherwise the
 * target gets a drag leave. The effect finally reached comes back through the hook as the result
 * of DoDragDrop. A target has to be registered on its window before it can receive drags. The
 * clipboard shares the same data formats.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Registered on first use and then kept, so source and target work with the same format number.
UINT UniversalFormat()
{
    static const UINT format = RegisterClipboardFormat(QStringLiteral("KVZ Universal Format"));
    return format;
}

// A window's drop target that takes record blocks, copying, or moving with Shift held.
class RecordTarget : public DropTarget {
public:
    // Refuses data that lacks the record format. With the format present, Shift alone decides
    // between move and copy; whether the source allows that effect is not looked at here.
    DROPEFFECT OnDragOver(QWidget*, DataObject* data, DWORD keyState, POINT point) override
    {
        ++overs;
        lastKeyState = keyState;
        lastPoint = point;
        if (!data->IsDataAvailable(UniversalFormat()))
            return DROPEFFECT_NONE;
        return (keyState & MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    }
    void OnDragLeave(QWidget*) override { ++leaves; }
    BOOL OnDrop(QWidget*, DataObject* data, DROPEFFECT effect, POINT point) override
    {
        // Missing data is stored as an empty array, which the tests also take as a sign that
        // nothing was dropped.
        dropped = data->GetGlobalData(UniversalFormat()).value_or(QByteArray());
        dropEffect = effect;
        lastPoint = point;
        return TRUE;
    }

    int overs = 0;
    int leaves = 0;
    DWORD lastKeyState = 0;
    POINT lastPoint;
    QByteArray dropped;
    DROPEFFECT dropEffect = DROPEFFECT_NONE;
};

// Two windows side by side: the source drags, the target takes.
struct TwoWindows : ::testing::Test {
    void SetUp() override
    {
        source = std::make_unique<QWidget>();
        target = std::make_unique<QWidget>();
        source->resize(200, 100);
        target->resize(200, 100);
        ASSERT_TRUE(drop.Register(target.get()));
    }

    // Drags the source's data onto the target at a point through the drag hook, as a person would.
    DROPEFFECT DragToTarget(const DataSource& data, DROPEFFECT allowed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ScopedDragHook hook([&](const QMimeData& mime, DROPEFFECT allowedByHook, QWidget* from) {
            EXPECT_EQ(from, source.get());
            return DeliverDrag(target.get(), QPoint(30, 40), mime, allowedByHook, modifiers);
        });
        return data.DoDragDrop(allowed, source.get());
    }

    std::unique_ptr<QWidget> source;
    std::unique_ptr<QWidget> target;
    RecordTarget drop;
};

}  // namespace

TEST_F(TwoWindows, ADraggedRecordBlockReachesTheTargetWithTheCopyEffect)
{
    DataSource data;
    data.CacheGlobalData(UniversalFormat(), QByteArray("Issue|ONLY_ISSUE|row"));
    EXPECT_EQ(DragToTarget(data, DROPEFFECT_COPY), DROPEFFECT_COPY);
    EXPECT_EQ(drop.dropped, QByteArray("Issue|ONLY_ISSUE|row"));
    EXPECT_EQ(drop.dropEffect, DROPEFFECT_COPY);
    EXPECT_EQ(drop.lastPoint, (POINT{30, 40}));
    EXPECT_EQ(drop.lastKeyState & MK_LBUTTON, MK_LBUTTON);
}

TEST_F(TwoWindows, ShiftAsksForAMoveThatTheSourceMustAllow)
{
    DataSource data;
    data.CacheGlobalData(UniversalFormat(), QByteArray("tab records"));
    EXPECT_EQ(DragToTarget(data, DROPEFFECT_COPY | DROPEFFECT_MOVE, Qt::ShiftModifier), DROPEFFECT_MOVE);
    // The modifiers passed to DeliverDrag arrive as key state bits: Shift is set and Control is
    // not.
    EXPECT_EQ(drop.lastKeyState & (MK_SHIFT | MK_CONTROL), MK_SHIFT);
    EXPECT_EQ(drop.dropEffect, DROPEFFECT_MOVE);

    // A copy-only source: the target's move is not possible, so nothing is dropped.
    drop.dropped.clear();
    EXPECT_EQ(DragToTarget(data, DROPEFFECT_COPY, Qt::ShiftModifier), DROPEFFECT_NONE);
    EXPECT_TRUE(drop.dropped.isEmpty());
    EXPECT_GE(drop.leaves, 1);
}

TEST_F(TwoWindows, DataWithoutTheFormatIsRefusedAndTheTargetSeesTheDragLeave)
{
    DataSource data;
    // The length is given because the bytes contain zeros: four UTF-16 characters and a terminator
    // make 10 bytes, and without a length the array would end after the first letter.
    data.CacheGlobalData(CF_UNICODETEXT, QByteArray("t\0e\0x\0t\0\0\0", 10));
    EXPECT_EQ(DragToTarget(data, DROPEFFECT_COPY), DROPEFFECT_NONE);
    // The target is asked once, refuses, and is then told that the drag has left.
    EXPECT_EQ(drop.overs, 1);
    EXPECT_EQ(drop.leaves, 1);
    EXPECT_TRUE(drop.dropped.isEmpty());
}

TEST_F(TwoWindows, AWindowWithoutADropTargetTakesNothing)
{
    DataSource data;
    data.CacheGlobalData(UniversalFormat(), QByteArray("x"));
    drop.Revoke();
    EXPECT_EQ(DragToTarget(data, DROPEFFECT_COPY), DROPEFFECT_NONE);
    // The hook still delivers the drag, but a revoked target is no longer asked.
    EXPECT_EQ(drop.overs, 0);
}

TEST(DragDrop, TheDefaultTargetRefusesEverything)
{
    QWidget window;
    DropTarget plain;
    ASSERT_TRUE(plain.Register(&window));
    // A second registration on the same window is refused.
    EXPECT_FALSE(plain.Register(&window));
    QMimeData mime;
    PutClipboardBlock(&mime, UniversalFormat(), "x");
    EXPECT_EQ(DeliverDrag(&window, QPoint(1, 1), mime, DROPEFFECT_COPY), DROPEFFECT_NONE);
}

TEST(DragDrop, ADataSourcePutOnTheClipboardIsReadBackByADataObject)
{
    DataSource source;
    source.CacheGlobalData(UniversalFormat(), QByteArray("block"));
    source.SetClipboard();
    DataObject object;
    ASSERT_TRUE(object.AttachClipboard());
    EXPECT_TRUE(object.IsDataAvailable(UniversalFormat()));
    EXPECT_EQ(object.GetGlobalData(UniversalFormat()).value_or(QByteArray()), QByteArray("block"));
    EXPECT_FALSE(object.IsDataAvailable(RegisterClipboardFormat(QStringLiteral("KVZTabOrderFormat"))));
}

TEST(DragDrop, ATargetWhoseWindowIsGoneRevokesQuietly)
{
    auto window = std::make_unique<QWidget>();
    DropTarget target;
    target.Register(window.get());
    // The window goes before its target. The target then reports no window, and revoking it
    // afterwards has nothing left to undo.
    window.reset();
    EXPECT_EQ(target.Window(), nullptr);
    target.Revoke();
}

TEST(DragDrop, WithoutAHookTheHeadlessDesktopEndsTheDragWithoutAnEffect)
{
    // On another platform the drag would wait for real mouse input, so the case runs offscreen
    // only.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "a real desktop waits for a person";
    QWidget source;
    DataSource data;
    data.CacheGlobalData(UniversalFormat(), QByteArray("x"));
    EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY, &source), DROPEFFECT_NONE);
}

TEST(DragDrop, ADropThatClosesItsOwnTargetIsSafe)
{
    // A dialog that closes itself when records are dropped on it.
    class ClosingTarget : public DropTarget {
    public:
        std::function<void()> onDrop;
        DROPEFFECT OnDragOver(QWidget*, DataObject*, DWORD, POINT) override { return DROPEFFECT_COPY; }
        BOOL OnDrop(QWidget*, DataObject*, DROPEFFECT, POINT) override
        {
            onDrop();
            return TRUE;
        }
    };
    QWidget window;
    auto target = std::make_unique<ClosingTarget>();
    target->Register(&window);
    // Destroys the target while its OnDrop is still running. The delivery still reports the copy
    // effect, and the window stops accepting drops, so the second delivery below finds no target.
    target->onDrop = [&] { target.reset(); };
    QMimeData mime;
    PutClipboardBlock(&mime, UniversalFormat(), "x");
    EXPECT_EQ(DeliverDrag(&window, QPoint(1, 1), mime, DROPEFFECT_COPY), DROPEFFECT_COPY);
    EXPECT_FALSE(target);
    EXPECT_FALSE(window.acceptDrops());
    EXPECT_EQ(DeliverDrag(&window, QPoint(1, 1), mime, DROPEFFECT_COPY), DROPEFFECT_NONE);
}
