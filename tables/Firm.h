#pragma once
// The member firms of the exchange ("Firm"): the whole table of live firms, ordered by name, with
// the firms list's texts (including the bilateral limits between the user's firm and each firm)
// and the property test. Deleted firms are never held.
#include "link/RowCursor.h"
#include "tables/FilteredDataSource.h"

#include <QString>

#include <cstdint>

class CParticipantItem : public CFERecordItem {
public:
    CParticipantItem() = default;
    // The lookup key: the name, id -1, a live firm.
    explicit CParticipantItem(QString firmName) : CFERecordItem(-1), name(std::move(firmName)) {}
    explicit CParticipantItem(RowCursor& row);

    friend bool operator<(const CParticipantItem& a, const CParticipantItem& b)
    {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return name; }
    bool IsLive() const { return deleted == ' '; }
    // The firms list's cell (columns 0 to 14); limits are read from g_pAdminLimitDataObject.
    QString GetColumnText(int column) const;
    // The texts the list's filter searches, joined by single blanks.
    QString GetSearchText() const;
    void ExportRecord(CDataDriver& container, int mode) const override;

    QString name;
    QString properties;
    QString full_name;
    QString phone;
    QString city;
    QString connect_addresses;
    QString inn;
    char deleted = ' ';
    std::int32_t modified = 0;
    char trade_on_off = 0;
};

inline constexpr const char* kFirmTable = "Firm";
inline constexpr const char* kFirmColumns =
    "name,properties,full_name,phone,city,connect_addresses,inn,deleted,modified,trade_on_off";

// The whole table of live firms. A firm that arrives deleted is dropped; one updated to deleted
// leaves this object and its filtered child.
class CParticipantsDataObject : public CFilteredDataSource<CParticipantItem> {
public:
    explicit CParticipantsDataObject(bool open, StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CParticipantItem& item) override;
    void UpdateItem(const CParticipantItem& item) override;

    void GetCellText(int column, QString& text) const override { text = m_current.GetColumnText(column); }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    COLORREF GetRowTextColor(int row) const override;
    int GetColorFolder() const override { return 46; }
    void LoadColors() override;
    int GetDefaultCommand() const override { return 5286; }
    QString GetTableName() const override { return QString::fromLatin1(kFirmTable); }

    // Set by the firms window; no table operation reads it.
    std::int32_t m_bShowDeleted = 1;
};

// The firms window's list: the filtered child of g_pParticipantsDataObject, never opened.
class CSParticipantsDataObject : public CParticipantsDataObject {
public:
    explicit CSParticipantsDataObject(StreamRegistry& registry = TheStreamRegistry())
        : CParticipantsDataObject(false, registry)
    {
    }
};

// The firm is held and its properties list the token (comma-separated).
bool FirmHasProperty(const QString& token, const QString& firmName);
// The user's own firm (the login's first part), copied into the record; false when not held.
bool FindOwnFirm(CParticipantItem& item);

extern CParticipantsDataObject* g_pParticipantsDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CParticipantItem);
extern template class CFilteredDataSource<CParticipantItem>;
