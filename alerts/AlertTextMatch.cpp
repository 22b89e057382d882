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
bool AlertMatchInItem(const QString& name, const AlertSearchTexts& texts, Match match)
{
    if (name.isEmpty())
        return false;
    if (match(name, texts.subject) || match(name, texts.body))
        return true;
    const QString upper = name.toUpper();
    return match(upper, texts.upperSubject) || match(upper, texts.upperBody);
}

}  // namespace

AlertSearchTexts::AlertSearchTexts(const QString& subjectText, const QString& bodyText)
    : subject(subjectText), body(bodyText), upperSubject(subjectText.toUpper()), upperBody(bodyText.toUpper())
{
}

bool AlertFoundAsWord(const QString& name, const AlertSearchTexts& texts)
{
    return AlertMatchInItem(name, texts, AlertMatchWordIn);
}

bool AlertFoundAsText(const QString& name, const AlertSearchTexts& texts)
{
    return AlertMatchInItem(name, texts, AlertMatchTextIn);
}

bool AlertFoundAsWord(const QString& name, const QString& subject, const QString& body)
{
    return AlertFoundAsWord(name, AlertSearchTexts(subject, body));
}

bool AlertFoundAsText(const QString& name, const QString& subject, const QString& body)
{
    return AlertFoundAsText(name, AlertSearchTexts(subject, body));
}
