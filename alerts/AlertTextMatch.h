#pragma once
// How news rules look for an instrument, a firm or a word in a news item: in the subject as typed, the
// body as typed, then both upper-cased (the name upper-cased too).
#include <QString>

// A news item's texts as the rules search them, upper-cased once for all the rules of the item.
struct AlertSearchTexts {
    AlertSearchTexts(const QString& subjectText, const QString& bodyText);
    QString subject;
    QString body;
    QString upperSubject;
    QString upperBody;
};

// The name occurs with neither neighbour a letter or digit; any such occurrence counts, not only the
// first ("ABC" is found in "ABCD and ABC").
bool AlertFoundAsWord(const QString& name, const QString& subject, const QString& body);
// The name occurs anywhere ("ABC" is found in "ABCD").
bool AlertFoundAsText(const QString& name, const QString& subject, const QString& body);
bool AlertFoundAsWord(const QString& name, const AlertSearchTexts& texts);
bool AlertFoundAsText(const QString& name, const AlertSearchTexts& texts);
