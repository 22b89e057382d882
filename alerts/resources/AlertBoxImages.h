#pragma once
// The pictures of fired alerts (each with its mask: black where the picture shows, white where the
// box shows through) and the play button's bitmap of the "Sound && Note" page.
#include "platform/ui/WinDefs.h"

inline constexpr UINT IDB_ALERT_PLAY_SOUND = 6189;

// Enters the pictures with the window layer's bitmap resources; later calls do nothing.
void RegisterAlertBoxImages();
