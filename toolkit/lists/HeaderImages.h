#pragma once

#include "platform/ui/WinDefs.h"

#include <QCursor>

class CTransBmp;

// The header windows' own pictures, authored here as a resource editor would: the resize cursor
// (IDC_HDRRESIZE), the hide cursor shown while a column is dragged out of the band (IDC_HDRHIDE) and
// the drop marker arrow (IDB_HDRARROW, pointing up, its key colour magenta).
QCursor HeaderCursor(UINT id);
// False when the arrow could not be made.
bool LoadHeaderArrow(CTransBmp& arrow);
