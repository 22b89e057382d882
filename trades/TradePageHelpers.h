#pragma once
// What the two report pages share beside their models: the pictures of their bitmap buttons, the
// search for the chat page Connect calls, and their localised strings.
#include "platform/ui/WinDefs.h"

#include <QImage>
#include <QString>

class Window;

// The picture of a bitmap button: 0 the favourites heart, 1 the quantity suggestions, 2 buy/sell.
QImage TradePicture(int which);
// The descendant window of the id, depth first; null when none.
Window* TradeFindDescendant(Window* root, int id);
QString TradeString(int id);
