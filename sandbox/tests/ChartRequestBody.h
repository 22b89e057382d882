#pragma once

#include "sandbox/ChartServer.h"

#include <algorithm>
#include <cstring>
#include <string>

// A chart history request body as the chart window composes it: the 40-byte block behind its length,
// the instrument cut to 7 characters.
inline std::string ChartRequestBody(const ChartServerRequest& request) {
  std::string block(40, '\0');
  std::memcpy(&block[0], request.instrument.data(), std::min<std::size_t>(request.instrument.size(), 7));
  std::memcpy(&block[8], &request.flags, 4);
  std::memcpy(&block[12], &request.type, 2);
  std::memcpy(&block[14], &request.interval, 2);
  std::memcpy(&block[16], &request.first, 8);
  std::memcpy(&block[24], &request.second, 8);
  std::memcpy(&block[32], &request.id, 2);
  std::string body("\x28\0\0\0", 4);
  body.append(block);
  return body;
}
