/*
 * Draws a small button picture in code, choosing a filled shape by bitmap id on a grey ground.
 */
#include "orders/OrderPictures.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

QImage OrderButtonPicture(UINT id)
{
    QImage image(12, 12, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the ground must be filled before anything is drawn.
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a pen a rectangle covers exactly its width and height; an outline would widen it.
    p.setPen(Qt::NoPen);
    switch (id) {
    case kOrderPictureFavourites: {
        p.setBrush(QColor(0xE0, 0xA0, 0x00));
        const QPolygon star({QPoint(6, 0), QPoint(8, 4), QPoint(12, 4), QPoint(9, 7), QPoint(10, 12), QPoint(6, 9),
                             QPoint(2, 12), QPoint(3, 7), QPoint(0, 4), QPoint(4, 4)});
        p.drawPolygon(star);
        break;
    }
    case kOrderPictureUp:
        p.setBrush(QColor(0x00, 0x80, 0x00));
        p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(11, 10), QPoint(1, 10)}));
        break;
    case kOrderPictureDown:
        p.setBrush(QColor(0xC0, 0x00, 0x00));
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(11, 2), QPoint(6, 11)}));
        break;
    case kOrderPictureOwnOrders:
        p.setBrush(QColor(0x20, 0x40, 0x90));
        // Three bars two pixels high, on rows 2-3, 5-6 and 8-9, leave a one-pixel gap between
        // them.
        for (int y : {2, 5, 8})
            p.drawRect(1, y, 10, 2);
        break;
    // kOrderPicturePortfolio has no case of its own and lands here: a body on rows 4-10 with a
    // handle on rows 2-3.
    default:
        p.setBrush(QColor(0x80, 0x50, 0x20));
        p.drawRect(1, 4, 10, 7);
        p.drawRect(4, 2, 4, 2);
        break;
    }
    return image;
}
