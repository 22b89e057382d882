#pragma once
// The system's message buffer and its layout codec. A record is composed field by field by a
// layout string (platform/comm/LayoutCodec.h lists the letters and their arguments), copied into a
// library message to be sent, and a received message is copied into a record to be parsed.
//
// A record belongs to one thread at a time; nothing here locks. Places that parsing hands out
// ('c', 'o', '%', 'd') point into the body and stay valid until the body changes or is released.
#include "link/Moment.h"
#include "link/ResultCodes.h"
#include "platform/comm/LarnixMsg.h"

#include <cstdarg>
#include <cstdint>

struct MsgRecord {
    std::uint16_t type;
    std::uint8_t flags;            // the library message's flags byte (transactions set 13)
    char* address;                 // owned: destination, or the sender of a received message
    std::uint8_t* body;            // owned; null when empty
    std::uint32_t length;          // bytes in use
    std::uint32_t capacity;        // bytes allocated
    std::uint32_t readPosition;    // next byte parsing reads
};

// Record management.
void ClearMsgRecord(MsgRecord& record);
void FreeMsgRecord(MsgRecord& record);
ResultCode SetMsgRecordAddress(MsgRecord& record, const char* address);
ResultCode SetMsgRecordBody(MsgRecord& record, const void* bytes, std::uint32_t length);
// Room for n more bytes at the end (length grows by n): where to write them, null when out of memory.
std::uint8_t* ExtendMsgRecordBody(MsgRecord& record, std::uint32_t n);

// Codec.
ResultCode ComposeMsgRecord(MsgRecord& record, const char* layout, ...);
ResultCode ComposeMsgRecordV(MsgRecord& record, const char* layout, va_list args);
ResultCode ParseMsgRecord(MsgRecord& record, const char* layout, ...);
ResultCode ParseMsgRecordV(MsgRecord& record, const char* layout, va_list args);
// Appends a '1', '2' or '4' field to be patched later; its offset, or -1.
std::int32_t ReserveMsgRecordField(MsgRecord& record, char letter);
// Writes the value's low 1, 2 or 4 bytes at the offset (inside the body); other letters write nothing.
void PatchMsgRecordField(MsgRecord& record, std::int32_t offset, char letter, std::uint32_t value);

// Library messages.
ResultCode CopyMessageToRecord(MsgRecord& record, const LarnixMsg* msg);
ResultCode CopyRecordToMessage(LarnixMsg* msg, const MsgRecord& record);
int ComposeMessage(LarnixMsg* msg, const char* layout, ...);
// Nonzero when every field was read.
int ParseMessage(LarnixMsg* msg, const char* layout, ...);
int PartialParseMessage(LarnixMsg* msg, LarnixParseState* state, const char* layout, ...);
void DestroyMessage(LarnixMsg* msg);

// Fixed-size fields, hashing, byte order.
void CopyFixedText(char* field, const char* text, std::uint32_t size);
void CopyFixedTextW(char16_t* field, const char16_t* text, std::uint32_t size);
ResultCode ValidateFixedText(char* field, std::uint32_t size);
ResultCode ValidateFixedAscii(char* field, std::uint32_t size);
ResultCode ValidateFixedTextW(char16_t* field, std::uint32_t size);
bool IsPrintableChar(std::uint8_t c);
int CompareTextW(const char16_t* a, const char16_t* b);
void HashBytes(std::uint32_t& hash, const void* bytes, std::uint32_t count);
std::uint16_t SwapBytes16(std::uint16_t value);
std::uint32_t SwapBytes32(std::uint32_t value);
