// Settings files come from users and update archives: parse any bytes as an INI file, look up what
// it holds through the profile functions, and check that a write reads back as written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/os/IniDocument.h"
#include "platform/os/Profile.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "ini fuzz: %s\n", what);
        std::abort();
    }
}

std::string_view TrimBlanks(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Unquoted(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// One write on the text, then the document read again must show it.
void CheckWrite(std::string_view text, const std::string& section, const std::string* key, const std::string* value)
{
    if (!IniDocument::IsAcceptableWrite(section, key, value))
        return;
    const auto edited = IniDocument::Edit(text, section, key, value);
    const IniDocument after(edited ? std::string_view(*edited) : text);
    if (!key) {
        Check(after.KeyNames(section).empty(), "a deleted section still has keys");
        return;
    }
    const auto v = after.Value(section, *key);
    if (!value) {
        Check(!v.has_value(), "a deleted key is still there");
        return;
    }
    Check(v.has_value() && *v == Unquoted(TrimBlanks(*value)), "a written value does not read back");
}

// The file the input is written to, removed when the run ends.
struct TempFile {
    std::string path;
    TempFile()
    {
        char name[] = "/tmp/ini_fuzz_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniDocument doc(text);
    const std::vector<std::string> sections = doc.SectionNames();
    for (const auto& section : sections) {
        for (const auto& key : doc.KeyNames(section))
            Check(doc.Value(section, key).has_value(), "a listed key has no value");
        (void)doc.SectionLines(section);
    }
    (void)doc.Value("", "");

    const std::string section = sections.empty() ? std::string("S") : sections.front();
    const std::vector<std::string> keys = doc.KeyNames(section);
    const std::string key = keys.empty() ? std::string("k") : keys.back();
    const std::string value = size > 0 ? std::string(text.substr(0, size % 24)) : std::string("v");
    CheckWrite(text, section, &key, &value);
    CheckWrite(text, section, &key, nullptr);
    CheckWrite(text, section, nullptr, nullptr);
    CheckWrite(text, "New " + key, &key, &value);

    // The same bytes as a file on disk: encodings, the cache and the buffer forms.
    static const TempFile temp;
    const std::string& file = temp.path;
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    char small[7];
    char list[512];
    char16_t wide[64];
    const std::u16string wideFile(file.begin(), file.end());
    (void)GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, file.c_str());
    (void)GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", small, sizeof small, file.c_str());
    (void)GetPrivateProfileStringA(section.c_str(), nullptr, "", list, sizeof list, file.c_str());
    (void)GetPrivateProfileSectionA(section.c_str(), list, sizeof list, file.c_str());
    (void)GetPrivateProfileIntA(section.c_str(), key.c_str(), 0, file.c_str());
    (void)GetPrivateProfileSectionNamesW(wide, 64, wideFile.c_str());
    (void)GetPrivateProfileSectionW(u"S", wide, 5, wideFile.c_str());
    return 0;
}
