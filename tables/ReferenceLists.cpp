/*
 * Filters registry rows into the lists that dialogs offer, and answers questions about settlement
 * codes, listing hours, price digits and last-sale trades from them. The tables do their filtering
 * in the insert, update and delete overrides, so a row is judged as it arrives and a lookup sees
 * just what was let through. The free functions then search those tables through the global
 * pointers and parse the text value of the row found. Clearing lookups go by the first letter of a
 * code, while listing lookups use the full code.
 */
#include "tables/ReferenceLists.h"

#include "link/Link.h"
#include "tables/TradeMVItem.h"
#include "tables/WholeTable.h"

#include <algorithm>
#include <optional>

// The lookups below take a null clearing or listing table as having no match; the precision table
// is the one created on demand here.
CClearingDataObject* g_pClearingDataObject = nullptr;
CUserClearingDataObject* g_pUserClearingDataObject = nullptr;
CPayConditionDataObject* g_pPayConditionDataObject = nullptr;
CPayShortConditionDataObject* g_pPayShortConditionDataObject = nullptr;
CListingDataObjectDS* g_pListingDataObjectDS = nullptr;
CIssuePrecisionDataObject* g_pIssuePrecisionDataObject = nullptr;

namespace {

// Leading blanks, an optional sign, then digits up to the first non-digit; 0 without digits.
int ReadInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    // The value is capped at 2^31 after each digit, so a long run of digits cannot overflow.
    // "99999999999" ends as 2147483647, and with a minus sign as -2147483648.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), 1LL << 31);
    return static_cast<int>(negative ? -value : std::min<long long>(value, 0x7FFFFFFF));
}

bool IsPercent(const CPropertyItem& item) { return item.item_value == QLatin1String("PCT"); }

// The first clearing row whose name begins with the letter; under the lock, the current row kept.
std::optional<CClearingItem> FindClearing(char16_t letter)
{
    if (!g_pClearingDataObject)
        return std::nullopt;
    TableLock lock(g_pClearingDataObject->LockRows());
    // The row is returned as a copy, so it stays valid after the lock is released.
    for (const CClearingItem& r : g_pClearingDataObject->Rows()) {
        const char16_t first = r.item_name.isEmpty() ? u' ' : r.item_name[0].unicode();
        if (first == letter)
            return r;
    }
    return std::nullopt;
}

// Uses the same blank for an empty code as FindClearing does for an empty name, so the two match
// each other.
char16_t FirstLetter(const QString& code) { return code.isEmpty() ? u' ' : code[0].unicode(); }

}  // namespace

int CClearingItem::GetSettleDays() const
{
    // For the value "2;U" this gives 2 and IsUSCalendar gives true; a value without a semicolon is
    // read whole.
    const qsizetype semi = item_value.indexOf(QLatin1Char(';'));
    return ReadInt(semi < 0 ? item_value : item_value.left(semi));
}

bool CClearingItem::IsUSCalendar() const
{
    const qsizetype semi = item_value.indexOf(QLatin1Char(';'));
    // The length test covers a value that ends with its semicolon, where there is no character to
    // look at.
    return semi >= 0 && semi + 1 < item_value.size() && item_value[semi + 1] == u'U';
}

void CClearingDataObject::InsertItem(const CClearingItem& item)
{
    if (!IsPercent(item))
        TRegistrySection<CClearingItem>::InsertItem(item);
}
void CClearingDataObject::UpdateItem(const CClearingItem& item)
{
    if (!IsPercent(item))
        TRegistrySection<CClearingItem>::UpdateItem(item);
}
void CClearingDataObject::DeleteItem(const CClearingItem& item)
{
    if (!IsPercent(item))
        TRegistrySection<CClearingItem>::DeleteItem(item);
}

// Opened in this constructor and not in the base one: virtual calls made while a base is being
// constructed would not reach the name test of this class.
CUserClearingDataObject::CUserClearingDataObject(StreamRegistry& registry) : CClearingDataObject(registry) { Open(1); }

namespace {
bool IsUserClearing(const CClearingItem& item)
{
    for (const char* hidden : {"HVN", "T+N", "NBU"})
        if (item.item_name == QLatin1String(hidden))
            return false;
    return true;
}
}  // namespace

void CUserClearingDataObject::InsertItem(const CClearingItem& item)
{
    if (IsUserClearing(item))
        CClearingDataObject::InsertItem(item);
}

// An update applies the same name test: a hidden code never enters the user's list by an update,
// and one renamed to a hidden code leaves it.
void CUserClearingDataObject::UpdateItem(const CClearingItem& item)
{
    // The removal calls the registry section directly, passing over the "PCT" test of
    // CClearingDataObject, so a row that now has a hidden name goes whatever its value is.
    if (IsUserClearing(item))
        CClearingDataObject::UpdateItem(item);
    else
        TRegistrySection<CClearingItem>::DeleteItem(item);
}

