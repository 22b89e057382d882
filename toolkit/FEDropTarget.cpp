/*
 * Wraps the dragged data in a record view that lives only for the call and forwards it to the
 * window's client, whose answer is returned unchanged.
 */
#include "toolkit/FEDropTarget.h"

#include "toolkit/DragDropClient.h"
#include "toolkit/ToolkitRecordTransfer.h"

DROPEFFECT CFEDropTarget::OnDragOver(QWidget*, DataObject* data, DWORD keyState, POINT point)
{
    const CToolkitRecordDataObject records(*data);
    return m_client.CanAccept(&records, keyState, point.x, point.y);
}

BOOL CFEDropTarget::OnDrop(QWidget*, DataObject* data, DROPEFFECT effect, POINT point)
{
    const CToolkitRecordDataObject records(*data);
    return m_client.Drop(&records, effect, point.x, point.y);
}
