#pragma once
// The table objects of the IPO participants' rights dialog: the rights of one instrument as the exchange
// keeps them ("RightSale"), seen through a key range, and the two local lists of firms waiting to be
// processed.
#include "ipo/IPOParticipItem.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <cstdint>

// The row colour of the rights lists: colour 5 of folder '.'.
namespace ipo_particip_colors {
inline constexpr int kFolder = '.';
inline constexpr int kText = 5;
}  // namespace ipo_particip_colors

// The rights of one instrument. issueID and flag choose the rows (set them, then Reopen); the stream's
// key is "issueID,<column>", its range the issueID, 0x01 and the flag. Waitable.
template <class Item>
class TIPOParticipView : public TDynamicDataSource<Item> {
    using Base = TDynamicDataSource<Item>;

public:
    TIPOParticipView(const char* key, StreamRegistry& registry);

    const char* GetKeyFrom(char* buffer) override { return KeyBound(buffer, LowerFlag()); }
    const char* GetKeyTo(char* buffer) override { return KeyBound(buffer, UpperFlag()); }
    // Column 0 is the firm; the others are empty.
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return ipo_particip_colors::kFolder; }
    COLORREF GetRowTextColor(int row) const override;
    void LoadColors() override;
    QString GetTableName() const override { return QString::fromLatin1(kRightSaleTable); }

    std::uint32_t issueID = 0;
    char flag = 0;  // 0: no flag

protected:
    virtual char LowerFlag() const = 0;
    virtual char UpperFlag() const = 0;

private:
    const char* KeyBound(char* buffer, char bound) const;
};

// The rights by r_sale: with flag 'Y' the firms that may enter offers; without a flag every row of the
// instrument.
class CIPOParticipDataObjectSale : public TIPOParticipView<CIPOParticipItemSale> {
public:
    explicit CIPOParticipDataObjectSale(StreamRegistry& registry = TheStreamRegistry());

protected:
    char LowerFlag() const override { return flag ? flag : 'N'; }
    char UpperFlag() const override { return flag ? flag : 'Y'; }
};

// The rights by r_purchase: the firms that may not enter bids. Its range is 'N' at both ends even
// without a flag.
class CIPOParticipDataObjectNoPurchase : public TIPOParticipView<CIPOParticipItemNoPurchase> {
public:
    explicit CIPOParticipDataObjectNoPurchase(StreamRegistry& registry = TheStreamRegistry());

protected:
    char LowerFlag() const override { return flag ? flag : 'N'; }
    char UpperFlag() const override { return flag ? flag : 'N'; }
};

// A list of firms waiting to be processed, local to the dialog and never opened. The dialog marks it
// synchronized when it makes it, so every entry goes to its place at once; it changes the list only on
// the user-interface thread, under the list's lock.
class CIPOParticipHelpDataObject : public TDynamicDataSource<CIPOParticipHelpItem> {
    using Base = TDynamicDataSource<CIPOParticipHelpItem>;

public:
    explicit CIPOParticipHelpDataObject(StreamRegistry& registry = TheStreamRegistry());

    void Reopen() override {}
    void OpenSnapshot() override {}
    void MarkSynchronized();

    // Column 0 the status ('?' for an entry never processed), column 1 the firm.
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return ipo_particip_colors::kFolder; }
    COLORREF GetRowTextColor(int row) const override;
    void LoadColors() override;
    QString GetTableName() const override { return {}; }
};

// Compiled once, in IPOParticipDataObject.cpp.
VANTOR_EXTERN_DYNAMIC_TABLE(CIPOParticipItemSale);
VANTOR_EXTERN_DYNAMIC_TABLE(CIPOParticipItemNoPurchase);
VANTOR_EXTERN_DYNAMIC_TABLE(CIPOParticipHelpItem);
extern template class TIPOParticipView<CIPOParticipItemSale>;
extern template class TIPOParticipView<CIPOParticipItemNoPurchase>;
