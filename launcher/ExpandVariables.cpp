/*
 * Copies the input in a single forward pass, replacing references as it meets them; substituted
 * values go straight to the output and are never scanned.
 */
#include "launcher/ExpandVariables.h"

#include <cstdlib>
#include <strings.h>

void ExpandVariables(std::string_view input, std::string& output, const std::string& currentDirectory)
{
  std::size_t pos = 0;
  for (;;) {
    std::size_t percent = input.find('%', pos);
    if (percent == std::string_view::npos) {
      output.append(input.substr(pos));
      return;
    }
    output.append(input.substr(pos, percent - pos));
    if (percent + 1 == input.size())
      return;
    // Tested before looking for the closing sign, which would otherwise take "%%" for a reference
    // with an empty name.
    if (input[percent + 1] == '%') {
      output += '%';
      pos = percent + 2;
      continue;
    }
    std::size_t close = input.find('%', percent + 1);
    if (close == std::string_view::npos)
      return;
    std::string name(input.substr(percent + 1, close - percent - 1));
    if (::strcasecmp(name.c_str(), "curdir") == 0) {
      output += currentDirectory;
    } else if (const char* value = std::getenv(name.c_str())) {
      output += value;
    }
    // Resumes after the closing sign, so an unset name simply vanishes: "a%unset%b" gives "ab".
    pos = close + 1;
  }
}
