#pragma once
// What the fuzz targets share: the check that aborts, a folder of their own (in RAM when there is
// one: on a disk, truncating and renaming files in every run waits for the disk and holds a target
// to a few hundred runs a second), files written whole, and the input read as NUL-separated
// fields.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz_support {

inline void Check(bool condition, const char* what = nullptr)
{
    if (condition)
        return;
    if (what)
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A new folder "<prefix>XXXXXX" under /dev/shm when it can be written, else under TMPDIR or /tmp;
// removed with all it holds when the object goes (a target keeps one as a static).
class Folder {
public:
    explicit Folder(const char* prefix)
    {
        struct stat st {};
        const bool shm = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0;
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(shm ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
        Check(::mkdtemp(path_.data()) != nullptr, "no folder to write in");
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write a file");
    if (size > 0)
        Check(std::fwrite(data, 1, size, f) == size, "cannot write a file");
    Check(std::fclose(f) == 0, "cannot write a file");
}

inline std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// The names in a folder, "." and ".." left out.
inline std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    Check(dir != nullptr, "cannot list a folder");
    while (const dirent* e = ::readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.insert(e->d_name);
    ::closedir(dir);
    return names;
}

// The next field of the input: the bytes up to a NUL (or the end), the NUL passed over.
inline std::string Field(const std::uint8_t* data, std::size_t size, std::size_t& at)
{
    std::string text;
    while (at < size && data[at] != 0)
        text += static_cast<char>(data[at++]);
    if (at < size)
        ++at;
    return text;
}

}  // namespace fuzz_support
