/*
 * Turns rows of the bilateral limit stream into limit records, compares and formats them, and
 * keeps the live table narrowed to the two firm filters. The row constructor reads the fields in
 * query order and reduces flags to 0 or 1. Emptiness and equality both run over the same two field
 * lists, flags as bytes and volumes as numbers. An arriving row meets the filters before the base
 * class places it, and an update that no longer passes becomes a deletion.
 */
#include "tables/Limit.h"

#include "tables/RegistrySection.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <array>

CAdminLimitDataObject* g_pAdminLimitDataObject = nullptr;

namespace {

// Any nonzero byte becomes 1, so flags can be compared as plain bytes: 1 and 2 from the stream
// give equal records.
std::uint8_t ReadFlag(RowCursor& row) { return row.GetNextUint8() != 0 ? 1 : 0; }

}  // namespace

CLimitData::CLimitData()
{
    // The volume arrays have no initialisers of their own; without this loop a new record would
    // compare and print indeterminate bytes.
    for (std::uint8_t* volume : {total_vol, shs_vol, bon_vol, repo_vol})
        SetBcdZero(volume, kLimitVolumeFormat);
}

namespace {

auto LimitFlags(const CLimitData& d)
{
    // A flag left out of this list would be ignored by both IsEmpty and operator==.
    return std::array{d.total_unlimited, d.shs_unlimited, d.shs_bid, d.shs_ask, d.shs_dvp,
                      d.bon_unlimited, d.repo_unlimited, d.repo_bid, d.repo_ask};
}

// The array holds pointers into d, so it must not outlive the record.
auto LimitVolumes(const CLimitData& d) { return std::array{d.total_vol, d.shs_vol, d.bon_vol, d.repo_vol}; }

}  // namespace

bool CLimitData::IsEmpty() const
{
    for (std::uint8_t flag : LimitFlags(*this))
        if (flag != 0)
            return false;
    std::uint8_t zero[13];
    SetBcdZero(zero, kLimitVolumeFormat);
    for (const std::uint8_t* volume : LimitVolumes(*this))
        if (CompareBcd(volume, kLimitVolumeFormat, zero, kLimitVolumeFormat) != 0)
            return false;
    return true;
}

bool CLimitData::operator==(const CLimitData& other) const
{
    if (LimitFlags(*this) != LimitFlags(other))
        return false;
    const auto mine = LimitVolumes(*this);
    const auto theirs = LimitVolumes(other);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (CompareBcd(mine[i], kLimitVolumeFormat, theirs[i], kLimitVolumeFormat) != 0)
            return false;
    return true;
}

QString LimitVolumeText(std::uint8_t unlimited, const std::uint8_t* volume)
{
    if (unlimited)
        return QStringLiteral("U");
    // The unlimited flag has been handled by now, so a volume left beside it is never printed.
    if (IsBcdZero(volume, kLimitVolumeFormat))
        return QStringLiteral("0");
    QString text;
    FormatAmount(text, volume);
    return text;
}

QString LimitFlagsText(std::initializer_list<std::uint8_t> flags)
{
    QString text;
    for (std::uint8_t flag : flags)
        text += flag ? u'+' : u'-';
    return text;
}

CLimitItem::CLimitItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // Each read takes the cursor's next field, so this order must match kLimitColumns. Moving one
    // line would shift the values of the fields after it.
    my_firm = RegistryText(row);
    contra_firm = RegistryText(row);
    total_unlimited = ReadFlag(row);
    row.GetNextBCD(total_vol, kLimitVolumeFormat);
    shs_unlimited = ReadFlag(row);
    row.GetNextBCD(shs_vol, kLimitVolumeFormat);
    shs_bid = ReadFlag(row);
    shs_ask = ReadFlag(row);
    shs_dvp = ReadFlag(row);
    bon_unlimited = ReadFlag(row);
    row.GetNextBCD(bon_vol, kLimitVolumeFormat);
    repo_unlimited = ReadFlag(row);
    row.GetNextBCD(repo_vol, kLimitVolumeFormat);
    repo_bid = ReadFlag(row);
    repo_ask = ReadFlag(row);
}

QString CLimitItem::GetCellText(int column) const
{
    switch (column) {
    case 0:
        return my_firm;
    case 1:
        return contra_firm;
    case 2:
    case 8:
        return LimitVolumeText(total_unlimited, total_vol);
    case 3:
        return LimitVolumeText(shs_unlimited, shs_vol);
    case 4:
        return LimitFlagsText({shs_bid, shs_ask, shs_dvp});
    case 5:
        return LimitVolumeText(bon_unlimited, bon_vol);
    case 6:
        return LimitVolumeText(repo_unlimited, repo_vol);
    case 7:
        return LimitFlagsText({repo_bid, repo_ask});
    default:
        return {};
    }
}

CAdminLimitDataObject::CAdminLimitDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CLimitItem>(kLimitTable, kLimitColumns, "id", registry)
{
    m_bWaitable = 1;
    LoadColors();
    Open(1);
}

void CAdminLimitDataObject::LoadColors() { m_crText = GetTableServices().GetAppColor('I', 5); }

bool CAdminLimitDataObject::Passes(const CLimitItem& item) const
{
    // An empty filter lets any firm through; a set one needs the exact name, case included. With
    // "ABC" and an empty contra filter, ABC's limits towards all firms pass.
    return (m_strMyFirmFilter.isEmpty() || m_strMyFirmFilter == item.my_firm) &&
           (m_strContraFirmFilter.isEmpty() || m_strContraFirmFilter == item.contra_firm);
}

void CAdminLimitDataObject::InsertItem(const CLimitItem& item)
{
    if (Passes(item))
        TDynamicDataSource<CLimitItem>::InsertItem(item);
}

void CAdminLimitDataObject::UpdateItem(const CLimitItem& item)
{
    // The row may have been kept before the filters were set, so one that fails them now is taken
    // out.
    if (Passes(item))
        TDynamicDataSource<CLimitItem>::UpdateItem(item);
    else
        TDynamicDataSource<CLimitItem>::DeleteItem(item);
}
