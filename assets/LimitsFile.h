#pragma once
// The limits file: a firm's bilateral limits as 8-bit text in the configured code page, CR LF, one line
// per contra firm ("name,MTL,MSL,MSBADL,MBL,MRL,MRBAL"), "#" before a "FirmGroup" group's name, "'" before
// a comment. The export writes the user's firm's own limits; the import sets every limit the file names
// and clears every other limit of the user's firm. The file is what the old workstation reads and writes;
// only lines it would have misapplied are refused here (a name that is only a prefix of a firm's, an
// amount without digits or with more than two decimals).
#include "tables/Limit.h"

#include <QByteArray>
#include <QString>

#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a line's first field may name: the Firm table's firms by their case-folded name, and the
// "FirmGroup" groups by their exact name with their members. Taken once per import.
struct LimitsFileNames {
    std::unordered_map<QString, QString> firms;  // case-folded -> the table's spelling
    std::unordered_map<QString, std::vector<QString>> groups;

    // From g_pParticipantsDataObject and g_FirmGroup.
    static LimitsFileNames FromTables();
};

enum class LimitsLineKind { Firm, Group };

// One line (without its line end; a group line without its "#"). A firm line's name must be a firm's
// exactly, compared without case, and comes back in the table's spelling; a group line's the exact
// name of a group. False when the line does not parse.
bool ParseLimitsLine(std::string_view line, LimitsLineKind kind, const LimitsFileNames& names, QString& name,
                     CLimitData& value);

// A line of the file as the import reads it: a firm (or a group with its members) and its values.
struct LimitsFileEntry {
    LimitsLineKind kind = LimitsLineKind::Firm;
    QString name;
    std::vector<QString> members;  // a group's
    CLimitData value;
};

// The whole file read and checked once. readError: an empty line (nothing may be sent then);
// failedLines: each line that does not parse, as read (a group line without its "#").
struct LimitsFileCheck {
    bool readError = false;
    std::vector<std::string> failedLines;
    std::vector<LimitsFileEntry> entries;
};
LimitsFileCheck CheckLimitsFile(std::string_view bytes, const LimitsFileNames& names);

// One firm line as the export writes it (without its line end), in the code page.
std::string FormatLimitsLine(const CLimitItem& item);
// The whole file the export writes at the moment given: the three header lines, then the user's
// firm's rows of the Limit table in its order.
std::string FormatLimitsFile(const std::vector<CLimitItem>& rows, const QString& myFirm, std::time_t now);

// The Firms page's export (WM_FE_EXPORTLIMITS): writes the file; "Can't write to file <path>" when it
// cannot be created. A path that is empty or longer than 260 characters is ignored.
void ExportLimits(const QString& path, std::time_t now = std::time(nullptr));

// The Firms page's import (WM_FE_IMPORTLIMITS): asks first, checks the whole file, sends its lines (the
// first line for a firm wins, a firm line beats a later group line), then clears every other limit of
// the user's firm except between two "BQ" or two "BQB" participants. sentNames is the page's sorted list
// of the names sent by this import. Failures go to limits.err and the limits error dialog.
void ImportLimits(const QString& path, std::vector<QString>& sentNames);
