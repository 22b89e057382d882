#pragma once

#include "platform/ui/CheckListBox.h"

// The check list of the Column Settings dialog. An indeterminate item is a column that must stay
// shown: a click or Space on it only selects it. Every other item goes between unchecked and checked
// and never becomes indeterminate. A double click on a box acts as a single click.
class CMyCheckList : public CheckListBox {
public:
    CMyCheckList();

    int OnUserCheck(int index, int current, int proposed) override;
};
