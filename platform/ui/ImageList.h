#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/WinDefs.h"

#include <QIcon>
#include <QImage>

#include <vector>

// Create flags: the colour depth (every depth is kept as 32-bit colour here) and a mask.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;

// An image list (CImageList): images of one size, addressed by their index, that a list view draws
// beside its items. Not supported: masks (a masked list keeps its colour images as they are), overlay
// images, drawing and dragging of single images.
class ImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Adds the bitmap cut into images of the list's width, left to right (a bitmap as wide as three
    // images adds three); the index of the first, or -1 when the bitmap is no image of the list's size.
    int Add(const Bitmap* bitmap, const Bitmap* mask = nullptr);
    BOOL DeleteImageList();
    bool IsValid() const { return m_cx > 0; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    SIZE GetImageSize() const { return SIZE{m_cx, m_cy}; }
    // An empty image for an index out of range.
    QImage Image(int index) const;
    QIcon Icon(int index) const;

private:
    int m_cx = 0;
    int m_cy = 0;
    std::vector<QImage> m_images;
};
