/*
 * Cuts text at a separator that a backslash can escape, and trims sets of characters from the
 * ends.
 */
#include "toolkit/localisation/TextSplitting.h"

namespace {

QString TrimSet(const QString& piece, const QString& set)
{
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && set.contains(piece[begin]))
        ++begin;
    while (end > begin && set.contains(piece[end - 1]))
        --end;
    return piece.mid(begin, end - begin);
}

}  // namespace

void SplitString(std::vector<QString>& out, const QString& text, const QString& separator)
{
    if (text.isEmpty())
        return;
    // An empty separator would be found at the same position forever.
    if (separator.isEmpty()) {
        out.push_back(text);
        return;
    }
    // With ";" the text "a;b\;c" gives "a" and "b;c".
    const QString escaped = QLatin1Char('\\') + separator;
    auto finish = [&](const QString& piece) {
        // The separator serves as a set of characters here: with ", " loose commas and blanks at
        // either end go too.
        QString trimmed = TrimSet(piece, separator);
        trimmed.replace(escaped, separator);
        out.push_back(trimmed);
    };
    qsizetype start = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        if (at > 0 && text[at - 1] == QLatin1Char('\\')) {
            // Only the search position moves; start stays, so the piece runs on across the escaped
            // separator.
            from = at + separator.size();
            continue;
        }
        finish(text.mid(start, at - start));
        start = from = at + separator.size();
    }
    // Text ending in a separator adds a last, empty piece.
    finish(text.mid(start));
}

QString& TrimTrailingChars(const QString& set, QString& text)
{
    if (set.isEmpty() || text.isEmpty())
        return text;
    qsizetype end = text.size();
    while (end > 0 && set.contains(text[end - 1]))
        --end;
    text.truncate(end);
    return text;
}
