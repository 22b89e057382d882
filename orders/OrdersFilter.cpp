/*
 * Decides which saved orders a list shows by asking three independent sections, for instrument,
 * workstation and customer. The same sections are saved, loaded, cleared and described together,
 * so a new criterion has to be added to each of those methods. Loading also rebuilds group
 * members, since matching relies on them being current.
 */
#include "orders/OrdersFilter.h"

#include "orders/OrdersFilterDlg.h"
#include "orders/SaveRestItem.h"

#include "toolkit/localisation/Localization.h"

#include "tables/TableServices.h"

namespace {

constexpr UINT kOrdersFilterInstrLabel = 220;  // "Instr"
constexpr UINT kOrdersFilterListLabel = 286;   // "List"
constexpr UINT kOrdersFilterGroupLabel = 401;  // "Group"
constexpr UINT kOrdersFilterWksLabel = 533;    // "Wks"
constexpr UINT kOrdersFilterCustLabel = 218;   // "Cust"

}  // namespace

bool COrdersFilter::Accept(const void* record)
{
    if (!record)
        return false;
    // The cast is unchecked: the caller must pass a CSaveRestBaseItem row. A row is shown when all
    // three sections match.
    const auto& row = *static_cast<const CSaveRestBaseItem*>(record);
    return m_instrument.Match(row.issue_name) && m_wks.Match(row.wks) && m_customer.Match(row.settl_pair);
}

void COrdersFilter::SaveSettings(const char* section)
{
    // The base and the three sections write under the same section name.
    ItfDataFilter::SaveSettings(section);
    const QString name = QString::fromLatin1(section);
    m_instrument.Save(name);
    m_wks.Save(name);
    m_customer.Save(name);
}

void COrdersFilter::LoadSettings(const char* section)
{
    ItfDataFilter::LoadSettings(section);
    const QString name = QString::fromLatin1(section);
    m_instrument.Load(name);
    m_wks.Load(name);
    m_customer.Load(name);
    // A group's members are those of the group as it stands now.
    if (m_instrument.m_nMode == 3)
        m_instrument.ExpandGroup();
    if (m_customer.m_nMode == 2)
        m_customer.ExpandCustomerGroup();
}

// Clears the criteria but does not call the base, whose own settings stay as they are.
void COrdersFilter::Reset()
{
    m_instrument.Clear();
    m_wks.Clear();
    m_customer.Clear();
}

bool COrdersFilter::EditDialog()
{
    // The dialog gets this filter itself and writes to it on OK, so nothing is copied back here.
    // Without a registry of its own the filter uses the shared one.
    COrdersFilterDlg dialog(this, m_pDialogRegistry ? *m_pDialogRegistry : TheStreamRegistry(), m_pDialogParent);
    return dialog.DoModal() == IDOK;
}

QString COrdersFilter::GetDescription()
{
    // The instrument's label follows its mode, and in mode 0 it is empty. The other two sections
    // get their label whatever their mode.
    UINT instrLabel = 0;
    switch (m_instrument.m_nMode) {
    case 1: instrLabel = kOrdersFilterInstrLabel; break;
    case 2: instrLabel = kOrdersFilterListLabel; break;
    case 3: instrLabel = kOrdersFilterGroupLabel; break;
    default: break;
    }
    return m_instrument.DescribeWithLabel(instrLabel ? MakeLocalizedString(instrLabel) : QString()) +
           m_wks.DescribeWithLabel(MakeLocalizedString(kOrdersFilterWksLabel)) +
           m_customer.DescribeWithLabel(MakeLocalizedString(kOrdersFilterCustLabel));
}
