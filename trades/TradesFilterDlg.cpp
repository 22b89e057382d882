/*
 * Edits a trades filter through a copy, m_edit, which DoModal fills, DoDataExchange ties to the
 * controls and OnOK stores back.
 */
#include "trades/TradesFilterDlg.h"

#include "trades/resources/TradesFilterSymbols.h"

#include "platform/ui/DataExchange.h"

CTradesFilterDlg::CTradesFilterDlg(CTradesFilter* filter, StreamRegistry& registry, Window* parent)
    : CTradeFilterDlgBase(IDD_TRADESFILTER, registry, parent, true), m_pFilter(filter)
{
}

intptr_t CTradesFilterDlg::DoModal()
{
    // Copied anew on each run, so edits from a cancelled run do not return.
    m_edit = m_pFilter ? *m_pFilter : CTradesFilter();
    return CTradeFilterDlgBase::DoModal();
}

BOOL CTradesFilterDlg::OnInitDialog()
{
    if (!CTradeFilterDlgBase::OnInitDialog())
        return FALSE;
    UpdateData(FALSE);
    return TRUE;
}

void CTradesFilterDlg::DoDataExchange(DataExchange* dx)
{
    CTradeFilterDlgBase::DoDataExchange(dx);
    CTradesTypeSection& type = m_edit.m_type;
    // Paired by index with kTradesFilterTypeChecks: both must keep this order.
    int* const flags[7] = {&type.m_nB, &type.m_nQ, &type.m_nC, &type.m_nA, &type.m_nI, &type.m_nR1, &type.m_nR2};
    for (int i = 0; i < 7; ++i)
        DDX_Check(dx, kTradesFilterTypeChecks[i], *flags[i]);
}

void CTradesFilterDlg::OnOK()
{
    // If reading fails, the dialog stays open and the filter is untouched.
    if (!ReadControls())
        return;
    StoreEdit(m_pFilter, m_edit);
    EndDialog(IDOK);
}
