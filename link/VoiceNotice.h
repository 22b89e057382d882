#pragma once
// Notices to the local voice service ".Voice": the error sound, call states, the chat peer's name
// and the voice mode. Each is a new message posted and destroyed at once; nothing is answered.
#include <cstdint>

// The two 32-bit words of a call id.
struct VoiceCallId {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// The error sound (after rejected keystrokes, failed orders and logins, refused entries).
void PostVoiceBeep();
void PostVoiceCallState(VoiceCallId callId, std::uint8_t state, std::uint8_t flag);
// With the flag false: the peer's name, then the last voice mode again. With it true: nothing.
void PostVoicePeer(bool flag, const char* name);
// Remembers the mode and sends it.
void PostVoiceMode(std::uint8_t mode);
// How calls ring: 2 voice, 1 ringer, 0 off (type 1299, "4").
void PostVoiceControl(std::uint32_t ringMode);
