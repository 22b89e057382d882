/*
 * Fills a combo with group names while holding on to the shown entry by its text, and separately
 * draws the small heart picture in code.
 */
#include "toolkit/controls/GroupNameCombo.h"

#include "toolkit/controls/ComboKeys.h"

#include "tables/ItemGroup.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

void CGroupNameCombo::Refill(const std::vector<CItemGroup>& groups)
{
    const int shown = GetCurSel();
    // Copied by text and before the reset, because the same group may stand at another index in
    // the new list.
    const QString kept = shown >= 0 ? GetLBText(shown) : QString();
    ResetContent();
    AddString(QString());
    for (const CItemGroup& group : groups)
        AddString(group.name);
    if (FindComboKey(kept, *this) >= 0)
        SelectComboKey(kept, *this);
    else
        SetCurSel(-1);
}

QImage FavouritesHeartPicture()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x40));
    p.drawEllipse(1, 1, 5, 5);
    p.drawEllipse(6, 1, 5, 5);
    // The triangle's upper edge runs through the lower half of both circles, which joins the three
    // shapes into one heart.
    p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(11, 5), QPoint(6, 11)}));
    return image;
}
