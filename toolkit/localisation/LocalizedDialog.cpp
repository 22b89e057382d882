/*
 * Registers its WM_INITDIALOG handler during construction; the result of OnInitDialog becomes the
 * message's result.
 */
#include "toolkit/localisation/LocalizedDialog.h"

#include "toolkit/colours/DialogFont.h"

CLocalizedDialog::CLocalizedDialog(UINT templateId, Window* parent) : Dialog(templateId, parent)
{
    MapMessage(WM_INITDIALOG, [this](WPARAM, LPARAM) -> LRESULT {
        ApplyAppDialogFont(*this);
        return OnInitDialog();
    });
}
