// %name% expansion of archive names and script values. The environment holds a few variables of
// the fuzzer's own, one of whose values holds '%' references itself.
// Checks: the expansion equals a plain reading of the rules ("%%" one '%', %curdir% in any case the
// installation, a set variable its value, an unset one nothing, an unterminated reference dropped
// with what follows, results not expanded again) and keeps what the output held before.
#include "launcher/ExpandVariables.h"

#include "launcher_support.h"

#include <cstdlib>
#include <strings.h>
#include <string>
#include <string_view>

using launcher_fuzz::Check;

namespace {

const std::string kCurrentDirectory = "/opt/vantor install";

std::string Expected(std::string_view input)
{
  std::string out;
  std::size_t i = 0;
  while (i < input.size()) {
    if (input[i] != '%') {
      out += input[i++];
      continue;
    }
    const std::size_t close = input.find('%', i + 1);
    if (close == std::string_view::npos)
      break;
    const std::string name(input.substr(i + 1, close - i - 1));
    if (name.empty())
      out += '%';
    else if (::strcasecmp(name.c_str(), "curdir") == 0)
      out += kCurrentDirectory;
    else if (const char* value = std::getenv(name.c_str()))
      out += value;
    i = close + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool set = [] {
    ::setenv("VFZ_A", "alpha", 1);
    ::setenv("VFZ_REF", "%VFZ_A%", 1);
    ::setenv("VFZ_EMPTY", "", 1);
    return true;
  }();
  Check(set);
  // Names and script values are zero-terminated texts: nothing after a NUL reaches the expansion.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  input = input.substr(0, input.find('\0'));
  std::string output = "kept:";
  ExpandVariables(input, output, kCurrentDirectory);
  Check(output == "kept:" + Expected(input));
  return 0;
}
