/*
 * Converts between bytes and hex text, two digits a byte. Parsing accepts either case; writing
 * uses lowercase.
 */
#include "sim/Hex.h"

namespace sim {
namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> bytesFromHex(std::string_view text) {
  // Empty text has even length, so it gives an empty vector, not none.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = digitValue(text[i]);
    int low = digitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit goes in the upper four bits: "a5" gives 10 << 4 | 5 = 165.
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return bytes;
}

void appendHex(std::string& out, std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (uint8_t byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
}

}  // namespace sim
