#pragma once
// Lists of archived objects kept in section [Alerts] of the user's settings, under a prefix P:
//   P_N   the number of entries ("%d")
//   P0, P1, ...   one entry each: its archive bytes as escaped text (toolkit/ByteEscaping.h)
// Keys beyond a smaller count are left in the file; the count bounds what is read. The instrument,
// customer and repo groups are loaded at start-up and saved at exit by the shell, the firm groups and
// the alert rules by the alert engine.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CItemGroup;
class ObjectArchiveReader;
class ObjectArchiveWriter;

inline constexpr const char* kAlertsSection = "Alerts";

// Calls readEntry for each stored entry that is present and not empty; an entry whose readEntry
// returns false, or whose bytes it leaves the reader failed on, is skipped. Nothing is read when the
// count is missing, not a number or below 1.
void LoadArchivedEntries(const QString& prefix, const std::function<bool(ObjectArchiveReader&)>& readEntry);
// Writes the count and one key per entry through the profile writer, as one write of the file. False
// when the writer failed or had failed before.
bool SaveArchivedEntries(const QString& prefix, std::size_t count,
                         const std::function<void(std::size_t, ObjectArchiveWriter&)>& writeEntry);

// The group list of the prefix ("IssueGroup", "FirmGroup", "CustGroup", "RepoGroup"); cleared first.
void LoadGroups(const QString& prefix, std::vector<CItemGroup>& groups);
bool SaveGroups(const QString& prefix, const std::vector<CItemGroup>& groups);

// An entry's bytes as the settings value: the escaped text, with a blank or a double quote at either
// end escaped too, so that the settings file's trimming and quote stripping cannot take it.
QString ArchivedEntryText(const std::vector<std::uint8_t>& bytes);
