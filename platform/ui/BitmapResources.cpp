/*
 * Keeps pointers to compiled-in XPM pictures by id and loads bitmaps from them, falling back to
 * the file named in the resource tables. The mapped load does the plain load first, then recolours
 * the surface in place.
 */
#include "platform/ui/BitmapResources.h"

#include "platform/ui/Resources.h"
#include "platform/ui/SysColors.h"

#include <QImage>

#include <map>
#include <mutex>

namespace {

struct PixelTable {
    std::mutex mutex;
    std::map<UINT, const char* const*> pixels;
};

PixelTable& Pixels()
{
    // Built on first use, so registrations made during static initialisation do not depend on the
    // order of source files.
    static PixelTable table;
    return table;
}

}  // namespace

void AddBitmapPixels(UINT id, const QString& symbol, const char* const* pixels)
{
    const QImage image(pixels);
    Resources::AddImage({id, symbol, ImageKind::Bitmap, {}, image.width(), image.height()});
    const std::lock_guard<std::mutex> lock(Pixels().mutex);
    Pixels().pixels[id] = pixels;
}

bool LoadBitmapResource(Bitmap& bitmap, UINT id)
{
    // The lock covers the lookup alone; the picture is decoded after it is released.
    const char* const* pixels = nullptr;
    {
        const std::lock_guard<std::mutex> lock(Pixels().mutex);
        if (auto it = Pixels().pixels.find(id); it != Pixels().pixels.end())
            pixels = it->second;
    }
    if (pixels)
        return bitmap.LoadFromImage(QImage(pixels));
    const ImageResource* resource = Resources::FindImage(id, ImageKind::Bitmap);
    return resource && !resource->path.isEmpty() && bitmap.LoadFromFile(resource->path);
}

bool LoadMappedBitmapResource(Bitmap& bitmap, UINT id)
{
    if (!LoadBitmapResource(bitmap, id))
        return false;
    const QRgb face = ToQColor(GetSysColor(COLOR_3DFACE)).rgb();
    const QRgb shadow = ToQColor(GetSysColor(COLOR_3DSHADOW)).rgb();
    QImage& image = *bitmap.Surface();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque because qRgb yields alpha 255; the comparison then depends
            // on colour alone.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            if (pixel == qRgb(192, 192, 192))
                image.setPixel(x, y, face);
            else if (pixel == qRgb(128, 128, 128))
                image.setPixel(x, y, shadow);
        }
    }
    return true;
}
