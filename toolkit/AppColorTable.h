#pragma once

#include <QString>

#include <cstdint>

using COLORREF = std::uint32_t;

// The application's colour scheme: folders of named colours, one per window kind, and the currency
// folder 10. Grey (0x00808080) for folder 9, colour 1, or a folder or colour that is absent.
COLORREF GetAppColor(int folder, int colour);
// The id of the first colour named exactly so, the currency folder first; 1 when there is none.
int FindColorIdByName(const QString& name);
