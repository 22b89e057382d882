#pragma once

#include <QString>

#include <vector>

// One item text of the custom combo: an owned copy of the text.
class CItemString {
public:
    explicit CItemString(QString text) : m_strText(std::move(text)) {}
    virtual ~CItemString() = default;
    CItemString(const CItemString&) = default;
    CItemString& operator=(const CItemString&) = default;

    // The text's length in characters.
    virtual int GetLength() const { return static_cast<int>(m_strText.size()); }
    const QString& GetText() const { return m_strText; }

private:
    QString m_strText;
};

// The items of the custom combo: unique texts kept sorted by the system's case-sensitive comparison,
// which orders as a dictionary does (letters by their case-blind order, a lower-case letter before
// the same letter in upper case). Items are only added or all removed.
class CListBoxData {
public:
    // The comparison the items are sorted by: below 0, 0 or above 0.
    static int Compare(const QString& a, const QString& b);

    // The first item not below the text (the size when every item is below it).
    int FindPosition(const QString& text) const;
    // Inserts at the sorted position and returns it; an equal item there gives -1.
    int Insert(const QString& text);
    void RemoveAll() { m_items.clear(); }

    int GetSize() const { return static_cast<int>(m_items.size()); }
    const CItemString& GetAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    // The item's text; empty outside the items.
    QString GetText(int index) const;

private:
    std::vector<CItemString> m_items;
};
