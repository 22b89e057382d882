#pragma once

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/ConfirmedTrades.h"

class StreamRegistry;

// The Confirmed Trades list's header over its own table object.
class CBQHeader : public THeaderWnd<CFEListWnd, CBQDataObject, CGlassSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 32;

    explicit CBQHeader(StreamRegistry& registry);
};

// "Confirmed Trades" of the right pane: the firm's trades concluded by quote, auction or IPO, newest
// first, "Up" while fresh. Every 10 s (timer 1) each row is aged by the exchange clock: it turns
// "Text" ColorTime seconds after its affirmation and leaves RemoveTime seconds after it. The two
// times are process-wide ([CBQWnd] "ColorTime", "RemoveTime"); the options page changes them in
// place, the next tick applies them, and destroying the window saves them.
class CBQWnd : public CBQHeader {
public:
    static constexpr UINT_PTR kAgeTimer = 1;
    static constexpr UINT kAgeInterval = 10000;

    explicit CBQWnd(StreamRegistry& registry);
    // Saves the two times.
    ~CBQWnd() override;

    // The header, then timer 1.
    BOOL Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id);
    QString GetSettingsKey() override { return QStringLiteral("CBQWnd"); }

    // "ColorTime", then "RemoveTime", each the integer of section "CBQWnd" (default: the value held).
    // The times are the process's, shared by every Confirmed Trades list.
    static void ReadSettings();
    // Both as decimal text, through the profile writer.
    static void SaveSettings();
    // The header's settings slot: the two times.
    void LoadSorting() override { ReadSettings(); }
    void SaveSorting() override {}

protected:
    // Timer 1 ages the rows; the header's own scroll timers stay the header's.
    void OnTimer(UINT_PTR id) override;
};
