/*
 * Plays alert sounds on threads of their own and keeps count of them. PlayAlertSound reserves a
 * place in m_running, then Start makes the thread, which plays the file and gives the place back.
 * The threads stay in a list under m_mutex until a later Start or StopAndJoin joins them, so the
 * list can hold more entries than there are players running.
 */
#include "alerts/AlertSound.h"

#include "platform/sound/Sound.h"

#include <unistd.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The players: counted in one atomic step with the test of the limit, kept to be joined.
class AlertSoundPlayers {
public:
    AlertSoundPlayers()
    {
        // The sound layer is made first, so that it goes after the players are joined.
        StopAllSounds();
    }
    ~AlertSoundPlayers() { StopAndJoin(); }

    // A failed exchange loads the present count into running, and the loop tests the limit again.
    // With five running and two callers at once, one makes it six; the other then reads six and
    // gets false.
    bool TryReserve()
    {
        int running = m_running.load();
        while (running < kMaxAlertSoundPlayers)
            if (m_running.compare_exchange_weak(running, running + 1))
                return true;
        return false;
    }

    // Needs a successful TryReserve first. The place is given back once: by the thread after
    // playing, or by the catch when no thread could be started.
    void Start(QString file)
    {
        const std::lock_guard lock(m_mutex);
        ReapFinished();
        try {
            // Shared by the list entry and the thread, which sets it as its last step.
            auto done = std::make_shared<std::atomic<bool>>(false);
            m_threads.push_back({std::thread([this, file = std::move(file), done] {
                                     Play(file);
                                     m_running.fetch_sub(1);
                                     done->store(true);
                                 }),
                                 done});
        } catch (const std::system_error&) {
            m_running.fetch_sub(1);
        }
    }

    int Running() const { return m_running.load(); }

    void StopAndJoin()
    {
        // The list is taken out under the mutex and joined without it, so a Start meanwhile need
        // not wait. A player added after the swap is not joined by this call.
        std::list<Player> players;
        {
            const std::lock_guard lock(m_mutex);
            players.swap(m_threads);
        }
        if (players.empty())
            return;
        // Comes before the joins, which would otherwise last as long as the sounds.
        StopAllSounds();
        for (Player& player : players)
            if (player.thread.joinable())
                player.thread.join();
    }

private:
    struct Player {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    static void Play(const QString& file)
    {
        switch (AlertSoundKindOf(file)) {
        case AlertSoundKind::Wave:
            // Without SND_ASYNC the call returns when the sound has ended, so the thread keeps its
            // place that long. SND_NODEFAULT keeps a missing file silent.
            PlaySoundW(file, nullptr, SND_FILENAME | SND_NODEFAULT);
            break;
        case AlertSoundKind::Midi: {
            // Thread 4711 gets the alias "a4711", so players running together do not share one.
            const QString alias = QStringLiteral("a%1").arg(static_cast<long>(::gettid()));
            for (const QString& command : AlertMidiCommands(file, alias))
                mciSendStringW(command, nullptr, 0, nullptr);
            break;
        }
        case AlertSoundKind::None:
            break;
        }
    }

    // Under m_mutex.
    void ReapFinished()
    {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->done->load()) {
                // A finished thread must be joined before its entry is erased: destroying a
                // joinable std::thread ends the program.
                it->thread.join();
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::atomic<int> m_running{0};
    std::mutex m_mutex;
    std::list<Player> m_threads;
};

AlertSoundPlayers& Players()
{
    static AlertSoundPlayers players;
    return players;
}

}  // namespace

AlertSoundKind AlertSoundKindOf(const QString& name)
{
    // A name shorter than four characters is compared whole: "wav" gives None, "bell.WAV" gives
    // Wave.
    const QString tail = name.right(4);
    if (tail.compare(QLatin1String(".wav"), Qt::CaseInsensitive) == 0)
        return AlertSoundKind::Wave;
    if (tail.compare(QLatin1String(".mid"), Qt::CaseInsensitive) == 0)
        return AlertSoundKind::Midi;
    return AlertSoundKind::None;
}

std::vector<QString> AlertMidiCommands(const QString& name, const QString& alias)
{
    if (name.isEmpty())
        return {};
    for (const QChar c : name)
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return {};
    // For "my bell.mid" and a4711 the first command is: open sequencer!"my bell.mid" alias a4711.
    return {QStringLiteral("open sequencer!\"") + name + QStringLiteral("\" alias ") + alias,
            QStringLiteral("play ") + alias + QStringLiteral(" wait"),
            QStringLiteral("close ") + alias + QStringLiteral(" wait")};
}

void PlayAlertSound(const QString& file)
{
    if (file.isEmpty())
        return;
    // A file of neither kind also takes a place and a thread, for the moment it takes to find
    // nothing to play.
    AlertSoundPlayers& players = Players();
    if (!players.TryReserve())
        return;
    players.Start(file);
}

int RunningAlertSoundPlayers() { return Players().Running(); }

void StopAlertSoundPlayers() { Players().StopAndJoin(); }
