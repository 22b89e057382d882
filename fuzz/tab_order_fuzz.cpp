// A tab dropped on the Tabs order dialog's lists arrives as a "KVZTabOrderFormat" block from whatever
// program started the drag: any bytes. The reader takes a block whole or refuses it; what it takes is
// within its limits and written again gives the same bytes.
#include "shell/panes/TabOrderFormat.h"

#include "FuzzSupport.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz_support::Check;
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto records = ReadTabOrderBlock(block);
    if (!records)
        return 0;
    Check(!records->empty(), "an empty block was taken");
    for (const TabOrderEntry& r : *records) {
        Check(r.key >= 0 && r.key <= kMaxTabOrderKey, "a key out of range was taken");
        Check(r.shown <= 1, "a shown flag other than 0 or 1 was taken");
        Check(!r.text.isEmpty() && r.text.size() <= kMaxTabOrderText, "a text out of bounds was taken");
    }
    Check(MakeTabOrderBlock(*records) == block, "a taken block written again differs");
    return 0;
}
