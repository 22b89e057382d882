/*
 * Routes the sound calls to the current backend and parses MCI command strings. The free functions
 * ask Services for a backend on each call: the one set through SetSoundServices, or the built-in
 * SoundPlayer when that is null. ParseMciCommand touches no shared state, so a backend can use it
 * from several threads; it cuts the text into words with NextWord and accepts a command only as a
 * whole.
 */
#include "platform/sound/Sound.h"

#include "platform/sound/SoundPlayer.h"

#include <atomic>

namespace {

// The layer's own player, on the machine's audio device.
SoundServices& DefaultServices()
{
    // The opener type passes a format only, so the lambda is what supplies the default device
    // name.
    static SoundPlayer services([](const PcmFormat& format) { return OpenAlsaOutput(format); });
    return services;
}

std::atomic<SoundServices*> g_services{nullptr};

// The default is made on every call, even while a stand-in serves: so it is made before the
// statics that call the layer at the end, and goes after them.
SoundServices& Services()
{
    SoundServices& fallback = DefaultServices();
    SoundServices* services = g_services.load();
    return services ? *services : fallback;
}

// The next word from at: a run of non-blanks, or the text between double quotes.
bool NextWord(const QString& text, qsizetype& at, QString& word, bool allowQuotes)
{
    while (at < text.size() && text[at] == QLatin1Char(' '))
        ++at;
    if (at >= text.size())
        return false;
    if (allowQuotes && text[at] == QLatin1Char('"')) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), at + 1);
        if (end < 0)
            return false;
        // Blanks inside the quotes are kept, and "" gives an empty word. The closing quote must be
        // followed by a blank or the end: "a.mid"x is refused.
        word = text.mid(at + 1, end - at - 1);
        at = end + 1;
        return at >= text.size() || text[at] == QLatin1Char(' ');
    }
    const qsizetype end = text.indexOf(QLatin1Char(' '), at);
    word = text.mid(at, end < 0 ? -1 : end - at);
    at = end < 0 ? text.size() : end;
    return true;
}

}  // namespace

MciCommand ParseMciCommand(const QString& text)
{
    // The verb stays Invalid until the whole text has been accepted. The other fields may already
    // be filled when a later word is refused, so callers must look at the verb first.
    MciCommand command;
    qsizetype at = 0;
    QString verb;
    if (!NextWord(text, at, verb, false))
        return command;
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0) {
        while (at < text.size() && text[at] == QLatin1Char(' '))
            ++at;
        // In "open sequencer!a.mid alias x" the device is "sequencer" and the element "a.mid". The
        // test below covers both a missing mark and an empty device name.
        const qsizetype bang = text.indexOf(QLatin1Char('!'), at);
        if (bang <= at)
            return command;
        command.device = text.mid(at, bang - at);
        if (command.device.contains(QLatin1Char(' ')))
            return command;
        at = bang + 1;
        // NextWord skips leading blanks, so a blank straight after the mark has to be refused
        // before calling it.
        if (at >= text.size() || text[at] == QLatin1Char(' ') || !NextWord(text, at, command.element, true))
            return command;
        QString keyword;
        if (!NextWord(text, at, keyword, false) || keyword.compare(QLatin1String("alias"), Qt::CaseInsensitive) != 0 ||
            !NextWord(text, at, command.alias, false))
            return command;
        QString rest;
        if (NextWord(text, at, rest, false))
            return command;
        command.verb = MciCommand::Open;
        return command;
    }
    const bool play = verb.compare(QLatin1String("play"), Qt::CaseInsensitive) == 0;
    const bool close = verb.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0;
    if ((!play && !close) || !NextWord(text, at, command.alias, false))
        return command;
    QString rest;
    if (NextWord(text, at, rest, false)) {
        if (rest.compare(QLatin1String("wait"), Qt::CaseInsensitive) != 0)
            return command;
        command.wait = true;
        if (NextWord(text, at, rest, false))
            return command;
    }
    command.verb = play ? MciCommand::Play : MciCommand::Close;
    return command;
}

bool PlaySoundW(const QString& name, const void* module, std::uint32_t flags)
{
    if (module || name.isEmpty())
        return false;
    return Services().PlaySound(name, flags);
}

std::uint32_t mciSendStringW(const QString& command, QString* returnText, unsigned, void*)
{
    if (returnText)
        returnText->clear();
    return Services().SendMciString(command);
}

// Only the pointer is swapped: a call already running goes on with the backend it fetched.
void SetSoundServices(SoundServices* services) { g_services.store(services); }

void StopAllSounds() { Services().StopAll(); }
