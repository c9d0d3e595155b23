#pragma once

#include <cctype>
#include <optional>
#include <string>

namespace velkora::conformance {

// JavaScript strings may hold lone surrogates, which WebIDL turns into U+FFFD on the way to a
// USVString argument; the JSON reader refuses them, so they are replaced in the text first.
inline std::string replace_lone_surrogate_escapes(const std::string& text) {
  const auto hex_at = [&text](std::size_t at) -> std::optional<unsigned> {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
      const char c = text[i];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(
                               std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    return value;
  };
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      result += text[i++];
      continue;
    }
    const std::optional<unsigned> unit = hex_at(i);
    if (!unit) {
      result.append(text, i, 2);
      i += 2;
      continue;
    }
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
      const std::optional<unsigned> trail = hex_at(i + 6);
      if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
        result.append(text, i, 12);
        i += 12;
        continue;
      }
      result += "\\uFFFD";
    } else if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
      result += "\\uFFFD";
    } else {
      result.append(text, i, 6);
    }
    i += 6;
  }
  return result;
}

}  // namespace velkora::conformance
