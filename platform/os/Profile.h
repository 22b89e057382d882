#pragma once
// Private-profile (INI file) functions with the semantics of their Windows namesakes.
//
// Format: "[section]" lines, "key=value" lines, ';' starts a comment line. Sections and keys
// compare without regard to case (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters);
// blanks around names and values are trimmed; a value enclosed in matching quotes ('...' or
// "...") loses them. "=value" is a key too, the empty key, read by asking for key "". When a key
// occurs twice in a section the first one wins; a section that occurs twice is read as one. Lines
// before the first section are ignored on reading; lines without '=' are no keys, but a whole
// section read gives them as they stand. Every line is kept on writing.
//
// Files are UTF-8 (a UTF-8 byte-order mark is allowed). A UTF-16LE file with a byte-order mark is
// read too, and a write to it keeps it UTF-16LE with its mark and every line it does not change
// byte for byte (lone surrogates and an odd last byte included). The 8-bit forms (…A, and the
// std::string overloads) take and give UTF-8; the wide forms (…W, std::u16string) UTF-16. A lone
// surrogate of a UTF-16 file reads in the wide forms as that unit, in the 8-bit forms as the three
// bytes UTF-8 would give it.
// A relative file name is taken from the current directory.
//
// Writes go to disk at once: the new content is written to a temporary file in the same
// directory, synced, and renamed over the old one, so a reader never sees a half-written file.
// Any failure returns false, sets errno and leaves the file as it was. A write keeps every other
// line of the file (comments, blanks, order) as it stands. A settings path that names a
// directory, a FIFO, a device or a socket is refused at once (EISDIR, EINVAL), before anything
// is opened, so a write never waits on it and never holds up the writes of other threads.
//
// Where these depart from Windows, on purpose:
// - Writes of keys, values and section names holding a line break or NUL are refused (they would
//   create lines of their own), as are keys holding '=' or beginning with '[' or ';' and section
//   names holding ']' or empty.
// - Integers beyond 32 bits saturate to INT_MIN or INT_MAX instead of wrapping.
// - Name lists leave out an empty name (a section "[]", the empty key): in a double-NUL list it
//   would end the list. The vector forms below give it.
//
// All functions are thread-safe. A parsed file is cached and parsed again when its size,
// modification time or inode changes. Writers in other processes are not locked out: the last
// rename wins.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Value of [section] key, or the default (trailing blanks removed; null means empty), copied into
// buffer of `size` characters and terminated. Returns the length copied without the terminator;
// a value that does not fit is cut and `size` − 1 is returned.
// Null section: the names of all sections; null key: the names of all keys of the section; each
// name terminated, the list terminated by one more NUL. A list that does not leave room for one
// more character is cut to its first `size` − 2 characters, ends in two NULs, and `size` − 2 is
// returned (a list that fills the buffer exactly gives `size` − 2 as well). Size 1 gives an empty
// text and 0; size 0 writes nothing.
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                  uint32_t size, const char* fileName);
uint32_t GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                                  char16_t* buffer, uint32_t size, const char16_t* fileName);

// Value of [section] key read as a signed decimal: leading blanks, an optional sign and the digits
// up to the first other character (no digits gives 0; out of range gives INT_MIN or INT_MAX). An
// absent or empty value gives the default.
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
int GetPrivateProfileIntW(const char16_t* section, const char16_t* key, int defaultValue, const char16_t* fileName);

// Every line of the section: "key=value" (key and value trimmed, quotes kept) and the lines without
// '=' (trimmed); blank and comment lines left out. Each terminated, the list terminated by one more
// NUL, cut as the name lists are; otherwise returns the length without the final NUL.
uint32_t GetPrivateProfileSectionA(const char* section, char* buffer, uint32_t size, const char* fileName);
uint32_t GetPrivateProfileSectionW(const char16_t* section, char16_t* buffer, uint32_t size,
                                   const char16_t* fileName);

// The names of all sections, as GetPrivateProfileString with a null section.
uint32_t GetPrivateProfileSectionNamesA(char* buffer, uint32_t size, const char* fileName);
uint32_t GetPrivateProfileSectionNamesW(char16_t* buffer, uint32_t size, const char16_t* fileName);

// Sets [section] key = value, adding the section or key when absent. A null value deletes the key
// (every occurrence of it in the section); a null key deletes the section (every occurrence).
// Deleting what is not there succeeds without touching the file. A missing file is created.
// All three null: nothing to flush, succeeds. Returns false on any failure, file unchanged.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);
bool WritePrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* value,
                                const char16_t* fileName);

// The unsuffixed names, picked by character type.
inline uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                        char* buffer, uint32_t size, const char* fileName)
{
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}
inline uint32_t GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                                        char16_t* buffer, uint32_t size, const char16_t* fileName)
{
    return GetPrivateProfileStringW(section, key, defaultValue, buffer, size, fileName);
}
inline int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName)
{
    return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}
inline int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                                const char16_t* fileName)
{
    return GetPrivateProfileIntW(section, key, defaultValue, fileName);
}
inline uint32_t GetPrivateProfileSection(const char* section, char* buffer, uint32_t size, const char* fileName)
{
    return GetPrivateProfileSectionA(section, buffer, size, fileName);
}
inline uint32_t GetPrivateProfileSection(const char16_t* section, char16_t* buffer, uint32_t size,
                                         const char16_t* fileName)
{
    return GetPrivateProfileSectionW(section, buffer, size, fileName);
}
inline bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    return WritePrivateProfileStringA(section, key, value, fileName);
}
inline bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                                      const char16_t* fileName)
{
    return WritePrivateProfileStringW(section, key, value, fileName);
}

// Convenient forms without buffers: nothing is cut.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName);
std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, std::u16string_view fileName);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view fileName);
int GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                         std::u16string_view fileName);
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName);
bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               std::u16string_view fileName);
// Many writes put on disk at once (one file replaced, as one write does): each is applied in order as
// WritePrivateProfileString would apply it; a null key deletes the section, a null value the key.
// False, and the file as it was, when any of them is refused or the file cannot be written.
struct PrivateProfileWrite {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};
bool WritePrivateProfileStrings(const std::vector<PrivateProfileWrite>& writes, std::string_view fileName);
// Removes the temporary files that replacements of this file by processes no longer running left beside
// it (a kill between naming one and renaming it); the number removed.
int RemoveStaleProfileTemporaries(std::string_view fileName);
// Deletion by name (the null-value and null-key writes).
bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view fileName);
bool DeletePrivateProfileSection(std::string_view section, std::string_view fileName);

// The lines of a section (as GetPrivateProfileSection gives them), the section names, the key names
// of a section; in file order.
std::vector<std::string> GetPrivateProfileSectionLines(std::string_view section, std::string_view fileName);
std::vector<std::u16string> GetPrivateProfileSectionLines(std::u16string_view section, std::u16string_view fileName);
std::vector<std::string> GetPrivateProfileSectionNames(std::string_view fileName);
std::vector<std::string> GetPrivateProfileKeyNames(std::string_view section, std::string_view fileName);
