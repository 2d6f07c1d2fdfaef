/*
 * Writes JSON text straight into strings. Strings are quoted with escapes and have their UTF-8
 * checked one sequence at a time; integers and doubles go through std::to_chars, and doubles that
 * are not finite become null.
 */
#include "sim/JsonText.h"

#include <charconv>
#include <cmath>

namespace sim {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 if there is none.
size_t utf8SequenceLength(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t min = 0;
  uint32_t cp = 0;
  // Lead bytes C0 and C1, F5 and above, and the continuation bytes 80 to BF never start a valid
  // sequence, so they fall to the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this check also keeps the loop below
  // within bounds.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, which is below 0x800), values above U+10FFFF,
  // and UTF-16 surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t length = utf8SequenceLength(text, i);
      if (length == 0) {
        // Only the lead byte is replaced and skipped; the bytes after it are checked on their own,
        // so each stray byte becomes its own U+FFFD.
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

std::string jsonQuoted(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

void appendJsonInt(std::string& out, int64_t value) {
  // 24 bytes hold the longest int64 value, -9223372036854775808, which is 20 characters, so
  // to_chars cannot run out of room.
  char buffer[24];
  auto* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void appendJsonDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {  // JSON has no spelling for these
    out += "null";
    return;
  }
  char buffer[32];
  auto* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  // to_chars gives the shortest form that reads back exactly: "3" for 3.0, which then gains ".0",
  // and "1e+20" for 1e20, which is left as it is.
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  out += text;
  // Keep a floating-point number recognisable as one when it is read back.
  if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

}  // namespace sim
