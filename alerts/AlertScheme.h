#pragma once
#include <string>
#include <utility>
#include <vector>

// The alerts' own copy of the data server's scheme, from which their records read column types. The
// first engine asks the data server for it and the last one lets it go; while none is held the
// records read the program's loaded scheme. A record never asks the server itself: it is read on a
// stream thread, under the registry's lock, where a request that waits would hold up every stream.
class AlertSchemeUse {
public:
    // Installs the records' type lookup and asks for the scheme when none is held.
    AlertSchemeUse();
    // The last user frees the scheme and puts the records back on the program's scheme.
    ~AlertSchemeUse();
    AlertSchemeUse(const AlertSchemeUse&) = delete;
    AlertSchemeUse& operator=(const AlertSchemeUse&) = delete;

    // Asks again when none is held (the data server was not there yet); true when one is held.
    bool Request();
};

// Whether the alerts hold a scheme of their own.
bool HasAlertScheme();

// The columns of a table as the alerts' scheme lists them: (name, format) in the scheme's order;
// none without a scheme or for a table it does not know (names compared without letter case).
std::vector<std::pair<std::string, std::string>> AlertTableColumns(const char* table);
