// The record container's Load over a block from outside (the clipboard, a drop).
// Checks: a block is refused or loaded, never read past its end (the input is copied into a buffer
// of exactly its size); a loaded block serialises, loads again and serialises to the same bytes;
// every cell's text and getters answer; the UTF-16 column names and text cells of a loaded block
// are the block's own units, read here by a walk of the block of our own (a unit U+FEFF or U+FFFE
// at the start is a character like any other, never a byte-order mark).
#include "tables/DataDriver.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

using fuzz_support::Check;

std::uint32_t U32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The units of a UTF-16 field up to its NUL.
std::u16string Units(const std::uint8_t* p, std::size_t n)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const char16_t u = static_cast<char16_t>(p[i] | p[i + 1] << 8);
        if (u == 0)
            break;
        units.push_back(u);
    }
    return units;
}

// The column names and the UTF-16 cells (row-major; empty for other cells) of a block that loaded.
void Utf16Fields(const std::uint8_t* p, std::size_t size, std::vector<std::u16string>& names,
                 std::vector<std::u16string>& cells)
{
    std::size_t at = 4;
    for (int name = 0; name < 2; ++name)
        at += 4 + U32(p + at);
    const std::uint32_t n = U32(p + at);
    at += 4;
    std::vector<std::int32_t> types;
    for (std::uint32_t c = 0; c < n; ++c) {
        const std::uint32_t b = U32(p + at);
        names.push_back(Units(p + at + 4, b));
        types.push_back(static_cast<std::int32_t>(U32(p + at + 4 + b)));
        at += 4 + b + 20;
    }
    const std::uint32_t rows = U32(p + at);
    at += 4;
    for (std::uint32_t r = 0; n != 0 && r < rows; ++r) {
        for (std::uint32_t c = 0; c < n; ++c) {
            const std::uint32_t s = U32(p + at);
            cells.push_back(IsTextWColumn(types[c]) && s != 0 ? Units(p + at + 4, s) : std::u16string());
            at += 4 + s;
        }
    }
    Check(at <= size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size ? size : 1]);
    for (std::size_t i = 0; i < size; ++i)
        exact[i] = data[i];
    CDataDriver driver;
    std::string error;
    if (!driver.Load(exact.get(), size, &error)) {
        Check(!error.empty());
        Check(driver.GetColumnCount() == 0 && driver.GetRowCount() == 0);
        return 0;
    }
    std::vector<std::u16string> names;
    std::vector<std::u16string> cells;
    Utf16Fields(exact.get(), size, names, cells);
    Check(names.size() == static_cast<std::size_t>(driver.GetColumnCount()));
    for (int c = 0; c < driver.GetColumnCount(); ++c) {
        QString name;
        Check(driver.GetColumnName(c, name) == 1 && name.toStdU16String() == names[static_cast<std::size_t>(c)]);
    }
    for (int r = 0; r < driver.GetRowCount(); ++r) {
        for (int c = 0; c < driver.GetColumnCount(); ++c) {
            QString text;
            Check(driver.GetCellText(r, c, text) == 1);
            if (IsTextWColumn(driver.GetColumnProperty(1, c)))
                Check(text.toStdU16String() ==
                      cells[static_cast<std::size_t>(r) * names.size() + static_cast<std::size_t>(c)]);
            std::uint8_t bytes[64];
            std::int32_t i = 0;
            driver.GetInt(r, c, i);
            driver.GetBytes(r, c, bytes, sizeof bytes);
            const std::int32_t type = driver.GetColumnProperty(1, c);
            if (IsBcdColumn(type)) {
                std::vector<std::uint8_t> number(static_cast<std::size_t>(BcdByteCount(static_cast<BcdFormat>(type))));
                Check(driver.GetBCD(r, c, number.data(), static_cast<BcdFormat>(type)) == 1);
            }
        }
    }
    const DataBlock first = driver.Serialize();
    CDataDriver again;
    Check(again.Load(first) == 1);
    Check(again.Serialize() == first);
    return 0;
}
