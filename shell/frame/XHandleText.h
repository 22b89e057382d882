#pragma once
// What the user reads about the program's own exception when the message loop catches it: the text
// of its kind (strings 516 to 522, localised) and, when it carries a text, "\nfile <text> line <n>".
#include "link/XHandle.h"

#include <QString>

QString DescribeXHandle(const XHandle& error);
// The whole box text: "(XHandle):\n", the description, then string 472.
QString XHandleBoxText(const XHandle& error);
