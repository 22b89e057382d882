/*
 * Turns INI text into two structures: IniDocument merges repeated sections into one index for
 * lookups, and IniLines keeps the lines in file order for edits. Both sort lines through Classify
 * and compare names through Fold, so a name that a lookup finds is also the one an edit changes. A
 * write passes through IniDocument::Edit, which checks the names and value, lets IniLines::Apply
 * change the lines and joins them again with Text. Apply does no checking of its own, so a caller
 * that uses IniLines directly must run IsAcceptableWrite first.
 */
#include "platform/os/IniDocument.h"

#include <algorithm>
#include <cstdint>

namespace {

// ---- text helpers ------------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, so it lives no longer than that text. '\r' counts
// as blank, which removes the rest of a CRLF line end after a split at '\n'.
std::string_view Trim(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Takes off one pair of equal quotes and keeps blanks inside it: "' a '" gives " a ". The size
// test keeps a lone quote, which is both first and last character, from being taken for a pair.
std::string_view StripQuotes(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Lower case of the letters whose case Windows ignores in profile names and that our files hold:
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t FoldChar(char32_t c)
{
    // 0xD7 is the multiplication sign; adding 0x20 would make it equal to the division sign at
    // 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // These do not follow the upper and lower pairs around them. Without the exception 0x130
        // would become 0x131 and 0x138 would become 0x139, which makes different letters equal.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        // In this block capitals are mostly even with the small letter next, but in these two runs
        // the capitals are odd: 0x139 folds to 0x13A, while 0x100 folds to 0x101.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper)
            return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    // 0x3A2 is unassigned; folding it would yield the final sigma at 0x3C2.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF))
        return (c & 1) ? c : c + 1;
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Gives the comparison form of a name, used as a map key and never for display. Pure ASCII is
// finished in the first loop; at the first byte of 0x80 or more that partial result is thrown away
// and the text is folded again from its start.
std::string Fold(std::string_view s)
{
    std::string out(s);
    bool ascii = true;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    if (ascii)
        return out;
    // Letters outside ASCII are two bytes in UTF-8 in every range folded; anything else is copied.
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out += (b0 >= 'A' && b0 <= 'Z') ? static_cast<char>(b0 + 32) : static_cast<char>(b0);
            ++i;
            continue;
        }
        // Decodes one two-byte sequence. C3 89 gives 0xC9, FoldChar makes it 0xE9, and C3 A9 is
        // written. Lead bytes of longer sequences, and stray or cut-off bytes, fail this test and
        // are copied one by one, so malformed text still folds without reading past the end.
        if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            const char32_t c = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            AppendUtf8(out, FoldChar(c));
            i += 2;
            continue;
        }
        out += static_cast<char>(b0);
        ++i;
    }
    return out;
}

// ---- line classification -----------------------------------------------------------------------

using LineKind = IniLineKind;

struct LineParts {
    LineKind kind = LineKind::Blank;
    std::string_view name;   // section name or key, trimmed
    std::string_view value;  // raw value, trimmed (quotes kept)
};

// The first character that is not blank decides the kind, so a ';' later in a line belongs to the
// value: "a=1 ; x" has the value "1 ; x". The views in the result point into the line given, which
// must outlive them.
LineParts Classify(std::string_view line)
{
    LineParts parts;
    const std::string_view t = Trim(line);
    if (t.empty())
        return parts;
    if (t.front() == ';') {
        parts.kind = LineKind::Comment;
        return parts;
    }
    if (t.front() == '[') {
        parts.kind = LineKind::Section;
        // Text after the first ']' is ignored, and without a ']' the rest of the line is the name:
        // "[ A ] x" and "[A" both name A.
        const size_t close = t.find(']');
        parts.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return parts;
    }
    // The split is at the first '=', so "a=b=c" is key "a" with value "b=c".
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        parts.kind = LineKind::Other;
        parts.name = t;
        return parts;
    }
    // "=value" is a key too: the empty key, read by asking for key "".
    parts.name = Trim(t.substr(0, eq));
    parts.value = Trim(t.substr(eq + 1));
    parts.kind = LineKind::Key;
    return parts;
}

