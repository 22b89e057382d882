#include "orders/RepoOrderSizeInfo.h"

#include "toolkit/lists/SizeInfoBase.h"

#include "platform/ui/GdiConstants.h"

namespace {

constexpr ColumnFormat kRoL = DT_NOCLIP;
constexpr ColumnFormat kRoR = DT_NOCLIP | DT_RIGHT;

}  // namespace

void CRepoOrderSizeInfo::InitRepoColumns(const char16_t* amountName, UINT captionsId)
{
    // The samples are a little wider than the texts they stand for: a cell is drawn 3 pixels in from each side.
    const ColumnDefinition columns[] = {
        {u"XXXXXXXX", 100, kRoL, u"Firm"},    {u"000.00", 100, kRoR, u"Rate"},     {u"XXXXXXXXXXXX", 100, kRoR, amountName},
        {u"00000", 100, kRoR, u"Days"},       {u"0000000", 100, kRoR, u"Haircut"}, {u"XXXXX", 100, kRoL, u"Curr"},
        {u"XXXXX", 100, kRoL, u"Reg"},        {u"XXXXXXXX", 100, kRoL, u"Instr"},  {u"00000000", 100, kRoR, u"Form day"},
    };
    InitColumnsFromTable(columns);
    LoadCaptions(captionsId);
}

CMoneySizeInfo::CMoneySizeInfo() { InitRepoColumns(u"Amount", 400); }

CSecurSizeInfo::CSecurSizeInfo() { InitRepoColumns(u"Qty", 399); }
