#pragma once
// The "Repo Report" page of the lower tab strip: a member reports a repo, affirms or deletes the
// counterparty's, and during the repo proposes, accepts or rejects new repurchase terms. The rules
// (modes, turns, control states, captions, what each button sends) and the sums (repurchase price,
// amounts, dates, "Available") live in CRepoReportModel; the page binds the lists to its combos, reads
// its controls into the model and writes them back, with the update guard keeping its own writes from
// running the change handlers.
//
// Sending the report, printing it and filling the page from records are DoTransaction, OnPrint and
// OnDataDropped; the page keeps the report and the two asset rows "Available" shows under one-record
// watchers, and a change of an asset row refreshes the page.
#include "trades/RepoReportModel.h"
#include "trades/TradeEntryPage.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"

#include "platform/ui/GdiObjects.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "tables/Asset.h"
#include "tables/DataFilter.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ObjectWatchers.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/ReportDataSource.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>
#include <QStringList>

#include <memory>

// The longest wait for the instrument list refiltered by a fill.
inline constexpr std::uint32_t kRepoInstrumentWait = 5000;

// An instrument filter of names separated by ","; active from construction. Not kept in settings.
class CListInstrFilter : public ItfDataFilter {
public:
    explicit CListInstrFilter(const QString& names);
    bool Accept(const void* record) override;
    void Reset() override { m_names.clear(); }
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }

private:
    QStringList m_names;
};

class CRepoReportDlg : public CTradeEntryPage {
public:
    // The instruments that may be repo'd: named, accepted by the page's instrument filter when it has an
    // active one, without "NOREPO" among the properties, in the HVN regime (type bit 0x4), not traded at
    // auction and not deleted. An updated row that no longer passes leaves the list.
    class CIssuesDataObject : public TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>>, public ItfFilteredDS {
        using Base = TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>>;

    public:
        explicit CIssuesDataObject(StreamRegistry& registry = TheStreamRegistry());
        void InsertItem(const CIssuesWideItem& item) override;
        void UpdateItem(const CIssuesWideItem& item) override;
        void Refilter() override { Reopen(); }
        // Takes the filter over (null frees the one held); the list is refiltered.
        void SetFilter(std::unique_ptr<ItfDataFilter> filter);
        bool HasFilter() const;
        static bool Keeps(const CIssuesWideItem& item, ItfDataFilter* filter);

    private:
        std::unique_ptr<ItfDataFilter> m_pFilter;  // guarded by the registry lock
    };

    explicit CRepoReportDlg(StreamRegistry& registry = TheStreamRegistry());
    ~CRepoReportDlg() override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    QString QuerySettingsKey() override;
    // Fills the page from a one-row record set; 0 when the record was not taken.
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    bool AcceptsRecords(const CDataDriver& records) const override;
    // Validates, composes, signs and sends the report of the kind; the reply judged. 1 on success.
    BOOL DoTransaction(int kind) override;

    // --- the page's operations
    void SetMode(int mode) override;
    void Refresh() override;
    void OnInstrumentChanged() override;
    void OnEditTerms();
    // The filter narrowing the instrument list (null: none), which is refiltered.
    void SetInstrumentFilter(std::unique_ptr<ItfDataFilter> filter);
    QStringList ReportPrintLines() const override;
    // The Reg combo follows the instrument; true when it is an HVN instrument (Reg "HVN" chosen).
    bool SetRegFilter();
    void UpdateIssueCodeCombo();

