#pragma once
// The "Market Making" page of the lower tab strip: a market maker keeps up to three bids and three asks of
// the own firm alive on one instrument. The page shows at a glance which slots are live on the exchange
// (light blue), which the user changed (white) and which failed (a red "!" mark), and keeps what the user
// typed when a quote changes under him: controls of modified slots are never refilled from a quote.
//
// The slot rules live in CMMSlots; the page binds them to its controls. The exchange's statistics fill the
// instrument list and light its lamps; a lamp turns grey when its instrument has had no statistics for two
// minutes; the current instrument's figures show met obligations dark and unmet ones red, and a verdict
// turning from fulfilled to not fulfilled raises the market-maker alert. Each slot goes to the exchange as
// one blocking transaction (Send, Delete, "Del && Edit", the "X" buttons), checked against the trader's
// order rules first; a failure stays marked on its slot.
//
// The entry aids re-price quickly: each price and all prices at once step up or down (Shift ten units,
// Ctrl five percent), "a" and "b" copy a row's side to the other at the required spread, "CV" sets each
// priced slot to the whole lots that reach the required amount, a quantity edit's menu restores the
// required quantity, and a quote dropped or pasted on a row's side fills that slot. They only change the
// controls and mark the slots modified: nothing goes out before Send.
#include "ipo/MMEntryAids.h"
#include "ipo/MMQuoteDataObject.h"
#include "ipo/MMSlots.h"
#include "ipo/MMStatistics.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/dialogs/PopUpWarning.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Static.h"
#include "link/Transactions.h"
#include "tables/Asset.h"
#include "tables/IssuesWideItem.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

// A label the page paints itself: the error marks and the instrument box.
class CMMPaintedLabel : public Static {
public:
    std::function<void(Dc&, const RECT&)> paint;

protected:
    void OnPaint() override;
    // A label is no target of clicks: the page reads them, as a plain static passes them on.
    void OnLButtonUp(UINT flags, POINT point) override;
};

// The instrument list's lamps: the three squares of the lamp bitmap, each stretched to 13 x 13, the third
// (red) as image 0, the second (green) as 1, the first (grey) as 2. False when the bitmap holds no three
// squares.
bool MMBuildLampImages(const Bitmap& lamps, ImageList& images);

// The lamp of a statistics verdict: 0 (red) not fulfilled, 1 (green) fulfilled, 2 (grey) anything else.
int MMLampOfKind(char kind);

struct MMSendContext;

class CMarketMakingDlg : public CFECurDlg {
public:
    explicit CMarketMakingDlg(StreamRegistry& registry = TheStreamRegistry());
    ~CMarketMakingDlg() override;

    // A child page of the strip, from IDD_MARKET_MAKING_8_NEW (the caption is the tab's).
    BOOL Create(Window* parent, const QString& caption = {});

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override;
    // The bottom-right corner of "Del && Edit"; (0, 0) before the window exists.
    void GetMinSize(SIZE* size) override;

    // Esc: no instrument, every slot cleared, the page deaf to edits until an instrument is chosen.
    void ResetPage();
    // The Reg list for the current instrument: " ", the clearing codes it has, "0" to "10".
    void FillRegimeCombo();

    CMMSlots& Slots() { return m_slots; }
    CMMQuoteDataObject& Quotes() { return m_quotes; }
    CMMSettlPairDataObject& Customers() { return m_customers; }
    CAssetInstrDataObject& RowCodes(int row) { return *m_codes[static_cast<std::size_t>(row - 1)]; }
    ListCtrl& Instruments() { return m_list; }
    const QString& CurrentInstrument() const { return m_strInstrument; }
    const QString& StatusText() const { return m_strStatus; }
    bool IsPageLive() const { return m_bPageLive; }
    // The last actual (verdict) and requirement records of an instrument; null when none came.
    const MsgMMStat* ActualStat(const QString& name) const;
    const MsgMMStat* RequiredStat(const QString& name) const;
    // Whether the staleness timer of the instrument at that index of g_MMStatIssues runs.
    bool LampTimerRunning(int index) const { return m_lampTimers.count(index) != 0; }
    int CheckResult() const { return m_nCheckResult; }
    // The current instrument's verdicts, as its statistics texts are coloured by.
    const MMStatFlags& StatFlags() const { return m_statFlags; }
    bool SpreadVariantsAvailable() const { return m_bSpreadVariantsAvailable; }
    // Shows the current instrument's statistics in the chosen variant and mode; nothing of another
    // instrument stays.
    void ShowStatistics();
    // The share of the current instrument's session still to run (8.4 percent); 0 without its listing.
    void RemainingSessionShare(std::uint8_t (&share)[4]) const;
    // Fires the market-maker rule for an instrument whose verdict turned to not fulfilled; the alert
    // list's by default.
    std::function<void(const QString&)> fireRuleAlert;
    // The step a price button takes by the keys held while it is pressed (Shift, Ctrl); the keyboard's by
    // default.
    std::function<MMPriceStep()> keysStep;

