#pragma once
// Moments as OLE dates: days since 30 December 1899 as a double, the time of day as the fraction.
// The chart server's requests carry their moments this way.
#include "link/Moment.h"

// 0 for the null moment.
double MomentToOleDate(const Moment& moment);
// To the nearest hundredth of a second; the null moment for a value that is not a number or lies
// outside the years 1900..2999.
Moment OleDateToMoment(double date);
