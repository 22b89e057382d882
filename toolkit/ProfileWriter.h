#pragma once

#include "platform/os/Profile.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

// The one way into the user's settings file: every setting the program writes goes through here. The
// file is tested once for writing when the writer is first asked for; after that test or any write has
// failed, nothing more is written in this run (the settings read stay in use) and the shell warns once
// at the end of the run. Writes may come from any thread (the live tables write from the library's
// threads); the writability test and its box belong to the user-interface thread, at start-up.
// A value the file cannot hold (a line break or NUL in it, a key with '=') is refused on its own: it
// is not written, and it does not count as a failure of the file.
class CProfileWriter {
public:
    // The writability test: opens the profile for writing (creating it, never truncating it); when that
    // fails, the writer is failed and the user is told at once (strings 279 and 281).
    void Init();

    // [section] key = value. False when the write failed now, was refused or was skipped after an
    // earlier failure.
    bool WriteProfileString(const QString& section, const QString& key, const QString& value);
    // The value as a signed decimal ("-5").
    bool WriteProfileInt(const QString& section, const QString& key, int value);
    // Removes one key, or a whole section; through the same failed flag.
    bool DeleteProfileKey(const QString& section, const QString& key);
    bool DeleteProfileSection(const QString& section);

    bool IsFailed() const { return m_failed.load(); }
    bool IsWarned() const { return m_warned.load(); }
    void SetWarned() { m_warned = true; }
    // The full path of the settings file; empty until start-up has set the profile name.
    QString Path() const;

    // The profile another file, for tests and for start-up's own ordering; resets both flags and
    // runs the writability test again.
    void Reset(const QString& path);

    // The shutdown's many writes put on disk as one replacement of the file: between BeginBatch and
    // EndBatch writes are kept in order and return true; EndBatch writes them all or, on failure,
    // none and fails the writer. Batches nest; the outermost EndBatch writes. Reads made meanwhile
    // see the file as it was.
    void BeginBatch();
    bool EndBatch();

    // The exit save: one batch from the moment the main window starts closing to the application's
    // last write at exit, so that the whole shutdown replaces the file once and a kill during it leaves
    // the old settings or the new ones, never a mix. Beginning it again while it is open does nothing.
    void BeginExitSave();
    bool EndExitSave();

private:
    bool Write(const QString& section, const QString* key, const QString* value);

    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_warned{false};
    mutable std::mutex m_pathLock;
    QString m_path;
    int m_batchDepth = 0;  // guarded by m_pathLock, as are m_batch and m_exitSave
    bool m_exitSave = false;
    std::vector<PrivateProfileWrite> m_batch;
};

// Created and tested on its first call (the application's profile name must be set by then).
CProfileWriter& GetProfileWriter();

// One batch for a scope (the shell's shutdown).
class ProfileWriteBatch {
public:
    ProfileWriteBatch() { GetProfileWriter().BeginBatch(); }
    ~ProfileWriteBatch() { GetProfileWriter().EndBatch(); }
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};


// [section] key from the profile, the default when absent; at most 1023 characters.
QString ReadProfileString(const QString& section, const QString& key, const QString& defaultValue = {});
// [section] key of the profile with no practical length limit: a value of 65535 x 1024 - 1 characters
// or more gives the empty text (the doubling read gives up there); empty when absent.
QString GetProfileLongString(const QString& section, const QString& key);
