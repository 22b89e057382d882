#pragma once
// The trader's alert rules in section [Alerts] of the user's settings: "Alert_N" and "Alert0",
// "Alert1", ... (toolkit/GroupSettings.h), each rule in the archive form:
//   byte type; byte enabled; group instrument; group firm; group news tapes; dword price types;
//   dword activity; string sound; string note; word n and n strings (words); byte action;
//   byte second action; level rise; level drop
//   level: string value; string currency; string reference value; byte reference kind; byte percent
// Market-maker rules (kind 4) keep no instrument selection: it is cleared before writing and after
// reading. The engine calls both with its rule list locked.
#include <vector>

class CAlertRecord;
class ObjectArchiveReader;
class ObjectArchiveWriter;

void WriteAlertRecord(ObjectArchiveWriter& archive, const CAlertRecord& rule);
// Reads one rule into a cleared record; false when the bytes do not hold a whole one or its kind is
// not 1..6 (the kind comes from a file the user may edit).
bool ReadAlertRecord(ObjectArchiveReader& archive, CAlertRecord& rule);

// Replaces the list with the stored rules; entries that do not read are skipped.
void LoadAlerts(std::vector<CAlertRecord>& rules);
// Clears the kind-4 rules' instrument selections, then writes the list. False when a write failed.
bool SaveAlerts(std::vector<CAlertRecord>& rules);
