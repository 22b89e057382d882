#pragma once
// An event that a process hands to the processes it starts: an eventfd whose descriptor the child
// inherits and whose number it finds, in hexadecimal, in an environment variable
// (KVZExitEvent, KVZMasterExitEvent). It behaves as a manual-reset event: set stays set until
// reset, and waiting does not reset it.
//
// A child trusts nothing in the variable: the number must be a descriptor open in this process
// that really is an eventfd; anything else is "not found" and the descriptor is left alone (never
// closed, never written). A found event works on its own duplicate of the inherited descriptor
// (close-on-exec), so closing it, or finding it twice, never closes a descriptor someone else uses.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/Sync.h"

class InheritedEvent {
public:
    // A new event, not set, not inheritable. Throws std::system_error when no eventfd can be made.
    static InheritedEvent Create();

    // The event whose descriptor number the named environment variable holds, or nullopt when the
    // variable is absent, malformed, or names no eventfd of this process.
    static std::optional<InheritedEvent> FromEnvironment(const char* variableName);

    InheritedEvent(InheritedEvent&& other) noexcept;
    InheritedEvent& operator=(InheritedEvent&& other) noexcept;
    InheritedEvent(const InheritedEvent&) = delete;
    InheritedEvent& operator=(const InheritedEvent&) = delete;
    ~InheritedEvent();

    // Lets (or stops) processes started from now on inherit the descriptor.
    bool SetInheritable(bool inheritable);
    // The descriptor number as the child reads it ("%X"), for the child's environment.
    std::string EnvironmentValue() const;
    // Puts EnvironmentValue() into this process's environment under the name (for a child that
    // inherits the environment). Makes the descriptor inheritable.
    bool ExportToEnvironment(const char* variableName);

    bool Set();
    bool Reset();
    // True when set, without waiting.
    bool IsSet() const;
    // WAIT_OBJECT_0 when set within the time (ms, or INFINITE), WAIT_TIMEOUT, WAIT_FAILED when closed.
    uint32_t Wait(uint32_t milliseconds) const;
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    explicit InheritedEvent(int fd) : fd_(fd) {}
    int fd_ = -1;
};

inline uint32_t WaitForSingleObject(const InheritedEvent& event, uint32_t milliseconds)
{
    return event.Wait(milliseconds);
}

// The one test a found descriptor must pass: open in this process and an eventfd.
bool IsEventFdDescriptor(int fd);
