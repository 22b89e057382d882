#pragma once

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Menu.h"

// The control styles, modal templates and menu items that the toolkit's own resource tables share. They
// are defined here once: the tables compile in one batch, where a helper of the same name in two files
// would collide, or one file's call would pick the other's overload.

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kTab = kChild | WS_TABSTOP;
inline constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;

// A modal dialog template without its controls yet.
inline DialogTemplate Modal(UINT id, const char* symbol, const QString& caption, RECT rect)
{
    return Template(id, symbol, caption, kModalTemplateStyle, rect);
}

// The same with a Latin-1 caption.
inline DialogTemplate Modal(UINT id, const char* symbol, const char* caption, RECT rect)
{
    return Template(id, symbol, caption, kModalTemplateStyle, rect);
}

// A menu command, as a resource editor writes it.
inline MenuResourceItem Command(UINT id, const char16_t* text)
{
    return MenuResourceItem{MF_STRING, id, QString::fromUtf16(text), {}};
}

// The same with a UTF-8 text.
inline MenuResourceItem Command(UINT id, const char* text)
{
    return MenuResourceItem{MF_STRING, id, QString::fromUtf8(text), {}};
}

inline MenuResourceItem Separator()
{
    return MenuResourceItem{MF_SEPARATOR, 0, {}, {}};
}
