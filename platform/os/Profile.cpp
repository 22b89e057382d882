#include "platform/os/Profile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/os/CodePage.h"
#include "platform/os/IniDocument.h"
#include "platform/os/ProfileReadScope.h"
#include "platform/os/SystemServices.h"

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

bool IsProfileBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && IsProfileBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

// ---- file content ------------------------------------------------------------------------------

struct Content {
    Encoding encoding = Encoding::Utf8;
    std::string text;     // UTF-8 (WTF-8 for a UTF-16 file), without byte-order mark
    std::string trailer;  // an odd last byte of a UTF-16 file, kept at the file's end
};

// A UTF-16 file is edited as WTF-8 (Utf16ToWtf8): every unit sequence converts to a text and back
// to the same units, so a line a write does not touch keeps its bytes; lines are only joined and
// split at line feeds, which never glue two lone surrogates into a pair.
Content Decode(std::string bytes)
{
    Content content;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        content.encoding = Encoding::Utf16Le;
        std::u16string units;
        units.reserve((bytes.size() - 2) / 2);
        size_t i = 2;
        for (; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
        content.trailer = bytes.substr(i);
        content.text = Utf16ToWtf8(units);
        return content;
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        content.encoding = Encoding::Utf8Bom;
        bytes.erase(0, 3);
    }
    content.text = std::move(bytes);
    return content;
}

std::string Encode(const Content& content)
{
    switch (content.encoding) {
    case Encoding::Utf8:
        return content.text;
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + content.text;
    case Encoding::Utf16Le: {
        const std::u16string units = Wtf8ToUtf16(content.text);
        std::string out = "\xFF\xFE";
        out.reserve(2 + units.size() * 2 + content.trailer.size());
        for (const char16_t u : units) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        // After everything, so that no unit after it is read at an odd offset.
        return out + content.trailer;
    }
    }
    return content.text;
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const FileId& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileId IdOf(const struct stat& st)
{
    return FileId{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole regular file at path; id describes exactly the bytes read. Opened without
// waiting: a FIFO put in the file's place after it was looked at is refused, never waited on.
ReadResult ReadFile(const std::string& path, std::string& bytes, FileId* id, struct stat* stOut = nullptr)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return ReadResult::Failed;
    }
    bytes.clear();
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() + 4096);
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (id)
        *id = IdOf(st);
    if (stOut)
        *stOut = st;
    ::close(fd);
    return ReadResult::Ok;
}


struct CacheSlot {
    FileId id;
    std::shared_ptr<const IniDocument> parsed;
};

std::mutex g_cacheMutex;
std::unordered_map<std::string, CacheSlot> g_cache;
// Writes are rare: one lock serialises every read-modify-write of every file of the process.
std::mutex g_writeMutex;

const std::shared_ptr<const IniDocument>& EmptyParsed()
{
    static const std::shared_ptr<const IniDocument> empty = std::make_shared<IniDocument>();
    return empty;
}

// Counts the writes of this process that may have changed a file: a read scope's parsed files hold
// while it is unchanged.
std::atomic<std::uint64_t> g_writeGeneration{0};

// The files this thread's open read scopes looked at, each with the write count it was read under.
struct ScopedRead {
    std::string path;
    std::uint64_t generation;
    std::shared_ptr<const IniDocument> parsed;
};
thread_local int t_readScopes = 0;
thread_local std::vector<ScopedRead> t_scopedReads;

std::shared_ptr<const IniDocument> LoadFromDisk(const std::string& path);

// The parsed file: inside a read scope as last looked at while no write of ours came between, else
// as the file on disk is now.
std::shared_ptr<const IniDocument> Load(const std::string& path)
{
    if (t_readScopes == 0 || path.empty())
        return LoadFromDisk(path);
    // Taken before the file is looked at: a write meanwhile leaves the count behind, and the next read
    // looks again.
    const std::uint64_t generation = g_writeGeneration.load(std::memory_order_acquire);
    auto known = std::find_if(t_scopedReads.begin(), t_scopedReads.end(),
                              [&path](const ScopedRead& r) { return r.path == path; });
    if (known != t_scopedReads.end() && known->generation == generation)
        return known->parsed;
    std::shared_ptr<const IniDocument> parsed = LoadFromDisk(path);
    if (known != t_scopedReads.end())
        *known = ScopedRead{path, generation, parsed};
    else
        t_scopedReads.push_back(ScopedRead{path, generation, parsed});
    return parsed;
}

