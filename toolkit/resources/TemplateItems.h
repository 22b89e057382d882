#pragma once

#include "platform/ui/Dialog.h"

// A control of a dialog template, as a resource editor writes it (Latin-1 texts, no extended style).
inline DialogItemTemplate Item(int id, const char* symbol, const char* className, const char* text, DWORD style,
                               RECT rect)
{
    return DialogItemTemplate{id, QString::fromLatin1(symbol), QString::fromLatin1(className), QString::fromLatin1(text),
                              style, 0, rect};
}
