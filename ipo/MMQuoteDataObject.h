#pragma once
// The firm's market-making quotes on one instrument, for the market-making page. It keeps no rows:
// every arriving, changed or removed quote with a market-making number is posted to the page as
// WM_FE_WATCHCHANGED (wParam 0 insert, 1 update, 2 delete; lParam a copy of the record, owned by the
// window layer). Other orders, and quotes that arrive while the page is not a window, are dropped;
// the page reopens the table on every instrument choice, which replays them.
#include "ipo/MMQuoteItem.h"
#include "platform/ui/post/Hwnd.h"
#include "tables/DynamicDataSource.h"

#include <QString>

class CMMQuoteDataObject : public TDynamicDataSource<CMMQuoteItem> {
    using Base = TDynamicDataSource<CMMQuoteItem>;

public:
    explicit CMMQuoteDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CMMQuoteItem& item) override { Forward(item, 0); }
    void UpdateItem(const CMMQuoteItem& item) override { Forward(item, 1); }
    void DeleteItem(const CMMQuoteItem& item) override { Forward(item, 2); }
    // The instrument, 0x01 and the user's firm ("-" for none): one key, both bounds.
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override { return GetKeyFrom(buffer); }
    int GetColorFolder() const override;
    // Closed while the page sends its slots: the firm's own changes come back in the snapshot of the
    // reopened stream, not one by one into slots still being sent.
    void CloseForSend()
    {
        Close();
        m_bSynchronized = 0;
    }
    QString GetTableName() const override;

    Hwnd ownerWnd{};
    QString quoteIssue;

private:
    // Runs on the stream's thread: posting is all it does. True when the copy was posted.
    bool Forward(const CMMQuoteItem& item, int what) const;
};

// Compiled once, in MMQuoteDataObject.cpp.
VANTOR_EXTERN_DYNAMIC_TABLE(CMMQuoteItem);
