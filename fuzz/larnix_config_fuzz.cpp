// The messaging library's outside input besides its messages' transport: its configuration file
// (VAZUZO.ini: [LARNIX] Transport, LOGFILE, CodePage, SendTimeout; [GROUPS] member lists), and
// the parse of message bodies by layout (LarnixMsgParse, and piece by piece).
// Input: byte 0 picks: even, the rest is the configuration file; odd, byte 1 picks a layout and the
// rest is a message body.
// Checks: a group's members are non-empty and hold no separator; a whole parse succeeds exactly
// when the same letters parse one by one; texts lie inside the body and end inside it; parsing
// the same body again (an 'o' text is turned to this machine's order in place) reads the same.
#include "platform/comm/LarnixConfig.h"
#include "platform/comm/LarnixMsg.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using fuzz_support::Check;

const std::string& IniPath()
{
    static const fuzz_support::Folder folder("larnix_fuzz_");
    static const std::string path = folder.Path() + "/VAZUZO.ini";
    return path;
}

void Configuration(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::WriteFile(IniPath(), data, size);
    const larnix::LarnixConfig config = larnix::ReadConfig(IniPath());
    (void)config;
    for (const char* group : {"Commanders", "commanders", "Other"})
        for (const std::string& member : larnix::ReadGroupMembers(IniPath(), group))
            Check(!member.empty() && member.find_first_of(",; \t") == std::string::npos);
}

bool Inside(const LarnixMsg& msg, const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return b >= msg.body && b + n <= msg.body + msg.length;
}

// The letters one by one; the number read.
int Piecewise(LarnixMsg& msg, const char* layout)
{
    LarnixParseState state;
    Check(LarnixMsgBeginPartialParse(&msg, &state) != 0);
    int read = 0;
    for (const char* l = layout; *l; ++l) {
        const char letter[2] = {*l, 0};
        int ok = 0;
        switch (*l) {
        case 'c': {
            const char* text = nullptr;
            ok = LarnixMsgPartialParse(&msg, &state, letter, &text);
            if (ok)
                Check(Inside(msg, text, std::strlen(text) + 1));
            break;
        }
        case 'o': {
            const char16_t* text = nullptr;
            ok = LarnixMsgPartialParse(&msg, &state, letter, &text);
            if (ok)
                Check(Inside(msg, text, 2));
            break;
        }
        case 'd': {
            const std::uint8_t* block = nullptr;
            std::uint32_t length = 0;
            ok = LarnixMsgPartialParse(&msg, &state, letter, &block, &length);
            if (ok)
                Check(length == 0 || Inside(msg, block, length));
            break;
        }
        default: {
            std::uint8_t value[16];  // room for any fixed-size field
            ok = LarnixMsgPartialParse(&msg, &state, letter, value);
            break;
        }
        }
        Check(state.position <= msg.length);
        if (!ok)
            break;
        ++read;
    }
    LarnixMsgEndPartialParse(&msg, &state);
    return read;
}

void Body(std::uint8_t pick, const std::uint8_t* data, std::size_t size)
{
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    LarnixSetMsgBody(&msg, data, static_cast<std::uint32_t>(size));
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    const char* text = nullptr;
    const char* text2 = nullptr;
    const char16_t* wide = nullptr;
    const std::uint8_t* block = nullptr;
    std::uint32_t length = 0;
    switch (pick % 6) {
    case 0: {
        const int whole = LarnixMsgParse(&msg, "44c", &a, &b, &text);
        Check((whole != 0) == (Piecewise(msg, "44c") == 3));
        break;
    }
    case 1: {
        const int whole = LarnixMsgParse(&msg, "cc4", &text, &text2, &a);
        Check((whole != 0) == (Piecewise(msg, "cc4") == 3));
        break;
    }
    case 2: {
        const int whole = LarnixMsgParse(&msg, "o4", &wide, &a);
        std::u16string first;
        if (whole)
            for (const auto* p = reinterpret_cast<const std::uint8_t*>(wide); p[0] | p[1]; p += 2)
                first.push_back(static_cast<char16_t>(p[0] | p[1] << 8));
        Check((whole != 0) == (Piecewise(msg, "o4") == 2));
        if (whole) {
            const char16_t* again = nullptr;
            Check(LarnixMsgParse(&msg, "o4", &again, &b) != 0 && a == b);
            std::u16string second;
            for (const auto* p = reinterpret_cast<const std::uint8_t*>(again); p[0] | p[1]; p += 2)
                second.push_back(static_cast<char16_t>(p[0] | p[1] << 8));
            Check(first == second);
        }
        break;
    }
    case 3: {
        const int whole = LarnixMsgParse(&msg, "d1", &block, &length, &a);
        Check((whole != 0) == (Piecewise(msg, "d1") == 2));
        break;
    }
    case 4: {
        const int whole = LarnixMsgParse(&msg, "2oc", &a, &wide, &text);
        Check((whole != 0) == (Piecewise(msg, "2oc") == 3));
        break;
    }
    default: {
        const int whole = LarnixMsgParse(&msg, "14dc", &a, &b, &block, &length, &text);
        Check((whole != 0) == (Piecewise(msg, "14dc") == 4));
        break;
    }
    }
    LarnixDestructMsg(&msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    if (data[0] % 2 == 0)
        Configuration(data + 1, size - 1);
    else
        Body(data[1], data + 2, size - 2);
    return 0;
}
