#pragma once
// One pane of the Aggregated Orders page: the detail bar on top (instrument, currency, mode, centring,
// last trades, depth strip) and below it the ladder of one instrument in its header window. The pane
// keeps its settings under its index in the page ("CAggsWnd<n>").
#include "quotes/AggDataObject.h"
#include "quotes/AggDetailDlg.h"
#include "quotes/AggHeaderListWnd.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/HeaderWnd.h"

#include <QString>

class CAggsWnd;

// The pane's 10-second timer: fresh flags measured again, settings loaded once the instrument lists
// are there.
inline constexpr UINT_PTR AGGS_FRESH_TIMER = 109;
inline constexpr UINT kAggsFreshMilliseconds = 10000;

// The ladder's header window: owns the column layout, the table object and the list.
class CAggHeaderWnd : public THeaderWnd<CAggHeaderListWnd, CAggDataObject, CAggSizeInfo, CFEHeaderBaseWnd> {
    using Base = THeaderWnd<CAggHeaderListWnd, CAggDataObject, CAggSizeInfo, CFEHeaderBaseWnd>;

public:
    explicit CAggHeaderWnd(StreamRegistry& registry = TheStreamRegistry());

    void SetPane(CAggsWnd* pane) { m_pPane = pane; }
    CAggsWnd* Pane() const { return m_pPane; }

    // The table object shows the instrument; the list starts at its top.
    void SetInstrument(const QString& name);
    // Price/Yield for yield-carrying instruments, the two modes for aggregated ones, the indicator.
    void AddMenuItems(Menu& menu);
    // "Issue", "ViewStop" and "State" of section "CAggsWnd<n>", the instrument, the column layout.
    void LoadSettings(int n);
    // "Currency" (the view currency), "State" and the column layout.
    void SaveSettings(int n);

    COLORREF GetKeyColor(const QString& code) override;
    void PrepareContextMenu(Menu& menu) override { AddMenuItems(menu); }
    QString QuerySettingsKey() override { return {}; }

private:
    CAggsWnd* m_pPane = nullptr;
};

class CAggsWnd : public CFECurWnd, public IAggDetailOwner {
public:
    explicit CAggsWnd(StreamRegistry& registry = TheStreamRegistry());
    ~CAggsWnd() override;

    BOOL Create(const RECT& rect, Window* parent, UINT id);

    // Settings of pane n.
    void LoadSettings(int n);
    void SaveSettings(int n);
    // The instrument of the bar, a drop or the page: a known instrument outside auctions.
    void OnSetIssue(const QString& name);

    // IAggDetailOwner
    CAggDataObject* GetAggDataObject() override { return m_header.GetDataObject(); }
    void OnViewAsQuote() override;
    void OnViewAsAggregate() override;
    void CenterBook() override;
    void AddMenuItems(Menu& menu) override { m_header.AddMenuItems(menu); }

    void ToggleIndicator();
    void GetMinSize(SIZE* size) override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;
    void PrepareContextMenu(Menu& menu) override { AddMenuItems(menu); }
    QString QuerySettingsKey() override { return {}; }

    CAggHeaderListWnd& List() { return m_header.GetListWindow(); }
    int Index() const { return m_nIndex; }
    bool SettingsPending() const { return m_bSettingsPending != 0; }

    RECT m_rcHeader{};
    RECT m_rcBar{};
    CAggDetailDlg m_bar;
    CAggHeaderWnd m_header;
    int m_bSettingsPending = 1;
    int m_nIndex = 0;
    // Set by the page that owns the pane: a failed quick order goes on to the order pages.
    bool m_bHandOverFailedOrders = false;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnTimer(UINT_PTR id) override;

private:
    void SwitchMode(bool quote);
    void OnNextPane();
    LRESULT OnSetIssueMessage(WPARAM, LPARAM issue);
    LRESULT OnSetViewStopMessage(WPARAM stop, LPARAM lParam);
};
