#pragma once
// A recording stand-in for the audio device, and the bytes of small wave and MIDI files: what the
// sound player's tests and the alert sounds' tests play through it.
#include "platform/sound/AudioOutput.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sound_test {

// What the outputs were asked to do; while hold is set, a write waits until it is cleared.
struct Recording {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PcmFormat> opened;
    std::vector<std::size_t> writes;  // frames a write
    QByteArray written;
    int drains = 0;
    int drops = 0;
    bool hold = false;
    bool holding = false;
    bool noDevice = false;

    AudioOutputOpener Opener();
};

class RecordingOutput final : public AudioOutput {
public:
    RecordingOutput(Recording& recording, int frameBytes) : m_recording(recording), m_frameBytes(frameBytes) {}
    bool Write(const char* frames, std::size_t count) override
    {
        std::unique_lock lock(m_recording.mutex);
        m_recording.writes.push_back(count);
        m_recording.written.append(frames, static_cast<qsizetype>(count) * m_frameBytes);
        if (m_recording.hold) {
            m_recording.holding = true;
            m_recording.changed.notify_all();
            m_recording.changed.wait(lock, [&] { return !m_recording.hold; });
        }
        return true;
    }
    void Drain() override
    {
        const std::lock_guard lock(m_recording.mutex);
        ++m_recording.drains;
    }
    void Drop() override
    {
        const std::lock_guard lock(m_recording.mutex);
        ++m_recording.drops;
    }

private:
    Recording& m_recording;
    int m_frameBytes;
};

inline AudioOutputOpener Recording::Opener()
{
    return [this](const PcmFormat& format) -> std::unique_ptr<AudioOutput> {
        const std::lock_guard lock(mutex);
        opened.push_back(format);
        if (noDevice)
            return nullptr;
        return std::make_unique<RecordingOutput>(*this, format.BytesPerFrame());
    };
}

// A wave file of 16-bit frames whose bytes count up from 0 to 250 and again.
inline QByteArray WaveBytes(int channels, int rate, int frames)
{
    QByteArray samples;
    for (int i = 0; i < frames * channels * 2; ++i)
        samples.append(char(i % 251));
    const auto le16 = [](unsigned v) {
        QByteArray out;
        out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return out;
    };
    const auto le32 = [&](std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    const unsigned align = static_cast<unsigned>(channels * 2);
    QByteArray fmt = le16(1) + le16(static_cast<unsigned>(channels)) + le32(static_cast<std::uint32_t>(rate)) +
                     le32(static_cast<std::uint32_t>(rate) * align) + le16(align) + le16(16);
    const QByteArray chunks = "fmt " + le32(16) + fmt + "data" + le32(static_cast<std::uint32_t>(samples.size())) + samples;
    return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// A MIDI track chunk around the events (delta times included); the end-of-track event is added.
inline QByteArray MidiTrack(const QByteArray& events)
{
    const QByteArray body = events + QByteArray("\x00\xFF\x2F\x00", 4);
    const auto size = static_cast<std::uint32_t>(body.size());
    QByteArray chunk("MTrk");
    chunk.append(char(size >> 24)).append(char((size >> 16) & 0xFF)).append(char((size >> 8) & 0xFF)).append(char(size & 0xFF));
    return chunk + body;
}

// A MIDI file of format 0 timed so that a tick is a millisecond (500 ticks a quarter note at 120 beats
// a minute), holding the track's events.
inline QByteArray MidiFile(const QByteArray& events)
{
    return QByteArray("MThd\0\0\0\6\0\0\0\1\x01\xF4", 14) + MidiTrack(QByteArray("\x00\xFF\x51\x03\x07\xA1\x20", 7) + events);
}

// A tune of notes on the piano, one after another, each held for noteMilliseconds (at most 127).
inline QByteArray MidiTune(int notes, int noteMilliseconds)
{
    QByteArray events;
    for (int i = 0; i < notes; ++i) {
        const char key = char(60 + 2 * i % 24);
        events.append('\0').append('\x90').append(key).append('\x64');
        events.append(char(noteMilliseconds)).append('\x80').append(key).append('\0');
    }
    return MidiFile(events);
}

}  // namespace sound_test