CPayShortConditionDataObject::CPayShortConditionDataObject(StreamRegistry& registry) : CPayConditionDataObject(registry)
{
    // Opened here so that virtual calls made during the opening already reach the overrides of
    // this class.
    Open(1);
}
void CPayShortConditionDataObject::InsertItem(const CPayConditionItem& item)
{
    if (!IsPercent(item))
        CPayConditionDataObject::InsertItem(item);
}
void CPayShortConditionDataObject::UpdateItem(const CPayConditionItem& item)
{
    if (!IsPercent(item))
        CPayConditionDataObject::UpdateItem(item);
}
void CPayShortConditionDataObject::DeleteItem(const CPayConditionItem& item)
{
    if (!IsPercent(item))
        CPayConditionDataObject::DeleteItem(item);
}

namespace {
CControlPropertyItem ListingEntry(const CControlPropertyItem& row)
{
    // The code fills both section and name, so all rows of one listing section give the same entry
    // and Find can spot the repeat.
    const QString code = ListingCodeOfSection(row.section);
    CControlPropertyItem entry(code, code);
    return entry;
}
}  // namespace

// Each listing section lists its code once, however many rows it has.
void CListingDataObjectDS::InsertItem(const CControlPropertyItem& item)
{
    CControlPropertyItem entry = ListingEntry(item);
    // Find writes the row it finds into its argument, so it is given a copy and the entry stays as
    // built.
    CControlPropertyItem probe = entry;
    if (!Find(probe))
        CControlPropertyDataSource::InsertItem(entry);
}

void CListingDataObjectDS::UpdateItem(const CControlPropertyItem& item)
{
    CControlPropertyItem entry = ListingEntry(item);
    CControlPropertyItem probe = entry;
    // An entry carries nothing but its code, so for a code already listed there is nothing to
    // change.
    if (!Find(probe))
        CControlPropertyDataSource::UpdateItem(entry);
}

bool CTradeRegFilter::Accept(const QString& code) const
{
    const char16_t c = FirstLetter(code);
    // Mode 'J' has its own table, in which D and P each need their own bit. In the other modes bit
    // 0x4 swaps D and P for G. With flags 0x2004, mode 'J' admits E alone, while another mode
    // admits G and E and refuses D and P. An empty code counts as a blank and is refused in both.
    if (mode == u'J') {
        switch (c) {
        case u'D': return (flags & 0x2) != 0;
        case u'P': return (flags & 0x8) != 0;
        case u'E': return (flags & 0x2000) != 0;
        case u'B': return (flags & 0x4000) != 0;
        case u'V': return (flags & 0x8000) != 0;
        case u'M': return (flags & 0x20000) != 0;
        case u'R': return (flags & 0x40000) != 0;
        default: return false;
        }
    }
    switch (c) {
    case u'D':
    case u'P': return (flags & 0x4) == 0;
    case u'G': return (flags & 0x4) != 0;
    case u'T': return (flags & 0x400) != 0;
    case u'E': return (flags & 0x2000) != 0;
    case u'B': return (flags & 0x4000) != 0;
    case u'V': return (flags & 0x8000) != 0;
    case u'M': return (flags & 0x20000) != 0;
    case u'R': return (flags & 0x40000) != 0;
    case u'C': return (flags & 0x800) != 0;
    case u'L': return (flags & 0x200000) != 0;
    default: return false;
    }
}

bool CRepoRegFilter::Accept(const QString& code) const { return FirstLetter(code) == u'G' && (flags & 0x4) != 0; }

void CDepoDataObjectDS::SetFilter(std::unique_ptr<iFilter> filter)
{
    {
        // The assignment destroys the old filter, so it is done under the lock that Admits also
        // runs under. Rows are judged on arrival, so the list has to be reopened afterwards for
        // the new filter to take effect.
        TableLock lock(Lock());
        m_pFilter = std::move(filter);
    }
    Reopen();
}

bool CDepoDataObjectDS::HasFilter() const
{
    TableLock lock(Lock());
    return m_pFilter != nullptr;
}

// Runs on the stream's thread with the registry lock held.
bool CDepoDataObjectDS::Admits(const CControlPropertyItem& item) const
{
    return m_pFilter && m_pFilter->Accept(item.item_name);
}

void CDepoDataObjectDS::InsertItem(const CControlPropertyItem& item)
{
    if (Admits(item))
        CControlPropertyDataSource::InsertItem(item);
}

void CDepoDataObjectDS::UpdateItem(const CControlPropertyItem& item)
{
    if (Admits(item))
        CControlPropertyDataSource::UpdateItem(item);
}

