#pragma once

#include "link/Moment.h"

#include <QString>

// The exchange core's master address, which takes the administrators' "core ..." commands.
inline constexpr char kMasterAddress[] = "ROOT.master";

// Sends a command text to the core's master as a control message (class 126, type 0; the text in the
// program's code page) and waits for its reply record. Answers the reply's status with its second
// text (in the code page its code field names) followed by its first text, and the reply's moment.
// Every failure answers -1 with a text and leaves the moment alone: "Larnix Error: <the library's
// error>" when the send failed or the reply carries an error, "Larnix Error: <text>" when the reply
// is a bare text, "NO REPLY" (also written to the library's log) when it is neither. Never throws.
int SendMasterCommand(const QString& command, QString& out, Moment& moment);
