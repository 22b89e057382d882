// ParseMsgRecord over every message layout the workstation reads or writes, with a body from
// outside. Input: one byte choosing a layout (a value past the table: the layout follows, up to a
// NUL), one byte per '%' giving the block's size, then the body.
// Checks: nothing read outside the body, the read position stays inside it, a failed field leaves
// the position where it was, and composing the fields read gives back the bytes read.
#include "link/MsgRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kLayouts[] = {
    "14tcc42",                       // transaction reply
    "1414cc4c1%%%1c4c1111%%1211",    // order
    "14414c41%%%1c1c4c11211",        // quote order
    "41ccccc4c",                     // table-stream open
    "44c", "4c", "4", "44",          // table-stream events, scheme header
    "c4", "cc",                      // scheme tables and columns
    "2111111", "211111",             // row moment, server time
    "c", "ccc", "4cc", "4c1", "1144", "1", "12", "22", "d", "dcc", "%d", "%t", "%%", "%c%c", "%c",
    "1ccccc1%4",
    "141114cc44%%%1t1%%%1cc44c14ctc4c",
    "cc1%1%1111%1%11",
    "c11%%4%44%41%%4%44%411%%44%%441%%44%%4411%44%441%44%441%%t%tc%t%%tt%t%t%44%%t4%%tt",
    "144cc1cc%%c%%2cc1c421",
    "144c4c11",
    "44ttccc1cc",
    "144cccccc1",
    "44tccccc1cc%141",
    "44tc1cocco",
    "44t4cc1cc%%c%%2cc1c421144t1",
    "44t14cc4cc%%%%1c11c4cccc1c11111%%2%%111144t1",
    "44t14cc%%%",
    "44ccccoc%cc1%4%11tt%%111ttttt1cc%%%%t11%%t11t%%t1%%%%%%%%%%1%1%1%1%1%1%%%%%%%%%%%%%44t1",
    "44ccccccccc11c11111c",
    "44ccccc1%%%c",
    "44ccc1cocottt1144t1",
    "44ccc144t1",
    "44cc1%1%1111%1%11",
    "44c%%%c",
    "444t14cc4cc%%%%1c1c4cccc1c1112111",
    "444t%",
    "444cccccc144t1",
    "444c4c11",
    "441114cc%%%%%14%t1%%ttc%c%4ct44cc1c4c144cc1c4c1cc11c144t1",
    "o", "oo", "co1", "x4",
};
constexpr std::size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Parses one field and composes it again into out. False when the field does not parse.
bool Field(MsgRecord& record, MsgRecord& out, char letter, std::uint32_t blockSize, bool& exact)
{
    const char layout[2] = {letter, 0};
    const std::uint32_t before = record.readPosition;
    ResultCode rc = kResultOk;
    switch (letter) {
    case '1': {
        std::uint8_t v = 0;
        rc = ParseMsgRecord(record, layout, &v);
        if (!rc)
            ComposeMsgRecord(out, layout, v);
        break;
    }
    case '2': {
        std::uint16_t v = 0;
        rc = ParseMsgRecord(record, layout, &v);
        if (!rc)
            ComposeMsgRecord(out, layout, v);
        break;
    }
    case '4': {
        std::uint32_t v = 0;
        rc = ParseMsgRecord(record, layout, &v);
        if (!rc)
            ComposeMsgRecord(out, layout, v);
        break;
    }
    case 'c': {
        const char* text = nullptr;
        rc = ParseMsgRecord(record, layout, &text);
        if (!rc) {
            Check(text >= reinterpret_cast<const char*>(record.body));
            ComposeMsgRecord(out, layout, text); // reads up to the terminator
        }
        break;
    }
    case 'o': {
        std::uint16_t mark = 0;
        if (record.length - record.readPosition >= 2)
            std::memcpy(&mark, record.body + record.readPosition, 2);
        const char16_t* text = nullptr;
        rc = ParseMsgRecord(record, layout, &text);
        if (!rc) {
            if (mark != 0xFFFE && mark != 0xFEFF)
                exact = false;
            // Copy unit by unit through bytes: the place may be unaligned.
            std::u16string copy;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
            for (;; bytes += 2) {
                char16_t unit;
                std::memcpy(&unit, bytes, 2);
                if (!unit)
                    break;
                copy += unit;
            }
            ComposeMsgRecord(out, layout, copy.c_str());
        }
        break;
    }
    case 't': {
        Moment moment{};
        rc = ParseMsgRecord(record, layout, &moment);
        if (!rc)
            ComposeMsgRecord(out, layout, &moment);
        break;
    }
    case '%': {
        const std::uint8_t* block = nullptr;
        rc = ParseMsgRecord(record, layout, &block, blockSize);
        if (!rc)
            ComposeMsgRecord(out, layout, block, blockSize);
        break;
    }
    case 'd': {
        const std::uint8_t* block = nullptr;
        std::uint32_t length = 0;
        rc = ParseMsgRecord(record, layout, &block, &length);
        if (!rc)
            ComposeMsgRecord(out, layout, block, length);
        break;
    }
    default:
        rc = ParseMsgRecord(record, layout);
        Check(rc == kResultOk && record.readPosition == before);
        return true;
    }
    Check(record.readPosition <= record.length);
    if (rc) {
        Check(rc == kResultBodyTooShort);
        Check(record.readPosition == before);
        return false;
    }
    Check(record.readPosition > before || (letter == '%' && blockSize == 0));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::size_t at = 1;
    std::string layout;
    if (data[0] < kLayoutCount) {
        layout = kLayouts[data[0]];
    } else {
        while (at < size && data[at] && layout.size() < 64)
            layout += static_cast<char>(data[at++]);
        if (at < size)
            ++at;
    }
    std::string sizes;
    for (char letter : layout)
        if (letter == '%')
            sizes += static_cast<char>(at < size ? data[at++] : 0);

    MsgRecord record;
    ClearMsgRecord(record);
    SetMsgRecordBody(record, data + at, static_cast<std::uint32_t>(size - at));
    MsgRecord out;
    ClearMsgRecord(out);
    bool exact = true;
    std::size_t block = 0;
    for (char letter : layout) {
        const std::uint32_t blockSize = letter == '%' ? static_cast<std::uint8_t>(sizes[block++]) : 0;
        if (!Field(record, out, letter, blockSize, exact))
            break;
    }
    // What was read composes back to the same bytes ('o' texts now in this machine's order).
    if (exact) {
        Check(out.length == record.readPosition);
        Check(out.length == 0 || std::memcmp(out.body, record.body, out.length) == 0);
    }

    // The library's parser reads the same body the same way.
    LarnixMsg msg;
    LarnixSetMsgBody(&msg, data + at, static_cast<std::uint32_t>(size - at));
    LarnixParseState state;
    LarnixMsgBeginPartialParse(&msg, &state);
    const char* text = nullptr;
    while (LarnixMsgPartialParse(&msg, &state, "c", &text))
        Check(state.position <= msg.length);
    LarnixMsgEndPartialParse(&msg, &state);

    FreeMsgRecord(out);
    FreeMsgRecord(record);
    return 0;
}
