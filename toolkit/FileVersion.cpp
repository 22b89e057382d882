/*
 * Reads a program's version by searching the file's raw bytes for a text marker. GetFileVersion
 * maps the file, FindMarker tries each occurrence of the prefix until ParseVersion accepts one,
 * and the four numbers are packed in pairs into the block's words, which FormatFileVersion takes
 * apart again.
 */
#include "toolkit/FileVersion.h"

#include "toolkit/ProgramVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMarkerPrefix = "VantorFileVersion=";

// "a.b.c.d" followed by a zero byte, each number at most 65535.
bool ParseVersion(const char* p, const char* end, std::array<unsigned, 4>& numbers)
{
    for (int part = 0; part < 4; ++part) {
        unsigned value = 0;
        int digits = 0;
        // Stopping at six digits keeps the value within 999999, so it cannot overflow before the
        // range check: 65535 passes, 65536 fails.
        while (p < end && *p >= '0' && *p <= '9' && digits < 6) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            ++p;
            ++digits;
        }
        if (digits == 0 || value > 0xFFFF || p >= end)
            return false;
        numbers[static_cast<std::size_t>(part)] = value;
        const char expected = part < 3 ? '.' : '\0';
        if (*p != expected)
            return false;
        ++p;
    }
    return true;
}

// The first well-formed marker in the bytes.
bool FindMarker(const char* data, std::size_t size, std::array<unsigned, 4>& numbers)
{
    const char* p = data;
    const char* end = data + size;
    while (p < end) {
        const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), kMarkerPrefix.data(), kMarkerPrefix.size());
        if (!hit)
            return false;
        const char* at = static_cast<const char*>(hit);
        if (ParseVersion(at + kMarkerPrefix.size(), end, numbers))
            return true;
        // A prefix without a valid version after it, such as a bare string constant, is passed
        // over; the search resumes one byte on.
        p = at + 1;
    }
    return false;
}

}  // namespace

bool GetFileVersion(const QString& path, VS_FIXEDFILEINFO* out)
{
    // Referenced so that every program asking for versions carries its own marker.
    (void)VantorProgramVersionMarker();
    if (!out || path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // An empty file is turned away here because mmap refuses a length of zero.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // The mapping stays valid after the descriptor is closed.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return false;
    std::array<unsigned, 4> v{};
    const bool found = FindMarker(static_cast<const char*>(mapped), size, v);
    ::munmap(mapped, size);
    if (!found)
        return false;
    // File flags, OS, subtype and date are not set below and keep their zero defaults.
    VS_FIXEDFILEINFO info;
    info.dwSignature = VS_FFI_SIGNATURE;
    info.dwStrucVersion = VS_FFI_STRUCVERSION;
    info.dwFileVersionMS = (v[0] << 16) | v[1];
    info.dwFileVersionLS = (v[2] << 16) | v[3];
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    info.dwFileType = VFT_APP;
    *out = info;
    return true;
}

QString ProgramFilePath()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The canonical path is empty when the link's target no longer exists, for example after the
    // program file was deleted while running. The fallback needs an application object; without
    // one the result is empty.
    const QString target = self.canonicalFilePath();
    if (!target.isEmpty())
        return target;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString FormatFileVersion(const VS_FIXEDFILEINFO& info)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(info.dwFileVersionMS >> 16)
        .arg(info.dwFileVersionMS & 0xFFFF)
        .arg(info.dwFileVersionLS >> 16)
        .arg(info.dwFileVersionLS & 0xFFFF);
}
