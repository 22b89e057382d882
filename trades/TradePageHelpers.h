#pragma once
// What the two report pages share beside their models: the pictures of their bitmap buttons, Connect,
// the favourites dialogs, the wait for a reopened list, and their localised strings.
#include "platform/ui/WinDefs.h"

#include <QImage>
#include <QString>

#include <cstdint>

class CFEDataObject;
class Window;

// The picture of a bitmap button: 1 the quantity suggestions, 2 buy/sell (the heart is the toolkit's).
QImage TradePicture(int which);
// The descendant window of the id, depth first; null when none.
Window* TradeFindDescendant(Window* root, int id);
QString TradeString(int id);

// True when the page's control of the id exists and is enabled.
bool TradeControlEnabled(const Window& page, int id);
// The favourites dialog of a kind (0 customers, 1 instruments) while its button is enabled; the focus
// goes back where it was. False when nothing was chosen.
bool TradeChooseFavourite(Window& page, int kind, int buttonId, QString& chosen);
// Waits for a reopened list unless this thread holds the registry lock; a list that cannot be waited
// for, or does not answer in time, is left as it is.
void TradeWaitForList(CFEDataObject& list, std::uint32_t milliseconds);
// Connect: the page's parent shows the communications page, which is handed its own copy of the contra.
void TradeCallContra(Window& page, const QString& contra);