void GetClearingCode(QString& out, char16_t letter)
{
    const auto found = FindClearing(letter);
    out = found ? found->item_name : QString();
}

int GetClearingSettleDays(const QString& code)
{
    // Just the first letter of the code counts, and the first row with that letter decides. A
    // result of 0 can mean no such row as well as a row with zero days.
    const auto found = FindClearing(FirstLetter(code));
    return found ? found->GetSettleDays() : 0;
}

bool IsClearingUSCalendar(const QString& code)
{
    const auto found = FindClearing(FirstLetter(code));
    return found && found->IsUSCalendar();
}

bool GetListingRule(const QString& code, std::uint8_t& startHour, std::uint8_t& startMinute, std::uint8_t& endHour,
                    std::uint8_t& endMinute)
{
    if (!g_pFullListingDataObjectDS)
        return false;
    // The key names section and entry; a successful Find fills in its item_value.
    CControlPropertyItem key(QStringLiteral("list-") + code, QStringLiteral("t_rules"));
    if (!g_pFullListingDataObjectDS->Find(key))
        return false;
    const qsizetype semi = key.item_value.indexOf(QLatin1Char(';'));
    if (semi < 0)
        return false;
    // The rule is two times split by a semicolon. "9:30; 18:45" gives 9, 30, 18 and 45: blanks are
    // removed, the first two characters hold the hour and the last two the minute. For "9:"
    // ReadInt stops at the colon, so a one-digit hour works too.
    QString start = key.item_value.left(semi);
    QString end = key.item_value.mid(semi + 1);
    start.remove(QLatin1Char(' '));
    end.remove(QLatin1Char(' '));
    startHour = static_cast<std::uint8_t>(ReadInt(start.left(2)));
    startMinute = static_cast<std::uint8_t>(ReadInt(start.right(2)));
    endHour = static_cast<std::uint8_t>(ReadInt(end.left(2)));
    endMinute = static_cast<std::uint8_t>(ReadInt(end.right(2)));
    return true;
}

void EnsureIssuePrecisionTable(StreamRegistry& registry)
{
    // The registry argument matters only in the call that creates the table; later calls return
    // here.
    if (g_pIssuePrecisionDataObject)
        return;
    g_pIssuePrecisionDataObject = new WholeTable<CIssuePrecisionDataObject>(registry);
    g_pIssuePrecisionDataObject->Open(1);
}

int GetPricePrecision()
{
    EnsureIssuePrecisionTable();
    CControlPropertyItem key(QString::fromStdString(g_pIssuePrecisionDataObject->Section()), QStringLiteral("price"));
    if (!g_pIssuePrecisionDataObject->Find(key))
        return 4;
    const int n = ReadInt(key.item_value);
    // A value without digits reads as 0 and so also gives 4. "3" gives 3 and "1" gives 4; there is
    // no upper limit.
    return n >= 2 ? n : 4;
}

bool IsListingCode(const QString& code)
{
    if (!g_pListingDataObjectDS)
        return false;
    const auto rows = g_pListingDataObjectDS->Rows();
    // The whole code is compared, with case, unlike the first-letter match of the clearing
    // lookups.
    return std::any_of(rows.begin(), rows.end(), [&](const CControlPropertyItem& r) { return r.item_name == code; });
}

bool IsLastSaleTrade(const CTradeMVItem& trade)
{
    if (trade.type_ext == 'R')
        return false;
    if (trade.status != 2 && trade.status != 12 && trade.status != 18 && trade.status != 33)
        return false;
    // Both ends start as copies of the link's open moment to get its date; GetListingRule then
    // replaces just the hours and minutes.
    Moment start = g_LinkOpenMoment;
    Moment end = g_LinkOpenMoment;
    if (!GetListingRule(trade.lstg, start.hour, start.minute, end.hour, end.minute))
        return false;
    // Seconds left over from the open moment would shift the window, so they are cleared. Both
    // ends belong to the window: with an end of 18:45, a trade at exactly 18:45:00.00 still counts
    // and one a hundredth later does not.
    start.second = start.hundredths = 0;
    end.second = end.hundredths = 0;
    if (CompareMoments(trade.affirm_moment, start) < 0 || CompareMoments(trade.affirm_moment, end) > 0)
        return false;
    // The default letters hold while no row is found. A row with an empty value replaces them, and
    // then no trade of that listing counts.
    QString letters = QStringLiteral("ABCQ");
    if (g_pFullListingDataObjectDS) {
        CControlPropertyItem key(QStringLiteral("list-") + trade.lstg, QStringLiteral("trade_last_sale"));
        if (g_pFullListingDataObjectDS->Find(key))
            letters = key.item_value;
    }
    return !letters.isEmpty() && trade.type != 0 && letters.contains(QChar(trade.type));
}
