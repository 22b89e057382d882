/*
 * Gives the tests a second way to state message bytes, apart from the codec. Golden chains append
 * calls in body order and hands the result over through bytes(); Record holds what a composer
 * wrote or what a parser is to read; Hex turns either side into text for comparison. SetText and
 * SetDecimal fill fixed-size record members and take the size from the array type.
 */
#pragma once
// Builds expected message bodies field by field, independently of the codec, and fills records.
#include "link/Bcd.h"
#include "link/MsgRecord.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class Golden {
public:
    Golden& b1(unsigned v) { bytes_.push_back(static_cast<std::uint8_t>(v)); return *this; }
    // The low byte goes first, so 0xBEEF is appended as EF BE.
    Golden& b2(unsigned v) { return b1(v & 0xFF).b1(v >> 8); }
    Golden& b4(std::uint32_t v) { return b1(v & 0xFF).b1((v >> 8) & 0xFF).b1((v >> 16) & 0xFF).b1(v >> 24); }
    Golden& text(const std::string& s)
    {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return b1(0);
    }
    // Blanks are skipped inside the loop, before each pair, so "05 41" appends 0x05 and 0x41. A
    // lone character at the end is ignored.
    Golden& hex(const char* h)
    {
        for (; h[0] && h[1]; h += 2) {
            while (*h == ' ')
                ++h;
            bytes_.push_back(static_cast<std::uint8_t>(std::stoul(std::string(h, 2), nullptr, 16)));
        }
        return *this;
    }
    Golden& zeros(std::size_t n)
    {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    Golden& moment(unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s, unsigned hh)
    {
        return b2(y).b1(mo).b1(d).b1(h).b1(mi).b1(s).b1(hh);
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Bytes as spaced hex pairs: golden mismatches read at a glance.
inline std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A cleared message record that frees itself.
struct Record {
    MsgRecord r;
    Record() { ClearMsgRecord(r); }
    explicit Record(const Bytes& body)
    {
        ClearMsgRecord(r);
        SetMsgRecordBody(r, body.data(), static_cast<std::uint32_t>(body.size()));
    }
    ~Record() { FreeMsgRecord(r); }
    // Copying is off because each Record frees its own r, and two copies could free one body
    // twice.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    Bytes body() const { return r.body ? Bytes(r.body, r.body + r.length) : Bytes(); }
};

template <std::size_t N>
void SetText(char (&field)[N], const char* text)
{
    CopyFixedText(field, text, N);
}

template <std::size_t N>
void SetDecimal(std::uint8_t (&field)[N], BcdFormat format, const char* text)
{
    BcdFromTextA(field, format, text);
}
