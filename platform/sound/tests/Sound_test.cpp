// The MCI command strings the sound layer understands, and its own player's alias table.
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

namespace {

// Covers verbs in capitals, repeated spaces, and a quoted path that itself contains the word play.
TEST(MciCommands, TheThreeFormsAreReadWithQuotedElementsWhole)
{
    const struct {
        const char* text;
        MciCommand::Verb verb;
        const char* element;
        const char* alias;
        bool wait;
    } cases[] = {
        {"open sequencer!C:\\tunes\\bell.mid alias a12", MciCommand::Open, "C:\\tunes\\bell.mid", "a12", false},
        {"open sequencer!\"/home/t/My Sounds/open play.mid\" alias a7", MciCommand::Open, "/home/t/My Sounds/open play.mid", "a7", false},
        {"OPEN sequencer!\"x.mid\"  alias  b", MciCommand::Open, "x.mid", "b", false},
        {"play a7 wait", MciCommand::Play, "", "a7", true},
        {"play a7", MciCommand::Play, "", "a7", false},
        {"close a7 wait", MciCommand::Close, "", "a7", true},
        // Refused: a missing alias, an unclosed or glued quote, words after the end, other verbs.
        {"open sequencer!x.mid", MciCommand::Invalid, "", "", false},
        {"open sequencer!\"x.mid alias a", MciCommand::Invalid, "", "", false},
        {"open sequencer!\"x\".mid alias a", MciCommand::Invalid, "", "", false},
        {"open sequencer!x.mid alias a extra", MciCommand::Invalid, "", "", false},
        {"play a7 wait now", MciCommand::Invalid, "", "", false},
        {"stop a7", MciCommand::Invalid, "", "", false},
        {"", MciCommand::Invalid, "", "", false},
    };
    for (const auto& c : cases) {
        const MciCommand command = ParseMciCommand(QString::fromUtf8(c.text));
        EXPECT_EQ(command.verb, c.verb) << c.text;
        // For a refused command only the verb counts; its other fields are not promised to hold
        // anything, so they are not compared.
        if (c.verb == MciCommand::Invalid)
            continue;
        EXPECT_EQ(command.element, QString::fromUtf8(c.element)) << c.text;
        EXPECT_EQ(command.alias, QString::fromUtf8(c.alias)) << c.text;
        EXPECT_EQ(command.wait, c.wait) << c.text;
        // Only open names a device. It is compared in lower case, so the parser is free to keep
        // the case it was given.
        if (c.verb == MciCommand::Open) {
            EXPECT_EQ(command.device.toLower(), QStringLiteral("sequencer")) << c.text;
        }
    }
}

// Uses only files that do not exist, so no call gets as far as an output and the results are the
// same on a machine without sound.
TEST(MciCommands, TheLayersOwnPlayerRefusesMissingFilesAndUnknownCommandsWhateverTheDevice)
{
    // With no services set, the calls below reach the layer's own player.
    SetSoundServices(nullptr);
    EXPECT_EQ(mciSendStringW(QStringLiteral("open sequencer!\"/no/such file.mid\" alias t1"), nullptr, 0, nullptr), MCIERR_FILE_NOT_FOUND);
    // The refused open must not have entered t1, so playing it fails as an unknown alias.
    EXPECT_EQ(mciSendStringW(QStringLiteral("play t1 wait"), nullptr, 0, nullptr), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(mciSendStringW(QStringLiteral("seek t1"), nullptr, 0, nullptr), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_FALSE(PlaySoundW(QStringLiteral("/no/such.wav"), nullptr, SND_FILENAME | SND_NODEFAULT));
    // An empty name fails like a missing file.
    EXPECT_FALSE(PlaySoundW(QString(), nullptr, SND_FILENAME));
    // With nothing playing, the stop simply has to return.
    StopAllSounds();
}

}  // namespace
