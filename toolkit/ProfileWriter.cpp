#include "toolkit/ProfileWriter.h"

#include "toolkit/localisation/Localization.h"

#include "platform/comm/Larnix.h"
#include "platform/os/IniDocument.h"
#include "platform/os/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

constexpr UINT kStrCannotWrite = 279;
constexpr UINT kStrPressOkToContinue = 281;

// ReadProfileString's buffer holds 1023 characters and the terminator.
constexpr qsizetype kReadLimit = 1023;
// The long read starts with 65535 characters and doubles while the value fills the buffer, giving up
// when the buffer would pass 67108863 characters: the last buffer tried holds 65535 << 10.
constexpr qsizetype kLongReadLastBuffer = qsizetype{65535} << 10;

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
        m_batchDepth = 0;
        m_batch.clear();
        m_exitSave = false;
    }
    m_warned = false;
    // No profile name (start-up ended before it set one): there is nothing to write to, and nobody to tell.
    if (path.isEmpty()) {
        m_failed = true;
        return;
    }
    m_failed = !CanOpenForWriting(path);
    // What a run killed while replacing the file left beside it.
    RemoveStaleProfileTemporaries(Utf8(path));
    // A box belongs to the user-interface thread; a writer first asked for elsewhere stays failed
    // silently until the shell's warning at the end of the run.
    if (m_failed && IsUiThread())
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
    const std::string s = Utf8(section);
    const std::optional<std::string> k = key ? std::optional(Utf8(*key)) : std::nullopt;
    const std::optional<std::string> v = value ? std::optional(Utf8(*value)) : std::nullopt;
    // A value the file cannot hold says nothing about the file: the other settings are still written.
    if (!IniDocument::IsAcceptableWrite(s, k ? &*k : nullptr, v ? &*v : nullptr)) {
        LarnixPrint("Settings: [%s] %s not written: the settings file cannot hold it\n", s.c_str(),
                    k ? k->c_str() : "");
        return false;
    }
    {
        std::lock_guard lock(m_pathLock);
        if (m_batchDepth > 0) {
            m_batch.push_back({s, k, v});
            return true;
        }
    }
    const std::string path = Utf8(Path());
    bool written = false;
    if (!k)
        written = DeletePrivateProfileSection(s, path);
    else if (!v)
        written = DeletePrivateProfileKey(s, *k, path);
    else
        written = WritePrivateProfileString(s, *k, *v, path);
    if (!written)
        m_failed = true;
    return written;
}

void CProfileWriter::BeginBatch()
{
    std::lock_guard lock(m_pathLock);
    ++m_batchDepth;
}

bool CProfileWriter::EndBatch()
{
    std::vector<PrivateProfileWrite> writes;
    std::string path;
    {
        std::lock_guard lock(m_pathLock);
        if (m_batchDepth == 0 || --m_batchDepth > 0)
            return true;
        writes.swap(m_batch);
        path = Utf8(m_path);
    }
    if (writes.empty())
        return true;
    if (m_failed.load())
        return false;
    const bool written = WritePrivateProfileStrings(writes, path);
    if (!written)
        m_failed = true;
    return written;
}

void CProfileWriter::BeginExitSave()
{
    {
        std::lock_guard lock(m_pathLock);
        if (m_exitSave)
            return;
        m_exitSave = true;
    }
    BeginBatch();
}

bool CProfileWriter::EndExitSave()
{
    {
        std::lock_guard lock(m_pathLock);
        if (!m_exitSave)
            return true;
        m_exitSave = false;
    }
    return EndBatch();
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
    // Never destroyed: settings are still written while static objects go at exit.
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
    return value.left(kReadLimit);
}

QString GetProfileLongString(const QString& section, const QString& key)
{
    const QString value = QString::fromStdString(
        GetPrivateProfileString(Utf8(section), Utf8(key), std::string_view(), Utf8(GetProfileWriter().Path())));
    return value.size() >= kLongReadLastBuffer - 1 ? QString() : value;
}
