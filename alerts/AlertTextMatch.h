#pragma once
// How news rules look for an instrument, a firm or a word in a news item: in the subject as typed, the
// body as typed, then both upper-cased (the name upper-cased too).
#include <QString>

#include <cstdint>

// A name as the news rules look for it: as the rule holds it and upper-cased, with the hashes of the
// upper-cased name's first pairs of neighbouring characters; made once for a set of rules.
struct AlertNeedle {
    AlertNeedle() = default;
    explicit AlertNeedle(const QString& name);

    static constexpr int kMaxPairs = 8;
    QString typed;
    QString upper;
    std::uint32_t pairs[kMaxPairs] = {};
    int pairCount = 0;
};

// The hash of a pair of neighbouring characters, as the search tables keep it.
inline std::uint32_t AlertPairHash(char16_t first, char16_t second)
{
    return ((std::uint32_t(first) << 16) | second) * 0x9E3779B1u;
}

// A news item's texts prepared once for all the rules of the item: a table of the pairs of neighbouring
// characters that the upper-cased subject and body hold, so that a name holding a pair the item lacks
// is passed over without a search (a name found as typed holds, upper-cased, only pairs of the
// upper-cased texts). Most names of most rules occur nowhere in an item: an item costs about one pass
// over its texts and a few table reads a name, not searches of the body per name. The upper-cased
// texts themselves are made only when a name passes the table and is not found as typed.
class AlertSearchTexts {
public:
    AlertSearchTexts(const QString& subject, const QString& body);

    // The name occurs with neither neighbour a letter or digit; any such occurrence counts, not only the
    // first ("ABC" is found in "ABCD and ABC").
    bool FoundAsWord(const AlertNeedle& name) const;
    // The name occurs anywhere ("ABC" is found in "ABCD").
    bool FoundAsText(const AlertNeedle& name) const;

private:
    static constexpr int kMaxPairBits = 16;

    bool Found(const AlertNeedle& name, bool asWord) const;
    bool MayHold(const AlertNeedle& name) const;
    void MakeUpper() const;
    // Adds the pairs of an upper-cased text; of an ASCII text upper-cased on the way (false, nothing
    // more added, at its first other character).
    void AddPairs(const QString& text);
    bool AddAsciiPairs(const QString& text);
    void SetPair(std::uint32_t hash)
    {
        const std::uint32_t slot = hash >> m_shift;
        m_words[slot >> 6] |= std::uint64_t(1) << (slot & 63);
    }

    QString m_subject;
    QString m_body;
    mutable QString m_upperSubject;
    mutable QString m_upperBody;
    mutable bool m_bUpper = false;
    int m_bits = 10;
    int m_shift = 22;
    // Only the words the texts' size asks for are cleared and used.
    std::uint64_t m_words[(std::size_t(1) << kMaxPairBits) / 64];
};

// Each of them prepares the texts for the one name: for a single look.
bool AlertFoundAsWord(const QString& name, const QString& subject, const QString& body);
bool AlertFoundAsText(const QString& name, const QString& subject, const QString& body);
