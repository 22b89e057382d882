#pragma once

#include "platform/ui/Dialog.h"

// The base of the program's dialogs: before its own initialisation runs, every control takes the
// application's dialog font. Each dialog localises itself from its initialisation (LocalizeDialog with its
// template id); this base does not.
class CLocalizedDialog : public Dialog {
public:
    explicit CLocalizedDialog(UINT templateId = 0, Window* parent = nullptr);
};
