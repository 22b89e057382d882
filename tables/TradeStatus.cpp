/*
 * Maps status codes to their texts and groups, and compares texts by locale. Every lookup scans
 * one small constant table, and the pointers returned point into it, so they stay valid for the
 * whole run and must not be freed.
 */
#include "tables/TradeStatus.h"

#include <QCollator>

#include <array>

namespace {

// The count must match the rows: a larger one would add entries with code 0 and null texts, which
// a lookup of 0 would then find.
constexpr std::array<TradeStatusEntry, 18> kTradeStatuses = {{
    {1, u"NEW", u"UNC", u"ADV"},
    {2, u"COM", u"COM", u"CAC"},
    {3, u"VXI", u"VXI", u"CPI"},
    {4, u"VXC", u"CPC", u"VXC"},
    {5, u"CXL", u"CXL", u"CXL"},
    {11, u"DEL", u"DEL", u"CLR"},
    {12, u"ONE", u"ONE", u""},
    {14, u"NEI", u"UNI", u"ADI"},
    {18, u"COB", u"COB", u"CAB"},
    {19, u"BAC", u"BAC", u"BAK"},
    {21, u"BAA", u"BAA", u"BAF"},
    {22, u"BAX", u"BAX", u"BAZ"},
    {23, u"BAY", u"BAY", u"BAH"},
    {24, u"NEO", u"UNO", u"ADO"},
    {25, u"EOM", u"EOM", u"EOM"},
    {26, u"EOA", u"EOA", u"EOF"},
    {32, u"NEL", u"UNL", u"ADL"},
    {33, u"COL", u"COL", u"CAL"},
}};

}  // namespace

const TradeStatusEntry* FindTradeStatus(std::int32_t code)
{
    for (const TradeStatusEntry& e : kTradeStatuses)
        if (e.code == code)
            return &e;
    return nullptr;
}

// Only the plain text is matched: "NEW" finds code 1, but "UNC", its initiator text, finds
// nothing.
const TradeStatusEntry* FindTradeTypeEntry(const QString& text)
{
    for (const TradeStatusEntry& e : kTradeStatuses)
        if (text == QStringView(e.text))
            return &e;
    return nullptr;
}

QString TradeStatusText(std::int32_t code, TradeStatusSide side)
{
    // Code 4 gives "VXC" plain and "CPC" to the initiator; code 7, not in the table, gives "7".
    // Code 12 has an empty confirmer text, which is returned as it is.
    const TradeStatusEntry* e = FindTradeStatus(code);
    if (!e)
        return QString::number(code);
    switch (side) {
    case TradeStatusSide::Initiator:
        return QString::fromUtf16(e->initiator_text);
    case TradeStatusSide::Confirmer:
        return QString::fromUtf16(e->confirmer_text);
    case TradeStatusSide::Plain:
        break;
    }
    return QString::fromUtf16(e->text);
}

bool IsNewTradeStatus(std::int32_t code) { return code == 1 || code == 14 || code == 32; }
bool IsDeletedTradeStatus(std::int32_t code) { return code == 3 || code == 4 || code == 5 || code == 11; }

int TradeLocaleCompare(const QString& a, const QString& b)
{
    // One collator per thread, freed with it (the stream threads compare too).
    thread_local const QCollator collator;
    return collator.compare(a, b);
}