// The parsed file, from the cache while the file on disk is the one parsed. A file that cannot be
// read reads as empty.
std::shared_ptr<const IniDocument> LoadFromDisk(const std::string& path)
{
    if (path.empty())
        return EmptyParsed();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::lock_guard lock(g_cacheMutex);
        g_cache.erase(path);
        return EmptyParsed();
    }
    {
        std::lock_guard lock(g_cacheMutex);
        const auto it = g_cache.find(path);
        if (it != g_cache.end() && it->second.id == IdOf(st))
            return it->second.parsed;
    }
    std::string bytes;
    FileId id;
    if (ReadFile(path, bytes, &id) != ReadResult::Ok)
        return EmptyParsed();
    auto parsed = std::make_shared<const IniDocument>(Decode(std::move(bytes)).text);
    std::lock_guard lock(g_cacheMutex);
    g_cache[path] = CacheSlot{id, parsed};
    return parsed;
}

// ---- writing -----------------------------------------------------------------------------------


std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAllBytes(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The temporary name of one replacement: the file's own name, ".tmp", the writing process and a counter.
std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
}

// An unnamed file in the folder (O_TMPFILE): a process killed while writing it leaves nothing behind.
// -1 where the file system has none; the caller then writes a named temporary file.
int OpenUnnamed(const std::string& path)
{
#ifdef O_TMPFILE
    return ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)path;
    return -1;
#endif
}

// Replaces the file's content: the bytes written and synced in a temporary file beside it, renamed
// over it. The temporary file stays unnamed while the bytes are written; it gets a name only for the
// rename, so a kill leaves a name beside the file only between those two calls, and the next start
// removes it (RemoveStaleProfileTemporaries). `after`, when given, receives the new file's identity
// once renamed (left empty when it cannot be had).
bool ReplaceFile(const std::string& path, std::string_view data, const struct stat* original,
                 std::optional<FileId>* after)
{
    std::string temp;
    // A new file is created by name, to get the mode the umask leaves, as any file the program creates.
    int fd = original ? OpenUnnamed(path) : -1;
    const bool unnamed = fd >= 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryName(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    if (original) {
        ok = ::fchmod(fd, original->st_mode & 07777) == 0;
        if (ok && (original->st_uid != ::geteuid() || original->st_gid != ::getegid()))
            (void)!::fchown(fd, original->st_uid, original->st_gid);
    }
    ok = ok && WriteAllBytes(fd, data) && ::fdatasync(fd) == 0;
    if (ok && unnamed) {
        // Named through /proc: linkat with AT_EMPTY_PATH needs a privilege a user lacks.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp = TemporaryName(path);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            temp.clear();
            if (errno != EEXIST)
                break;
        }
        ok = !temp.empty();
    }
    // Kept open past the rename, which changes the file's times: the file as renamed, not whatever
    // another process may have put at the path since.
    const int kept = after ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    struct stat renamed {};
    if (ok && after && ::fstat(kept, &renamed) == 0)
        *after = IdOf(renamed);
    if (kept >= 0)
        ::close(kept);
    if (!ok) {
        if (!temp.empty())
            ::unlink(temp.c_str());
        return false;
    }
    // The directory is not synced: after a power loss the rename may be lost, leaving the old file
    // whole, which a settings file can afford; a sync per key would make saving a layout slow.
    return true;
}

// The file a write goes to: through a symbolic link to the file it names, so the link stays.
std::string WriteTarget(const std::string& path)
{
    std::string target = path;
    for (int hops = 0; hops < 16; ++hops) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            break;
        std::string link(buf, static_cast<size_t>(n));
        target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
    }
    return target;
}

// A settings path that names something other than a regular file (a directory, a FIFO, a device,
// a socket) is refused before anything is opened: opening a FIFO waits for a writer, a device may
// act on being opened, and the rename would put a file in its place.
bool IsRefusedTarget(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return false;
    const char* what = S_ISDIR(st.st_mode)    ? "a directory"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    OutputDebugStringA(("settings file " + path + " not written: it is " + what + ", not a regular file").c_str());
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return true;
}

