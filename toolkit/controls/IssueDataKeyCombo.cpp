/*
 * Listens to its table from the moment of subclassing and turns changes into posted refill
 * commands; the last routine does nothing, so that kind of change leaves the list alone.
 */
#include "toolkit/controls/IssueDataKeyCombo.h"

const ListenerRoutines CIssueDataKeyCombo::kRoutines{
    [](void* c) { PostCoalesced(c, kControlRefill); },
    [](void* c, int, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
    [](void*, int) {},
};

CIssueDataKeyCombo::CIssueDataKeyCombo(CFEDataObject* dataObject, int keyColumn, int descriptionColumn)
    : CDataKeyCombo(dataObject, keyColumn, descriptionColumn)
{
}

void CIssueDataKeyCombo::PreSubclassWindow()
{
    CDataKeyCombo::PreSubclassWindow();
    // Set before Listen and Refill, so that KeepsListening already answers true while they run.
    m_bAttached = true;
    Listen();
    Refill(0);
}

const ListenerRoutines* CIssueDataKeyCombo::Routines() const
{
    return &kRoutines;
}
