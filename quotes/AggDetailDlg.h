#pragma once
// The one-line bar on top of an aggregated-orders pane: the instrument choice, the currency the pane
// shows prices in, the "A" button (aggregate or quote mode), the centring button, and the button of the
// pop-up with the instrument's latest trades. Along its bottom edge it draws the depth strip: the bid
// and ask quantities of the five price bands nearest the best prices, left and right of a centre mark.
//
// The bar trades nothing: it hands the chosen instrument and mode to its pane. The instrument list's
// listener (on the stream's thread) only marks the combo stale and invalidates; the paint refills it.
#include "toolkit/controls/KeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/Button.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListCtrl.h"
#include "tables/LockedValue.h"
#include "tables/NotifyDataSource.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class CAggDataObject;
class CFEDataObject;
class CDataDriver;
class CTradeItem;
class CurRate;
class Menu;

// What the bar asks of its pane.
class IAggDetailOwner {
public:
    virtual ~IAggDetailOwner() = default;
    virtual CAggDataObject* GetAggDataObject() = 0;
    virtual void OnViewAsQuote() = 0;
    virtual void OnViewAsAggregate() = 0;
    virtual void CenterBook() = 0;
    // The pane's own items of the context menu.
    virtual void AddMenuItems(Menu& menu) = 0;
};

// 0x80 (no view-currency choices) for no instrument or one priced in "PCT"; else 0 (also unknown).
int GetIssueCurrencyFlags(const QString& name);

// The depth strip as drawn: one segment per non-empty band and the centre mark.
struct DepthSegment {
    RECT rect;
    bool ask;
    int band;
};
struct DepthStrip {
    std::vector<DepthSegment> segments;
    bool hasMark = false;
    RECT mark{};
};
// The strip of bands 0..4 of each side over [left, right) and [top, bottom): nothing when the total is
// 0 or the strip is no wider than the centre mark.
DepthStrip ComputeDepthStrip(const std::array<std::int64_t, 6>& asks, const std::array<std::int64_t, 6>& bids,
                             const RECT& strip);

// The trades the pop-up picks from for an instrument: a stream of their own by default; a test's in
// place of it, null restores the stream.
using AggTradesSourceFn = std::vector<CTradeItem> (*)(const QString& issue);
void SetAggTradesSource(AggTradesSourceFn source);

// One row of the last-trades pop-up (the texts of its four columns).
struct LastTradeRow {
    QString delta, price, qty, moment;
};
// The trades to show, newest first: status 2 of kind B, Q or A, or status 18 of kind A; at most five.
std::vector<CTradeItem> PickLastTrades(std::vector<CTradeItem> trades);
// The rows of the pop-up for those trades (without the day's volume row) in the view currency.
std::vector<LastTradeRow> LastTradeRows(const std::vector<CTradeItem>& trades, const CurRate* rate);
// The pop-up's place: 350 x 110 centred under the button, kept within the screen.
RECT LastTradesRect(const RECT& button, int screenWidth, int screenHeight);

// The pop-up list of the latest trades; at most one exists, g_pAggDetailList. Any mouse press or key
// closes it; the object goes with its window.
class CAggDetailList : public ListCtrl {
public:
    // owner: the bar, whose queue frees the object after its window has gone.
    CAggDetailList(Window* button, Hwnd owner);
    ~CAggDetailList() override;

    Window* Button() const { return m_pButton; }

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void PostNcDestroy() override;

private:
    void Close();
    Window* m_pButton;
    Hwnd m_hOwner;
};

extern CAggDetailList* g_pAggDetailList;

class CAggDetailDlg : public CFECurDlg {
public:
    CAggDetailDlg();
    ~CAggDetailDlg() override;

    // The bar from template 5443 as a child of the pane.
    BOOL Create(Window* parent);
    void SetOwner(IAggDetailOwner* owner) { m_pOwner = owner; }

    void SelectInstrument(const QString& name);
    void OnIssueSelected();
    void FillIssueCombo();
    RECT GetIndicatorRect() const;
    void PaintIndicator(Dc& dc);
    void ShowLastTrades(Window* button);
    // The paint's work: the combo refilled and the currency label set when they are stale.
    void RefreshStale();
    // Section "CAggsWnd<n>": "Issue", "Currency", "ViewStop", "fIndicator".
    void LoadSettings(int n);
    void SaveSettings(int n);

    QString GetInstrumentName() const { return m_strInstrument; }
    QString GetCurrency() const { return m_strCurrency; }
    bool IsIndicatorOn() const { return m_bIndicator.load() != 0; }
    CKeyCombo& IssueCombo() { return m_issueCombo; }

    // Read on the stream's thread by the pane's data object.
    Hwnd StreamHwnd() const { return m_hBar.Get(); }
    bool IndicatorShown() const { return m_bIndicator.load() != 0; }

    COLORREF GetKeyColor(const QString& code) override;
    void RedrawDialog() override;
    BOOL PaintWindow() override;
    void PrepareContextMenu(Menu& menu) override;
    void GetMinSize(SIZE* size) override;
    UINT GetNewWindowCommand() override { return 0xFFFF; }
    QString GetNewWindowText() override { return {}; }
    bool AcceptsMultiRows() override { return false; }
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override { return {}; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    CAggDataObject* PaneData() const;
    void OnAggregateButton();
    void OnEditCopy();
    void OnShowYield(bool yield);
    void AttachInstrumentList();
    void DetachInstrumentList();
    void MakeBitmaps();

    static void BarReset(void* context);
    static void BarRowsMoved(void* context, int lower, int higher);
    static void BarRowInsertedOrDeleted(void* context, int index);
    static void BarRowChanged(void* context, int index);
    static const ListenerRoutines kBarListener;
    void MarkListChanged(bool all);

    CKeyCombo m_issueCombo;
    QString m_strSelected;
    QString m_strCurrency;
    std::atomic<int> m_bListChanged{1};
    std::atomic<int> m_bCurrencyChanged{1};
    Bitmap m_centerBitmap;
    Bitmap m_lastTradesBitmap;
    Button m_lastTradesButton;
    std::atomic<std::uint8_t> m_bIndicator{0};
    CFEDataObject* m_pIssueList = nullptr;
    IAggDetailOwner* m_pOwner = nullptr;
    QString m_strInstrument;
    LockedValue<Hwnd> m_hBar;
};
