#pragma once

#include "platform/ui/DragDrop.h"

class CDragDropListBox;

// The drop target of a tab list of the Tabs order dialog: it answers a move only for data that offers
// "KVZTabOrderFormat", reads the dropped block through the checked reader and hands the records to its list.
// A block that cannot be read, or records the dialog does not know, refuse the drop and change nothing.
class CListDropTarget : public DropTarget {
public:
    explicit CListDropTarget(CDragDropListBox& list) : m_list(list) {}

    DROPEFFECT OnDragEnter(QWidget* window, DataObject* data, DWORD keyState, POINT point) override;
    DROPEFFECT OnDragOver(QWidget* window, DataObject* data, DWORD keyState, POINT point) override;
    void OnDragLeave(QWidget* window) override;
    BOOL OnDrop(QWidget* window, DataObject* data, DROPEFFECT effect, POINT point) override;

private:
    CDragDropListBox& m_list;
};
