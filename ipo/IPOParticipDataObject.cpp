/*
 * Supplies key ranges, cell text and row colours for the rights views and the firm lists. A view
 * turns its issueID and flag into two key bounds, and cell text comes from whichever row is
 * current. Row colours sit in file-wide variables, so LoadColors on one object changes them for
 * every object sharing the variable.
 */
#include "ipo/IPOParticipDataObject.h"

#include "tables/TableServices.h"

#include <cstdio>

VANTOR_DYNAMIC_TABLE(CIPOParticipItemSale);
VANTOR_DYNAMIC_TABLE(CIPOParticipItemNoPurchase);
VANTOR_DYNAMIC_TABLE(CIPOParticipHelpItem);

namespace {

// Read on the user-interface thread whenever a rights object is made or the colours change.
COLORREF g_rightsTextColor = 0;
COLORREF g_pendingTextColor = 0;

COLORREF ReadRightsColor() { return GetTableServices().GetAppColor(ipo_particip_colors::kFolder, ipo_particip_colors::kText); }

}  // namespace

template <class Item>
TIPOParticipView<Item>::TIPOParticipView(const char* key, StreamRegistry& registry)
    : Base(kRightSaleTable, kRightSaleColumns, key, registry)
{
    this->m_bWaitable = 1;
    LoadColors();
}

template <class Item>
const char* TIPOParticipView<Item>::KeyBound(char* buffer, char bound) const
{
    // With issueID 12 and no flag, the sale view's bounds are "12", 0x01, 'N' and "12", 0x01, 'Y',
    // which takes in both values. The caller's buffer must hold 1024 bytes, since that size is
    // assumed here.
    std::snprintf(buffer, 1024, "%u\x01%c", static_cast<unsigned>(issueID), bound);
    return buffer;
}

template <class Item>
void TIPOParticipView<Item>::GetCellText(int column, QString& text) const
{
    text = column == 0 ? this->m_current.firm_name : QString();
}

template <class Item>
COLORREF TIPOParticipView<Item>::GetRowTextColor(int) const
{
    return g_rightsTextColor;
}

template <class Item>
void TIPOParticipView<Item>::LoadColors()
{
    g_rightsTextColor = ReadRightsColor();
}

// These instantiations match the header's extern template declarations and must follow the member
// definitions above.
template class TIPOParticipView<CIPOParticipItemSale>;
template class TIPOParticipView<CIPOParticipItemNoPurchase>;

CIPOParticipDataObjectSale::CIPOParticipDataObjectSale(StreamRegistry& registry)
    : TIPOParticipView<CIPOParticipItemSale>("issueID,r_sale", registry)
{
}

CIPOParticipDataObjectNoPurchase::CIPOParticipDataObjectNoPurchase(StreamRegistry& registry)
    : TIPOParticipView<CIPOParticipItemNoPurchase>("issueID,r_purchase", registry)
{
}

CIPOParticipHelpDataObject::CIPOParticipHelpDataObject(StreamRegistry& registry) : Base("", "", "", registry)
{
    LoadColors();
}

void CIPOParticipHelpDataObject::MarkSynchronized()
{
    // Held until the function returns, so the flag changes under the list's lock.
    TableLock lock(Lock());
    m_bSynchronized = 1;
}

void CIPOParticipHelpDataObject::GetCellText(int column, QString& text) const
{
    switch (column) {
    // A zero status would otherwise become a NUL character in the cell.
    case 0: text = m_current.status ? QString(QLatin1Char(m_current.status)) : QStringLiteral("?"); break;
    case 1: text = m_current.firm_name; break;
    default: text.clear(); break;
    }
}

COLORREF CIPOParticipHelpDataObject::GetRowTextColor(int) const { return g_pendingTextColor; }

void CIPOParticipHelpDataObject::LoadColors() { g_pendingTextColor = ReadRightsColor(); }
