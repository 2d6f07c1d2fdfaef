#pragma once
// Writing JSON text by hand: the trace's key order is part of its contract, and trace lines
// are written often enough that building a document for each would cost more than the event.

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// Appends `text` as a JSON string. Bytes that are not valid UTF-8 become U+FFFD, so the trace
// stays valid JSON whatever the input held.
void appendJsonString(std::string& out, std::string_view text);
// The text as a quoted JSON string, for messages that repeat what a script said.
std::string jsonQuoted(std::string_view text);
void appendJsonInt(std::string& out, int64_t value);
void appendJsonDouble(std::string& out, double value);
inline void appendJsonBool(std::string& out, bool value) {
  out += value ? "true" : "false";
}

}  // namespace sim
