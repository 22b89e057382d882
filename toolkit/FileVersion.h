#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

// The fixed block of a file's version information, as the system's version resources carry it: file
// and product version as two 32-bit words each (most significant word first), flags, OS and type.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0;
    DWORD dwStrucVersion = 0;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed version block is 52 bytes");

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
inline constexpr DWORD VFT_APP = 0x00000001;

// The version block of a file. Our programs carry the project's four version numbers in a marker
// compiled into them (file and product version are the same numbers); the file is searched for it.
// False, and the block left as it was, for a file without the marker or that cannot be read.
bool GetFileVersion(const QString& path, VS_FIXEDFILEINFO* out);

// The running program's own file.
QString ProgramFilePath();

// "%d.%d.%d.%d" of a block's file version.
QString FormatFileVersion(const VS_FIXEDFILEINFO& info);
