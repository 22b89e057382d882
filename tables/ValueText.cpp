/*
 * Turns packed decimal values, moments and order attributes into display text, and keeps the lists
 * of texts a user typed before. Number printing goes through PrintA or AssignBcdText; the price
 * functions print once with decimals -1, let CountDigits measure the result and derive the
 * decimals to show from it. Input histories live in one process-wide list: OpenInputHistory finds
 * or loads a store, Add and Remove change it in memory, and SaveInputHistories writes the stores
 * back. The list and each store have separate locks, and neither is held during the profile
 * writes.
 */
#include "tables/ValueText.h"

#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/PriceTexts.h"
#include "tables/ReferenceLists.h"
#include "tables/TableServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

QString PrintA(const void* number, BcdFormat format, int decimals, bool forcePoint = false)
{
    // A negative decimals count is folded to -1 for the capacity query, while the print call below
    // still gets the caller's own value.
    std::vector<char> text(static_cast<std::size_t>(BcdTextCapacity(format, decimals < 0 ? -1 : decimals)) + 2);
    BcdToTextA(text.data(), number, format, decimals, forcePoint);
    return QString::fromLatin1(text.data());
}

// Reads the text in the format and prints it with two decimals; a text that is no number is zero.
void Normalize(QString& text, BcdFormat format)
{
    std::uint8_t number[32] = {};
    SetBcdZero(number, format);
    const std::u16string wide = text.toStdU16String();
    // Zeroed a second time, so that nothing a failed read may have left in the number gets
    // printed.
    if (BcdFromTextW(number, format, wide.c_str()) != kResultOk)
        SetBcdZero(number, format);
    text = PrintA(number, format, 2, true);
}

}  // namespace

QString TextFromUnits(std::u16string_view units)
{
    // The length comes from the view, so a NUL inside the text is kept as a character.
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

QString TextFromUnits(const char16_t* units) { return units ? TextFromUnits(std::u16string_view(units)) : QString(); }

QString MomentTextOrEmpty(const Moment& moment, QString (*form)(const Moment&))
{
    return IsMomentNull(moment) ? QString() : form(moment);
}

void FormatNumberWithSpaces(QString& text)
{
    // The minus is taken out first so that it is not counted as a place, and goes back in front at
    // the end. For "-1234567.89" the point is then at 7, blanks go in at 4 and 1, and the result
    // is "-1 234 567.89".
    const int minus = text.indexOf(u'-');
    const bool negative = minus >= 0;
    if (negative)
        text.remove(minus, 1);
    int point = text.indexOf(u'.');
    if (point < 0)
        point = static_cast<int>(text.size());
    // The integer part starts at its first digit (leading blanks are not grouped).
    int first = 0;
    while (first < point && !text[first].isDigit())
        ++first;
    // Working from right to left keeps the positions still to come valid. The strict comparison
    // stops a blank from landing before the first digit: "123" gives position 0 and stays as it
    // is.
    for (int at = point - 3; at > first; at -= 3)
        text.insert(at, u' ');
    if (negative)
        text.insert(0, u'-');
}

void FormatQuantityShort(QString& text, const void* quantity, bool plain)
{
    // Position of the lowest non-zero digit, which is the number of trailing zeros: 5000 gives 3.
    // It stays -1 for a zero quantity or when plain is set, and both then print in full below.
    int lowest = -1;
    if (!plain)
        for (int i = 0; i <= 15; ++i)
            if (GetBcdDigit(quantity, kBcdQuantity, i) != 0) {
                lowest = i;
                break;
            }
    // Written into the text's own room: a list writes a quantity for every quote it paints.
    if (lowest < 3) {
        AssignBcdText(text, quantity, kBcdQuantity, 0);
        return;
    }
    // Millions need six trailing zeros, so the shift drops nothing but zeros: 12000000 becomes "12
    // M", while 1500000 has five and becomes "1500 T".
    const int shift = lowest >= 6 ? -6 : -3;
    std::uint8_t shortened[8] = {};
    ConvertBcd(shortened, kBcdQuantity, quantity, kBcdQuantity, shift);
    AssignBcdText(text, shortened, kBcdQuantity, 0);
    text.append(shift == -6 ? u" M" : u" T");
}

void CountDigits(const char* text, int& integerDigits, int& decimals)
{
    // Leading zeros do not count but zeros after the first 1..9 do: "0.250" gives 0 and 2,
    // "100.00" gives 3 and 0. Signs and blanks before the point are skipped.
    integerDigits = 0;
    decimals = 0;
    if (!text)
        return;
    const char* p = text;
    bool started = false;
    for (; *p && *p != '.'; ++p) {
        if (*p >= '1' && *p <= '9')
            started = true;
        if (started && *p >= '0' && *p <= '9')
            ++integerDigits;
    }
    if (*p != '.')
        return;
    int position = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p) {
        ++position;
        if (*p != '0')
            decimals = position;
    }
}

