#pragma once

class QEventLoop;

// The nested loops of the user-interface thread that the layer runs (the application's loop, modal
// dialogs). WM_QUIT (PostQuitMessage) ends all of them, innermost first, as the class library's
// modal loops end and pass the quit on.
int ExecTrackedLoop(QEventLoop& loop);
void QuitTrackedLoops(int exitCode);
int TrackedLoopDepth();
// Set from the quit until the outermost tracked loop has returned.
bool IsQuitPending();
