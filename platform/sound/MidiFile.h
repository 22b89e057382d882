#pragma once
// MIDI files as the player reads them before the synthesiser sees them.
//
// Read: standard MIDI files of format 0, 1 or 2 timed in ticks a quarter note, bare ("MThd") or wrapped
// in RIFF "RMID". Every track is walked to its end; a file cut short, an event without its data bytes or
// a running status with nothing to run on is refused, so the synthesiser only gets whole files.
#include <QByteArray>
#include <QString>

#include <optional>

// The largest MIDI file played: an alert's tune is a few kilobytes.
inline constexpr qint64 kMaxMidiFileBytes = 1024 * 1024;

// The standard MIDI file in the bytes (unwrapped from RIFF "RMID"), or nothing with the reason in error.
std::optional<QByteArray> ReadMidi(const QByteArray& bytes, QString* error = nullptr);