    // One slot's request (kind: its action 'N', 'U' or 'D') and the exchange's verdict on it.
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;

    // Quote rows of a quote window or an alert, dropped or pasted on a row's bid or ask side.
    const AcceptedDrop* GetAcceptedDrops() override;
    // Accepted when the first row names an instrument of the list with a requirement record and the point
    // (page client coordinates) lies on a row's side that matches the row's is_Ask; that instrument then
    // becomes the current one.
    BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    // Fills the slot of the side under the point with the quote's customer, price and quantity; 0, changing
    // nothing, when no row's side of the quote holds the point or the quote is not of the current instrument.
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    // The slot whose drop area holds the point (page client coordinates) on the side asked; -1 for none.
    // The areas are kept in the page parent's client coordinates.
    int SlotAtPoint(POINT point, bool ask) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;

private:
    void MapPageMessages();
    void OnInstrumentSelected();
    // The instrument's view currency ("PCT" for percent prices), applied to the page itself.
    void SetInstrumentCurrency(const CIssuesWideItem* issue);
    void ApplyTermsDefaults(const CIssuesWideItem& issue);
    void FinishChoice();
    void BindRowCodes(int row, const QString& customer);
    LRESULT OnWatchChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMMSetViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDefCustChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMMStat(WPARAM wParam, LPARAM lParam);
    void OnInstrumentStat(const QString& name, char kind);
    void OnRebuildList();
    void OnStatOptionChanged();
    // Tells the main window the instruments whose obligations are not met, the first of them clearing
    // the alert's list.
    void ForwardFailingInstruments();
    int FindListItem(const QString& name) const;
    void SetLamp(int item, int lamp, const QString& name);
    // The instrument list's lamps from the lamp bitmap; false when it cannot be loaded or built.
    bool BuildListImages();
    // The statistics texts, each into its control (MMStatistics.h gives the texts).
    void ShowWholeValue(UINT id, const std::uint8_t* value);
    void ShowSpreadValue(UINT id, const std::uint8_t* value);
    void ShowGroupedOrOk(UINT id, bool met, std::uint32_t value);
    void ShowNumberOrOk(UINT id, bool met, std::uint32_t value);
    void ShowAmountValue(UINT id, const std::uint8_t* amount, const CIssuesWideItem* issue);
    // The entry aids (MarketMakingAids.cpp).
    void MapEntryAids();
    void OnStepPrice(UINT id);
    void StepSlotPrice(int index, bool up);
    void OnStepAllUp();
    void OnStepAllDown();
    void StepAll(bool up);
    void OnPriceKillFocus(int index);
    void OnCopyBidToAsk(int row);
    void OnCopyAskToBid(int row);
    void CopyAtSpread(int from, int to, bool upwards);
    void OnComputeVolumes();
    void OnRestoreQuantity(int index);
    // The price edit shows the value as the instrument prints it, taken as the user's own entry.
    void SetPriceValue(int index, const std::uint8_t* price);
    bool ReadPrice(int index, std::uint8_t* price) const;
    // The row areas: a row's bid side from its up button to its customer, its ask side from its customer to
    // its down button, in the parent's client coordinates.
    RECT RowArea(int index) const;
    bool SelectDroppedInstrument(const QString& name);
    // The transactions (MarketMakingSend.cpp).
    void OnSend();
    void OnDelete();
    void OnDelEdit();
    void OnClearSlot(int index);
    bool CheckQuote(QString& text);
    // The next number of a new entry of the side after start (1 to 3); 0 when every one is taken.
    std::uint8_t NextFreeNumber(int start, bool bid) const;
    // The request of the current slot: a quote order, or an order (signed or not) as the instrument's type says.
    BOOL ComposeQuoteOrder(char action, const CMMQuoteItem& slot, const MMSendContext& context, MsgRecord* record,
                           LarnixMsg* request);
    BOOL ComposeOrder(std::uint16_t type, const CIssuesWideItem& issue, const CMMQuoteItem& slot,
                      MMSendContext& context, MsgRecord* record, LarnixMsg* request);
    static int PriceDigits(const CIssuesWideItem& issue);
    // The price that goes out: in the instrument's currency and digits, a converted one brought to the
    // instrument's scale by side.
    void SendPrice(const CIssuesWideItem& issue, const CMMQuoteItem& slot, std::uint8_t (&price)[8]) const;
    bool RefuseSlot(const QString& text, bool beep);
    CPopUpWarning MakeWarnings();
    void ShowCollectedWarnings();
    void ClearRowMarks(int row);
    // Each error-mark label paints its slot's mark again.
    void PaintErrorMarks();
    void OnPriceChange(int index);
    void OnQuantityChange(int index);
    void FillDefaultCustomer(int index);
    void OnCustomerSelected(int index);
    void OnIssueCodeChanged(int row);
    void OnTermsChanged();
    void OnMemoChanged();
    void UpdateEntryState();
    void UpdateControlState();
    void EnableVariantRadios();
    bool LookupInstrument(CIssuesWideItem& issue) const;
    void PaintErrorMark(int index, Dc& dc, const RECT& client);
    void PaintInstrumentName(Dc& dc, const RECT& client);

