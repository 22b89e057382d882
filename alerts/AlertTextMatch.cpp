#include "alerts/AlertTextMatch.h"

namespace {

bool AlertMatchIsBoundary(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || !text.at(at).isLetterOrNumber();
}

bool AlertMatchWordIn(const QString& name, const QString& text)
{
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        if (AlertMatchIsBoundary(text, at - 1) && AlertMatchIsBoundary(text, at + name.size()))
            return true;
    }
    return false;
}

bool AlertMatchTextIn(const QString& name, const QString& text)
{
    return text.contains(name);
}

template <class Match>
bool AlertMatchInItem(const QString& name, const QString& subject, const QString& body, Match match)
{
    if (name.isEmpty())
        return false;
    if (match(name, subject) || match(name, body))
        return true;
    const QString upper = name.toUpper();
    return match(upper, subject.toUpper()) || match(upper, body.toUpper());
}

}  // namespace

bool AlertFoundAsWord(const QString& name, const QString& subject, const QString& body)
{
    return AlertMatchInItem(name, subject, body, AlertMatchWordIn);
}

bool AlertFoundAsText(const QString& name, const QString& subject, const QString& body)
{
    return AlertMatchInItem(name, subject, body, AlertMatchTextIn);
}
