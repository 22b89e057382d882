// Settings files come from users and update archives: parse any bytes as an INI file, look up what
// it holds through the profile functions, and write it on disk through them: a written value reads
// back, writing it again changes nothing, and every line the write does not replace keeps its
// bytes (UTF-8 or UTF-16, an odd last byte included).
//
// The file lives in a RAM-backed folder when there is one (FuzzSupport.h): on a disk, the
// truncation and the rename of every run waited for the disk to drop freed blocks, which held this
// target to a few hundred runs a second.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/IniDocument.h"
#include "platform/os/Profile.h"

#include "FuzzSupport.h"

namespace {

using fuzz_support::Check;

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
void CheckEdit(std::string_view text, const std::string& section, const std::string* key, const std::string* value)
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

bool IsUtf16(std::string_view bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// The lines of a file's bytes, without their line ends, split by 8-bit or 16-bit line feeds; an
// odd last byte of a UTF-16 file is a line of its own.
std::vector<std::string_view> Lines(std::string_view bytes, bool utf16)
{
    std::vector<std::string_view> lines;
    const size_t unit = utf16 ? 2 : 1;
    size_t start = 0;
    size_t i = 0;
    for (; i + unit <= bytes.size(); i += unit) {
        if (bytes[i] != '\n' || (utf16 && bytes[i + 1] != 0))
            continue;
        size_t end = i;
        if (end >= start + unit && bytes[end - unit] == '\r' && (!utf16 || bytes[end - 1] == 0))
            end -= unit;
        lines.push_back(bytes.substr(start, end - start));
        start = i + unit;
    }
    if (start < i)
        lines.push_back(bytes.substr(start, i - start));
    if (i < bytes.size())
        lines.push_back(bytes.substr(i));
    return lines;
}

// A write replaces one line or adds lines at one place: the lines of `before` not kept, in order,
// around that place (the lines outside the common head and tail).
size_t LinesLost(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after)
{
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.size() - head - tail;
}

// Writes of the file through the profile functions: a key set, set again, deleted.
void CheckDiskWrites(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value)
{
    if (!IniDocument::IsAcceptableWrite(section, &key, &value))
        return;
    const std::string before = fuzz_support::ReadFile(file);
    Check(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()),
          "a write of a regular file failed");
    const std::string after = fuzz_support::ReadFile(file);
    Check(GetPrivateProfileString(section, key, "\x01", file) == Unquoted(TrimBlanks(value)),
          "a value written on disk does not read back");
    const bool utf16 = IsUtf16(before);
    Check(IsUtf16(after) == utf16, "a write changed the file's encoding");
    Check(LinesLost(Lines(before, utf16), Lines(after, utf16)) <= 1, "a write lost or changed another line");
    if (utf16 && before.size() % 2 == 1)
        Check(after.size() % 2 == 1 && after.back() == before.back(), "the odd last byte moved or went");

    Check(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()), "a rewrite failed");
    Check(fuzz_support::ReadFile(file) == after, "writing the same value again changed the file");

    Check(WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str()), "a deletion failed");
    Check(GetPrivateProfileString(section, key, "\x01", file) == "\x01", "a deleted key is still on disk");
}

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
    CheckEdit(text, section, &key, &value);
    CheckEdit(text, section, &key, nullptr);
    CheckEdit(text, section, nullptr, nullptr);
    CheckEdit(text, "New " + key, &key, &value);

    // The same bytes as a file on disk: encodings, the cache, the buffer forms and the writes.
    static const fuzz_support::Folder folder("ini_fuzz_");
    const std::string file = folder.Path() + "/f.ini";
    fuzz_support::WriteFile(file, data, size);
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
    if (!IsUtf16(text) && !(size >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")) {
        const auto v = doc.Value(section, key);
        Check(GetPrivateProfileString(section, key, "\x01", file) == (v ? std::string(*v) : std::string("\x01")),
              "the file on disk reads otherwise than its text");
    }

    // Names as the file on disk gives them (decoded from UTF-16 too); a printable value.
    const std::vector<std::string> diskSections = GetPrivateProfileSectionNames(file);
    const std::string diskSection = diskSections.empty() ? std::string("S") : diskSections[size % diskSections.size()];
    const std::vector<std::string> diskKeys = GetPrivateProfileKeyNames(diskSection, file);
    const std::string diskKey = diskKeys.empty() ? std::string("k") : diskKeys[size % diskKeys.size()];
    std::string printable;
    for (size_t i = size > 12 ? size - 12 : 0; i < size; ++i)
        printable += static_cast<char>(0x20 + data[i] % 0x5F);
    CheckDiskWrites(file, diskSection, diskKey, printable);
    CheckDiskWrites(file, "New", "n", printable);
    return 0;
}
