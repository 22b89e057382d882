#pragma once
// A value that one thread replaces and others read: read as a copy (or through a function) and
// replaced whole or changed in place (Update), each under the value's own mutex.
#include <mutex>
#include <utility>

template <class T>
class LockedValue {
public:
    T Get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(T value)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    template <class Fn>
    auto Read(Fn fn) const
    {
        std::lock_guard lock(mutex_);
        return fn(value_);
    }
    template <class Fn>
    auto Update(Fn fn)
    {
        std::lock_guard lock(mutex_);
        return fn(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};
