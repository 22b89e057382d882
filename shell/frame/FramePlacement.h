#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <vector>

// The main window's settings: its placement ([Placement] "MainFrame", eleven numbers each followed by a
// comma) and the widths of its panes per screen width ([Res<width>-NEW]). Only these readers and writers;
// applying them to the window is the frame's.

// The window's placement as the settings keep it: the show state and the normal rectangle are what the
// window layer uses; the minimised and maximised positions are kept as read.
struct FramePlacement {
    unsigned length = 44;
    unsigned flags = 0;
    unsigned showCmd = SW_SHOWNORMAL;
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    RECT normalPosition{};
};

// "length,flags,show,minX,minY,maxX,maxY,left,top,right,bottom," with a minimised window stored as
// maximised.
QString FormatFramePlacement(const FramePlacement& placement);
// False when the text ends, a comma is missing or a piece is not a number before all eleven are read, or
// the normal rectangle is empty; then out is left alone.
bool ParseFramePlacement(const QString& text, FramePlacement* out);
// [Placement] "MainFrame" of the user's settings.
bool ReadFramePlacement(FramePlacement* out);
void WriteFramePlacement(const FramePlacement& placement);

// An integer of the user's settings as the platform reads one (leading digits; the default when absent).
int ReadProfileInt(const QString& section, const QString& key, int defaultValue);

// "Res<width>-NEW".
QString PaneSizeSection(int screenWidth);
// The widths the panes start at: what [Res<width>-NEW] keeps when it kept as many panes ("MainFrameWinNum"),
// a stored width below a pane's minimum (or negative) giving the minimum; with nothing kept, the side panes
// at the widths their rows need (firstRun, never below the minimum; missing: the minimum) and the rest of the
// screen for the middle one.
std::vector<int> ReadPaneWidths(const std::vector<int>& minimums, int screenWidth,
                                const std::vector<int>& firstRun = {});
// Writes the count and each width under the section of the screen width.
void WritePaneWidths(const std::vector<int>& widths, int screenWidth);