// The parsed lines of the files this process writes, so that a write edits them instead of reading
// and parsing the file again; guarded by g_writeMutex.
struct EditedFile {
    FileId id;  // of the file on disk that the lines are
    Encoding encoding;
    std::string trailer;
    IniLines lines;
};
std::unordered_map<std::string, EditedFile> g_edited;
constexpr size_t kEditedFilesKept = 16;

// The edits of one or more writes, applied in order to the file's text and put on disk once.
struct Edit {
    std::string_view section;
    const std::string* key;
    const std::string* value;
};

bool WriteEdits(const std::vector<Edit>& edits, const std::string& fileName)
{
    errno = EINVAL;
    if (fileName.empty())
        return false;
    for (const Edit& e : edits)
        if (!IniDocument::IsAcceptableWrite(e.section, e.key, e.value))
            return false;
    // Checked before the lock that serialises every write of the process, so that no other
    // write waits on this one.
    const std::string path = WriteTarget(fileName);
    if (IsRefusedTarget(path))
        return false;

    std::lock_guard writeLock(g_writeMutex);
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT && errno != ENOTDIR)
        return false;
    if (exists) {
        // Refuse a file we may not write, as Windows refuses a read-only file.
        const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            return false;
        ::close(probe);
    }
    // The lines as this process last wrote them while the file on disk is still that file; parsed
    // from the file otherwise.
    auto slot = g_edited.find(path);
    if (slot == g_edited.end() || !exists || !(slot->second.id == IdOf(st))) {
        std::string bytes;
        FileId id;
        const ReadResult read = ReadFile(path, bytes, &id, &st);
        if (read == ReadResult::Failed)
            return false;
        if (read == ReadResult::Missing) {
            exists = false;  // removed since it was looked at: created afresh, as a missing file is
            st = {};
        }
        if (g_edited.size() >= kEditedFilesKept)
            g_edited.clear();
        Content content = Decode(std::move(bytes));
        EditedFile file{id, content.encoding, std::move(content.trailer), IniLines(content.text)};
        slot = g_edited.insert_or_assign(path, std::move(file)).first;
    }
    EditedFile& file = slot->second;
    bool changed = false;
    for (const Edit& e : edits)
        changed = file.lines.Apply(e.section, e.key, e.value) || changed;
    if (!changed)
        return true;
    std::optional<FileId> written;
    const bool replaced =
        ReplaceFile(path, Encode(Content{file.encoding, file.lines.Text(), file.trailer}), exists ? &st : nullptr,
                    &written);
    // Counted once the file is replaced (or the attempt is over): a read scope's reads after this look again.
    g_writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    if (replaced && written)
        file.id = *written;
    else
        g_edited.erase(slot);  // the lines hold writes that are not on disk, or a file not known
    if (!replaced)
        return false;
    std::lock_guard lock(g_cacheMutex);
    g_cache.clear();
    return true;
}

bool Write(std::string_view section, const std::string* key, const std::string* value, const std::string& fileName)
{
    return WriteEdits({Edit{section, key, value}}, fileName);
}

// ---- buffer copies -----------------------------------------------------------------------------

template <typename Char>
uint32_t CopyValue(std::basic_string_view<Char> value, Char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::copy_n(value.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<uint32_t>(n);
}

// A list of NUL-terminated items and one more NUL, as Windows fills it: a list that does not
// leave room for its final NUL and one more character is cut to its first size - 2 characters,
// ends in two NULs and gives size - 2 (so a list that fills the buffer exactly gives size - 2 too).
// An empty name would end the list early for every reader: it is left out.
template <typename Char>
uint32_t CopyList(const std::vector<std::basic_string<Char>>& items, Char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    const size_t room = size - 2;
    size_t pos = 0;
    for (const auto& item : items) {
        if (item.empty())
            continue;
        if (pos + item.size() + 1 > room) {
            std::copy_n(item.data(), std::min(room - pos, item.size()), buffer + pos);
            buffer[room] = 0;
            buffer[room + 1] = 0;
            return static_cast<uint32_t>(room);
        }
        std::copy_n(item.data(), item.size(), buffer + pos);
        pos += item.size();
        buffer[pos++] = 0;
    }
    buffer[pos] = 0;
    if (pos == 0)
        buffer[1] = 0;
    return static_cast<uint32_t>(pos);
}

// ---- lookups on the parsed file ----------------------------------------------------------------

std::optional<std::string> LookupValue(std::string_view section, std::string_view key, const std::string& file)
{
    const auto doc = Load(file);  // holds the text the value views
    const auto v = doc->Value(section, key);
    if (!v)
        return std::nullopt;
    return std::string(*v);
}

std::string ValueOrDefault(std::string_view section, std::string_view key, std::string_view defaultValue,
                           const std::string& file)
{
    if (auto v = LookupValue(section, key, file))
        return std::move(*v);
    return std::string(TrimRight(defaultValue));
}

std::vector<std::string> SectionNames(const std::string& file) { return Load(file)->SectionNames(); }

std::vector<std::string> KeyNames(std::string_view section, const std::string& file)
{
    return Load(file)->KeyNames(section);
}

std::vector<std::string> SectionLines(std::string_view section, const std::string& file)
{
    return Load(file)->SectionLines(section);
}

int ParseInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsProfileBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-v);
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

