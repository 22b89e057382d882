#pragma once

#include "platform/ui/GdiConstants.h"

#include <QChar>

#include <cstdint>

// The format word of a list column: the DrawText flags its cells are drawn with (DT_CENTER, DT_RIGHT,
// DT_NOCLIP; neither alignment bit is left), and the pinned bit, which is no drawing flag: a pinned
// column is put first when a saved layout is loaded.
using ColumnFormat = std::uint32_t;

inline constexpr ColumnFormat kColumnAlignmentBits = DT_CENTER | DT_RIGHT;
inline constexpr ColumnFormat kColumnPinned = 0x1000000;

// "R" when the format is right-aligned, else "C" when centred, else "L".
QChar AlignmentLetter(ColumnFormat format);
// The alignment code of a saved letter: "L" 0, "C" 1, "R" 2; -1 for any other character.
int AlignmentFromLetter(QChar letter);
