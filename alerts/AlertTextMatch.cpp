/*
 * Looks for names in a news item, with a bit table that rules most of them out before a search.
 * The AlertSearchTexts constructor sets a bit for each pair of neighbouring characters in the
 * upper-cased texts. Found tests an AlertNeedle's pairs against those bits, then searches the
 * texts as typed, then upper-cased. Different pairs can share a bit, so passing the table means
 * only that the name may occur.
 */
#include "alerts/AlertTextMatch.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Both ends of the text count as boundaries.
bool AlertMatchIsBoundary(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || !text.at(at).isLetterOrNumber();
}

bool AlertMatchWordIn(const QString& name, const QString& text)
{
    // The search moves on by one character, not by the name's length, so overlapping places are
    // tried: in "AAA AA" the name "AA" fails at 0 and 1 and is found at 4. The name must not be
    // empty; Found sees to that.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        if (AlertMatchIsBoundary(text, at - 1) && AlertMatchIsBoundary(text, at + name.size()))
            return true;
    }
    return false;
}

bool AlertMatchIn(const QString& name, const QString& text, bool asWord)
{
    return asWord ? AlertMatchWordIn(name, text) : text.contains(name);
}

const char16_t* AlertUtf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.constData());
}

}  // namespace

AlertNeedle::AlertNeedle(const QString& name) : typed(name), upper(name.toUpper())
{
    const char16_t* at = AlertUtf16(upper);
    // "IBM" gives two pairs, IB and BM. A name of one character gives none and so passes the
    // table; beyond nine characters the rest is left to the search.
    for (qsizetype i = 1; i < upper.size() && pairCount < kMaxPairs; ++i)
        pairs[pairCount++] = AlertPairHash(at[i - 1], at[i]);
}

AlertSearchTexts::AlertSearchTexts(const QString& subject, const QString& body) : m_subject(subject), m_body(body)
{
    // About eight bits a character, so that few are set in a long text and a short one clears little.
    const std::uint64_t wanted = std::max<std::uint64_t>(std::uint64_t(subject.size() + body.size()) * 8, 2);
    // Rounds up to a power of two: 300 characters want 2400 bits and get 12, a table of 4096. The
    // least value of 2 above keeps wanted - 1 from wrapping for empty texts.
    m_bits = std::clamp(static_cast<int>(std::bit_width(wanted - 1)), 10, kMaxPairBits);
    // The slot is the hash's top m_bits bits, which keeps it inside the cleared part of m_words.
    // It must be set before a pair is added.
    m_shift = 32 - m_bits;
    std::memset(m_words, 0, (std::size_t(1) << m_bits) / 8);
    // An ASCII item is upper-cased character by character on the way; any other is upper-cased whole.
    if (AddAsciiPairs(m_subject) && AddAsciiPairs(m_body))
        return;
    // Starts over, because the ASCII pass may have set bits before it met another character.
    std::memset(m_words, 0, (std::size_t(1) << m_bits) / 8);
    MakeUpper();
    AddPairs(m_upperSubject);
    AddPairs(m_upperBody);
}

bool AlertSearchTexts::AddAsciiPairs(const QString& text)
{
    const char16_t* at = AlertUtf16(text);
    const qsizetype size = text.size();
    if (size == 0)
        return true;
    const auto upper = [](char16_t c) { return char16_t(c >= u'a' && c <= u'z' ? c - 32 : c); };
    char16_t previous = at[0];
    if (previous >= 0x80)
        return false;
    previous = upper(previous);
    for (qsizetype i = 1; i < size; ++i) {
        const char16_t c = at[i];
        if (c >= 0x80)
            return false;
        const char16_t u = upper(c);
        SetPair(AlertPairHash(previous, u));
        previous = u;
    }
    return true;
}

void AlertSearchTexts::AddPairs(const QString& text)
{
    const char16_t* at = AlertUtf16(text);
    for (qsizetype i = 1; i < text.size(); ++i)
        SetPair(AlertPairHash(at[i - 1], at[i]));
}

// Fills mutable members from const searches, so threads that share one object need a lock of their
// own.
void AlertSearchTexts::MakeUpper() const
{
    if (m_bUpper)
        return;
    m_upperSubject = m_subject.toUpper();
    m_upperBody = m_body.toUpper();
    m_bUpper = true;
}

bool AlertSearchTexts::MayHold(const AlertNeedle& name) const
{
    for (int i = 0; i < name.pairCount; ++i) {
        // Must find the bit as SetPair does: slot 130 is bit 2 of word 2.
        const std::uint32_t slot = name.pairs[i] >> m_shift;
        if (!(m_words[slot >> 6] & std::uint64_t(1) << (slot & 63)))
            return false;
    }
    return true;
}

bool AlertSearchTexts::Found(const AlertNeedle& name, bool asWord) const
{
    if (name.typed.isEmpty() || !MayHold(name))
        return false;
    if (AlertMatchIn(name.typed, m_subject, asWord) || AlertMatchIn(name.typed, m_body, asWord))
        return true;
    MakeUpper();
    return AlertMatchIn(name.upper, m_upperSubject, asWord) || AlertMatchIn(name.upper, m_upperBody, asWord);
}

bool AlertSearchTexts::FoundAsWord(const AlertNeedle& name) const
{
    return Found(name, true);
}

bool AlertSearchTexts::FoundAsText(const AlertNeedle& name) const
{
    return Found(name, false);
}

bool AlertFoundAsWord(const QString& name, const QString& subject, const QString& body)
{
    return AlertSearchTexts(subject, body).FoundAsWord(AlertNeedle(name));
}

bool AlertFoundAsText(const QString& name, const QString& subject, const QString& body)
{
    return AlertSearchTexts(subject, body).FoundAsText(AlertNeedle(name));
}
