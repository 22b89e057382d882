#pragma once
// The text of one INI file (UTF-8), parsed for lookups, and the line edits of a profile write.
// Holds the rules of the private-profile functions (see Profile.h); knows nothing of files.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    // The value of [section] key, trimmed and without matching quotes; nullopt when absent.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    // Section names, key names of a section (first spelling, once each; "" for "=value") and a
    // section's lines: "key=value" (trimmed, quotes kept) or a line without '=' (trimmed), comments
    // and blank lines left out; in file order.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Whether a write of these names and value can be made without creating lines of its own.
    // A null key deletes the section, a null value the key.
    static bool IsAcceptableWrite(std::string_view section, const std::string* key, const std::string* value);
    // The text after that write, every other line kept as it stands; nullopt when nothing changes.
    // (IniLines below makes many writes on one parsed text.)
    static std::optional<std::string> Edit(std::string_view text, std::string_view section, const std::string* key,
                                           const std::string* value);

private:
    struct Entry {
        std::string key;       // as written; the whole trimmed line when it holds no '='
        std::string rawValue;  // trimmed, quotes kept
        bool isKey = true;     // false for a line without '='
    };
    struct Section {
        std::string name;  // as first written
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index;  // folded key -> first entry
    };
    const Section* Find(std::string_view section) const;

    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> index_;  // folded name -> section
};

enum class IniLineKind : unsigned char { Blank, Comment, Section, Key, Other };

// The lines of one INI text, split and classified once, edited in place by profile writes; a batch
// of writes costs one parse and one Text(), not one of each per write. Every line a write does not
// concern keeps its bytes and its line end.
class IniLines {
public:
    explicit IniLines(std::string_view text);

    // Applies one write as IniDocument::Edit does (IsAcceptableWrite must hold for it); false when
    // the text stays as it was.
    bool Apply(std::string_view section, const std::string* key, const std::string* value);
    std::string Text() const;

private:
    struct Line {
        std::string text;      // without its line end
        std::string_view eol;  // "\n", "\r\n", or empty for a last line without one
        IniLineKind kind = IniLineKind::Blank;
        std::string folded;    // a section's or key's name folded for comparison
    };
    static Line MakeLine(std::string text, std::string_view eol);
    std::string_view Eol() const;

    std::vector<Line> lines_;
};
