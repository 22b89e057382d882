#pragma once

#include <QIcon>

// The program's icon: "Icon.ico" from the current directory when it can be read (an installation's own
// icon), else the built-in one. Read afresh on every call.
QIcon LoadProgramIcon();
// The built-in icon alone.
QIcon BuiltInProgramIcon();
