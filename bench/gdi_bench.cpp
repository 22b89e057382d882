// The drawing layer: a list row of 12 cells painted into a one-row bitmap and copied to the window,
// beside the same row painted with QPainter directly (fill, grid line, elided cell texts, copy).
#include "bench/Anchors.h"
#include "platform/ui/Dc.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr unsigned kCellFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING;

// One list row of 12 cells, as the grid paints it: fill, grid line, cell texts, copy to the window.
void PaintRow(benchmark::State& state, bool narrow)
{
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

// The same row with QPainter on the same images: the painters stay open, the texts are elided by
// QFontMetrics as DT_END_ELLIPSIS does.
void PaintRowWithQPainter(benchmark::State& state, bool narrow)
{
    QImage window(1200, 400, QImage::Format_RGB32);
    QImage row(1200, 18, QImage::Format_RGB32);
    QPainter target(&window);
    QPainter memory(&row);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    memory.setFont(font);
    const QFontMetrics metrics(font);
    const QPen grid(QColor(223, 223, 223), 0);
    const QPen text(Qt::black);
    const int cellWidth = narrow ? 30 : 100;
    for (auto _ : state) {
        memory.fillRect(QRect(0, 0, 1200, 18), QColor(255, 255, 240));
        memory.setPen(grid);
        memory.drawLine(0, 0, 1200, 0);
        memory.setPen(text);
        for (int i = 0; i < 12; ++i) {
            const QRect cell(i * cellWidth + 3, 0, cellWidth - 6, 18);
            const QString elided = metrics.elidedText(QStringLiteral("NWND 1 234 567.89"), Qt::ElideRight, cell.width());
            memory.drawText(cell, Qt::AlignVCenter | (i % 2 ? Qt::AlignRight : Qt::AlignLeft), elided);
        }
        target.drawImage(0, 36, row);
    }
    state.SetItemsProcessed(state.iterations() * 12);
}

void BM_ListRowPaint(benchmark::State& state) { PaintRow(state, false); }
void BM_ListRowPaintAllCellsElided(benchmark::State& state) { PaintRow(state, true); }
void BM_QPainterRow(benchmark::State& state) { PaintRowWithQPainter(state, false); }
void BM_QPainterRowAllCellsElided(benchmark::State& state) { PaintRowWithQPainter(state, true); }

}  // namespace

BENCHMARK(BM_QPainterRow);
BENCHMARK(BM_ListRowPaint);
BENCHMARK(BM_QPainterRowAllCellsElided);
BENCHMARK(BM_ListRowPaintAllCellsElided);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBesideAnchors(argc, argv,
                            {{"BM_ListRowPaint", "BM_QPainterRow"},
                             {"BM_ListRowPaintAllCellsElided", "BM_QPainterRowAllCellsElided"}});
}
