#pragma once
// Many reads of the settings in one piece of work (a page of many windows loading theirs): while a scope
// is open on a thread, that thread's reads look at each file on disk once and then use what they parsed,
// until a write of this process (a profile write on any thread) makes them look again. A change another
// program makes while the scope is open is seen by the first read after the scope ends, so a scope is
// meant for work that runs without waiting on the user. Scopes nest; reads on other threads, and reads
// outside any scope, look at the file every time.
class ProfileReadScope {
public:
    ProfileReadScope();
    ~ProfileReadScope();
    ProfileReadScope(const ProfileReadScope&) = delete;
    ProfileReadScope& operator=(const ProfileReadScope&) = delete;
};
