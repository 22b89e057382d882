#pragma once

#include "platform/ui/DragDrop.h"

class IDragDropClient;

// The drop target of a toolkit window or dialog: entering gives no effect, every move over the window
// answers what its client's can-accept says, a drop goes to the client's drop. Registered at creation
// only by windows built with FE_DROPTARGET; revoked when it goes.
class CFEDropTarget : public DropTarget {
public:
    explicit CFEDropTarget(IDragDropClient& client) : m_client(client) {}

    DROPEFFECT OnDragOver(QWidget* window, DataObject* data, DWORD keyState, POINT point) override;
    BOOL OnDrop(QWidget* window, DataObject* data, DROPEFFECT effect, POINT point) override;

private:
    IDragDropClient& m_client;
};
