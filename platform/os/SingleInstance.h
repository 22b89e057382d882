#pragma once
// One running copy per user and name (within the scope of SetRuntimeScope: per run folder in the
// programs): an exclusive lock on a file in the user's private runtime directory, held while the
// object lives (and released by the system when the process ends, so a
// crashed holder never blocks the next start).
#include <string>

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the name; false when another holds it or no lock can be had.
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
