/*
 * Derives the next state from the current one alone; the proposal is ignored.
 */
#include "toolkit/lists/MyCheckList.h"

CMyCheckList::CMyCheckList()
{
    SetCheckStyle(BS_AUTO3STATE);
}

int CMyCheckList::OnUserCheck(int, int current, int)
{
    if (current == 2)
        return 2;
    return current == 1 ? 0 : 1;
}
