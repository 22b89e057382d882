#pragma once

#include "shell/panes/StandIn.h"

// The "Confirmed Trades" row of the right pane until the trades part of the workstation is built: a stand-in
// that already keeps the list's two times, shared by every Confirmed Trades list and edited in place by the
// options' Confirmed Trades page ("ColorTime" and "RemoveTime" of section "CBQWnd", in seconds). The pane
// reads them right after constructing the window; destroying the window writes them back, so what the
// options page set is kept. It shows no trades.
class CBQWnd : public CStandInWnd {
public:
    CBQWnd();
    // Saves the two times.
    ~CBQWnd() override;

    // "ColorTime", then "RemoveTime", each the integer of section "CBQWnd" (default: the value held now).
    void ReadSettings();
    // Both as decimal text, through the profile writer.
    void SaveSettings();
};
