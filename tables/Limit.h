#pragma once
// Bilateral trading limits: one "Limit" row per (granting firm, contra firm) with a total volume and
// the volumes and permissions for shares, bonds and repo. The whole table is held, ordered by the
// two firm names; an unlimited flag set means its volume does not apply.
#include "link/Bcd.h"
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

inline constexpr BcdFormat kLimitVolumeFormat = kBcdMoney;  // signed 26.2, 13 bytes

class CLimitData {
public:
    CLimitData();

    std::uint8_t total_unlimited = 0;
    std::uint8_t total_vol[13];
    std::uint8_t shs_unlimited = 0;
    std::uint8_t shs_vol[13];
    std::uint8_t shs_bid = 0;
    std::uint8_t shs_ask = 0;
    std::uint8_t shs_dvp = 0;
    std::uint8_t bon_unlimited = 0;
    std::uint8_t bon_vol[13];
    std::uint8_t repo_unlimited = 0;
    std::uint8_t repo_vol[13];
    std::uint8_t repo_bid = 0;
    std::uint8_t repo_ask = 0;

    // No limit set: every flag clear and every amount zero. Sending such a value clears a limit.
    bool IsEmpty() const;
    // Flags equal and amounts equal as numbers (a differently packed zero is still zero).
    bool operator==(const CLimitData& other) const;
};

// "U" while unlimited, "0" for a zero volume, else the amount with its two decimals.
QString LimitVolumeText(std::uint8_t unlimited, const std::uint8_t* volume);
// "+" for each flag set, "-" for each clear, in the order given.
QString LimitFlagsText(std::initializer_list<std::uint8_t> flags);

class CLimitItem : public CLimitData, public CFERecordItem {
public:
    CLimitItem() = default;
    // The lookup key.
    CLimitItem(QString myFirm, QString contraFirm) : my_firm(std::move(myFirm)), contra_firm(std::move(contraFirm)) {}
    explicit CLimitItem(RowCursor& row);

    friend bool operator<(const CLimitItem& a, const CLimitItem& b)
    {
        const int c = QString::compare(a.my_firm, b.my_firm, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.contra_firm, b.contra_firm, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return my_firm; }
    QString GetFirmName() const { return my_firm; }
    QString GetContraFirm() const { return contra_firm; }
    QString GetCellText(int column) const;

    QString my_firm;
    QString contra_firm;
};

inline constexpr const char* kLimitTable = "Limit";
// Sent exactly as the program has always written it, tabs and blanks included.
inline constexpr const char* kLimitColumns =
    "my_firm,contra_firm,total_unlimited,total_vol,\t\t\t\t\t\t\t\t\t\t "
    "shs_unlimited,shs_vol,shs_bid,shs_ask,shs_dvp,bon_unlimited,bon_vol,\t\t\t\t\t\t\t\t\t\t "
    "repo_unlimited,\trepo_vol,repo_bid,repo_ask";

// The whole Limit table; opens itself. Rows outside the two firm filters are not kept; the filters
// act only on rows that arrive after they are set.
class CAdminLimitDataObject : public TDynamicDataSource<CLimitItem> {
public:
    explicit CAdminLimitDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CLimitItem& item) override;
    void UpdateItem(const CLimitItem& item) override;

    void GetCellText(int column, QString& text) const override { text = m_current.GetCellText(column); }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return 'I'; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int) const override { return m_crText; }
    QString GetTableName() const override { return QString::fromLatin1(kLimitTable); }

    QString m_strMyFirmFilter;
    QString m_strContraFirmFilter;

private:
    bool Passes(const CLimitItem& item) const;
    COLORREF m_crText = 0;
};

extern CAdminLimitDataObject* g_pAdminLimitDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CLimitItem);
