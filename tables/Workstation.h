#pragma once
// The trading workstations (user logins) of the member firms, from "Workstation": the whole table,
// ordered by firm then workstation name. The passwords of the table are never asked for, so no
// record holds them.
#include "link/RowCursor.h"
#include "tables/FilteredDataSource.h"

#include <QString>

#include <cstdint>

class CWorkstationItem : public CFERecordItem {
public:
    CWorkstationItem() = default;
    // The lookup key.
    CWorkstationItem(QString firmName, QString wksName) : firm_name(std::move(firmName)), name(std::move(wksName)) {}
    explicit CWorkstationItem(RowCursor& row);

    friend bool operator<(const CWorkstationItem& a, const CWorkstationItem& b)
    {
        const int c = QString::compare(a.firm_name, b.firm_name, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return firm_name; }
    // 0 firm, 1 name, 2 properties, 3 versions, 4 language, 5 firm id.
    QString GetColumnText(int column) const;
    // Nothing: the generic text filter passes a workstation only for a filter without words.
    QString GetSearchText() const { return {}; }
    void ExportRecord(CDataDriver& container, int mode) const override;

    std::uint32_t firmID = 0;
    QString firm_name;
    QString name;
    QString properties;
    QString versions;
    std::uint32_t language_id = 0;
};

inline constexpr const char* kWorkstationTable = "Workstation";
inline constexpr const char* kWorkstationColumns = "firmID,firm_name,name,properties,versions,language_id";

// What every workstation table shows: the record's column texts in the instruments' text colour.
template <class Base>
class TWorkstationTable : public Base {
public:
    explicit TWorkstationTable(StreamRegistry& registry)
        : Base(kWorkstationTable, kWorkstationColumns, "id", registry)
    {
        LoadColors();
    }

    void GetCellText(int column, QString& text) const override { text = this->m_current.GetColumnText(column); }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return 44; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int) const override { return m_crText; }
    QString GetTableName() const override { return QString::fromLatin1(kWorkstationTable); }

private:
    COLORREF m_crText = 0;
};

// The whole table, for the own workstation and the order and report filters.
class CWorkstationDataObject : public TWorkstationTable<TDynamicDataSource<CWorkstationItem>> {
public:
    explicit CWorkstationDataObject(StreamRegistry& registry = TheStreamRegistry()) : TWorkstationTable(registry) {}
};

// The list of the workstations window: the filtered child of the window's filter object, never opened.
class CWksContainerDataObject : public TWorkstationTable<TDynamicDataSource<CWorkstationItem>> {
public:
    explicit CWksContainerDataObject(StreamRegistry& registry = TheStreamRegistry()) : TWorkstationTable(registry) {}
    int GetDefaultCommand() const override { return 5318; }
};

// The workstations window's own copy of the table with a per-column filter: the filter text is
// split at ';' and part i must occur in column i (without case); an empty part filters nothing.
class CWorkstationFilterDataObject : public TWorkstationTable<CFilteredDataSource<CWorkstationItem>> {
public:
    // Opens live at once.
    explicit CWorkstationFilterDataObject(StreamRegistry& registry = TheStreamRegistry());
    bool PassesFilter(const CWorkstationItem& item) const override;
};

// The per-column filter test on its own (the text as SetFilterText stores it, upper-cased).
bool WorkstationPassesFilter(const CWorkstationItem& item, const QString& filterText);

// The user's own workstation (firm and name of the login), copied into the record; false when
// the table is missing or does not hold it.
bool FindOwnWorkstation(CWorkstationItem& item);

extern CWorkstationDataObject* g_pWorkstationDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CWorkstationItem);
extern template class CFilteredDataSource<CWorkstationItem>;
extern template class TWorkstationTable<TDynamicDataSource<CWorkstationItem>>;
extern template class TWorkstationTable<CFilteredDataSource<CWorkstationItem>>;
