#pragma once
// The Registry record of the one-section lists and the table object over a range of sections.
// The exchange keeps its reference settings in one table of (section, item name, item value)
// rows; each list asks the data server for its own section range by the key bounds.
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <cstring>
#include <string>

inline constexpr const char* kRegistryTable = "Registry";
// Written as the server expects it, a blank after each comma.
inline constexpr const char* kRegistryColumns = "section, item_name, item_value";

// The listing sections of the Registry ("list-" and the listing's code), as the listing lists ask for them.
inline constexpr const char* kListingSectionFrom = "list-A";
inline constexpr const char* kListingSectionTo = "list-ZZZZZZZZZZZZZZZ";
// The listing's code of a listing section: the section without "list-".
inline QString ListingCodeOfSection(const QString& section) { return section.mid(5); }

// The next text column of a row, from the system code page.
QString RegistryText(RowCursor& row);

class CPropertyItem : public CFERecordItem {
public:
    CPropertyItem() = default;
    // The search key of Find: id -1, empty value.
    CPropertyItem(QString sectionName, QString itemName);
    explicit CPropertyItem(RowCursor& row);

    // Section, then item name, by UTF-16 code units.
    static bool KeyLess(const CPropertyItem& a, const CPropertyItem& b)
    {
        const int c = QString::compare(a.section, b.section, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.item_name, b.item_name, Qt::CaseSensitive) < 0;
    }
    friend bool operator<(const CPropertyItem& a, const CPropertyItem& b) { return KeyLess(a, b); }
    QString NameText() const { return item_name; }
    void ExportRecord(CDataDriver& container, int mode) const override;

    QString section;
    QString item_name;
    QString item_value;
};

class CControlPropertyItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
};
class CRegListItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
};

// A list of the Registry rows of the sections from..to (both inclusive), in key order.
template <class Item>
class TRegistrySection : public TDynamicDataSource<Item> {
public:
    TRegistrySection(const char* from, const char* to, bool waitable, StreamRegistry& registry = TheStreamRegistry())
        : TDynamicDataSource<Item>(kRegistryTable, kRegistryColumns, "section", registry), from_(from), to_(to)
    {
        this->m_bWaitable = waitable ? 1 : 0;
    }

    const char* GetKeyFrom(char* buffer) override { return Bound(from_, buffer); }
    const char* GetKeyTo(char* buffer) override { return Bound(to_, buffer); }
    QString GetTableName() const override { return QString::fromLatin1(kRegistryTable); }
    int GetColorFolder() const override { return 0; }
    void GetCellText(int column, QString& text) const override
    {
        TableLock lock(this->Lock());
        text = column == 0 ? this->m_current.item_name : column == 1 ? this->m_current.item_value : QString();
    }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    // The lower bound of the section range (the section of a one-section list).
    const std::string& Section() const { return from_; }

private:
    static const char* Bound(const std::string& bound, char* buffer)
    {
        if (bound.empty())
            return nullptr;
        const std::size_t n = std::min<std::size_t>(bound.size(), 1023);
        std::memcpy(buffer, bound.data(), n);
        buffer[n] = '\0';
        return buffer;
    }

    std::string from_;
    std::string to_;
};
