/*
 * Reads one message field by field, each getter taking the next value in the order the message
 * holds them. All of them go through Read, which shares the message and its parse state, so the
 * calls must follow the message's layout. PreParse takes the leading row id. A failed getter logs
 * its own name and yields zero, null or the null moment, so a caller cannot tell a failed number
 * from a real 0.
 */
#include "link/RowCursor.h"

#include "link/DSDataSource.h"

#include <cstdarg>
#include <cstring>

// A missing message or state counts as a failed read. A null name keeps the failure silent here,
// for callers that log it themselves.
bool RowCursor::Read(const char* name, const char* layout, ...)
{
    va_list args;
    va_start(args, layout);
    const int ok = msg_ && state_ ? LarnixMsgVPartialParse(msg_, state_, layout, args) : 0;
    va_end(args);
    if (!ok && name)
        LogStreamError("%s", name);
    return ok != 0;
}

bool RowCursor::PreParse()
{
    std::uint32_t id = 0;
    if (!Read(nullptr, "4", &id)) {
        LogStreamError("PreParse: cannot parse message 0x%X", msg_ ? msg_->type : 0u);
        return false;
    }
    // Reached only on success; a failed read keeps the previous row id.
    rowId_ = static_cast<int>(id);
    return true;
}

const char* RowCursor::GetNextString()
{
    const char* text = nullptr;
    return Read("GetNextString", "c", &text) ? text : nullptr;
}

const char16_t* RowCursor::GetNextString16()
{
    const char16_t* text = nullptr;
    if (!Read("GetNextString16", "o", &text) || !text)
        return nullptr;
    if (reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t) == 0)
        return text;
    // The text sits at an odd place of the body: copy it, units read byte-wise.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t units = 0;
    // Stops only at a zero unit, so it relies on the text being terminated. The bytes 41 00 42 00
    // 00 00 count as two units, and six bytes are copied.
    while (bytes[2 * units] != 0 || bytes[2 * units + 1] != 0)
        ++units;
    auto copy = std::make_unique<char16_t[]>(units + 1);
    std::memcpy(copy.get(), bytes, 2 * (units + 1));
    // The cursor owns the copy. Later additions may move the owning pointers but not the arrays,
    // so texts returned earlier stay valid.
    alignedTexts_.push_back(std::move(copy));
    return alignedTexts_.back().get();
}

std::uint8_t RowCursor::GetNextChar()
{
    std::uint8_t value = 0;
    return Read("GetNextChar", "1", &value) ? value : 0;
}

std::uint8_t RowCursor::GetNextUint8()
{
    std::uint8_t value = 0;
    return Read("GetNextUint8", "1", &value) ? value : 0;
}

std::uint16_t RowCursor::GetNextUint16()
{
    std::uint16_t value = 0;
    return Read("GetNextUint16", "2", &value) ? value : 0;
}

std::uint32_t RowCursor::GetNextUint32()
{
    std::uint32_t value = 0;
    return Read("GetNextUint32", "4", &value) ? value : 0;
}

void RowCursor::GetNextBCD(void* destination, BcdFormat format)
{
    const std::uint8_t* block = nullptr;
    const auto size = static_cast<std::uint32_t>(BcdByteCount(format));
    // A format of size 0 is not read at all, so the position does not move. A null destination
    // still consumes the field, which skips it.
    if (size == 0 || !Read("GetNextBCD", "%", &block, size) || !block) {
        if (size == 0)
            LogStreamError("GetNextBCD");
        if (destination)
            SetBcdZero(destination, format);
        return;
    }
    if (destination)
        std::memcpy(destination, block, size);
}

void RowCursor::GetNextTime(Moment& destination)
{
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
    // Read into locals so that a partial failure never leaves a mix of old and new fields. The
    // values are not range-checked; ValidateMoment does that.
    if (!Read("GetNextTime", "2111111", &year, &month, &day, &hour, &minute, &second, &hundredths)) {
        ClearMoment(destination);
        return;
    }
    destination.year = year;
    destination.month = month;
    destination.day = day;
    destination.hour = hour;
    destination.minute = minute;
    destination.second = second;
    destination.hundredths = hundredths;
}