    CRepoReportModel& Model() { return m_model; }
    const CRepoReportModel& Model() const { return m_model; }
    CIssuesDataObject& Instruments() { return m_issues; }
    CDepoDataObjectDS& Schemes() { return m_schemes; }
    CSettlPairDataObjectByCurr& Customers() { return m_pairs; }
    CReportSnoopy& ReportWatcher() { return m_report; }
    CAssetSnoopy& MoneyWatcher() { return m_moneyAsset; }
    CAssetSnoopy& SecuritiesWatcher() { return m_securitiesAsset; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

    const TradeReportLookups& Lookups() const override { return m_lookups; }
    TradeStep DeleteStep() override { return m_model.DeleteStep(); }
    int ErrorMode() const override { return kRepoError; }
    bool& FailureShown() override { return m_model.errorShown; }
    QString& StatusLine() override { return m_model.f.statusLine; }
    const QString& Contra() const override { return m_model.f.contra; }
    bool PrintOffered() const override { return m_model.mode != kRepoUNI; }
    CSettlPairDataObjectByCurr& CustomerList() override { return m_pairs; }

    // Waits up to the time for the refiltered instrument list, the page repainting meanwhile; true when
    // the list is synchronized.
    virtual bool WaitForInstruments(std::uint32_t milliseconds);

private:
    void MapPageMessages();
    void ApplyControlStates();
    void FollowAssets();
    void OnTermsChanged();
    void OnNewDaysChanged();
    void OnRepoPriceChanged();
    void OnIssueCodeChanged();
    void OnCustomerChanged();
    void OnCustomerTyped();
    // The currency of the customer's pair, its rates, and the amounts at them.
    void TakeCustomerCurrency();
    // Whether the trader may choose the issue code: a sale of an instrument with bits 0x4 and 0x200
    // while the mode's rule enables the combo.
    bool IssueCodeChoosable() const;
    void OnDirectionChanged();
    void SwapSide(bool initiator);
    Window& InstrumentCombo() override { return m_issueCombo; }
    void OnFavouriteInstrumentSelected() override { OnInstrumentSelected(); }
    void TakeFavouriteCustomer(const QString& customer) override;
    LRESULT OnWatchChanged(WPARAM wParam, LPARAM lParam);
    // The fill's branches; false: the record is not taken.
    bool FillFromInstrument(const CDataDriver& records);
    bool FillFromRepoQuote(const CDataDriver& records, std::unique_ptr<ItfDataFilter>& filter);
    bool FillFromReport(const CDataDriver& records);
    bool FillFromQuote(const CDataDriver& records);
    void FillFromOwnQuote(const CDataDriver& records);
    bool FinishFill(std::unique_ptr<ItfDataFilter> filter, const QString& issueCodeSource);
    void RefuseInstrument();

    // The tables behind the rules, with the listing option read from the page's Registry list and the
    // watched asset rows taken from their watchers.
    class PageLookups : public RepoReportLookups {
    public:
        explicit PageLookups(const CRepoReportDlg& page) : m_page(page) {}
        bool RepoBondOption(const QString& listing) const override;
        bool FindOwnAsset(CAssetMyFirmItem& asset) const override;

    private:
        const CRepoReportDlg& m_page;
    };

    StreamRegistry& m_registry;
    PageLookups m_lookups{*this};
    CRepoReportModel m_model{m_lookups};
    int m_includingYield = 1;
    // A fill under way, and a watcher's message that came meanwhile (run when the fill ends).
    bool m_filling = false;
    bool m_watchPending = false;

    WholeTable<CIssuesDataObject> m_issues;
    WholeTable<CRegistryListDataObject> m_listings;
    WholeTable<CDepoDataObjectDS> m_schemes;
    WholeTable<CSettlPairDataObjectByCurr> m_pairs;
    WholeTable<CAssetInstrDataObject> m_assets;
    WholeTable<CReportSnoopy> m_report;
    WholeTable<CAssetSnoopy> m_moneyAsset;
    WholeTable<CAssetSnoopy> m_securitiesAsset;

    CDataKeyCombo m_issueCombo;
    CDataKeyCombo m_contraCombo;
    CInstrDataKeyCombo m_assetCombo;
    CFUAutoCompleteCBEx m_customerCombo;
    CDataKeyCombo m_schemeCombo;
    CAutoCmpltCombo m_memoCombo;
    CBcdEdit m_priceEdit{kBcdPrice};
    CBcdEdit m_quantityEdit{kBcdQuantity};
    CBcdEdit m_rateEdit{kBcdRate};
    CBcdEdit m_freeEdit{kBcdMoney};
    CBcdEdit m_repoPriceEdit{kBcdPrice};
    CBcdEdit m_amountEdit{kBcdMoney};
    CBcdEdit m_repoAmountEdit{kBcdMoney};
    CBcdEdit m_extIdEdit;
    SpinButtonCtrl m_spin;
    SpinButtonCtrl m_newSpin;
};