    int m_nSpreadVariant = 0;
    bool m_bSpreadVariantsAvailable = false;
    int m_nShowVolume = 0;
    int m_nCheckResult = 0;
    QString m_strCurrency;
    QString m_strInstrument;
    QString m_strStatus;
    CAutoCmpltCombo m_memoCombo;
    WholeTable<CMMQuoteDataObject> m_quotes;
    WholeTable<CMMSettlPairDataObject> m_customers;
    // By slot index: asks of rows 1 to 3, then bids.
    std::array<std::unique_ptr<CFUAutoCompleteCBEx>, kMMSlotCount> m_customerCombos;
    std::array<CBcdEdit, kMMSlotCount> m_priceEdits{CBcdEdit{kBcdPrice}, CBcdEdit{kBcdPrice}, CBcdEdit{kBcdPrice},
                                                    CBcdEdit{kBcdPrice}, CBcdEdit{kBcdPrice}, CBcdEdit{kBcdPrice}};
    std::array<CBcdEdit, kMMSlotCount> m_quantityEdits{CBcdEdit{kBcdQuantity}, CBcdEdit{kBcdQuantity},
                                                       CBcdEdit{kBcdQuantity}, CBcdEdit{kBcdQuantity},
                                                       CBcdEdit{kBcdQuantity}, CBcdEdit{kBcdQuantity}};
    std::array<CMMPaintedLabel, kMMSlotCount> m_errorMarks;
    std::array<COLORREF, kMMSlotCount> m_slotColours{};
    ImageList m_lampImages;
    ListCtrl m_list;
    CMMPaintedLabel m_instrumentBox;
    std::unique_ptr<CDataKeyCombo> m_currCombo;
    ComboBox m_regCombo;
    std::array<std::unique_ptr<WholeTable<CAssetInstrDataObject>>, kMMRows> m_codes;
    std::array<std::unique_ptr<CInstrDataKeyCombo>, kMMRows> m_codeCombos;
    CMMSlots m_slots;
    Brush m_slotBrush{kMMUnmodifiedColour};
    std::array<Bitmap, 5> m_buttonImages;
    CIssuesWideItem m_issue;
    // By instrument name; entries stay while the page lives.
    std::map<QString, MsgMMStat> m_actualStats;
    std::map<QString, MsgMMStat> m_requiredStats;
    std::set<int> m_lampTimers;
    MMStatFlags m_statFlags{};
    // The slot a transaction is composed for.
    int m_nCurrentSlot = 0;
    // One line per failed slot of a command, labelled "Ask 1: " to "Bid 3: " by slot index.
    CPopUpWarning m_warnings{nullptr};
    bool m_bExchangeAll = false;
    bool m_bPageLive = false;
    // Set while "CV" writes the quantities: their changes keep the marks.
    bool m_bWritingVolumes = false;
};
