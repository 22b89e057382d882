#include "platform/sound/MidiRenderer.h"

#include <QFile>

#include <fluidsynth.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// FluidSynth logs through one process-wide table; every level is silenced before the first synthesiser.
void QuietFluidSynth()
{
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// Whether the file is laid out as a SoundFont 2: a RIFF "sfbk" form whose lists fill it exactly and include
// the samples and the presets. A file that is not would be handed on to the library's other loaders,
// which complain on the standard error.
bool IsSoundFontFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const auto le32 = [](const char* p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
    };
    const QByteArray head = file.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "sfbk" ||
        qint64(le32(head.constData() + 4)) + 8 != file.size())
        return false;
    bool samples = false;
    bool presets = false;
    for (qint64 at = 12; at < file.size();) {
        if (!file.seek(at))
            return false;
        const QByteArray chunk = file.read(12);
        if (chunk.size() != 12 || !chunk.startsWith("LIST"))
            return false;
        const qint64 next = at + 8 + qint64(le32(chunk.constData() + 4));
        if (next > file.size())
            return false;
        samples = samples || chunk.mid(8, 4) == "sdta";
        presets = presets || chunk.mid(8, 4) == "pdta";
        at = next;
    }
    return samples && presets;
}

}  // namespace

struct MidiRenderer::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;

    ~Synth()
    {
        if (player)
            delete_fluid_player(player);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

QString DefaultMidiSoundFont() { return QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"); }

std::unique_ptr<MidiRenderer> MidiRenderer::Create(const QByteArray& midi, const QString& soundFont, int rate)
{
    QuietFluidSynth();
    if (midi.isEmpty() || rate < 8000 || rate > 96000 || !IsSoundFontFile(soundFont))
        return nullptr;
    auto synth = std::make_unique<Synth>();
    synth->settings = new_fluid_settings();
    if (!synth->settings)
        return nullptr;
    // The player's clock is the frames rendered, not the wall clock: the tune keeps its time however
    // fast the slices are asked for. No threads of the synthesiser's own, no memory locked.
    if (fluid_settings_setnum(synth->settings, "synth.sample-rate", rate) != FLUID_OK ||
        fluid_settings_setstr(synth->settings, "player.timing-source", "sample") != FLUID_OK ||
        fluid_settings_setint(synth->settings, "synth.cpu-cores", 1) != FLUID_OK ||
        fluid_settings_setint(synth->settings, "synth.lock-memory", 0) != FLUID_OK)
        return nullptr;
    synth->synth = new_fluid_synth(synth->settings);
    if (!synth->synth)
        return nullptr;
    const QByteArray fontPath = soundFont.toLocal8Bit();
    if (fluid_synth_sfload(synth->synth, fontPath.constData(), 1) == FLUID_FAILED)
        return nullptr;
    synth->player = new_fluid_player(synth->synth);
    if (!synth->player || fluid_player_add_mem(synth->player, midi.constData(), static_cast<size_t>(midi.size())) != FLUID_OK ||
        fluid_player_play(synth->player) != FLUID_OK)
        return nullptr;
    return std::unique_ptr<MidiRenderer>(new MidiRenderer(std::move(synth), rate));
}

MidiRenderer::MidiRenderer(std::unique_ptr<Synth> synth, int rate) : m_synth(std::move(synth)), m_rate(rate) {}

MidiRenderer::~MidiRenderer() = default;

const char* MidiRenderer::Next(std::size_t maxFrames, std::size_t& count)
{
    count = 0;
    maxFrames = std::min(maxFrames, static_cast<std::size_t>(m_rate));
    const std::size_t limit = static_cast<std::size_t>(m_rate) * kMaxMidiSeconds;
    if (m_rendered >= limit)
        return nullptr;
    // The player reads the file on the first slice; it reports itself done only seconds after the
    // tune's last tick, so the ticks tell the end.
    fluid_player_t* player = m_synth->player;
    const bool ended = fluid_player_get_status(player) != FLUID_PLAYER_PLAYING ||
                       (m_rendered > 0 && fluid_player_get_current_tick(player) >= fluid_player_get_total_ticks(player));
    if (ended) {
        // The tune has ended: its last notes ring until they are silent or the release time is up.
        const std::size_t release = static_cast<std::size_t>(m_rate) * kMaxMidiReleaseMilliseconds / 1000;
        if (m_released >= release || fluid_synth_get_active_voice_count(m_synth->synth) == 0)
            return nullptr;
        maxFrames = std::min(maxFrames, release - m_released);
        m_released += std::min(maxFrames, limit - m_rendered);
    }
    count = std::min(maxFrames, limit - m_rendered);
    m_buffer.resize(count * 4);
    if (fluid_synth_write_s16(m_synth->synth, static_cast<int>(count), m_buffer.data(), 0, 2, m_buffer.data(), 1, 2) !=
        FLUID_OK) {
        count = 0;
        return nullptr;
    }
    m_rendered += count;
    return m_buffer.data();
}
