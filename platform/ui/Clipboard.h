#pragma once

#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;

// The clipboard as the windows use it: open, empty, put blocks under format ids, read them back,
// close; over QClipboard, so that text reaches other programs and records stay in the process.
//
// Formats. The standard text formats are the desktop's plain text ("text/plain"): CF_TEXT blocks
// are 8-bit text in the program's code page, CF_UNICODETEXT blocks UTF-16LE, each with its
// terminating zero as the Windows blocks have it. A registered format (RegisterClipboardFormat)
// is carried under the MIME type
//     application/x-vantor-clipformat;name="<format name>"
// (a '"' or '\' in the name escaped with '\'), so any two programs that register the same name
// exchange its blocks. Format ids of registered names are 0xC000 and up, given in order of
// registration; a name registered again (in any letter case) gets its first id.
//
// UI thread only. Blocks are byte arrays: what was put is what is read.
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_LOCALE = 16;

// 0 for an empty name or when the 16 384 registered ids are used up.
UINT RegisterClipboardFormat(const QString& name);
// The registered name, empty for a standard or unknown format.
QString GetClipboardFormatName(UINT format);
// The MIME type that carries a format; empty for an unknown one.
QString ClipboardFormatMimeType(UINT format);

// False while the clipboard is open already (by this or another window); the owner is kept only
// to say who has it.
BOOL OpenClipboard(Hwnd owner = Hwnd());
BOOL CloseClipboard();
// Clears the clipboard and makes the opener its owner. Needs the clipboard open.
BOOL EmptyClipboard();
// Puts a block; it is on the clipboard at once. Needs the clipboard open.
BOOL SetClipboardData(UINT format, const QByteArray& block);
// A copy of the block in the format; nullopt when the clipboard is not open or lacks the format.
std::optional<QByteArray> GetClipboardData(UINT format);
// Needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);

// The 8-bit code page of CF_TEXT. Until a program sets it, Latin-1; the application sets the
// exchange's code page at start-up.
using CodePageDecoder = std::function<QString(const QByteArray&)>;
using CodePageEncoder = std::function<QByteArray(const QString&)>;
void SetClipboardCodePage(CodePageDecoder toUnicode, CodePageEncoder fromUnicode);

// The building blocks the clipboard and drag and drop share: a format's block into MIME data,
// its presence, and its block out of MIME data.
void PutClipboardBlock(QMimeData* data, UINT format, const QByteArray& block);
bool HasClipboardBlock(const QMimeData* data, UINT format);
std::optional<QByteArray> TakeClipboardBlock(const QMimeData* data, UINT format);
// A copy of every format of MIME data, for holding on to the clipboard's contents.
QMimeData* CloneMimeData(const QMimeData* data);
