// The window layer's messages: posts from another thread delivered to a window on the user-interface
// thread, and synchronous sends; beside Qt's own events doing the same (QCoreApplication::postEvent
// from another thread to an object on the user-interface thread, and QCoreApplication::sendEvent).
#include "bench/Anchors.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/Post.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

// Each post benchmark starts a thread per iteration that posts a batch, while the benchmark's own
// thread runs the Qt event loop until the receiver's counter has risen by that batch. The send
// benchmarks call the receiver directly and need neither thread nor loop. Both receivers only
// count and return, so the handler adds little to the cost of delivery.
constexpr UINT WM_BENCH = WM_USER + 1;

class CountingWindow : public Window {
public:
    std::int64_t count = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BENCH) {
            ++count;
            return static_cast<LRESULT>(wParam);
        }
        return Window::WindowProc(message, wParam, lParam);
    }
};

CountingWindow& Target()
{
    // Built on the first call, so that call must come after main has made the QApplication. The
    // window is never deleted, and both window benchmarks share it and its running count.
    static CountingWindow* w = [] {
        auto* window = new CountingWindow;
        window->Create(QStringLiteral("Bench"), QStringLiteral("bench"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr);
        return window;
    }();
    return *w;
}

// Messages posted from another thread and delivered to a window on the user-interface thread.
void BM_PostFromAnotherThread(benchmark::State& state)
{
    CountingWindow& w = Target();
    const Hwnd hwnd = w.GetSafeHwnd();
    const auto batch = state.range(0);
    for (auto _ : state) {
        // The goal is relative because the count carries over: with a batch of 10000 and a count
        // of 10000, the loop runs until 20000.
        const std::int64_t target = w.count + batch;
        std::thread poster([hwnd, batch] {
            for (std::int64_t i = 0; i < batch; ++i)
                PostMessage(hwnd, WM_BENCH, static_cast<WPARAM>(i), 0);
        });
        // The wait sleeps until events arrive, and one pass may deliver just part of the batch,
        // hence the loop.
        while (w.count < target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
// Wall time is used because the work spans two threads and this one may sleep.
BENCHMARK(BM_PostFromAnotherThread)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Synchronous sends on the user-interface thread.
void BM_SendMessage(benchmark::State& state)
{
    CountingWindow& w = Target();
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.SendMessage(WM_BENCH, ++i, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessage);

// Counts Qt events of one type, as the window counts its message.
class CountingObject : public QObject {
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    std::int64_t count = 0;

    bool event(QEvent* e) override
    {
        if (e->type() == kType) {
            ++count;
            return true;
        }
        return QObject::event(e);
    }
};

void BM_QtPostEventFromAnotherThread(benchmark::State& state)
{
    // Created on the thread that runs the loop, so Qt delivers its events there. The join in each
    // iteration keeps it alive past the last post.
    CountingObject target;
    const auto batch = state.range(0);
    for (auto _ : state) {
        const std::int64_t wanted = target.count + batch;
        // Each posted event needs its own heap allocation, as the Qt queue takes ownership and
        // deletes it after delivery.
        std::thread poster([&target, batch] {
            for (std::int64_t i = 0; i < batch; ++i)
                QCoreApplication::postEvent(&target, new QEvent(CountingObject::kType));
        });
        while (target.count < wanted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_QtPostEventFromAnotherThread)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QtSendEvent(benchmark::State& state)
{
    CountingObject target;
    // One stack event serves every send, since sendEvent does not take ownership.
    QEvent event(CountingObject::kType);
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoreApplication::sendEvent(&target, &event));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtSendEvent);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin on construction; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBesideAnchors(argc, argv,
                            {{"BM_PostFromAnotherThread", "BM_QtPostEventFromAnotherThread"},
                             {"BM_SendMessage", "BM_QtSendEvent"}});
}
