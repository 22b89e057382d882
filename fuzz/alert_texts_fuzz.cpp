// The column type texts the alert records take their decimal formats from ("d16.5", "%s26.2" as
// the data server's scheme writes them), and the rows read with those formats.
// Input: the type text of the price column up to a NUL, the size column's up to the next NUL,
// then a row message body (connection id, row id, values) of the Issue table.
// Checks: a format is 0 or a decimal whose bytes fit the records' 32-byte value buffers, and
// reading a row with it never writes or reads outside them or the body.
#include "link/Bcd.h"
#include "platform/comm/LarnixLog.h"
#include "tables/AlertDataObject.h"

#include "FuzzRow.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using fuzz_support::Check;

void CheckFormat(std::int32_t format)
{
    if (format == 0)
        return;
    const auto f = static_cast<BcdFormat>(format);
    Check(BcdByteCount(f) >= 1 && BcdByteCount(f) <= 32);
    Check(BcdDecimals(f) <= BcdDigits(f));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        larnix::SetLogFile("/dev/null");
        return true;
    }();
    (void)quiet;
    std::size_t at = 0;
    const std::string priceType = fuzz_support::Field(data, size, at);
    const std::string sizeType = fuzz_support::Field(data, size, at);
    CheckFormat(AlertFormatFromType(priceType));
    CheckFormat(AlertFormatFromType(sizeType));

    SetAlertColumnTypeLookup([&](const char*, const char* column) -> std::string {
        const std::string name(column);
        if (name == "trade_price")
            return priceType;
        if (name == "trade_size")
            return sizeType;
        return name == "full_name" && !priceType.empty() && (priceType[0] & 1) ? "o" : "c";
    });
    fuzz_support::ReadInsertRow(data, size, at, [](RowCursor& row) {
        const CAlertIssueItem item(row);
        (void)item.GetText(0);
        (void)item.GetText(1);
        (void)item.GetText(2);
    });
    SetAlertColumnTypeLookup(nullptr);
    return 0;
}
