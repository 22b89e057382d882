#pragma once
// The listings as the rule and filter dialogs offer them: every Registry row of the listing sections,
// in (section, item name) order. A dialog makes one, opens it live and drops it when it closes.
#include "tables/RegistryDataObject.h"
#include "tables/RegistrySection.h"

class CListItem : public CRegistryItem {
public:
    using CRegistryItem::CRegistryItem;
    // Section, then item name, each exactly; the id plays no part (the key of a Registry row).
    friend bool operator<(const CListItem& a, const CListItem& b)
    {
        const int c = QString::compare(a.section, b.section, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.item_name, b.item_name, Qt::CaseSensitive) < 0;
    }
    // Column 0: the listing's code; the others as the Registry row's.
    QString GetColumnText(int column) const;
};

class CListingDataObject : public TDynamicDataSource<CListItem> {
public:
    explicit CListingDataObject(StreamRegistry& registry = TheStreamRegistry());

    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;
    QString GetTableName() const override { return QString::fromLatin1(kRegistryTable); }
    int GetColorFolder() const override { return 11; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int) const override { return m_textColour; }
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    // The next row from start whose item name is the text, wrapping once; -1 when none.
    int FindByName(const QString& text, int start) const override;

private:
    COLORREF m_textColour = 0;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CListItem);
