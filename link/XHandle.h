#pragma once
// The program's own exception: an error kind (1..6, which chooses the text the application's
// message loop shows), the line that identifies the throwing place, a short text (at most 31
// characters are kept) and an optional payload of bytes, copied with the exception.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class XHandle {
public:
    XHandle(int kind, int line, const char* text = nullptr, const void* payload = nullptr, int payloadLength = 0)
        : kind_(kind), line_(line)
    {
        if (text) {
            const std::size_t n = std::min(std::strlen(text), sizeof text_ - 1);
            std::memcpy(text_, text, n);
            text_[n] = '\0';
        }
        if (payload && payloadLength > 0) {
            const auto* bytes = static_cast<const std::uint8_t*>(payload);
            payload_.assign(bytes, bytes + payloadLength);
        }
    }

    int Kind() const { return kind_; }
    int Line() const { return line_; }
    const char* Text() const { return text_; }
    const std::vector<std::uint8_t>& Payload() const { return payload_; }

private:
    int kind_;
    int line_;
    char text_[32] = "";
    std::vector<std::uint8_t> payload_;
};
