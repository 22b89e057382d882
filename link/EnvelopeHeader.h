#pragma once
// The header lines of a signed envelope: the numbered tags, the attributes that carry their values
// and the writing of a header line or a whole first block. A line is "TAG~value~" CR LF; a
// stand-alone tag is "TAG~" CR LF and carries no value.
//
// Values are refused (kSignErrBadAttribute) when they would change the envelope's lines ('~', CR,
// LF or a zero byte inside) or are longer than their tag allows. Writing only: the workstation
// never reads an envelope back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum EnvelopeTag : std::uint8_t {
    kTagUid = 0,
    kTagRuid = 1,
    kTagType = 2,
    kTagPType = 3,
    kTagCid = 4,
    kTagAcid = 5,
    kTagSign = 6,
    kTagSignX = 7,
    kTagTime = 8,
    kTagTo = 9,
    kTagFrom = 10,
    kTagAnchor = 11,
    kTagOrphan = 12,
    kTagSubj = 13,
    kTagPStart = 14,
};
inline constexpr unsigned kLastEnvelopeTag = kTagPStart;

struct EnvelopeTagInfo {
    const char* name;
    std::uint32_t longest;  // the longest value; 0 for a stand-alone tag
    bool standalone;
};
// The tag of that number; null above kLastEnvelopeTag.
const EnvelopeTagInfo* FindEnvelopeTag(unsigned number);

// Value kinds of an attribute.
inline constexpr std::uint8_t kValueBytes = 0;  // `length` bytes
inline constexpr std::uint8_t kValueText = 1;   // a zero-terminated text within `length` bytes of room

// One header attribute: the low byte of `word` is the tag number, the high byte the value kind.
struct HeaderAttribute {
    std::uint16_t word = 0;
    std::uint32_t length = 0;
    const void* value = nullptr;

    unsigned Tag() const { return word & 0xFFu; }
    unsigned Kind() const { return word >> 8; }
};

HeaderAttribute BytesAttribute(unsigned tag, const void* bytes, std::uint32_t length);
HeaderAttribute TextAttribute(unsigned tag, const char* text, std::uint32_t room);
// The attribute points into the text, which must outlive it.
HeaderAttribute TextAttribute(unsigned tag, const std::string& text);
HeaderAttribute TextAttribute(unsigned tag, std::string&& text) = delete;
HeaderAttribute StandaloneAttribute(unsigned tag);

// Appends the attribute's line. 0, or kSignErrBadAttribute for a tag number above 14, a kind other
// than 0 and 1, or a value the tag cannot carry; the block is then left as it was.
std::uint32_t AppendHeaderLine(std::string& block, const HeaderAttribute& attribute);

// The first header block: "PSTART~" CR LF, one line per attribute in order, the closing line of two
// '~'. 0, kSignErrBadAttribute (block left empty) or kSignErrHeaderTooLarge when the block would
// not fit its work area of kHeaderWorkArea bytes.
std::uint32_t WriteHeaderBlock(const std::vector<HeaderAttribute>& attributes, std::string& block);

inline constexpr std::size_t kHeaderWorkArea = 4096;
inline constexpr char kHeaderClosingLine[] = "~~\r\n";