// The length 3 is given because the text holds a NUL, at which a plain C string would end.
bool HasLineBreakOrNul(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

IniDocument::IniDocument(std::string_view text)
{
    // Points into sections_, which may move its elements when it grows. That happens only at a
    // section line, where the pointer is set anew afterwards. While it is null, lines before the
    // first section are dropped.
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const LineParts parts = Classify(text.substr(pos, end - pos));
        pos = end + 1;
        if (parts.kind == LineKind::Section) {
            // A repeated section, in whatever letter case, continues the first one: after "[A]",
            // "[B]", "[a]" the later keys go to A, whose first spelling stays.
            auto [it, added] = index_.try_emplace(Fold(parts.name), sections_.size());
            if (added) {
                sections_.emplace_back();
                sections_.back().name = std::string(parts.name);
            }
            current = &sections_[it->second];
        } else if (parts.kind == LineKind::Key && current) {
            // try_emplace leaves an existing key alone, so the first of several equal keys is the
            // one looked up. The entry is still stored, and SectionLines returns it.
            current->index.try_emplace(Fold(parts.name), current->entries.size());
            current->entries.push_back(Entry{std::string(parts.name), std::string(parts.value), true});
        } else if (parts.kind == LineKind::Other && current) {
            current->entries.push_back(Entry{std::string(parts.name), {}, false});
        }
    }
}

const IniDocument::Section* IniDocument::Find(std::string_view section) const
{
    const auto it = index_.find(Fold(Trim(section)));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

// The view points into this document's own storage and must not be used after the document is
// gone. An existing key with nothing after '=' gives an empty view, which differs from nullopt.
std::optional<std::string_view> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const Section* s = Find(section);
    if (!s)
        return std::nullopt;
    const auto it = s->index.find(Fold(Trim(key)));
    if (it == s->index.end())
        return std::nullopt;
    return StripQuotes(s->entries[it->second].rawValue);
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& s : sections_)
        names.push_back(s.name);
    return names;
}

// An entry is listed only if the index points at it, which leaves out later duplicates. The at()
// call cannot throw, because the constructor indexes each key entry it stores.
std::vector<std::string> IniDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (const Section* s = Find(section))
        for (size_t i = 0; i < s->entries.size(); ++i)
            if (s->entries[i].isKey && s->index.at(Fold(s->entries[i].key)) == i)
                names.push_back(s->entries[i].key);
    return names;
}

// Unlike KeyNames this keeps duplicates. Lines are rebuilt from their parts, so "a = 1" comes back
// as "a=1".
std::vector<std::string> IniDocument::SectionLines(std::string_view section) const
{
    std::vector<std::string> lines;
    if (const Section* s = Find(section))
        for (const auto& e : s->entries)
            lines.push_back(e.isKey ? e.key + "=" + e.rawValue : e.key);
    return lines;
}

bool IniDocument::IsAcceptableWrite(std::string_view section, const std::string* key, const std::string* value)
{
    // A ']' inside the name would end it early on reading: "[a]b]" reads back as section "a".
    if (HasLineBreakOrNul(section) || section.find(']') != std::string_view::npos || Trim(section).empty())
        return false;
    if (key) {
        // The empty key is written as "=value", which reads back as that key. A key opening with
        // '[' or ';' would read back as a section or a comment.
        const std::string_view k = Trim(*key);
        if (HasLineBreakOrNul(*key) || key->find('=') != std::string::npos ||
            (!k.empty() && (k.front() == '[' || k.front() == ';')))
            return false;
    }
    return !value || !HasLineBreakOrNul(*value);
}

// nullopt stands both for a refused write and for one that changes nothing; a caller that must
// tell them apart asks IsAcceptableWrite.
std::optional<std::string> IniDocument::Edit(std::string_view text, std::string_view section, const std::string* key,
                                             const std::string* value)
{
    if (!IsAcceptableWrite(section, key, value))
        return std::nullopt;
    IniLines lines(text);
    if (!lines.Apply(section, key, value))
        return std::nullopt;
    return lines.Text();
}

// ---- IniLines ----------------------------------------------------------------------------------

IniLines::IniLines(std::string_view text)
{
    static constexpr std::string_view lf = "\n";
    static constexpr std::string_view crlf = "\r\n";
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            lines_.push_back(MakeLine(std::string(text.substr(pos)), {}));
            break;
        }
        // The '\r' moves from the text to the line end, so files with mixed line ends come out of
        // Text as they went in.
        const bool cr = end > pos && text[end - 1] == '\r';
        lines_.push_back(MakeLine(std::string(text.substr(pos, end - pos - (cr ? 1 : 0))), cr ? crlf : lf));
        pos = end + 1;
    }
}

