#pragma once
// Changing one of the user's firm's bilateral limits: the one limit transaction (type 33, no flags
// byte) sent synchronously to [ROOT] BackServ, and the error log "limits.err" that every limit
// command of the Firms page, the Set Limits dialog and the limits-file import reads back to the user.
// UI thread; a send blocks until the exchange replies. Callers hold no table lock while they send.
#include "tables/Limit.h"

#include <QString>

#include <string_view>

// False only when both the user's firm and the contra firm list the kind ("BQ" or "BQB") among their
// properties and the value breaks that kind's rule: "BQ" needs the total and shares unlimited with
// every shares permission; "BQB" the total and bonds unlimited. Any other kind passes.
bool CheckParticipantLimitRule(const QString& kind, const QString& contraFirm, const CLimitData& value);

// Makes the user's firm's limit for the contra firm equal to the value. True when the Limit table
// already holds it (or there is no row and the value is empty: nothing is sent) or when the exchange
// accepted it; false when the participant rule, the send or the exchange refused it, after one line
// "<contra>\t<reason>" was appended to limits.err. The table changes only when the exchange's row
// update arrives.
bool SendLimitChange(const CLimitData& value, const QString& contraFirm);

// limits.err in the current directory.
QString GetLimitsErrPath();
// limits.err is deleted at the start of each limit command; a missing file is no error.
void DeleteLimitsErr();
// Appends one line (CR LF added) as UTF-16LE; a byte-order mark starts the file when it is new or
// empty. False when the file cannot be opened or written (the line is lost then).
bool AppendLimitsErr(std::u16string_view line);
