#pragma once

#include <string>
#include <string_view>

// Expands %name% references of an archive name or script value and appends the result to output:
// "%%" gives one '%'; %curdir% (any letter case) gives currentDirectory; any other name gives the
// environment variable of that name, or nothing when it is unset. An unterminated reference and
// what follows it are dropped; a lone '%' at the very end is dropped and the text before it kept.
// Results are not expanded again.
void ExpandVariables(std::string_view input, std::string& output, const std::string& currentDirectory);
