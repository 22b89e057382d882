#include "toolkit/FECurDlg.h"

// The dialog's request-and-reply frame. Until the frame is built, nothing is sent: the dialog is told that
// the transaction failed, so that no request ever looks sent.
BOOL CFECurDlg::DoTransaction(int)
{
    OnTransactionFailed();
    return FALSE;
}
