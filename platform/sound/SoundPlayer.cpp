/*
 * Plays wave files and MIDI tunes to their end on the calling thread. Both kinds become a
 * PcmSource, which Play copies to a freshly opened output slice by slice. Opening an MCI alias
 * only records a file name under the mutex; playing it looks the name up, reads the file and
 * renders it. Sounds share no playing state except the stop counter, which each compares with the
 * value it saw at its start.
 */
#include "platform/sound/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>

#include "platform/sound/MidiFile.h"

#include <algorithm>

namespace {

// The standard MIDI file the name holds, or nothing when it is missing, too large or malformed.
std::optional<QByteArray> ReadMidiFile(const QString& name, std::uint32_t& error)
{
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = MCIERR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    // Set ahead of the checks, so whatever fails from here on is reported as an invalid file.
    error = MCIERR_INVALID_FILE;
    if (file.size() > kMaxMidiFileBytes)
        return std::nullopt;
    return ReadMidi(file.read(kMaxMidiFileBytes + 1));
}

}  // namespace

SoundPlayer::SoundPlayer(AudioOutputOpener opener, QString soundFont)
    : m_opener(std::move(opener)), m_soundFont(std::move(soundFont))
{
}

bool SoundPlayer::PlaySound(const QString& name, std::uint32_t flags)
{
    if (!(flags & SND_FILENAME))
        return false;
    // Taken before the file is read, so a StopAll during loading also ends this sound.
    const unsigned stops = m_stops.load();
    QFile file(name);
    if (!QFileInfo(name).isFile() || file.size() > kMaxWaveFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<WaveSound> sound = ReadWave(file.readAll());
    if (!sound)
        return false;
    // The source keeps a reference to the sound, which must therefore live until Play returns.
    WaveSource source(*sound);
    return Play(source, stops);
}

bool SoundPlayer::Play(PcmSource& source, unsigned stops)
{
    const PcmFormat format = source.Format();
    const std::unique_ptr<AudioOutput> output = m_opener ? m_opener(format) : nullptr;
    if (!output)
        return false;
    // A twentieth of a second, 2205 frames at 44100 Hz, so the counter is looked at often. At
    // least one frame, because a slice of zero would look like the end of the source.
    const std::size_t slice = std::max<std::size_t>(1, static_cast<std::size_t>(format.rate) / 20);
    for (;;) {
        if (m_stops.load() != stops) {
            output->Drop();
            // A stopped sound counts as played; false is kept for a missing or failing device.
            return true;
        }
        std::size_t count = 0;
        const char* frames = source.Next(slice, count);
        if (count == 0)
            break;
        if (!output->Write(frames, count)) {
            output->Drop();
            return false;
        }
    }
    if (m_stops.load() != stops)
        output->Drop();
    else
        output->Drain();
    return true;
}

std::uint32_t SoundPlayer::SendMciString(const QString& text)
{
    const MciCommand command = ParseMciCommand(text);
    switch (command.verb) {
    case MciCommand::Open: {
        if (command.device.compare(QLatin1String("sequencer"), Qt::CaseInsensitive) != 0)
            return MCIERR_INVALID_DEVICE_NAME;
        std::uint32_t error = 0;
        // The contents are dropped: this read only lets a bad file fail at open. It comes before
        // the lock, so slow reading holds up no other command.
        if (!ReadMidiFile(command.element, error))
            return error;
        const std::lock_guard lock(m_mutex);
        if (m_aliases.contains(command.alias))
            return MCIERR_DUPLICATE_ALIAS;
        m_aliases[command.alias] = command.element;
        return 0;
    }
    case MciCommand::Play: {
        const unsigned stops = m_stops.load();
        QString file;
        {
            // Held just long enough to copy the name: the tune plays unlocked, and its alias may
            // be closed meanwhile.
            const std::lock_guard lock(m_mutex);
            const auto found = m_aliases.find(command.alias);
            if (found == m_aliases.end())
                return MCIERR_INVALID_DEVICE_NAME;
            file = found->second;
        }
        // Read again: the file may have changed since it was opened.
        std::uint32_t error = 0;
        const std::optional<QByteArray> midi = ReadMidiFile(file, error);
        if (!midi)
            return error;
        const std::unique_ptr<MidiRenderer> renderer = MidiRenderer::Create(*midi, m_soundFont);
        if (!renderer)
            return MCIERR_CANNOT_LOAD_DRIVER;
        // Played to its end whether or not the command waits: the layer has no notify window.
        return Play(*renderer, stops) ? 0 : MCIERR_CANNOT_LOAD_DRIVER;
    }
    case MciCommand::Close: {
        const std::lock_guard lock(m_mutex);
        return m_aliases.erase(command.alias) ? 0 : MCIERR_INVALID_DEVICE_NAME;
    }
    case MciCommand::Invalid:
        break;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

// A counter needs no resetting, as a flag would: a sound begun at 3 stops on seeing 4, while one
// begun afterwards starts from 4 and plays on.
void SoundPlayer::StopAll() { m_stops.fetch_add(1); }
