#pragma once
// The log of the run's alerts, written at exit next to the messaging library's own log: one line per
// alert, newest first, UTF-16LE without a byte-order mark, the eight fields Moment, Icon, Alert,
// Firm, Price, Curr, Quantity and Type each followed by "; " (a ';' inside a field stays as it is,
// a line break becomes a blank), every line ended by "\r\n". The logs of the two runs before stay as
// F.1 and F.2. The new log is written whole to F.new first; only then do the generations move, so
// a place that cannot be written keeps the older logs as they were.
#include <QByteArray>
#include <QString>

class CAlertsListImpl;

// F: [LARNIX] LOGFILE of the messaging configuration followed by ".alerts"; empty when the key is
// missing or names the null device ("nul"), which stores nothing.
QString AlertLogFilePath(const char* iniPath);

// The file's bytes for the engine's log, read under the log's gate. Throws XHandle when the gate
// stays locked.
QByteArray AlertLogBytes(CAlertsListImpl& engine);

// Writes the log to F and rotates the older ones; false (with a line in the library's log) when
// nothing was written. Never throws.
bool WriteAlertLogFile(CAlertsListImpl& engine, const QString& path) noexcept;
