#pragma once
// The "Repo Order" page of the lower tab strip: enters, replaces and deletes the firm's repo orders, money
// (borrow or lend an amount against one instrument or a named group of instruments) or securities
// (borrow or lend a quantity of one instrument), and shows the exchange's answer in its status line.
// The rules (control states, regimes, the body sent) live in RepoOrderModel; the page binds the lists to
// its combos, reads its controls into RepoOrderFields and writes them back.
//
// Enter sends nothing. "Send" replaces the order shown: it is enabled only after the exchange accepted
// an order from here, or once the exchange's table shows a dropped or pasted order of the user's firm
// under its id (the clipboard is open to any program, so a record's own word is not taken).
#include "orders/RepoOrderItem.h"
#include "orders/RepoOrderModel.h"
#include "orders/RepoTip.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ObjectSnoopy.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <atomic>
#include <vector>

// The watcher of one repo order of "RepoQuotes" by its id: its window hears of every change as
// WM_FE_WATCHCHANGED (wParam the watcher).
class CRepoQuoteSnoopy : public CObjectSnoopy<CRepoOrderItem> {
    using Base = CObjectSnoopy<CRepoOrderItem>;

public:
    explicit CRepoQuoteSnoopy(StreamRegistry& registry = TheStreamRegistry());

    // 0 stops watching.
    void Watch(int id, Hwnd window);
    // The table holds the order `id` of the firm.
    bool Holds(int id, const QString& firm) const;

    void OnRowInsert(RowCursor& row) override;
    void OnRowUpdate(RowCursor& row) override;
    void OnRowDelete(RowCursor& row) override;

private:
    std::atomic<Hwnd> m_window{};
};

// A value with a current option {text, code, flag} and its list of options.
class CComplexListVar {
public:
    virtual ~CComplexListVar() = default;
    virtual QString GetText() const { return m_current.text; }
    // Removes every option.
    virtual void Reset() { RemoveAllOptions(); }
    virtual void AddOption(const QString& text, int code, int flag);
    virtual void RemoveAllOptions();
    // A non-negative index copies that option into the current value.
    virtual void Select(int index);
    // The first option equal in all three (exact text); -1 when none.
    int FindOption(const QString& text, int code, int flag) const;

    const RepoRegimeOption& Current() const { return m_current; }
    const std::vector<RepoRegimeOption>& Options() const { return m_options; }

protected:
    RepoRegimeOption m_current;
    std::vector<RepoRegimeOption> m_options;
};

// The "Reg:" combo: the regime options of the instrument it was built for, kept in the combo's items.
class CRegComboVar : public CComplexListVar, public ComboBox {
public:
    void Reset() override;
    void AddOption(const QString& text, int code, int flag) override;
    void RemoveAllOptions() override;
    void Select(int index) override;

    // The instrument (or group) the options are for; they are rebuilt with its default selected.
    void SetInstrument(const QString& name);
    const QString& GetInstrument() const { return m_instrument; }
    void FillRegimes();
    // Reading takes the selected option; writing rebuilds the options and selects the same index again.
    void Exchange(bool save);

private:
    QString m_instrument;
};

class CRepoOrderDlg : public CFECurDlg {
public:
    explicit CRepoOrderDlg(StreamRegistry& registry = TheStreamRegistry());
    ~CRepoOrderDlg() override;

    // A child page of the strip (the caption is the tab's).
    BOOL Create(Window* parent, const QString& caption = {});

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    void GetMinSize(SIZE* size) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The transaction frame: kind is the action 'N', 'U' or 'D'; its slots answered by the dialog's own
    // operations.
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override
    {
        return ComposeRepoOrder(kind, record, request, sync);
    }
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override { return OnRepoReply(record, reply, sent); }
    void OnTransactionFailed() override;
    BOOL ComposeRepoOrder(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync);
    BOOL OnRepoReply(MsgRecord* record, LarnixMsg* reply, int sent);

