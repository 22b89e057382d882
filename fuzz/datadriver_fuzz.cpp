// The record container's Load over a block from outside (the clipboard, a drop).
// Checks: a block is refused or loaded, never read past its end (the input is copied into a buffer
// of exactly its size); a loaded block serialises, loads again and serialises to the same bytes;
// every cell's text and getters answer.
#include "tables/DataDriver.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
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
    for (int r = 0; r < driver.GetRowCount(); ++r) {
        for (int c = 0; c < driver.GetColumnCount(); ++c) {
            QString text;
            Check(driver.GetCellText(r, c, text) == 1);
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
