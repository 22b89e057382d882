#pragma once
// Bitmap resources whose pixels are authored with the program, as XPM pictures compiled in: entered by
// id with their symbol (the resource tables list them as any bitmap) and loaded by id as CBitmap's
// LoadBitmap and LoadMappedBitmap load theirs.
#include "platform/ui/GdiObjects.h"
#include "platform/ui/WinDefs.h"

#include <QString>

// The pixels must live as long as the program (a static array).
void AddBitmapPixels(UINT id, const QString& symbol, const char* const* pixels);
// False when no bitmap of that id has pixels or a file, or they cannot be read.
bool LoadBitmapResource(Bitmap& bitmap, UINT id);
// The same with the button greys (192 the face, 128 the shadow) turned into the system's 3D colours,
// so that a button's picture sits on its face.
bool LoadMappedBitmapResource(Bitmap& bitmap, UINT id);
