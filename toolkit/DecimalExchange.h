#pragma once

#include "link/Bcd.h"

#include <QString>

#include <cstdint>
#include <functional>

class DataExchange;

// The direction a decimal conversion routine is asked for.
inline constexpr int kBcdTextSave = 0;  // text -> packed value
inline constexpr int kBcdTextLoad = 1;  // packed value -> text

// A dialog's conversion between a control's text and a packed decimal of a format (prices in the view
// currency, percent prices): saving fills the value from the text, loading the text from the value.
using BcdTextConverter = std::function<void(QString& text, std::uint8_t* value, BcdFormat format, int direction)>;

// Exchanges a packed decimal with a text control. Saving: the control's text is parsed into the value
// with the format (a text that does not parse leaves what the parser left) or given to the converter.
// Loading: the value is written with its format's own decimals, or the converter gives the text; the
// text is put into the control.
void DDX_TextWithConverter(DataExchange* dx, const BcdTextConverter* converter, std::uint8_t* value, int controlId,
                           BcdFormat format);