    // --- the page's operations
    // A mode of -1 keeps the stored one; the flag is always stored.
    void UpdateControlStates(int mode, int flag);
    int GetControlState(int mode, int flag, int id) const;
    void OnInstrumentChanged(const QString& text);
    QString GetSettleCurrency(const QString& name, bool customerWanted);
    void ResetFields(bool unbound);
    // "Send", "Send as New", "Delete".
    void Press(char action);

    const RepoOrderFields& Fields() const { return m_f; }
    std::uint32_t GetOrderId() const { return m_f.orderId; }
    int GetMode() const { return m_nMode; }
    int GetFlag() const { return m_nFlag; }
    const QString& GetStatus() const { return m_strStatus; }
    CRegComboVar& Regime() { return m_regime; }
    CRepoTip& Tip() { return m_tip; }
    bool HasTip() const { return m_bTip; }
    CRepoIssuesDataObject& Instruments() { return m_issues; }
    CSettlPairDataObjectByCurr& Customers() { return m_pairs; }
    CRepoQuoteSnoopy& OrderWatcher() { return m_watcher; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void MapPageMessages();
    void ClearOrderId();
    void BindMoneyCombo(bool bound);
    void FillGroupNames();
    void SetMoneyButtonPicture();
    void ApplyState(Window& control, int state);
    RepoStateInput StateInput(int mode, int flag) const;
    void OnSideChange(bool money);
    void OnInstrumentMode();
    void OnGroupMode();
    void OnRepoGroups();
    void OnMoneyInstrumentSelected();
    void OnSecurInstrumentSelected();
    void OnRegimeSelected();
    void OnAnyChecked();
    // The favourites of the kind (0 customers, 1 instruments); the focus comes back where it was.
    bool PickFavourite(int kind, QString* choice);
    void OnMoneyButton();
    void OnSecurButton();
    void OnCustomerButton();
    void OnFavouriteKey();
    void OnFavouriteInstrument(UINT id);
    void OnFavouriteCustomer(UINT id);
    void TakeInstrument(bool securities, const QString& name);
    void DropIssue(CDataDriver& records, int securSide);
    void DropRepoQuote(CDataDriver& records);
    LRESULT OnWatchChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDefaultCustomerChanged(WPARAM wParam, LPARAM lParam);

    RepoOrderFields m_f;
    int m_nMode = 0;
    int m_nFlag = 0;
    QString m_strStatus;
    // An own order's id from a record, until the exchange's table shows it (0: none).
    std::uint32_t m_nPendingId = 0;
    bool m_bTip = false;
    bool m_bInited = false;

    WholeTable<CRepoIssuesDataObject> m_issues;
    WholeTable<CSettlPairDataObjectByCurr> m_pairs;
    WholeTable<CRepoQuoteSnoopy> m_watcher;

    CIssueDataKeyCombo m_moneyCombo;
    CIssueDataKeyCombo m_securCombo;
    CDataKeyCombo m_currencyCombo;
    CRegComboVar m_regime;
    CFUAutoCompleteCBEx m_customerCombo;
    CAutoCmpltCombo m_memoCombo;
    ComboBox m_durationCombo;
    CBcdEdit m_amountEdit{kBcdMoney};
    CBcdEdit m_quantityEdit{kBcdQuantity};
    CBcdEdit m_rateEdit{kBcdRepoRate};
    CBcdEdit m_haircutEdit{kBcdRepoRate};
    CBcdEdit m_repoDaysEdit{kBcdThreeDigits};
    CBcdEdit m_fromDayEdit{kBcdThreeDigits};
    SpinButtonCtrl m_repoDaysSpin;
    SpinButtonCtrl m_fromDaySpin;
    CRepoTip m_tip;
    AccelTable m_accel;
    Bitmap m_favourites;
    Bitmap m_group;
};

// The watcher keeps its one row by id.
inline bool operator<(const CObjectItem<CRepoOrderItem>& a, const CObjectItem<CRepoOrderItem>& b) { return a.id < b.id; }

VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CRepoOrderItem>);
