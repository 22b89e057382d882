#pragma once
// The "Sound && Note" page of every alert rule's sheet: its template and controls.
#include "toolkit/resources/ResourceTables.h"

#define VANTOR_ALERT_SOUND_SYMBOLS(X) \
    X(IDD_ALERT_SOUND, 6180) \
    X(IDC_ALERT_SOUND_FILE, 1087) \
    X(IDC_ALERT_SOUND_PLAY, 1088) \
    X(IDC_ALERT_SOUND_BROWSE, 1090) \
    X(IDC_ALERT_NOTE, 1099) \
    X(IDC_ALERT_SOUND_GROUP, 1274) \
    X(IDC_ALERT_SOUND_FILE_LABEL, 1275) \
    X(IDC_ALERT_NOTE_GROUP, 1276)

VANTOR_ALERT_SOUND_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the template, its symbols (by which the language file keys it) and the page's pictures;
// later calls do nothing more.
void RegisterAlertSoundResources();
