#pragma once
// The "Trade Report" page of the lower tab strip: a member reports a negotiated trade, affirms the
// counterparty's report and steps a report through its settlement scheme, or deletes it. The rules
// (modes, control states, texts, checks, derived fields) live in CTradeReportModel; the page binds
// the lists to its combos, reads its controls into the model and writes them back, with the update
// guard keeping its own writes from running the change handlers.
//
// The report's message is composed in TradeReportCompose, the fill from records lives in TradeFill.cpp,
// the limit texts and quantity suggestions in TradeLimits. The page keeps the report, the two asset
// records and the two limits its texts show under one-record watchers; while a report is watched, a
// change of any of them refreshes the page.
#include "trades/TradeEntryPage.h"
#include "trades/TradeLimits.h"
#include "trades/TradeReportModel.h"
#include "trades/TradeWatchers.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BSInidic.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "tables/Asset.h"
#include "tables/CurrencyDataObject.h"
#include "tables/ObjectWatchers.h"
#include "tables/ReferenceLists.h"
#include "tables/ReportDataSource.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>

// The counterparty combo: the firms and the clearing counterparty "CS" where the instrument allows it.
class CTradeContraCombo : public CIssueDataKeyCombo {
public:
    using CIssueDataKeyCombo::CIssueDataKeyCombo;
    void Refill(int reason = 0) override;
    // Adds or removes "CS" at once and after every refill.
    void SetWithClearingCounterparty(bool with);
    bool HasClearingCounterparty() const { return m_bWithCS; }

private:
    void SyncClearingCounterparty();
    bool m_bWithCS = true;
};

class CTradeDlg : public CTradeEntryPage {
public:
    // The price currencies: "PCT" alone for instruments priced in percent, every other currency else.
    // The percent rule is applied when rows arrive; a row already listed stays on update.
    class CPrCurrDO : public CPaymentCurrencyFilterDataObject {
    public:
        using CPaymentCurrencyFilterDataObject::CPaymentCurrencyFilterDataObject;
        // A different flag is stored and the list reopened; the same flag does nothing. True when reopened.
        bool SetPercentPrices(bool percent);
        bool PercentPrices() const { return m_bPercent.load(); }
        bool AcceptCurrency(const CCurrencyItem& item) const override;
        void UpdateItem(const CCurrencyItem& item) override;

    private:
        std::atomic<bool> m_bPercent{false};
    };

    explicit CTradeDlg(StreamRegistry& registry = TheStreamRegistry());
    ~CTradeDlg() override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    // The report, trade, quote, alert, instrument, firm or limit row dropped, pasted or handed over:
    // refused when it is a repo report, a quote without its settlement scheme, or names an instrument
    // that is unknown or traded at auction.
    bool AcceptsRecords(const CDataDriver& records) const override;
    // Fills the page from the first row; 0, changing nothing, for a quote without its settlement scheme.
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override;
    // The checks first: a gap writes its text into the status line and nothing is sent.
    BOOL DoTransaction(int action) override;

    // --- the page's operations
    void SetMode(int mode) override;
    void Refresh() override;
    void RecalcAll();
    void OnInstrumentChanged() override;
    void ClearFields();
    void OnSubmit();
    void OnEditReport();
    void OnReset();
    // The quantity suggestions as a menu under button 5691; the choice comes back as 30001 + k.
    void OnQuantitySuggestions();
    // Writes the k-th smallest suggestion into the quantity.
    void OnQuantityChosen(UINT id);
    // The nine lines both kinds of print hold, filled from the page.
    QStringList ReportPrintLines() const override;

