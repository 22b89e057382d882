#pragma once
// How news rules look for an instrument, a firm or a word in a news item: in the subject as typed, the
// body as typed, then both upper-cased (the name upper-cased too).
#include <QString>

// The name occurs with neither neighbour a letter or digit; any such occurrence counts, not only the
// first ("ABC" is found in "ABCD and ABC").
bool AlertFoundAsWord(const QString& name, const QString& subject, const QString& body);
// The name occurs anywhere ("ABC" is found in "ABCD").
bool AlertFoundAsText(const QString& name, const QString& subject, const QString& body);
