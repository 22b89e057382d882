#pragma once

#include <QString>

#include <vector>

// Appends the pieces of the text cut at every separator that is not escaped with a backslash; the
// last piece runs to the end. Each piece is trimmed of the separator's characters at both ends (blanks
// stay unless the separator holds one) and every backslash-plus-separator in it becomes the separator.
// Empty pieces are kept; an empty text gives none. An empty separator gives the text as one piece.
// Item tests on such lists: IsItemInList and IsTokenInList (tables/TokenLists.h).
void SplitString(std::vector<QString>& out, const QString& text, const QString& separator);

// Cuts the trailing run of characters that belong to the set; an empty set or string is left alone.
QString& TrimTrailingChars(const QString& set, QString& text);
