#pragma once

#include <QString>

#include <vector>

// The fixed internal names of the window kinds and tab pages ("Quote Retrieval", "Buy Order", "Market
// Minder", ...), English and case-sensitive, and the captions the user sees for them. The tab strips, the
// colour scheme and the fonts page name window kinds by them; settings keep the internal names, never the
// captions.

// The internal names in the order they are looked up.
const std::vector<QString>& TabInternalNames();

// The caption of an internal name: its localised string-table text as stored (trailing blanks kept). An
// unknown name, or one whose text is empty, is its own caption.
QString GetTabDisplayName(const QString& name);

// A tab list as the settings keep it ("VisibleTabs": internal names separated by ","): the entries in
// order, each without the white space at its ends; empty entries and entries longer than
// kMaxVisibleTabEntry characters (as written) are left out. An empty value gives no entries.
inline constexpr int kMaxVisibleTabEntry = 65;
std::vector<QString> SplitVisibleTabs(const QString& value);
