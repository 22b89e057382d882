/*
 * Routes WM_INITDIALOG so that ApplyAppDialogFont runs before OnInitDialog, whose result answers
 * the message.
 */
#include "toolkit/LocalizedDialog.h"

#include "toolkit/DialogFont.h"

CLocalizedDialog::CLocalizedDialog(UINT templateId, Window* parent) : Dialog(templateId, parent)
{
    MapMessage(WM_INITDIALOG, [this](WPARAM, LPARAM) -> LRESULT {
        ApplyAppDialogFont(*this);
        return OnInitDialog();
    });
}
