#pragma once
// The information list: every Registry row with its section shown by a readable label, the
// statistics rows named by their index names and their values formatted; and the index-name list.
#include "tables/RegistrySection.h"

#include <QString>

// The label of a section, or the section itself.
QString GetRegistrySectionLabel(const QString& section);
// "1234567.50" -> "1 234 567": the integer part in groups of three, the point and decimals dropped.
QString GroupDigits(const QString& text);
// The first field, " (", the text after the third ';' trimmed, ") "; empty with fewer than three ';'.
QString FormatStatisticsValue(const QString& value);

class CStatIndicesItem : public CFERecordItem {
public:
    CStatIndicesItem() = default;
    explicit CStatIndicesItem(QString name) : CFERecordItem(-1), item_name(std::move(name)) {}
    explicit CStatIndicesItem(RowCursor& row);
    friend bool operator<(const CStatIndicesItem& a, const CStatIndicesItem& b)
    {
        return QString::compare(a.item_name, b.item_name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return item_name; }

    QString item_name;
    QString item_value;
};

class CInfoItem : public CFERecordItem {
public:
    CInfoItem() = default;
    CInfoItem(QString sectionName, QString itemName) : CFERecordItem(-1), section(std::move(sectionName)), item_name(std::move(itemName)) {}
    // Stores the display form: the section's label, a statistics item's index name.
    explicit CInfoItem(RowCursor& row);
    friend bool operator<(const CInfoItem& a, const CInfoItem& b)
    {
        const int c = QString::compare(a.section, b.section, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.item_name, b.item_name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return section; }
    void ExportRecord(CDataDriver& container, int mode) const override;

    QString section;
    QString item_name;
    QString item_value;
};

// The value column as the information list shows it.
QString FormatInfoValue(const CInfoItem& item, const QString& value);

class CStatIndicesDataObject : public TDynamicDataSource<CStatIndicesItem> {
public:
    // Opens and waits up to a second for the first load.
    explicit CStatIndicesDataObject(StreamRegistry& registry = TheStreamRegistry());
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;
    QString GetTableName() const override { return QString::fromLatin1(kRegistryTable); }
    int GetColorFolder() const override { return 11; }
    void GetCellText(int, QString&) const override {}
    void GetDisplayText(int, QString&) const override {}
};

class CInfoDataObject : public TDynamicDataSource<CInfoItem> {
public:
    // Opens and waits up to a second for the first load.
    explicit CInfoDataObject(StreamRegistry& registry = TheStreamRegistry());
    const char* GetKeyFrom(char* buffer) override;
    QString GetTableName() const override { return QString::fromLatin1(kRegistryTable); }
    int GetColorFolder() const override { return 11; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
};

extern CStatIndicesDataObject* g_pStatIndicesDataObject;
extern CInfoDataObject* g_pInfoDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CStatIndicesItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CInfoItem);
