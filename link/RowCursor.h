#pragma once
// Reads the values of one row message of a table stream, one reading per requested column, in the
// order the stream asked for its columns. A value that cannot be read (the row ends early, a text
// has no terminator) gives the reader's zero value and a log line; the cursor then stays where it
// was, so the following readings fail too. Texts point into the message and are valid only during
// the row call; a table object copies what it keeps.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "platform/comm/LarnixMsg.h"

#include <cstdint>
#include <memory>
#include <vector>

class RowCursor {
public:
    // The message and its partial parse, begun by the caller and placed at the row's values or at
    // the connection id before them.
    RowCursor(LarnixMsg* msg, LarnixParseState* state) : msg_(msg), state_(state) {}
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    // Reads the row id; false (logged) when the message ends first.
    bool PreParse();
    int GetRowId() const { return rowId_; }
    LarnixMsg* Message() const { return msg_; }

    const char* GetNextString();
    // UTF-16 text; suitably aligned for char16_t (a text that is not is copied for the row call).
    const char16_t* GetNextString16();
    std::uint8_t GetNextChar();
    std::uint8_t GetNextUint8();
    std::uint16_t GetNextUint16();
    std::uint32_t GetNextUint32();
    // A packed decimal of the format's (digits + 1) / 2 bytes; zero of the format when it cannot be read.
    void GetNextBCD(void* destination, BcdFormat format);
    // A moment as the row carries it; the null moment when it cannot be read.
    void GetNextTime(Moment& destination);

private:
    bool Read(const char* name, const char* layout, ...);

    LarnixMsg* msg_;
    LarnixParseState* state_;
    int rowId_ = -1;
    std::vector<std::unique_ptr<char16_t[]>> alignedTexts_;
};
