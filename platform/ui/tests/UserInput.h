#pragma once
// Input as a person gives it, for the tests of windows and of the toolkit above them: mouse presses
// through the window system (so that Qt makes of them what it makes of a real click, a context menu
// event included) and drags of a scroll bar's thumb.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Where the part of the bar (its thumb, an arrow) is drawn.
inline QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

inline QRect ThumbRect(QScrollBar* bar) { return ScrollBarPart(bar, QStyle::SC_ScrollBarSlider); }

// The thumb dragged with the left button: pressed at its middle, moved by (dx, dy) in a few steps, let
// go there.
inline void DragThumb(QScrollBar* bar, int dx, int dy)
{
    const QPoint start = ThumbRect(bar).center();
    const auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(bar->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, start + QPoint(dx * step / 4, dy * step / 4), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::LeftButton, Qt::NoButton);
}

// A click at a point of the widget, delivered to its top-level window as the window system delivers
// one: Qt finds the widget under the point, gives it the focus, and opens a context menu on a right
// press as it does for a person.
inline void ClickThroughWindow(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window)
        return;
    QTest::mouseClick(window, button, Qt::NoModifier, widget->mapTo(top, at));
}
