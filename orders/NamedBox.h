#pragma once
// The order dialogs' "Named" check box: whether the trader may hide an order follows the instrument's
// hidden-order kind (HiddenOrderKind), and the box stands for the order's visible value.
#include <cstdint>

#include <QString>

class DataExchange;
class Window;

// Enables or disables the box for the kind and gives the order's default visible value: kind 0
// disabled, 1; kinds 1 and 2 disabled, 0; kinds 3 and 4 enabled, "Named by default". Without a box,
// or for another kind (the box then untouched), 1.
int ApplyHiddenOrderKind(Window* namedBox, int kind);

// The box of control id <-> the order's visible value: loading checks it exactly when visible is 1;
// saving a checked box gives 1, an unchecked one 0 for an instrument with a hidden-order property, and
// leaves visible as it was for any other.
void ExchangeNamedBox(DataExchange* dx, int id, const QString& issueName, std::int32_t& visible);
