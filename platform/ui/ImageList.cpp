/*
 * Cuts bitmaps into images of one size and hands them out by index, as images or as icons. Create
 * sets that size and empties the list, and must have succeeded before Add takes anything.
 */
#include "platform/ui/ImageList.h"

#include <QPixmap>

#include <algorithm>

BOOL ImageList::Create(int cx, int cy, UINT, int initial, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    m_images.reserve(static_cast<std::size_t>(std::max(0, initial)));
    return TRUE;
}

int ImageList::Add(const Bitmap* bitmap, const Bitmap*)
{
    if (!IsValid() || !bitmap || !bitmap->IsValid())
        return -1;
    const QImage& source = bitmap->Image();
    if (source.height() < m_cy || source.width() < m_cx)
        return -1;
    const int first = GetImageCount();
    // Only whole images are taken: a source 50 wide with m_cx 16 is cut at 0, 16 and 32, and its
    // last 2 pixel columns are dropped.
    for (int x = 0; x + m_cx <= source.width(); x += m_cx)
        m_images.push_back(source.copy(x, 0, m_cx, m_cy));
    return first;
}

BOOL ImageList::DeleteImageList()
{
    const bool had = IsValid();
    m_cx = m_cy = 0;
    m_images.clear();
    return had ? TRUE : FALSE;
}

QImage ImageList::Image(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return {};
    return m_images[static_cast<std::size_t>(index)];
}

QIcon ImageList::Icon(int index) const
{
    const QImage image = Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
