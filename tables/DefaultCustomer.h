#pragma once

#include <QString>

// The default customer (settlement pair) of the global customers filter: the second key's default
// when the second key is not empty and has one, else the first key's, else empty (also without a
// global filter). Order entry passes the instrument's depo_accounts first and the instrument name or
// an empty text second.
QString GetDefaultCustomer(const QString& firstKey, const QString& secondKey);
