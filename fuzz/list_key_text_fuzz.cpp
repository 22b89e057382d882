// The text an outside test tool puts on the clipboard for a list to find a row by (ID_SET_KEY): any
// bytes. The reader must never read past the text, never hold a field longer than it allows, and give
// the same pairs when the text is read again.
#include "toolkit/lists/ListAutomationText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pairs = ParseListKeyText(text);
    if (!pairs)
        return 0;
    for (const ListKeyPair& pair : *pairs) {
        if (pair.name.size() > kListKeyFieldMax || pair.value.size() > kListKeyFieldMax)
            std::abort();
        if (pair.name.find('$') != std::string::npos || pair.value.find('$') != std::string::npos)
            std::abort();
    }
    if (ParseListKeyText(text) != pairs)
        std::abort();
    return 0;
}
