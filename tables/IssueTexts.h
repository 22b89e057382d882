#pragma once
// Codes of an instrument shown as texts: the settlement-regime bits of its type, its issue type
// and the price rules of its rule fields.
#include <QString>

#include <cstdint>

// The type bit of a settlement-regime code (exact, case-sensitive); 0 for an unknown code.
std::uint32_t SettlRegimeToFlag(const QString& code);
// The issue-type text of the code's low byte; an unknown code throws XHandle (kind 1, line 16).
QString IssueTypeText(int code);
// As IssueTypeText, the empty text for an unknown code (what a list cell shows).
QString IssueTypeCellText(int code);
// The price-rule text; empty for an unknown code.
QString PriceRuleText(int code);
