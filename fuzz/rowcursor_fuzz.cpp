// RowCursor over a row message from outside, read by a column plan from outside.
// Input: the plan, one byte per column up to a zero byte (the byte modulo 9 picks the reader:
// text, UTF-16 text, character, byte, 16-bit, 32-bit, moment, packed decimal, or the row id
// again; a packed decimal takes the next byte as its digit count), then the message body
// (connection id, row id, values).
// Checks: nothing is read outside the body, texts end inside it and come back aligned, a failed
// reading gives its zero value and leaves the cursor where it was.
#include "link/RowCursor.h"

#include "platform/comm/LarnixLog.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Inside(const LarnixMsg& msg, const void* p, std::size_t bytes)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return msg.body && b >= msg.body && b + bytes <= msg.body + msg.length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        larnix::SetLogFile("/dev/null");
        return true;
    }();
    (void)quiet;

    std::vector<std::uint8_t> plan;
    std::size_t at = 0;
    while (at < size && data[at] != 0 && plan.size() < 64) {
        plan.push_back(data[at]);
        if (data[at] % 9 == 7 && at + 1 < size)
            plan.push_back(data[++at]);
        ++at;
    }
    if (at < size)
        ++at;

    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = 0x860B;
    LarnixSetMsgBody(&msg, size > at ? data + at : nullptr, static_cast<std::uint32_t>(size - at));
    LarnixParseState state;
    LarnixMsgBeginPartialParse(&msg, &state);
    std::uint32_t connection = 0;
    LarnixMsgPartialParse(&msg, &state, "4", &connection);
    RowCursor row(&msg, &state);
    row.PreParse();
    for (std::size_t i = 0; i < plan.size(); ++i) {
        bool ok = true;
        switch (plan[i] % 9) {
        case 0: {
            const std::uint32_t before = state.position;
            const char* text = row.GetNextString();
            ok = text != nullptr;
            if (ok)
                Check(Inside(msg, text, std::strlen(text) + 1));
            else
                Check(state.position == before);
            break;
        }
        case 1: {
            const std::uint32_t before = state.position;
            const char16_t* text = row.GetNextString16();
            ok = text != nullptr;
            if (!ok)
                Check(state.position == before);
            if (ok) {
                std::size_t units = 0;
                while (text[units] != 0)
                    ++units;
                Check(reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t) == 0);
            }
            break;
        }
        case 2:
        case 3: {
            const std::uint32_t before = state.position;
            const std::uint8_t v = plan[i] % 9 == 2 ? row.GetNextChar() : row.GetNextUint8();
            ok = state.position != before;
            Check(ok || v == 0);
            break;
        }
        case 4: {
            const std::uint32_t before = state.position;
            Check(row.GetNextUint16() == 0 || state.position != before);
            ok = state.position != before;
            break;
        }
        case 5: {
            const std::uint32_t before = state.position;
            Check(row.GetNextUint32() == 0 || state.position != before);
            ok = state.position != before;
            break;
        }
        case 6: {
            const std::uint32_t before = state.position;
            Moment m{};
            m.year = 1;
            row.GetNextTime(m);
            ok = state.position != before;
            Check(ok || IsMomentNull(m));
            break;
        }
        case 7: {
            const unsigned digits = i + 1 < plan.size() ? plan[++i] % 65 : 16;
            const BcdFormat format = MakeBcdFormat(digits, 0, digits % 2 == 1);
            std::uint8_t number[40];
            std::memset(number, 0xAA, sizeof number);
            const std::uint32_t before = state.position;
            row.GetNextBCD(number, format);
            ok = state.position != before;
            if (!ok && BcdByteCount(format) > 0) {
                Check(IsBcdZero(number, format));
                Check(number[BcdByteCount(format)] == 0xAA);
            }
            break;
        }
        default:
            (void)row.GetRowId();
            break;
        }
        Check(state.position <= msg.length);
    }
    LarnixMsgEndPartialParse(&msg, &state);
    LarnixDestructMsg(&msg);
    return 0;
}
