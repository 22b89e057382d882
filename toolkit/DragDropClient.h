#pragma once

#include "platform/ui/DragDrop.h"

class RecordDataObject;

// What a drop target asks of the window it serves: whether the records would be taken here (the drop
// effect: 1 copy, 0 none) and the drop itself (non-zero: taken). data null: the clipboard. Implemented by
// the toolkit's windows, dialogs and tab controls. UI thread.
class IDragDropClient {
public:
    virtual DROPEFFECT CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y) = 0;
    virtual BOOL Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y) = 0;

protected:
    ~IDragDropClient() = default;
};
