#pragma once
// The "Sound && Note" page of every alert rule's sheet: its template and controls.
#include "platform/ui/WinDefs.h"

inline constexpr UINT IDD_ALERT_SOUND = 6180;
inline constexpr int IDC_ALERT_SOUND_FILE = 1087;
inline constexpr int IDC_ALERT_SOUND_PLAY = 1088;
inline constexpr int IDC_ALERT_SOUND_BROWSE = 1090;
inline constexpr int IDC_ALERT_NOTE = 1099;
inline constexpr int IDC_ALERT_SOUND_GROUP = 1274;
inline constexpr int IDC_ALERT_SOUND_FILE_LABEL = 1275;
inline constexpr int IDC_ALERT_NOTE_GROUP = 1276;

// Enters the template, its symbols and the page's pictures; later calls do nothing more.
void RegisterAlertSoundResources();
