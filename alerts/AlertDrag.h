#pragma once
// Dragging or opening a fired alert: the record it points to (the instrument's row, or the news
// item's) is fetched once and either dragged to another window as a record or handed to the
// engine's action handler, which opens the order, report or news page the rule asks for. The alert
// box and the alert log window share it.
#include "alerts/AlertRecord.h"

class CAlertsListImpl;
class Window;

// How long a fetch waits for the data server's snapshot.
inline constexpr int kAlertFetchWaitMs = 5000;

// The action a double click performs on the alert (the handler's kind): 0 for none.
int AlertOpenAction(const CAlertRecord& alert);

// Opens the alert (open) or drags it. Nothing happens without an action handler or for an alert
// without an object id. A drag that ends without a drop posts WM_LBUTTONUP to source (when given)
// at the cursor, so that the press still selects the box. UI thread; no alerts gate may be held.
void DragAlert(const CAlertRecord& alert, CAlertsListImpl& engine, bool open, Window* source);
