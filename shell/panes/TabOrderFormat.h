#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class DataSource;

// One tab of the Tabs order dialog: its text (the internal name inside the dialog's map, the caption inside a
// drag), its key and whether it is shown.
struct TabOrderEntry {
    QString text;
    std::int32_t key = 0;
    std::uint8_t shown = 0;

    bool operator==(const TabOrderEntry&) const = default;
};

// The block the two tab lists drag between them under the registered format "KVZTabOrderFormat": one record
// per dragged item, in the order of the source's selection, nothing before or after. A record carries its
// text by value, so a drop from another process reads no memory of ours:
//     key (4, signed, little-endian), shown flag (1, 0 or 1), padding (3, zero),
//     text length in UTF-16 units (4, little-endian), the text (UTF-16LE).
// A drop is outside input: the reader refuses a block that is empty, cut short, longer than its records, or
// not of this shape (a flag other than 0 or 1, padding that is not zero, a key outside 0 .. kMaxTabOrderKey,
// an empty text or one longer than kMaxTabOrderText units).
inline constexpr const char* kTabOrderFormatName = "KVZTabOrderFormat";
inline constexpr int kTabOrderRecordHead = 12;
inline constexpr int kMaxTabOrderText = 256;
// Keys stay below the lists' drag mark (666); a strip offers at most 15 tabs.
inline constexpr std::int32_t kMaxTabOrderKey = 665;
// Far more than the tabs of a strip ever need; a larger block is refused unread.
inline constexpr qsizetype kMaxTabOrderBlock = 64 * 1024;

// The format's id, registered the first time it is asked in this process; 0 when registration failed.
unsigned TabOrderClipboardFormat();

QByteArray MakeTabOrderBlock(const std::vector<TabOrderEntry>& records);
// The records of a block; nullopt when the block is refused (see above).
std::optional<std::vector<TabOrderEntry>> ReadTabOrderBlock(const QByteArray& block);
// Caches the records' block in the source under the format; false when the format cannot be registered.
bool MakeTabOrderSource(const std::vector<TabOrderEntry>& records, DataSource& source);
