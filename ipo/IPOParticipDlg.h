#pragma once
// "IPO Participants" (5366): for one IPO instrument, which firms may enter bids and which may enter
// offers. The user picks an instrument, sees its firms' current rights, gathers firms in two pending
// lists and presses "Process", which sends one rights change per firm (MsgRightSale to [ROOT]
// BackServ); "x" and "xx" under the rights lists change at once the rights of firms they show.
//
// What it does not do: it sends nothing until the instrument's rights have loaded (a firm whose record
// had not arrived yet would get a second record); it never sends a name cut to fit its field; the
// direct commands and add and remove act only on a row the user focused since the instrument was
// chosen. Nothing is kept when the dialog closes.
#include "ipo/IPOParticipDataObject.h"

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/Firm.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>

// The fields of the next rights message.
struct RightSaleChange {
    std::int32_t id = 0;
    std::uint32_t issueID = 0;
    QString issue_name;
    std::uint32_t firmID = 0;
    QString firm_name;
    char r_sale = 'N';
    char r_purchase = 'N';
};

class CIPOParticipDlg : public CFECurDlg {
public:
    using CHelpListWnd =
        TExternHeaderWnd<CIPOParticipHelpDataObject, CIPOParticipHelpInfo, CFEHeaderBaseWnd, CFEListWnd>;
    using CFirmsListWnd =
        TExternHeaderWnd<CParticipantsDataObject, CShortParticipantsSizeInfo, CFEHeaderBaseWnd, CFEListWnd>;
    using CSaleListWnd = TExternHeaderWnd<CIPOParticipDataObjectSale, CIPOParticipInfo, CFEHeaderBaseWnd, CFEListWnd>;
    using CNoPurchaseListWnd =
        TExternHeaderWnd<CIPOParticipDataObjectNoPurchase, CIPOParticipInfo, CFEHeaderBaseWnd, CFEListWnd>;

    // Longest wait for an instrument's rights to load, at selection and before processing.
    static constexpr int kRightsWait = 10000;

    explicit CIPOParticipDlg(StreamRegistry& registry = TheStreamRegistry(), Window* parent = nullptr);
    ~CIPOParticipDlg() override;

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CIPOParticipDlg"); }
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;
    void OnTransactionFailed() override {}

    // The commands.
    void OnIssueChanged();
    void OnAddBuy() { AddFocusedFirm(m_buyList); }
    void OnAddSell() { AddFocusedFirm(m_sellList); }
    void OnAddBuyAll() { AddAllFirms(m_buyList); }
    void OnAddSellAll() { AddAllFirms(m_sellList); }
    void OnRemoveBuy() { RemoveFocusedEntry(m_buyList, kBuyList); }
    void OnRemoveSell() { RemoveFocusedEntry(m_sellList, kSellList); }
    void OnRemoveBuyAll() { EmptyList(m_buyList); }
    void OnRemoveSellAll() { EmptyList(m_sellList); }
    void OnDeleteBuy();
    void OnDeleteSell();
    void OnDeleteBuyAll();
    void OnDeleteSellAll();
    void OnProcess();

    // For the tests and the screenshot.
    CIPOParticipHelpDataObject& BuyList() { return m_buyList; }
    CIPOParticipHelpDataObject& SellList() { return m_sellList; }
    CParticipantsDataObject& Firms() { return m_firms; }
    CIPOParticipDataObjectSale& SellView() { return m_sellView; }
    CIPOParticipDataObjectNoPurchase& BuyView() { return m_buyView; }
    CIPOParticipDataObjectSale& LookupView() { return m_lookupView; }
    CIPOParticipIssuesDataObject& Issues() { return m_issues; }
    CDataKeyCombo& IssueCombo() { return m_issueCombo; }
    CHelpListWnd& BuyListWnd() { return m_buyListWnd; }
    CHelpListWnd& SellListWnd() { return m_sellListWnd; }
    CFirmsListWnd& FirmsWnd() { return m_firmsWnd; }
    CSaleListWnd& SellViewWnd() { return m_sellViewWnd; }
    CNoPurchaseListWnd& BuyViewWnd() { return m_buyViewWnd; }
    std::uint32_t IssueId() const { return m_nIssueId; }
    const QString& ReplyText() const { return m_strReply; }
    const RightSaleChange& Change() const { return m_change; }

protected:
    void DoDataExchange(DataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // The five lists, as the focus changes name them.
    enum ListIndex { kSellView, kBuyView, kFirms, kSellList, kBuyList, kListCount };

    LRESULT OnSelChanged(WPARAM row, LPARAM list);
    void PlaceLists();
    void ShowReply();
    // A copy of the row the user focused in the list since the instrument was chosen, read now; false
    // when there is none.
    template <class Table, class Item>
    bool FocusedRow(Table& table, ListIndex list, Item& item);
    void AddFocusedFirm(CIPOParticipHelpDataObject& list);
    void AddAllFirms(CIPOParticipHelpDataObject& list);
    void RemoveFocusedEntry(CIPOParticipHelpDataObject& list, ListIndex index);
    void EmptyList(CIPOParticipHelpDataObject& list);
    CIPOParticipHelpItem EntryOf(const CParticipantItem& firm) const;
    // One change of a record's rights ('U'), the reply shown; true on success.
    bool SendDirect(const CIPOParticipItemSale& record, bool buySide);
    void DeleteAll(bool buySide);
    // Waits, with posts flowing, for the lookup view of the chosen instrument to load.
    bool WaitForRights(int milliseconds);

    WholeTable<CIPOParticipIssuesDataObject> m_issues;
    WholeTable<CIPOParticipDataObjectSale> m_lookupView;
    WholeTable<CIPOParticipDataObjectSale> m_sellView;
    WholeTable<CIPOParticipDataObjectNoPurchase> m_buyView;
    WholeTable<CIPOParticipHelpDataObject> m_sellList;
    WholeTable<CIPOParticipHelpDataObject> m_buyList;
    WholeTable<CParticipantsDataObject> m_firms;
    CSaleListWnd m_sellViewWnd;
    CNoPurchaseListWnd m_buyViewWnd;
    CFirmsListWnd m_firmsWnd;
    CHelpListWnd m_sellListWnd;
    CHelpListWnd m_buyListWnd;
    RightSaleChange m_change;
    QString m_strIssueName;
    std::uint32_t m_nIssueId = 0;
    QString m_strIssueFullName;
    CDataKeyCombo m_issueCombo;
    QString m_strReply;
    // The row focused in each list since the instrument was chosen; -1: none.
    int m_focused[kListCount] = {-1, -1, -1, -1, -1};
};
