#pragma once
// The Assets page's settlement-pair list: the pairs the page's filter admits, in the pair list's order.
#include "assets/IssueCustomerFilter.h"
#include "assets/SPItem.h"

class CFEListWnd;

// Opens SettlPair live when made. The page gives it a copy of its filter and reopens it (every row is
// admitted again); after every replication batch it makes its list announce the focused row, so that the
// asset list follows a pair list the data server rebuilt.
class CSPViewDO : public CSP_DO_NotNON<CSPItem> {
public:
    explicit CSPViewDO(StreamRegistry& registry = TheStreamRegistry());

    // "NON" never; then the depo account, the bank account (each when the filter names one) and the
    // customer. Under the registry lock.
    bool Admit(const CSPItem& pair) override;

    // A copy, taken under the registry lock; the caller reopens.
    void SetFilter(const CIssueCustomerFilter& filter);
    CIssueCustomerFilter Filter() const;
    // The list that shows the table (null: none).
    void SetListWindow(CFEListWnd* list);

    void OnReplEnd() override;
    // The Assets page's colours.
    int GetColorFolder() const override { return 'B'; }

private:
    CIssueCustomerFilter m_filter;
    CFEListWnd* m_pListWnd = nullptr;
};
