#include "platform/ui/Dc.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_gdi";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

constexpr unsigned kCellFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING;

// One list row of 12 cells, as the grid paints it: fill, grid line, cell texts, copy to the window.
void PaintRow(benchmark::State& state, bool narrow)
{
    EnsureApplication();
    QImage window(1200, 400, QImage::Format_RGB32);
    Dc target(&window);
    Dc memory;
    memory.CreateCompatibleDC(&target);
    Bitmap row;
    row.CreateCompatibleBitmap(1200, 18);
    memory.SelectObject(row);
    Font font;
    font.CreateFont(-11, 0, 0, 0, FW_NORMAL, false, false, false, RUSSIAN_CHARSET, 0, 0, 0, 0, QStringLiteral("Tahoma"));
    memory.SelectObject(font);
    memory.SelectObject(Pen(PS_SOLID, 0, RGB(223, 223, 223)));
    memory.SetBkMode(TRANSPARENT);
    const int cellWidth = narrow ? 30 : 100;
    for (auto _ : state) {
        memory.FillSolidRect(RECT{0, 0, 1200, 18}, RGB(255, 255, 240));
        memory.MoveTo(0, 0);
        memory.LineTo(1200, 0);
        for (int i = 0; i < 12; ++i) {
            QString text = QStringLiteral("NWND 1 234 567.89");
            RECT cell{i * cellWidth + 3, 0, (i + 1) * cellWidth - 3, 18};
            memory.DrawTextEx(&text, &cell, kCellFlags | (i % 2 ? DT_RIGHT : DT_LEFT));
        }
        target.BitBlt(0, 36, 1200, 18, &memory, 0, 0, SRCCOPY);
    }
    state.SetItemsProcessed(state.iterations() * 12);
}

void BM_ListRowPaint(benchmark::State& state) { PaintRow(state, false); }
void BM_ListRowPaintAllCellsElided(benchmark::State& state) { PaintRow(state, true); }

}  // namespace

BENCHMARK(BM_ListRowPaint);
BENCHMARK(BM_ListRowPaintAllCellsElided);
