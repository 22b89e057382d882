#include "platform/sound/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The tone a MIDI file sounds as.
constexpr int kMidiToneFrequency = 880;
constexpr int kMidiToneMilliseconds = 250;

}  // namespace

SoundPlayer::SoundPlayer(AudioOutputOpener opener) : m_opener(std::move(opener)) {}

bool SoundPlayer::PlaySound(const QString& name, std::uint32_t flags)
{
    if (!(flags & SND_FILENAME))
        return false;
    const unsigned stops = m_stops.load();
    QFile file(name);
    if (!QFileInfo(name).isFile() || file.size() > kMaxWaveFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<WaveSound> sound = ReadWave(file.readAll());
    return sound && Play(*sound, stops);
}

bool SoundPlayer::Play(const WaveSound& sound, unsigned stops)
{
    const std::unique_ptr<AudioOutput> output = m_opener ? m_opener(sound.format) : nullptr;
    if (!output)
        return false;
    const std::size_t frameBytes = static_cast<std::size_t>(sound.format.BytesPerFrame());
    const std::size_t frames = static_cast<std::size_t>(sound.samples.size()) / frameBytes;
    const std::size_t slice = std::max<std::size_t>(1, static_cast<std::size_t>(sound.format.rate) / 20);
    for (std::size_t at = 0; at < frames; at += slice) {
        if (m_stops.load() != stops) {
            output->Drop();
            return true;
        }
        if (!output->Write(sound.samples.constData() + at * frameBytes, std::min(slice, frames - at))) {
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
        QFile file(command.element);
        if (!QFileInfo(command.element).isFile() || !file.open(QIODevice::ReadOnly))
            return MCIERR_FILE_NOT_FOUND;
        if (!IsMidiFile(file.read(12)))
            return MCIERR_INVALID_FILE;
        const std::lock_guard lock(m_mutex);
        if (m_aliases.contains(command.alias))
            return MCIERR_DUPLICATE_ALIAS;
        m_aliases[command.alias] = command.element;
        return 0;
    }
    case MciCommand::Play: {
        const unsigned stops = m_stops.load();
        {
            const std::lock_guard lock(m_mutex);
            if (!m_aliases.contains(command.alias))
                return MCIERR_INVALID_DEVICE_NAME;
        }
        // Played to its end whether or not the command waits: the layer has no notify window.
        return Play(MakeTone(kMidiToneFrequency, kMidiToneMilliseconds), stops) ? 0 : MCIERR_CANNOT_LOAD_DRIVER;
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

void SoundPlayer::StopAll() { m_stops.fetch_add(1); }
