#pragma once

#include "platform/ui/Font.h"

class Dc;

// The printer font of [Print] (PrintFontSettings) made for a printer's device context: its size in
// points becomes that device's pixels. Shared by every window that prints on paper.
class CPrintFont : public Font {
public:
    explicit CPrintFont(const Dc& printerDc);
};
