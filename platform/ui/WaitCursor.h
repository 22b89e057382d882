#pragma once

// The application's wait cursor over all its windows while the user-interface thread is busy (a blocking
// send, a long refill). Begins nest: the cursor goes back to normal at the last end. An end without a
// begin does nothing. UI thread only; without a running Qt application only the count is kept.
void BeginWaitCursor();
void EndWaitCursor();
// Begins not yet ended.
int WaitCursorDepth();

// The wait cursor for the life of the scope, ended also when the scope is left by an exception.
class WaitCursor {
public:
    WaitCursor() { BeginWaitCursor(); }
    ~WaitCursor() { EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
