#pragma once

#include "sandbox/TableShapes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A cell of a sandbox table is held as the bytes the column carries in a row message (its layout
// letter's encoding), so that projecting a row is a copy. These turn data-set texts into cells and
// cells back into the texts the workstation writes for key bounds.
//
// Cell texts: integers in decimal; a character column takes the text's first character (empty: a
// blank); texts as they stand (cut to the column's width); packed decimals as "-123.45"; moments as
// "yyyy/mm/dd hh:mm:ss[.hh]" or a date alone (empty: the null moment).

// The cleared value of the column: 0, a blank, an empty text, the null moment, zero.
std::string DefaultCell(const ColumnShape& column);
// False (with a reason) when the text does not fit the column.
bool CellFromText(const ColumnShape& column, std::string_view text, std::string& cell, std::string* error);
// The text the workstation writes for a key bound: texts as they stand, integers "%u", characters
// themselves, packed decimals with the format's own decimals, moments "yyyy/mm/dd hh:mm:ss".
std::string CellKeyText(const ColumnShape& column, std::string_view cell);

// Numbers and texts of cells (for the transaction servers).
std::uint32_t CellNumber(std::string_view cell);
std::string CellFromNumber(const ColumnShape& column, std::uint32_t value);
// A text column from 8-bit bytes (cut at a zero byte and to the column's width).
std::string CellFromBytes(const ColumnShape& column, std::string_view text);
std::string CellText(std::string_view cell);  // an 8-bit ('c', 'w') cell without its terminator
// The text of any text column as UTF-8: an 8-bit cell's bytes as they stand, a wide ('o') cell's UTF-16
// units converted (after its byte-order mark, up to its terminator).
std::string CellText(const ColumnShape& column, std::string_view cell);

// Packed decimals: text to bytes and back, for D digits (E decimals), signed or not.
bool BcdFromText(std::string_view text, int digits, int decimals, bool isSigned, std::string& bytes);
bool BcdIsValid(std::string_view bytes, int digits, bool isSigned);
std::string BcdToText(std::string_view bytes, int digits, int decimals, bool isSigned);
// The value in units of 10^-decimals; false for bytes that are not a valid number.
bool BcdToUnits(std::string_view bytes, int digits, bool isSigned, __int128& units);
bool BcdFromUnits(__int128 units, int digits, bool isSigned, std::string& bytes);

// Moments as their 8 wire bytes.
using MomentBytes = std::array<std::uint8_t, 8>;
bool MomentBytesFromText(std::string_view text, MomentBytes& moment);
std::string MomentBytesToText(const MomentBytes& moment);
MomentBytes MomentNow();
bool MomentBytesValid(const MomentBytes& moment);