bool GetDisplayDecimals(const void* number, BcdFormat format, int p, int m, int& decimals)
{
    decimals = 0;
    // A negative m passes this test for every positive p, which is how "no limit" gets through.
    if (p <= 0 || p < m)
        return false;
    int k = 0;
    int ignored = 0;
    // Printed on the stack: a list asks this for every price cell it paints.
    if (char text[72]; BcdTextCapacity(format) + 2 <= static_cast<int>(sizeof text)) {
        BcdToTextA(text, number, format, -1);
        CountDigits(text, k, ignored);
    } else {
        CountDigits(PrintA(number, format, -1).toLatin1().constData(), k, ignored);
    }
    const int e = BcdDecimals(format);
    // The integer digits must fit both p and the format's own integer places; this also keeps p -
    // k from going negative. For 101.5 in a 16.5 format with p 6, k is 3 and three decimals
    // result, or two when m is 2.
    if (k > std::min(p, BcdDigits(format) - e))
        return false;
    decimals = std::min(p - k, e);
    if (m >= 0)
        decimals = std::min(decimals, m);
    return true;
}

bool IsBcdUnset(const void* number, BcdFormat format)
{
    if (IsBcdZero(number, format))
        return true;
    const int bytes = BcdByteCount(format);
    std::uint8_t largest[32] = {};
    SetBcdMax(largest, format);
    if (std::memcmp(largest, number, static_cast<std::size_t>(bytes)) == 0)
        return true;
    // The numeric zero has already returned above, so all-zero bytes seen here are the signed
    // format's smallest value.
    if (IsBcdSigned(format)) {
        const auto* b = static_cast<const std::uint8_t*>(number);
        return std::all_of(b, b + bytes, [](std::uint8_t x) { return x == 0; });
    }
    return false;
}

void FormatPriceText(QString& text, int precision, const void* price)
{
    text.clear();
    if (IsBcdUnset(price, kBcdPrice))
        return;
    const int p = precision != 0 ? precision : GetPricePrecision();
    const QByteArray full = PrintA(price, kBcdPrice, -1).toLatin1();
    int k = 0;
    int ignored = 0;
    CountDigits(full.constData(), k, ignored);
    // More integer digits than the precision: no decimals rather than the format's five.
    const int decimals = std::max(0, std::min(p - k, BcdDecimals(kBcdPrice)));
    text = PrintA(price, kBcdPrice, decimals);
}

void FormatAmount(QString& text, const void* amount) { text = PrintA(amount, kBcdMoney, 2, true); }

void NormalizeAmountText(QString& text) { Normalize(text, kBcdMoney); }
void NormalizePercentText(QString& text) { Normalize(text, kBcdPercent); }

// The text is appended to, not cleared, so an unknown kind keeps what the caller passed in. A
// stop-limit, GTC, plus and all-or-none order gives "SL  GTC+ AON" with two blanks in the middle;
// plus has no effect on IOC.
void FormatOrderKindText(QString& text, int kind, bool plus, int allOrNone, int timeInForce)
{
    switch (kind) {
    case kOrderKindLimit: text = QStringLiteral("L "); break;
    case kOrderKindStop: text = QStringLiteral("S "); break;
    case kOrderKindStopLimit: text = QStringLiteral("SL "); break;
    case kOrderKindMarket: text = QStringLiteral("M "); break;
    default: break;
    }
    switch (timeInForce) {
    case kTimeInForceIoc: text += QStringLiteral(" IOC"); break;
    case kTimeInForceDay:
        text += QStringLiteral(" Day");
        if (plus)
            text += u'+';
        break;
    case kTimeInForceGtc:
        text += QStringLiteral(" GTC");
        if (plus)
            text += u'+';
        break;
    default: break;
    }
    if (allOrNone == 1)
        text += QStringLiteral(" AON");
}

