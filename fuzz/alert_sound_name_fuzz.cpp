// A rule's sound file name, which comes from the settings file: any name through the extension
// dispatch and the MCI commands built for it, read back by the sound layer's command parser.
// Checks: no crash; a name that is played as MIDI gives exactly open, play and close, and the open
// command names the whole file as its element and the alias it was given.
#include "alerts/AlertSound.h"
#include "platform/sound/Sound.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using fuzz_support::Check;
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AlertSoundKind kind = AlertSoundKindOf(name);
    Check(kind == AlertSoundKind::None || name.size() >= 4);
    const QString alias = QStringLiteral("a4242");
    const std::vector<QString> commands = AlertMidiCommands(name, alias);
    if (commands.empty())
        return 0;
    Check(commands.size() == 3);
    const MciCommand open = ParseMciCommand(commands[0]);
    Check(open.verb == MciCommand::Open);
    Check(open.device == QStringLiteral("sequencer"));
    Check(open.element == name);
    Check(open.alias == alias);
    const MciCommand play = ParseMciCommand(commands[1]);
    Check(play.verb == MciCommand::Play && play.alias == alias && play.wait);
    const MciCommand close = ParseMciCommand(commands[2]);
    Check(close.verb == MciCommand::Close && close.alias == alias && close.wait);
    return 0;
}
