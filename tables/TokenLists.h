#pragma once
// Item tests on the short lists the exchange keeps in text columns (an instrument's or a firm's
// properties): a token test that allows blanks before an item, and an exact item test by a
// separator.
#include <QString>

// The token occurs as an item of a list separated by ',' or ';': after the match comes the end of
// the list, ',' or ';' (low byte), and before it the start of the list or ',' or ';', with only
// blanks and tabs between. Case-sensitive.
bool IsTokenInList(const QString& list, const QString& token);
// One of the pieces cut at each separator, trimmed of the separator's characters at both ends,
// equals the item exactly (blanks around a piece stay part of it).
bool IsItemInList(const QString& list, const QString& item, const QString& separator);
