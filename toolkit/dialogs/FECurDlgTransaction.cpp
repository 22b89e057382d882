#include "toolkit/dialogs/FECurDlg.h"

#include "toolkit/dialogs/TransactionBuffers.h"

#include "platform/comm/Larnix.h"
#include "platform/ui/WaitCursor.h"

// One transaction: the dialog composes, the frame sends (or posts), the dialog judges. The wait cursor and
// the buffers end with the call whatever way it is left, a throwing hook included; the failure hook runs
// at most once and never after success.
BOOL CFECurDlg::DoTransaction(int kind)
{
    WaitCursor wait;
    CTransactionBuffers buffers;
    BOOL sync = TRUE;
    if (!ComposeRequest(kind, &buffers.record, &buffers.request, &sync)) {
        OnTransactionFailed();
        return FALSE;
    }
    const int sent = sync ? LarnixSendMsg(&buffers.request, &buffers.reply) : LarnixPostMsg(&buffers.request);
    if (!OnReply(&buffers.record, &buffers.reply, sent)) {
        OnTransactionFailed();
        return FALSE;
    }
    return TRUE;
}
