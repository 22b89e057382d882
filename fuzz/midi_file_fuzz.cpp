// A rule's MIDI file, which the user chooses or the settings file names: any bytes through the player's
// reader, and what it passes through the synthesiser. Checks: no crash; a file read is a standard MIDI
// file taken from the bytes; the synthesiser renders no more frames than asked and stops within its limit.
#include "platform/sound/MidiFile.h"
#include "platform/sound/MidiRenderer.h"

#include "FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using fuzz_support::Check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<QByteArray> midi = ReadMidi(bytes, &error);
    if (!midi) {
        Check(!error.isEmpty());
        return 0;
    }
    Check(midi->startsWith("MThd") && bytes.contains(*midi));
    // A low rate keeps the synthesiser quick; the first seconds are enough to walk the events.
    constexpr int kRate = 8000;
    const std::unique_ptr<MidiRenderer> renderer = MidiRenderer::Create(*midi, DefaultMidiSoundFont(), kRate);
    if (!renderer)
        return 0;
    Check(renderer->Format() == (PcmFormat{2, kRate, 16, false}));
    for (int slice = 0; slice < 60; ++slice) {
        std::size_t count = 0;
        renderer->Next(kRate / 20, count);
        Check(count <= kRate / 20);
        if (count == 0)
            break;
    }
    return 0;
}