namespace {

// A count of the history's settings, read as the C library reads a decimal and held to
// 0..kInputHistoryCapacityLimit: the file is edited by hand, and a count sizes the load.
int ReadHistoryCount(const std::string& section, const char* key, const char* defaultValue, const std::string& profile)
{
    char text[64] = {};
    GetPrivateProfileStringA(section.c_str(), key, defaultValue, text, sizeof text, profile.c_str());
    // Text without a number reads as 0 and an overflowing one as the limit of long, so the clamp
    // must come before the narrowing to int.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, 0, kInputHistoryCapacityLimit));
}

}  // namespace

CInputHistory::CInputHistory(std::string section) : m_strSection(std::move(section))
{
    const std::string profile = GetTableServices().GetProfilePath();
    m_nCapacity = ReadHistoryCount(m_strSection, "MaxCapacity", "12", profile);
    // The stored count may exceed the capacity. With 20 distinct values and room for 12, Value19
    // goes in first and Add drops the oldest, leaving Value0 to Value11.
    const int stored = ReadHistoryCount(m_strSection, "ActCapacity", "0", profile);
    // Oldest first, so that the most recent ends up in front.
    for (int k = stored - 1; k >= 0; --k) {
        char key[32];
        std::snprintf(key, sizeof key, "Value%d", k);
        const QString item =
            QString::fromStdString(GetPrivateProfileString(m_strSection, key, "", profile)).trimmed();
        if (!item.isEmpty())
            Add(item);
    }
}

CInputHistory::~CInputHistory() = default;

void CInputHistory::Add(const QString& text)
{
    std::lock_guard lock(m_lock);
    // Removing an equal item already makes room, so the oldest is dropped only for a new text. The
    // empty check matters for capacity 0, where the size test holds with nothing to remove.
    if (!m_items.removeOne(text) && m_items.size() >= m_nCapacity && !m_items.isEmpty())
        m_items.removeLast();
    if (m_nCapacity > 0)
        m_items.prepend(text);
}

void CInputHistory::Remove(const QString& text)
{
    std::lock_guard lock(m_lock);
    m_items.removeOne(text);
}

QStringList CInputHistory::Items() const
{
    std::lock_guard lock(m_lock);
    return m_items;
}

void CInputHistory::Save() const
{
    // Works on a copy, so m_lock is free again before the writes start. Item 0, the most recent,
    // becomes Value0, which the constructor adds last.
    const QStringList items = Items();
    const char* section = m_strSection.c_str();
    if (!WriteUserProfileString(section, "MaxCapacity", std::to_string(m_nCapacity).c_str()) ||
        !WriteUserProfileString(section, "ActCapacity", std::to_string(items.size()).c_str()))
        return;
    for (qsizetype n = 0; n < items.size(); ++n)
        if (!WriteUserProfileString(section, ("Value" + std::to_string(n)).c_str(), items[n].toUtf8().constData()))
            return;
}

namespace {

// The lock guards the vector, not the contents of the stores. They are held by pointer so that
// references handed out stay valid when the vector grows.
struct InputHistoryStores {
    std::mutex lock;
    std::vector<std::unique_ptr<CInputHistory>> stores;  // in the order opened
};

InputHistoryStores& TheInputHistoryStores()
{
    // Never destroyed: the stores are written by SaveInputHistories, and a store may be asked for
    // while static objects go at exit.
    static auto* stores = new InputHistoryStores;
    return *stores;
}

}  // namespace

CInputHistory& OpenInputHistory(const std::string& section)
{
    InputHistoryStores& all = TheInputHistoryStores();
    // Held through the search and the load, so two threads asking for the same new section get one
    // store.
    std::lock_guard lock(all.lock);
    const QString name = QString::fromStdString(section);
    for (const auto& store : all.stores)
        if (QString::fromStdString(store->Section()).compare(name, Qt::CaseInsensitive) == 0)
            return *store;
    all.stores.push_back(std::make_unique<CInputHistory>(section));
    return *all.stores.back();
}

CInputHistory& GetMemoHistory()
{
    // The reference is looked up once; later calls skip the list's lock and search.
    static CInputHistory& history = OpenInputHistory("MemoHystory");
    return history;
}

void SaveInputHistories()
{
    InputHistoryStores& all = TheInputHistoryStores();
    // The pointers are collected under the lock and used after it is released; they stay valid
    // because stores are never taken out of the list.
    std::vector<const CInputHistory*> stores;
    {
        std::lock_guard lock(all.lock);
        for (const auto& store : all.stores)
            stores.push_back(store.get());
    }
    for (const CInputHistory* store : stores)
        store->Save();
}