IniLines::Line IniLines::MakeLine(std::string text, std::string_view eol)
{
    Line line;
    const LineParts parts = Classify(text);
    line.kind = parts.kind;
    // Must come before the move below, since parts.name is a view into text.
    if (parts.kind == LineKind::Section || parts.kind == LineKind::Key)
        line.folded = Fold(parts.name);
    line.text = std::move(text);
    line.eol = eol;
    return line;
}

// Added lines take the first line end found in the file; a file with no line end gets "\n".
std::string_view IniLines::Eol() const
{
    for (const Line& l : lines_)
        if (!l.eol.empty())
            return l.eol;
    return "\n";
}

std::string IniLines::Text() const
{
    size_t size = 0;
    for (const Line& l : lines_)
        size += l.text.size() + l.eol.size();
    std::string out;
    out.reserve(size);
    for (const Line& l : lines_)
        out.append(l.text).append(l.eol);
    return out;
}

bool IniLines::Apply(std::string_view section, const std::string* key, const std::string* value)
{
    section = Trim(section);
    const std::string foldedSection = Fold(section);
    const std::string_view trimmedKey = key ? Trim(*key) : std::string_view();
    const std::string foldedKey = Fold(trimmedKey);
    bool current = false;  // whether the line is in the section written
    // Carries state from line to line, so it must see the lines in file order, starting at the
    // first. It captures current by reference so that copies of it made by std::erase_if share the
    // same state.
    auto inSection = [&](const Line& l) {
        if (l.kind == LineKind::Section)
            current = l.folded == foldedSection;
        return current;
    };

    if (!key) {  // delete the section: every block of it
        const size_t before = lines_.size();
        // Takes comments and blank lines along with the header, up to the next section line.
        // Deleting A from "[A]", "x=1", "[B]", "y=2", "[a]", "z=3" leaves "[B]" and "y=2".
        std::erase_if(lines_, inSection);
        return lines_.size() != before;
    }
    auto isKeyLine = [&](const Line& l) {
        // inSection has to stand first: && would otherwise skip it on some lines and current would
        // go stale.
        return inSection(l) && l.kind == LineKind::Key && l.folded == foldedKey;
    };
    if (!value) {  // delete the key: every occurrence in the section
        const size_t before = lines_.size();
        std::erase_if(lines_, isKeyLine);
        return lines_.size() != before;
    }

    // The first occurrence takes the value and keeps its spelling; a new key goes to the end of the
    // section's first block (after its last line that is not blank).
    size_t firstBlockEnd = SIZE_MAX;
    bool inFirstBlock = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        if (isKeyLine(l)) {
            std::string updated = std::string(Classify(l.text).name) + "=" + *value;
            // Blanks around the line do not count as a change, but blanks around '=' do: writing 1
            // over "  k=1" returns false, while "k = 1" is rewritten as "k=1".
            if (updated == Trim(l.text))
                return false;
            l = MakeLine(std::move(updated), l.eol);
            return true;
        }
        if (l.kind == LineKind::Section) {
            // True only at the first header of the section, as firstBlockEnd is set from then on.
            // With "[A]", "x=1", "", "[B]" it goes from 1 to 2 and the blank line leaves it there,
            // so a new key lands between "x=1" and the blank line.
            inFirstBlock = current && firstBlockEnd == SIZE_MAX;
            if (inFirstBlock)
                firstBlockEnd = i + 1;
        } else if (inFirstBlock && current && l.kind != LineKind::Blank) {
            firstBlockEnd = i + 1;
        }
    }
    const std::string_view eol = Eol();
    Line added = MakeLine(std::string(trimmedKey) + "=" + *value, eol);
    if (firstBlockEnd != SIZE_MAX) {
        // Without this a last line that has no line end would run together with the added one.
        if (firstBlockEnd == lines_.size() && lines_.back().eol.empty())
            lines_.back().eol = eol;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(firstBlockEnd), std::move(added));
        return true;
    }
    // A new section at the end of the file.
    if (!lines_.empty() && lines_.back().eol.empty())
        lines_.back().eol = eol;
    lines_.push_back(MakeLine("[" + std::string(section) + "]", eol));
    lines_.push_back(std::move(added));
    return true;
}
