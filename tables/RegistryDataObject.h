#pragma once
// The Registry window's rows: the whole table, one collapsible group per section. The window sees
// display rows (a header per section, then its records while the group is open); row
// notifications carry record indices, and a group that appears or goes resets the view.
#include "tables/RegistrySection.h"

#include <vector>

class CRegistryItem : public CFERecordItem {
public:
    CRegistryItem() = default;
    CRegistryItem(int rowId, QString sectionName, QString itemName, QString value = {}, char areaCode = ' ')
        : CFERecordItem(rowId), section(std::move(sectionName)), item_name(std::move(itemName)),
          item_value(std::move(value)), area(areaCode)
    {
    }
    explicit CRegistryItem(RowCursor& row);
    // Section, item name, then id so that two equal keys still have an order.
    friend bool operator<(const CRegistryItem& a, const CRegistryItem& b)
    {
        int c = QString::compare(a.section, b.section, Qt::CaseSensitive);
        if (c == 0)
            c = QString::compare(a.item_name, b.item_name, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.id < b.id;
    }
    QString NameText() const { return section; }
    QString GetColumnText(int column) const;
    void ExportRecord(CDataDriver& container, int mode) const override;

    QString section;
    QString item_name;
    QString item_value;
    char area = ' ';
};

struct RegistrySectionGroup {
    std::uint8_t collapsed = 1;
    std::int32_t count = 0;
    QString section;
};

class CRegistryDataObject : public TDynamicDataSource<CRegistryItem> {
public:
    explicit CRegistryDataObject(StreamRegistry& registry = TheStreamRegistry());

    QString GetTableName() const override { return QString::fromLatin1(kRegistryTable); }
    int GetColorFolder() const override { return 11; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }

    // Display rows.
    int GetCount() const override;
    int GetGroupAtRow(int row) const;
    bool SelectItem(int row) override;
    int GetGroupRow(int index) const override;
    // The flag in and out is the group's collapsed flag.
    bool GetExpanded(int row, bool& collapsed) const override;
    bool SetExpanded(int row, bool collapsed) override;
    void ExpandAll(bool collapsed) override;
    using CFEDataObject::GetDefaultCommand;
    // A header row toggles its group and gives 0; a record row gives the Registry dialog command.
    int GetDefaultCommand(int row);
    static constexpr int kRegistryCommand = 5308;

    std::vector<RegistrySectionGroup> Groups() const;
    int RecordCount() const;

    void OnStreamBegin() override;
    void InsertItem(const CRegistryItem& item) override;
    void UpdateItem(const CRegistryItem& item) override;
    void DeleteItem(const CRegistryItem& item) override;

private:
    std::vector<RegistrySectionGroup>::iterator GroupOf(const QString& section);
    // Counts the record into its group; true when the group was created.
    bool CountIn(const QString& section);
    void CountOut(const QString& section, bool* removed);
    void ResetIfSynchronized();

    std::vector<RegistrySectionGroup> m_groups;
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CRegistryItem);
