#pragma once

#include "platform/ui/Dialog.h"

// A control of a dialog template, as a resource editor writes it (Latin-1 texts, no extended style).
inline DialogItemTemplate Item(int id, const char* symbol, const char* className, const char* text, DWORD style,
                               RECT rect)
{
    return DialogItemTemplate{id, QString::fromLatin1(symbol), QString::fromLatin1(className), QString::fromLatin1(text),
                              style, 0, rect};
}

// The styles of a modal dialog, of a property page and of a strip laid inside a window.
inline constexpr DWORD kModalTemplateStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
inline constexpr DWORD kPageTemplateStyle = WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT;
inline constexpr DWORD kStripTemplateStyle = WS_CHILD | DS_CONTROL | DS_SETFONT;

// A dialog template without its controls yet (a null caption: none).
inline DialogTemplate Template(UINT id, const char* symbol, const QString& caption, DWORD style, RECT rect)
{
    DialogTemplate d;
    d.id = id;
    d.symbol = QString::fromLatin1(symbol);
    d.caption = caption;
    d.style = style;
    d.rect = rect;
    return d;
}

// The same with a Latin-1 caption.
inline DialogTemplate Template(UINT id, const char* symbol, const char* caption, DWORD style, RECT rect)
{
    return Template(id, symbol, QString::fromLatin1(caption), style, rect);
}