int IntValue(std::string_view section, std::string_view key, int defaultValue, const std::string& file)
{
    const auto v = LookupValue(section, key, file);
    if (!v || TrimRight(*v).empty())
        return defaultValue;
    return ParseInt(*v);
}

std::string U8(const char16_t* s) { return s ? Utf16ToUtf8(s) : std::string(); }

// Texts of the parsed file for the wide forms. A UTF-16 file's lone surrogate is carried in the
// parsed text as WTF-8 and comes back as the unit it was.
std::u16string ToU16(std::string_view text) { return Wtf8ToUtf16(text); }

std::vector<std::u16string> ToU16(const std::vector<std::string>& items)
{
    std::vector<std::u16string> out;
    out.reserve(items.size());
    for (const auto& i : items)
        out.push_back(ToU16(i));
    return out;
}

} // namespace

// ---- 8-bit forms -------------------------------------------------------------------------------

uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                  uint32_t size, const char* fileName)
{
    if (!buffer || size == 0)
        return 0;
    const std::string file = fileName ? fileName : "";
    if (!section)
        return CopyList(SectionNames(file), buffer, size);
    if (!key)
        return CopyList(KeyNames(section, file), buffer, size);
    const std::string v = ValueOrDefault(section, key, defaultValue ? defaultValue : "", file);
    return CopyValue(std::string_view(v), buffer, size);
}

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName)
{
    if (!section || !key || !fileName)
        return defaultValue;
    return IntValue(section, key, defaultValue, fileName);
}

uint32_t GetPrivateProfileSectionA(const char* section, char* buffer, uint32_t size, const char* fileName)
{
    if (!section)
        return CopyList(std::vector<std::string>{}, buffer, size);
    return CopyList(SectionLines(section, fileName ? fileName : ""), buffer, size);
}

uint32_t GetPrivateProfileSectionNamesA(char* buffer, uint32_t size, const char* fileName)
{
    return CopyList(SectionNames(fileName ? fileName : ""), buffer, size);
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!section)
        return !key && !value;  // flush request: writes are never held back
    if (!fileName)
        return false;
    const std::optional<std::string> k = key ? std::optional<std::string>(key) : std::nullopt;
    const std::optional<std::string> v = value ? std::optional<std::string>(value) : std::nullopt;
    return Write(section, k ? &*k : nullptr, v ? &*v : nullptr, fileName);
}

// ---- wide forms --------------------------------------------------------------------------------

uint32_t GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                                  char16_t* buffer, uint32_t size, const char16_t* fileName)
{
    if (!buffer || size == 0)
        return 0;
    const std::string file = U8(fileName);
    if (!section)
        return CopyList(ToU16(SectionNames(file)), buffer, size);
    if (!key)
        return CopyList(ToU16(KeyNames(U8(section), file)), buffer, size);
    const std::u16string v = ToU16(ValueOrDefault(U8(section), U8(key), U8(defaultValue), file));
    return CopyValue(std::u16string_view(v), buffer, size);
}

int GetPrivateProfileIntW(const char16_t* section, const char16_t* key, int defaultValue, const char16_t* fileName)
{
    if (!section || !key || !fileName)
        return defaultValue;
    return IntValue(U8(section), U8(key), defaultValue, U8(fileName));
}