    CTradeReportModel& Model() { return m_model; }
    const CTradeReportModel& Model() const { return m_model; }
    CDepoDataObjectDS& Schemes() { return m_schemes; }
    CSettlPairDataObjectByCurr& Customers() { return m_pairs; }
    CPrCurrDO& PriceCurrencies() { return m_priceCurrencies; }
    CPaymentCurrencyFilterDataObject& SettlCurrencies() { return m_payCurrencies; }
    CReportSnoopy& ReportWatcher() { return m_report; }
    CAssetSnoopy& FirstAssetWatcher() { return m_firstAsset; }
    CAssetSnoopy& SecondAssetWatcher() { return m_secondAsset; }
    CLimitSnoopy& MyLimitWatcher() { return m_myLimit; }
    CLimitSnoopy& ContraLimitWatcher() { return m_contraLimit; }
    // The suggestions of the menu last built, by quantity.
    const std::map<double, QString>& QuantitySuggestions() const { return m_quantities; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    // Composes, signs or addresses, sends and judges the report (after the checks passed): the status
    // line holds the exchange's answer or the failure; the number and moment the reply gives on success.
    virtual BOOL SendReport(int action);

    const TradeReportLookups& Lookups() const override { return m_lookups; }
    TradeStep DeleteStep() override { return m_model.DeleteStep(); }
    int ErrorMode() const override { return kTradeError; }
    bool& FailureShown() override { return m_model.busy; }
    QString& StatusLine() override { return m_model.f.statusLine; }
    const QString& Contra() const override { return m_model.f.contra; }
    bool PrintOffered() const override { return m_model.mode != kTradeNEW; }
    CSettlPairDataObjectByCurr& CustomerList() override { return m_pairs; }

private:
    void MapPageMessages();
    void ApplyControlStates();
    void UpdateLimitLabels();
    void RefreshAvailability();
    // Closes the five watchers: the report's, the two holdings' and the two limits'.
    void StopWatching(Hwnd window);
    void RefreshIssueList(const CIssuesWideItem& issue, bool found);
    void OnSchemeChanged();
    void OnPriceCurrencyChanged();
    void OnSettlCurrencyChanged();
    void OnAmountInputChanged();
    void OnCustomerTyped();
    void OnToggleDirection();
    Window& InstrumentCombo() override { return m_issueCombo; }
    void OnFavouriteInstrumentSelected() override { OnInstrumentChanged(); }
    void TakeFavouriteCustomer(const QString& customer) override;
    void FillFromReport(const CDataDriver& records, int modeBefore);
    void FillFromTrade(const CDataDriver& records);
    void FillFromAlert(const CDataDriver& records);
    void FillFromInstrument(const CDataDriver& records);
    void FillFromFirm(const CDataDriver& records);
    // The scheme filter the common tail is to use; null for the instrument's own.
    std::unique_ptr<CTradeRegFilter> FillFromQuote(const CDataDriver& records);
    void FillFromOwnQuote(const CDataDriver& records);
    void FinishFill(std::unique_ptr<CTradeRegFilter> schemeFilter, const QString& issueCode, bool defaultSettlCurrency);
    void SetModeByInstrument();
    LRESULT OnWatchChanged(WPARAM wParam, LPARAM lParam);
    void LoadBitmaps();

    // The tables behind the rules, with the watched asset and limit records taken from their
    // watchers: a watcher hears of a change of its record before the page asks the whole table.
    class PageLookups : public TradeReportLookups {
    public:
        explicit PageLookups(const CTradeDlg& page) : m_page(page) {}
        bool FindOwnAsset(CAssetMyFirmItem& asset) const override;
        bool FindLimit(CLimitItem& limit) const override;

    private:
        const CTradeDlg& m_page;
    };

    PageLookups m_lookups{*this};
    CTradeReportModel m_model{m_lookups};

    WholeTable<CPaymentCurrencyFilterDataObject> m_payCurrencies;
    WholeTable<CPrCurrDO> m_priceCurrencies;
    WholeTable<CSettlPairDataObjectByCurr> m_pairs;
    WholeTable<CAssetInstrDataObject> m_assets;
    WholeTable<CDepoDataObjectDS> m_schemes;
    WholeTable<CReportSnoopy> m_report;
    WholeTable<CAssetSnoopy> m_firstAsset;
    WholeTable<CAssetSnoopy> m_secondAsset;
    WholeTable<CLimitSnoopy> m_myLimit;
    WholeTable<CLimitSnoopy> m_contraLimit;
    std::map<double, QString> m_quantities;

    CIssueDataKeyCombo m_issueCombo;
    CTradeContraCombo m_contraCombo;
    CInstrDataKeyCombo m_assetCombo;
    CFUAutoCompleteCBEx m_customerCombo;
    CDataKeyCombo m_priceCurrencyCombo;
    CDataKeyCombo m_payCurrencyCombo;
    CDataKeyCombo m_schemeCombo;
    CAutoCmpltCombo m_memoCombo;
    CBcdEdit m_priceEdit{kBcdPrice};
    CBcdEdit m_quantityEdit{kBcdQuantity};
    CBcdEdit m_amountEdit{kBcdMoney};
    SpinButtonCtrl m_spin;
    CBSInidic m_indicator{120};
    Font m_priceFont;
    // The quantity suggestions' arrow and the buy/sell picture.
    Bitmap m_growBitmap;
    Bitmap m_buySellBitmap;
};
