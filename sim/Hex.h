#pragma once
// Bytes written as hexadecimal digits, two a byte: device tokens in scripts and traces.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The bytes of an even number of hex digits, either case; none for anything else.
std::optional<std::vector<uint8_t>> bytesFromHex(std::string_view text);
// Appends the bytes as lowercase hex digits.
void appendHex(std::string& out, std::span<const uint8_t> bytes);

}  // namespace sim
