// Moment text: whatever is accepted is a valid moment that prints back to text parsing to the same
// bytes; a day shift on it is undone by the difference in days.
#include "link/FormatText.h"
#include "link/Moment.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Moment m{};
  if (MomentFromText(m, text.c_str()) != kResultOk) return 0;
  if (ValidateMoment(m) != kResultOk) std::abort();

  char printed[64];
  FormatText(printed, sizeof printed, "%.7t", &m);
  Moment back{};
  if (MomentFromText(back, printed) != kResultOk || std::memcmp(&m, &back, sizeof m) != 0) std::abort();

  if (IsMomentNull(m)) return 0;
  std::int32_t days = 0;
  std::memcpy(&days, data, size < sizeof days ? size : sizeof days);
  days %= 400000;
  Moment shifted = m;
  AddToMoment(shifted, kMomentDays, days);
  if (ValidateMoment(shifted) == kResultOk && GetMomentDifference(shifted, m, kMomentDays) != days) std::abort();
  const int weekDay = GetWeekDay(m);
  if (weekDay < 0 || weekDay > 6) std::abort();
  return 0;
}
