/*
 * Splits a filter into words and tests a text against them, each word as a substring and in any
 * order.
 */
#include "tables/FilteredDataSource.h"

namespace filtered_detail {

QStringList FilterWords(const QString& upperText)
{
    QStringList words;
    QString word;
    for (QChar c : upperText) {
        if (c == u' ' || c == u'\t') {
            if (!word.isEmpty())
                words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.isEmpty())
        words.push_back(word);
    return words;
}

bool TextPasses(const QString& searchText, const QString& upperFilterText)
{
    const QStringList words = FilterWords(upperFilterText);
    if (words.isEmpty())
        return true;
    // Only the searched text is upper-cased here; the filter must arrive in upper case, or its
    // lower-case letters would never match.
    const QString upper = searchText.toUpper();
    for (const QString& w : words)
        if (!upper.contains(w, Qt::CaseSensitive))
            return false;
    return true;
}

}  // namespace filtered_detail
