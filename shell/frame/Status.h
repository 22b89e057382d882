#pragma once

#include "link/Moment.h"

#include "platform/ui/GdiTypes.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/StatusBar.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CInfoDataObject;

// One pane of the status bar. Fixed panes carry internal words as section and name.
struct StatusLineItem {
    QString section;
    QString name;
    int width = 0;
    QString prompt;
    QString hint;
    UINT paneId = 0;
    // Bit 0: a user item (listed on the options page, saved, owner-drawn, sized to its text).
    // Bit 1: shows the user-defined currency while the Registry has no such row (saved with its flags).
    int flags = 0;
};

// The last statistics value seen for one item name, and when it last changed.
struct StatusStatEntry {
    int valid = 0;
    QString key;
    double current = 0;
    double change = 0;
    double previous = 0;
    Moment time{};
    QString valueText;
    QString spareText;
    QString changeText;
};

// A piece of an owner-drawn item pane's text and its colour.
struct StatusPiece {
    QString text;
    COLORREF color = 0;
};

// The main window's status bar: the message pane, the connection state, up to ten status-line items the
// user chose (each a Registry row shown after a prompt of his: statistics with their change, rises and
// falls coloured for 300 s of exchange time; day volumes digit-grouped), the time and the date; and the
// start-up progress bar over the connection pane. The user items are kept in [Status]. The frame creates
// the bar, sets its colours and timer, and refreshes the panes' texts from its command-update handlers;
// the connection pane's text comes from the frame (SetConnectionText). It reads the Registry through the
// information table; it keeps no row.
class CStatus : public StatusBar {
public:
    // The panes' command ids: the connection, the exchange's time and date, then the items from [Status].
    static constexpr UINT kConnectionPane = 1082;
    static constexpr UINT kTimePane = 1083;
    static constexpr UINT kDatePane = 1084;
    static constexpr UINT kFirstItemPane = 1085;
    static constexpr UINT kLastItemPane = 1094;

    CStatus();
    ~CStatus() override;

    // Rebuilds the items from [Status]: false when a stored line was malformed (that line is skipped and
    // loading goes on). The time and date panes are always there.
    bool LoadItems();
    // Writes the user items to [Status] "Control0".. and "Version" "1.3"; false when a write failed.
    bool SaveItems();
    // The bar's panes from the items, in order; the connection pane drawn by the bar.
    void ApplyIndicators();
    // The text of an item pane: prompt and formatted value; empty for an id without an item or a row.
    QString GetItemText(UINT paneId);
    // Sizes a pane to the text; with fit, gives the message pane what the others leave.
    void SetItemWidth(const QString& text, UINT paneId, bool fit);
    // 0..100 shows the progress bar over the connection pane at percent + 5 of 105; above 100 removes it.
    void ShowProgress(int percent);
    void RepositionProgress();
    // Removes the first item of that section and name, saves and reloads.
    void RemoveItem(const QString& section, const QString& name);
    // The connection pane's text ("ON LINE", "CONNECTED", "NOT CONNECTED"): its colours follow it.
    void SetConnectionText(const QString& text);

    // The tooltip of the pane under the point (positions 1 and later): its position and hint; -1 none.
    int OnToolHitTest(POINT point, QString* hint) const;

    // What an owner-drawn item pane shows, piece by piece, updating its statistics entry.
    std::vector<StatusPiece> ItemPieces(const StatusLineItem& item);
    // The connection pane's text and background colours for its text.
    static void ConnectionColors(const QString& text, COLORREF* textColor, COLORREF* backColor);

    void UpdateStatEntry(const QString& name, const QString& value);
    // 0 none, 1 rise, -1 fall: what the value's last change shows at the exchange clock's time.
    int Direction(const StatusStatEntry& entry) const;
    const StatusStatEntry* FindStatEntry(const QString& name) const;

    bool DrawItem(DRAWITEMSTRUCT* item) override;

    const std::vector<StatusLineItem>& Items() const { return m_items; }
    // The page's Apply: the user items in their new order (fixed panes are added around them).
    void SetUserItems(const std::vector<StatusLineItem>& userItems);
    std::vector<StatusLineItem> UserItems() const;
    ProgressCtrl* GetProgress() const { return m_pProgress.get(); }

    // The Registry rows the bar reads (null: the program's information table).
    void SetInfoSource(CInfoDataObject* info) { m_pInfo = info; }
    // The exchange clock the colouring is measured by (null: the program's).
    void SetClock(std::function<Moment()> clock) { m_clock = std::move(clock); }

    COLORREF m_crNormal = 0x000000;
    COLORREF m_crRise = 0x008000;  // RGB(0, 128, 0)
    COLORREF m_crFall = 0x0000FF;  // RGB(255, 0, 0)
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerElapse = 2000;
    static constexpr int kMaxUserItems = 10;

protected:
    int OnCreate(CREATESTRUCT* cs) override;

private:
    const StatusLineItem* FindItem(UINT paneId) const;
    // The item's Registry value; false when there is no row.
    bool LookupValue(const StatusLineItem& item, QString* value) const;
    // The user-defined currency text of a bit-1 item ("prompt rate/curr"); false without a code.
    static bool UserCurrencyText(const StatusLineItem& item, QString* text);
    Moment Now() const;

    std::unique_ptr<ProgressCtrl> m_pProgress;
    std::vector<StatusStatEntry> m_stats;
    std::vector<StatusLineItem> m_items;
    CInfoDataObject* m_pInfo = nullptr;
    std::function<Moment()> m_clock;
    class ToolTipFilter;
    ToolTipFilter* m_pTipFilter = nullptr;
};

// The bar of the main window, or null before the frame made it.
extern CStatus* g_pStatus;
