#pragma once
// The trader's own limits applied to one order before it is sent: the last guard against a fat finger.
#include <QString>

// What CheckOrderLimits found.
enum OrderCheckResult : int {
    kOrderCheckPassed = 0,
    kOrderCheckUnknownIssue = 1,  // the instrument is not in the instrument table; the text is untouched
    kOrderCheckWarning = 2,       // the user must confirm
    kOrderCheckRejected = 3,      // refused: a reject limit, or a rules file that could not be read
};

// Checks an order (price 16.5 in the view currency, quantity 16.0) against the rules file, read afresh
// and never written: of the enabled rules that name the instrument's listing or a group holding it, the
// smallest positive value of each limit counts. Rejects are tested before warnings, each limit strictly
// (an order exactly at a limit passes); the price deviation is measured against the best bid (buy) or
// best ask (sell) and is skipped while there is none. The text receives the message of a warning or a
// refusal and is cleared when the order passes.
int CheckOrderLimits(const QString& viewCurrency, const void* price, const QString& issueName, const void* quantity,
                     bool buy, QString& text);
