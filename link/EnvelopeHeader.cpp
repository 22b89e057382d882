/*
 * Turns numbered attributes into the text lines of an envelope header. An attribute packs tag
 * number and value kind into one word and only points at its value, so that memory must stay alive
 * until the line is written. AppendHeaderLine looks up the tag, extracts the value by its kind,
 * checks it and only then appends; WriteHeaderBlock chains such lines between the opening and
 * closing ones and stops at the first refusal.
 */
#include "link/EnvelopeHeader.h"

#include "link/SigningModule.h"

#include <cstring>
#include <string_view>

namespace {

// Indexed directly by tag number, so the rows must keep the order of EnvelopeTag; the assertion
// below notices a missing row but not two swapped ones.
constexpr EnvelopeTagInfo kTags[] = {
    {"UID", 32, false},   {"RUID", 32, false}, {"TYPE", 11, false},  {"PTYPE", 5, false},  {"CID", 6, false},
    {"ACID", 6, false},   {"SIGN", 132, false}, {"SIGNX", 4096, false}, {"TIME", 19, false}, {"TO", 32, false},
    {"FROM", 32, false},  {"ANCHOR", 0, true}, {"ORPHAN", 0, true},  {"SUBJ", 128, false}, {"PSTART", 0, true},
};
static_assert(sizeof kTags / sizeof kTags[0] == kLastEnvelopeTag + 1);

constexpr char kLineEnd[] = "\r\n";

// The attribute's value as it goes on the line; false for a kind this module does not know.
bool ValueOf(const HeaderAttribute& attribute, std::string_view& value)
{
    const auto* bytes = static_cast<const char*>(attribute.value);
    if (attribute.Kind() == kValueBytes) {
        if (!bytes && attribute.length)
            return false;
        value = std::string_view(bytes ? bytes : "", attribute.length);
        return true;
    }
    if (attribute.Kind() == kValueText) {
        // The room is only an upper bound: strnlen stops at the first zero byte, or at the end of
        // the room when there is none.
        value = bytes ? std::string_view(bytes, strnlen(bytes, attribute.length)) : std::string_view();
        return true;
    }
    return false;
}

}  // namespace

const EnvelopeTagInfo* FindEnvelopeTag(unsigned number)
{
    return number <= kLastEnvelopeTag ? &kTags[number] : nullptr;
}

HeaderAttribute BytesAttribute(unsigned tag, const void* bytes, std::uint32_t length)
{
    return {static_cast<std::uint16_t>((kValueBytes << 8) | (tag & 0xFFu)), length, bytes};
}

HeaderAttribute TextAttribute(unsigned tag, const char* text, std::uint32_t room)
{
    return {static_cast<std::uint16_t>((kValueText << 8) | (tag & 0xFFu)), room, text};
}

HeaderAttribute TextAttribute(unsigned tag, const std::string& text)
{
    return TextAttribute(tag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

HeaderAttribute StandaloneAttribute(unsigned tag) { return TextAttribute(tag, nullptr, 0); }

std::uint32_t AppendHeaderLine(std::string& block, const HeaderAttribute& attribute)
{
    const EnvelopeTagInfo* tag = FindEnvelopeTag(attribute.Tag());
    std::string_view value;
    if (!tag || !ValueOf(attribute, value))
        return kSignErrBadAttribute;
    if (tag->standalone) {
        block.append(tag->name).append("~").append(kLineEnd);
        return 0;
    }
    // The explicit length 4 keeps the zero byte in the searched set; built from the bare literal,
    // the view would end before it.
    if (value.size() > tag->longest || value.find_first_of(std::string_view("~\r\n\0", 4)) != std::string_view::npos)
        return kSignErrBadAttribute;
    block.append(tag->name).append("~").append(value).append("~").append(kLineEnd);
    return 0;
}

std::uint32_t WriteHeaderBlock(const std::vector<HeaderAttribute>& attributes, std::string& block)
{
    block.clear();
    std::uint32_t rc = AppendHeaderLine(block, StandaloneAttribute(kTagPStart));
    for (auto at = attributes.begin(); rc == 0 && at != attributes.end(); ++at)
        rc = AppendHeaderLine(block, *at);
    if (rc != 0) {
        block.clear();
        return rc;
    }
    block += kHeaderClosingLine;
    // The opening line takes 9 bytes and the closing one 4, which leaves 4083 for the attribute
    // lines.
    return block.size() > kHeaderWorkArea ? kSignErrHeaderTooLarge : 0;
}
