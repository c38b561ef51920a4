// Dotted IPv4 addresses, read and written.
#include <charconv>

#include "platform/net/transport.h"

namespace net {

bool ParseIpv4(std::string_view text, uint32_t& address) {
  uint32_t result = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at == end || *at != '.') return false;
      ++at;
    }
    const char* start = at;
    unsigned value = 0;
    auto [next, error] = std::from_chars(at, end, value);
    // The length limit refuses padded parts such as 0001, which the value check would let through.
    if (error != std::errc() || next == start || next - start > 3 || value > 255) return false;
    result = (result << 8) | value;
    at = next;
  }
  if (at != end) return false;
  // Written last, so a refused text leaves the caller's value alone.
  address = result;
  return true;
}

std::string FormatIpv4(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace net
