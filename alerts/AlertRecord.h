#pragma once
// One alert rule of the trader's with the state of one firing of it. The engine's rule, fired and log
// lists hold it by value: a rule that fires is copied, and the copy carries the firing. Only the rule
// part is stored (alerts/AlertSettings.h); the firing part lives for the run.
#include "link/Moment.h"
#include "platform/ui/GdiTypes.h"
#include "tables/ItemGroup.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <vector>

// The kinds of rule; kind k's "Name;Description" text is the k-th of the engine's kind list.
enum AlertKind : std::int32_t {
    kAlertPriceChange = 1,
    kAlertTargetPrice = 2,
    kAlertNews = 3,
    kAlertMarketMakerRule = 4,
    kAlertPriceGainLoss = 5,
    kAlertFirmActivity = 6,
};
inline constexpr bool IsAlertKind(std::int32_t kind)
{
    return kind >= kAlertPriceChange && kind <= kAlertFirmActivity;
}

// The price-type bits of kinds 1, 2 and 5.
inline constexpr std::uint32_t kAlertLastTrade = 1;
inline constexpr std::uint32_t kAlertBestBid = 2;
inline constexpr std::uint32_t kAlertBestAsk = 4;

// A level of a Target Price (kind 2) or Price Gains & Losses (kind 5) rule.
class CAlertLevel {
public:
    QString m_strValue;     // as typed; empty: no level
    QString m_strCurrency;  // the instrument's price currency when the level was set
    QString m_strRefValue;  // kind 5: the reference's value when the rule was edited
    // Kind 5: 0 Last Trade, 1 High, 2 Low, 3 Open, 4 Close, 5 Current Bid, 6 Current Ask. Stored as a byte.
    std::int32_t m_nRefKind = 0;
    std::int32_t m_bPercent = 0;  // kind 5: a percentage of the reference, else an amount. Stored as a byte.

    friend bool operator==(const CAlertLevel&, const CAlertLevel&) = default;
};

// One cell of a fired alert's tooltip.
class CAlertLine {
public:
    std::int32_t m_nWidth = 0;    // percent of the text width; 0: the rest of the row, then a new row
    std::uint32_t m_nFormat = 0;  // DrawText flags (0x810 left, 0x811 centred)
    COLORREF m_crBack = 0;
    COLORREF m_crText = 0;
    QString m_strText;
    RECT m_rect;  // set when the tooltip is measured
};

// The cells of a fired alert: every copy of the alert (the fired and log lists, a window's current
// record, the alerts of the other rules one quote change fires) shares one array, which a change to
// a cell copies first; filing an alert copies no cells. An array is one piece of the alerts' own
// memory, its count beside the cells.
class CAlertLines {
public:
    CAlertLines() = default;
    CAlertLines(std::initializer_list<CAlertLine> cells);
    CAlertLines& operator=(std::initializer_list<CAlertLine> cells);
    // The cells moved in, in order (an initializer list is copied).
    template <std::size_t N>
    static CAlertLines Moved(CAlertLine (&&cells)[N])
    {
        CAlertLines lines;
        lines.Assign(cells, cells + N, true);
        return lines;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const CAlertLine& operator[](std::size_t i) const { return m_cells[i]; }
    // A cell to change (the tooltip measures them): this copy's own array from here on.
    CAlertLine& operator[](std::size_t i) { return Own()[i]; }
    const CAlertLine* begin() const { return m_cells.get(); }
    const CAlertLine* end() const { return m_cells.get() + m_size; }
    void push_back(CAlertLine cell);
    void clear()
    {
        m_cells.reset();
        m_size = 0;
    }

private:
    // A new array of the cells (moved when asked, else copied), with room for `extra` more after them.
    void Assign(CAlertLine* first, CAlertLine* last, bool move, std::size_t extra = 0);
    // The array for this copy alone: copied when another copy shares it.
    CAlertLine* Own();

    std::shared_ptr<CAlertLine[]> m_cells;
    std::size_t m_size = 0;
};

class CAlertRecord {
public:
    // A new record is a cleared one.
    // Empties the rule and the firing state, but keeps the levels, the mask, the moment and the log texts.
    void Clear();
    // The rule as one line for the alert manager (alerts/AlertDescriptions.cpp).
    QString Describe() const;

    // The rule.
    std::int32_t m_nType = 0;      // 1..6
    std::uint32_t m_bEnabled = 0;  // armed; kinds 2 and 5 disarm when they fire
    CItemGroup m_Issue;        // kind 4: the instruments the market-making page marks, never stored
    CItemGroup m_Firm;         // kinds 3, 6
    CItemGroup m_NewsTapes;    // kind 3: no members = every tape
    std::uint32_t m_nPriceTypes = 0;  // kinds 1, 2, 5: the bits above; kind 4: the periodic check is on
    std::uint32_t m_nActivity = 0;    // kind 6: 1 add quote, 2 rise, 4 decrease, 8 withdraw, 16/32 volume up/down
    QString m_strSound;           // .wav or .mid played on firing; empty: none
    QString m_strNote;
    std::int32_t m_nAction = 0;   // 0 none, 1 the kind's own action. Stored as a byte.
    std::int32_t m_nAction2 = 0;  // non-HVN action (kinds 1, 2, 5, 6) or kind 4's check period. Stored as a byte.
    CAlertLevel m_Rise;       // kind 2 "Rises to:", kind 5 "Gains:"
    CAlertLevel m_Drop;       // kind 2 "Decreases to:", kind 5 "Loses:"
    std::vector<QString> m_Words;  // kind 3

    // One firing.
    std::int32_t m_nObjectId = 0;  // the instrument or news row that fired; 1 for a market-maker rule; 0 none
    std::uint32_t m_bHVN = 0;
    std::uint32_t m_nEvent = 0;    // the price type or firm-activity bit that fired
    std::uint32_t m_bRising = 0;
    std::uint32_t m_bSelected = 0;
    QString m_strCaption;
    std::uint32_t m_nBitmap = 0;
    std::uint32_t m_nMask = 0;
    COLORREF m_crCaption = 0;
    RECT m_rcBox{-1, -1, -1, -1};
    CAlertLines m_Lines;
    Moment m_moment{};
    QString m_strAlert;
    QString m_strFirm;
    QString m_strPrice;
    QString m_strCurrency;
    QString m_strQuantity;
    QString m_strTypeName;
};
