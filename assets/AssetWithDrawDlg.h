#pragma once
// The "Assets Withdrawal" page of the lower tab strip: a member firm takes money or securities out of one of
// its settlement-pair accounts, optionally delivering them to the derivatives market. The page looks the
// chosen customer (settlement pair), depository, currency, instrument and issue up in the live tables,
// shows the free amount of the matching asset and keeps it current through two one-record watchers,
// computes "Withdraw All" with the firm's reserve held back, and sends one withdrawal request.
//
// The form's mode (0..7) and the controls each mode enables are CAssetWithDrawModel's; the customer and
// depository lists come from the pair lists (AssetWithDrawLists.h). What is sent is exactly what the page
// shows: an amount that does not read as a number above zero is refused before anything is sent, and a
// text longer than its field is refused with the field named, never cut.
#include "assets/AssetWithDrawLists.h"
#include "assets/AssetWithDrawModel.h"
#include "trades/ReportPage.h"

#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"

#include "tables/Asset.h"
#include "tables/ObjectWatchers.h"
#include "tables/RegistrySection.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <optional>

class CDataDriver;

class CAssetWithDrawDlg : public CReportPage {
public:
    // The instruments of the chosen pair's depository account: asset names of kind 'I' only.
    class CAssWithdrInstDataObject : public CAssetDataObject {
    public:
        using CAssetDataObject::CAssetDataObject;
        void InsertItem(const CTinyAssetItem& item) override;
        void UpdateItem(const CTinyAssetItem& item) override;
        // 0 the asset's name, 1 its kind.
        void GetCellText(int column, QString& text) const override;
        void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    };

    // The firm's reserve: the "reserve_asset" row of the "bl_option" section, which Withdraw All holds back.
    class CReserveAssetDataObject : public TRegistrySection<CPropertyItem> {
    public:
        explicit CReserveAssetDataObject(StreamRegistry& registry = TheStreamRegistry());
        void InsertItem(const CPropertyItem& item) override;
        void UpdateItem(const CPropertyItem& item) override;
        void DeleteItem(const CPropertyItem& item) override;
        // The first row's value as a decimal integer; 0 without a row (or a value that is no integer).
        long long Reserve() const;
    };

    // The fields the page shows, in wide text.
    struct Fields {
        QString customer;
        QString depository;
        QString instrument;
        QString issue;
        QString currency;
        QString moneyFree;
        QString moneyAmount;
        QString securFree;
        QString securAmount;
        QString moneyAccount;
        QString securAccount;
        QString status;
        int deliver = 0;
        int kind = 0;             // 0 money, 1 securities
        int withdrawAllMoney = 0;
        int withdrawAllSecur = 0;
        bool fixedInstrument = false;  // the pair's settl_type is 'L'
        QString fixedName;             // its curr_code then
    };

    explicit CAssetWithDrawDlg(StreamRegistry& registry = TheStreamRegistry());
    ~CAssetWithDrawDlg() override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    QString QuerySettingsKey() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;
    void OnTransactionFailed() override;

    // Whether a record set may fill the page (single row, of a table the page takes, an instrument known to
    // the issues table with bit 0x4, a market quote only of the user's firm).
    bool AcceptsRecords(const CDataDriver& records) const override;
    // The record's cells into the page (the prefill), then the lookups; the page takes the focus.
    void FillFromData(const CDataDriver& records);

    // --- the handlers, as the controls call them
    void OnCustomerEdit();
    void OnDepoSelected();
    void OnKindChanged();
    void OnInstrumentSelected();
    void OnIssueSelected();
    void OnWithdrawAllMoney();
    void OnWithdrawAllSecurities();
    void OnWithdraw();
    void OnReset();

    // What Withdraw All takes of an available money text, with the reserve list's value held back.
    QString WithdrawAllAmount(const QString& available) const;

    const Fields& GetFields() const { return m_f; }
    // A change of the customer's edit not taken yet.
    bool IsCustomerPending() const { return m_bCustomerPending; }
    int Mode() const { return m_model.Mode(); }
    CReserveAssetDataObject& ReserveList() { return m_reserve; }
    CAssetSnoopy& MoneyWatcher() { return m_moneyWatcher; }
    CAssetSnoopy& SecuritiesWatcher() { return m_securWatcher; }
    asset_withdraw::SP_DO& Customers() { return m_customers; }
    asset_withdraw::CMaketDO& Depositories() { return m_depos; }
    CAssWithdrInstDataObject& Instruments() { return m_instruments; }
    CAssetInstrDataObject& Issues() { return m_issues; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void MapPageMessages();
    // The mode and the controls it decides.
    void SetMode(int mode);
    void EnableControl(int id, bool on);
    std::optional<AssetWithDrawIssue> InstrumentIssue() const;
    AssetWithDrawInputs Inputs() const;
    // The own firm's pair of (customer, depository); false when absent or its depository is "NON".
    bool FindUsablePair(CSettlPairItem& pair) const;
    void OnDepoChanged();
    void UpdateMoneyAsset();
    void UpdateSecuritiesAsset();
    // The own asset of the key, its amounts as the watcher of its id last heard them; false when absent.
    bool FindOwnAsset(CAssetMyFirmItem& key, const CAssetSnoopy& watcher) const;
    void RefillDepositories();
    void PointIssueList();
    Window& InstrumentCombo() override { return m_instrumentCombo; }
    void OnFavouriteInstrumentSelected() override { OnInstrumentSelected(); }
    void TakeFavouriteCustomer(const QString& customer) override;
    void NormaliseMoney(int id);
    void NormaliseSecurities(int id);
    LRESULT OnWatchChanged(WPARAM wParam, LPARAM lParam);
    // FillFromData with the guard down.
    void FillFields(const CDataDriver& records);
    // A status text, the error sound, nothing sent.
    BOOL Refuse(const QString& status);

    CAssetWithDrawModel m_model;
    Fields m_f;
    bool m_bCustomerPending = false;

    // The source first: the lists leave it when they go.
    WholeTable<asset_withdraw::CHVNSPDO> m_source;
    WholeTable<asset_withdraw::SP_DO> m_customers;
    WholeTable<asset_withdraw::CMaketDO> m_depos;
    WholeTable<CAssWithdrInstDataObject> m_instruments;
    WholeTable<CAssetInstrDataObject> m_issues;
    WholeTable<CReserveAssetDataObject> m_reserve;
    WholeTable<CAssetSnoopy> m_moneyWatcher;
    WholeTable<CAssetSnoopy> m_securWatcher;

    CFUAutoCompleteCBEx m_customerCombo;
    asset_withdraw::CMarketCombo m_depoCombo;
    CDataKeyCombo m_instrumentCombo;
    CInstrDataKeyCombo m_issueCombo;
    CBcdEdit m_moneyFreeEdit{kBcdMoney};
    CBcdEdit m_moneyAmountEdit{kBcdMoney};
    CBcdEdit m_securFreeEdit{kBcdMoney};
    CBcdEdit m_securAmountEdit{kBcdMoney};
};
