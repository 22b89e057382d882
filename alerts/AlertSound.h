#pragma once
// Playing a rule's sound when it fires: a wave file through PlaySound, a MIDI file through the MCI
// sequencer, each on a short-lived player thread of its own, so that neither a firing nor the user
// interface waits for a sound. At most six players run at once; a sound beyond them is dropped.
#include <QString>

#include <vector>

inline constexpr int kMaxAlertSoundPlayers = 6;

enum class AlertSoundKind { None, Wave, Midi };

// By the name's last four characters, ignoring case: ".wav" or ".mid"; anything else plays nothing.
AlertSoundKind AlertSoundKindOf(const QString& name);

// The three MCI commands that play a MIDI file under the alias: open (the file in double quotes, so
// that blanks and MCI words in its path stay part of it), play and close, each waiting. None for a
// name that holds a double quote or a control character: the name comes from the settings file.
std::vector<QString> AlertMidiCommands(const QString& name, const QString& alias);

// Starts a player for the file unless six run already; returns at once.
void PlayAlertSound(const QString& file);

// The players running now.
int RunningAlertSoundPlayers();
// Stops every sound being played and joins the players; the process's end does it too.
void StopAlertSoundPlayers();
