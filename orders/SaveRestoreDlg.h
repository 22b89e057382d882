#pragma once
// "Deactivate Orders" and "Restore Orders": the firm's active orders (deactivated orders) read once
// per opening under the orders filter, every row ticked; OK sends one order transaction per ticked row
// ('S' takes the order off the market, 'R' puts a saved order back) and stays open showing each row's
// outcome. A sent row turns grey and can be neither ticked nor edited again; a refused one keeps its tick
// and the exchange's text, so OK again resends only it. "Edit..." (Restore only) changes a saved order
// before it goes back; an edited row is checked against the trader's order-check rules before it is sent.
//
// The rows are collected first and each is sent with the registry lock free: a blocking send never
// freezes the live lists, nor waits for a reply whose delivery needs that lock.
#include "orders/OrdersFilter.h"
#include "orders/SaveRestItem.h"

#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "tables/TableServices.h"

class CSavedSizeInfo : public CSizeInfoEx {
public:
    CSavedSizeInfo();
};

class CRestoredSizeInfo : public CSizeInfoEx {
public:
    CRestoredSizeInfo();
};

template <class DataObject, class SizeInfo>
class CSRHeader : public THeaderWnd<CFEListWnd, DataObject, SizeInfo, CDragHeaderWnd> {
    using Base = THeaderWnd<CFEListWnd, DataObject, SizeInfo, CDragHeaderWnd>;

public:
    static constexpr int kFlags = HDR_SORT;

    explicit CSRHeader(StreamRegistry& registry) : Base(kFlags, registry) {}

    // The layout and the sort state are kept under it.
    QString GetSettingsKey() override
    {
        return DataObject::kRestore ? QStringLiteral("RestoreOrders") : QStringLiteral("SaveOrders");
    }
    void Sort(int columnId, int direction) override;
};

template <class Item, class SizeInfo>
class CSaveRestoreDlg : public CFECurDlg {
public:
    using DataObject = TSaveRestDO<Item>;
    using Header = CSRHeader<DataObject, SizeInfo>;
    static constexpr bool kRestore = Item::kRestore;

    // Reads the filter's settings; the list reads its rows when the dialog opens.
    explicit CSaveRestoreDlg(Window* parent = nullptr, StreamRegistry& registry = TheStreamRegistry());
    // Saves the filter's settings.
    ~CSaveRestoreDlg() override;

    BOOL OnInitDialog() override;
    // Sends the ticked rows; the dialog stays open.
    void OnOK() override;
    // "Edit..." on the focused row (Restore only).
    void OnEdit();

    DataObject& Rows() { return *m_header.GetDataObject(); }
    Header& GetHeader() { return m_header; }
    CFEListWnd& List() { return m_header.GetListWindow(); }
    COrdersFilter& Filter() { return m_filter; }
    COrdersFilterPanel& Panel() { return m_panel; }

protected:
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;

private:
    // An edited row against the order-check rules: false (the row's message says why) when it must not go.
    bool CheckEditedRow();

    StreamRegistry& m_registry;
    Item m_work;
    COrdersFilter m_filter;
    COrdersFilterPanel m_panel;
    Header m_header;
};

using CSaveDlg = CSaveRestoreDlg<CSavedItem, CSavedSizeInfo>;
using CRestoreDlg = CSaveRestoreDlg<CRestoredItem, CRestoredSizeInfo>;

extern template class CSRHeader<TSaveRestDO<CSavedItem>, CSavedSizeInfo>;
extern template class CSRHeader<TSaveRestDO<CRestoredItem>, CRestoredSizeInfo>;
extern template class CSaveRestoreDlg<CSavedItem, CSavedSizeInfo>;
extern template class CSaveRestoreDlg<CRestoredItem, CRestoredSizeInfo>;

// Runs "Deactivate Orders" (restore false) or "Restore Orders" modally over the parent; the dialog's result.
intptr_t RunSaveRestoreDialog(bool restore, Window* parent, StreamRegistry& registry = TheStreamRegistry());
