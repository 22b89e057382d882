#pragma once
// The sound services the windows use: PlaySound for wave files and MCI command strings for the MIDI
// sequencer, over a replaceable backend. Thread-safe: players call them from threads of their own.
//
// Not supported: sounds from resources or the system's sound events, asynchronous or looping
// playback, MCI devices other than the sequencer and commands other than open, play and close.
#include <QString>

#include <cstdint>

inline constexpr std::uint32_t SND_SYNC = 0x0000;
inline constexpr std::uint32_t SND_NODEFAULT = 0x0002;
inline constexpr std::uint32_t SND_FILENAME = 0x00020000;

// MCI results: 0 success, else an error.
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr std::uint32_t MCIERR_INVALID_DEVICE_NAME = 263;
inline constexpr std::uint32_t MCIERR_DUPLICATE_ALIAS = 289;
inline constexpr std::uint32_t MCIERR_CANNOT_LOAD_DRIVER = 266;
inline constexpr std::uint32_t MCIERR_FILE_NOT_FOUND = 275;
inline constexpr std::uint32_t MCIERR_INVALID_FILE = 296;

// Plays the wave file to its end (only SND_FILENAME | SND_SYNC is provided; no default sound is
// ever played); false when it cannot be played or there is no sound device.
bool PlaySoundW(const QString& name, const void* module, std::uint32_t flags);
// Runs one MCI command string; answers 0 or an MCIERR_ code. No return text, no notify window.
std::uint32_t mciSendStringW(const QString& command, QString* returnText, unsigned returnLength, void* callback);

// One MCI command string as the layer reads it:
//   open <device>!<element> alias <alias>    (element: a word, or in double quotes with blanks)
//   play <alias> [wait]
//   close <alias> [wait]
struct MciCommand {
    enum Verb { Invalid, Open, Play, Close };
    Verb verb = Invalid;
    QString device;   // open: "sequencer"
    QString element;  // open: the file
    QString alias;    // open: the new alias; play and close: the device's alias
    bool wait = false;
};
MciCommand ParseMciCommand(const QString& command);

// What sits under the two calls: the player, or a stand-in of the tests.
class SoundServices {
public:
    virtual ~SoundServices() = default;
    virtual bool PlaySound(const QString& name, std::uint32_t flags) = 0;
    virtual std::uint32_t SendMciString(const QString& command) = 0;
    // Ends every sound being played now: the calls playing them return.
    virtual void StopAll() = 0;
};
// Null puts the layer's own player back. The services must outlive every call made through them.
void SetSoundServices(SoundServices* services);
// Ends every sound being played now.
void StopAllSounds();
