#include "toolkit/ProfileWriter.h"

#include "toolkit/Localization.h"

#include "platform/os/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr UINT kStrCannotWrite = 279;
constexpr UINT kStrPressOkToContinue = 281;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

QString ApplicationProfileName()
{
    const WinApp* app = AfxGetApp();
    return app ? app->m_pszProfileName : QString();
}

// Opens the file for writing the way the test asks: created when missing (read and write for the
// user), never truncated.
bool CanOpenForWriting(const QString& path)
{
    const std::string name = Utf8(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace

void CProfileWriter::Init()
{
    Reset(ApplicationProfileName());
}

void CProfileWriter::Reset(const QString& path)
{
    {
        std::lock_guard lock(m_pathLock);
        m_path = path;
    }
    m_warned = false;
    // No profile name (start-up ended before it set one): there is nothing to write to, and nobody to tell.
    if (path.isEmpty()) {
        m_failed = true;
        return;
    }
    m_failed = !CanOpenForWriting(path);
    if (m_failed)
        AfxMessageBox(MakeLocalizedString(kStrCannotWrite) + QLatin1Char(' ') +
                          MakeLocalizedString(kStrPressOkToContinue),
                      MB_OK);
}

QString CProfileWriter::Path() const
{
    std::lock_guard lock(m_pathLock);
    return m_path;
}

bool CProfileWriter::Write(const QString& section, const QString* key, const QString* value)
{
    if (m_failed.load())
        return false;
    const std::string path = Utf8(Path());
    bool written = false;
    if (!key)
        written = DeletePrivateProfileSection(Utf8(section), path);
    else if (!value)
        written = DeletePrivateProfileKey(Utf8(section), Utf8(*key), path);
    else
        written = WritePrivateProfileString(Utf8(section), Utf8(*key), Utf8(*value), path);
    if (!written)
        m_failed = true;
    return written;
}

bool CProfileWriter::WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    return Write(section, &key, &value);
}

bool CProfileWriter::WriteProfileInt(const QString& section, const QString& key, int value)
{
    return WriteProfileString(section, key, QString::number(value));
}

bool CProfileWriter::DeleteProfileKey(const QString& section, const QString& key)
{
    return Write(section, &key, nullptr);
}

bool CProfileWriter::DeleteProfileSection(const QString& section)
{
    return Write(section, nullptr, nullptr);
}

CProfileWriter& GetProfileWriter()
{
    static CProfileWriter* writer = [] {
        auto* created = new CProfileWriter;
        created->Init();
        return created;
    }();
    return *writer;
}

QString ReadProfileString(const QString& section, const QString& key, const QString& defaultValue)
{
    const QString value = QString::fromStdString(GetPrivateProfileString(
        Utf8(section), Utf8(key), Utf8(defaultValue), Utf8(GetProfileWriter().Path())));
    return value.left(1023);
}

QString GetProfileLongString(const QString& section, const QString& key)
{
    constexpr qsizetype kLimit = 67108863;
    const QString value = QString::fromStdString(
        GetPrivateProfileString(Utf8(section), Utf8(key), std::string_view(), Utf8(GetProfileWriter().Path())));
    return value.size() > kLimit ? QString() : value;
}