uint32_t GetPrivateProfileSectionW(const char16_t* section, char16_t* buffer, uint32_t size,
                                   const char16_t* fileName)
{
    if (!section)
        return CopyList(std::vector<std::u16string>{}, buffer, size);
    return CopyList(ToU16(SectionLines(U8(section), U8(fileName))), buffer, size);
}

uint32_t GetPrivateProfileSectionNamesW(char16_t* buffer, uint32_t size, const char16_t* fileName)
{
    return CopyList(ToU16(SectionNames(U8(fileName))), buffer, size);
}

bool WritePrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* value,
                                const char16_t* fileName)
{
    if (!section)
        return !key && !value;
    if (!fileName)
        return false;
    const std::optional<std::string> k = key ? std::optional<std::string>(U8(key)) : std::nullopt;
    const std::optional<std::string> v = value ? std::optional<std::string>(U8(value)) : std::nullopt;
    return Write(U8(section), k ? &*k : nullptr, v ? &*v : nullptr, U8(fileName));
}

// ---- std::string forms -------------------------------------------------------------------------

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName)
{
    return ValueOrDefault(section, key, defaultValue, std::string(fileName));
}

std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, std::u16string_view fileName)
{
    return ToU16(
        ValueOrDefault(Utf16ToUtf8(section), Utf16ToUtf8(key), Utf16ToUtf8(defaultValue), Utf16ToUtf8(fileName)));
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view fileName)
{
    return IntValue(section, key, defaultValue, std::string(fileName));
}

int GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                         std::u16string_view fileName)
{
    return IntValue(Utf16ToUtf8(section), Utf16ToUtf8(key), defaultValue, Utf16ToUtf8(fileName));
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName)
{
    const std::string k(key);
    const std::string v(value);
    return Write(section, &k, &v, std::string(fileName));
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               std::u16string_view fileName)
{
    const std::string k = Utf16ToUtf8(key);
    const std::string v = Utf16ToUtf8(value);
    return Write(Utf16ToUtf8(section), &k, &v, Utf16ToUtf8(fileName));
}

bool WritePrivateProfileStrings(const std::vector<PrivateProfileWrite>& writes, std::string_view fileName)
{
    std::vector<Edit> edits;
    edits.reserve(writes.size());
    for (const PrivateProfileWrite& w : writes)
        edits.push_back(Edit{w.section, w.key ? &*w.key : nullptr, w.value ? &*w.value : nullptr});
    return WriteEdits(edits, std::string(fileName));
}

int RemoveStaleProfileTemporaries(std::string_view fileName)
{
    const std::string path = WriteTarget(std::string(fileName));
    const std::string folder = DirectoryOf(path);
    const size_t slash = path.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        // "<pid>_<counter>", both decimal.
        const std::string_view rest = name.substr(prefix.size());
        const size_t underscore = rest.find('_');
        const auto digits = [](std::string_view s) {
            return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (underscore == std::string_view::npos || !digits(rest.substr(0, underscore)) || !digits(rest.substr(underscore + 1)))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, underscore))));
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        if (::unlinkat(::dirfd(dir.get()), entry->d_name, 0) == 0)
            ++removed;
    }
    return removed;
}

bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view fileName)
{
    const std::string k(key);
    return Write(section, &k, nullptr, std::string(fileName));
}

bool DeletePrivateProfileSection(std::string_view section, std::string_view fileName)
{
    return Write(section, nullptr, nullptr, std::string(fileName));
}

std::vector<std::string> GetPrivateProfileSectionLines(std::string_view section, std::string_view fileName)
{
    return SectionLines(section, std::string(fileName));
}

std::vector<std::u16string> GetPrivateProfileSectionLines(std::u16string_view section, std::u16string_view fileName)
{
    return ToU16(SectionLines(Utf16ToUtf8(section), Utf16ToUtf8(fileName)));
}

std::vector<std::string> GetPrivateProfileSectionNames(std::string_view fileName)
{
    return SectionNames(std::string(fileName));
}

std::vector<std::string> GetPrivateProfileKeyNames(std::string_view section, std::string_view fileName)
{
    return KeyNames(section, std::string(fileName));
}

// ---- read scopes -------------------------------------------------------------------------------

ProfileReadScope::ProfileReadScope() { ++t_readScopes; }

ProfileReadScope::~ProfileReadScope()
{
    if (--t_readScopes == 0)
        t_scopedReads.clear();
}
