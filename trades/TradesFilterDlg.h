#pragma once
// "Set Filter for Trades" (6095): the trades filter's instrument, trade moment and seven kinds. Alt+0 to
// Alt+9 put a favourite instrument into the list and keep the instrument's mode.
#include "trades/TradeFilterDlgBase.h"
#include "trades/TradesFilter.h"

class StreamRegistry;

class CTradesFilterDlg : public CTradeFilterDlgBase {
public:
    // The filter is the page's, not owned; its listing list opens live on the registry.
    explicit CTradesFilterDlg(CTradesFilter* filter, StreamRegistry& registry = TheStreamRegistry(),
                              Window* parent = nullptr);

    // Edits a copy of the filter; IDOK when the copy was stored.
    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The filter as the dialog edits it now.
    const CTradesFilter& Editing() const { return m_edit; }

protected:
    CInstrumentSection& Instrument() override { return m_edit.m_instrument; }
    CMomentSection& TradeMoment() override { return m_edit.m_moment; }
    void SetAllFlags(int value) override { m_edit.m_type.SetAll(value); }
    void DoDataExchange(DataExchange* dx) override;

private:
    CTradesFilter* m_pFilter;
    CTradesFilter m_edit;
};
