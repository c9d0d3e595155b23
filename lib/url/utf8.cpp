#include "url/utf8.h"

#include <cstdint>

namespace velkora::url {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

// https://encoding.spec.whatwg.org/#utf-8-decoder
std::u32string utf8_decode_without_bom(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  char32_t code_point = 0;
  int bytes_seen = 0;
  int bytes_needed = 0;
  std::uint8_t lower_boundary = 0x80;
  std::uint8_t upper_boundary = 0xBF;

  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    // 3. If bytes needed is 0, the byte starts a sequence.
    if (bytes_needed == 0) {
      ++i;
      if (byte <= 0x7F) {
        out.push_back(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        bytes_needed = 1;
        code_point = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower_boundary = 0xA0;
        if (byte == 0xED) upper_boundary = 0x9F;
        bytes_needed = 2;
        code_point = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower_boundary = 0x90;
        if (byte == 0xF4) upper_boundary = 0x8F;
        bytes_needed = 3;
        code_point = byte & 0x07;
      } else {
        out.push_back(kReplacement);
      }
      continue;
    }
    // 4. A byte outside the boundaries ends the sequence; it is processed again as a start.
    if (byte < lower_boundary || byte > upper_boundary) {
      code_point = 0;
      bytes_needed = 0;
      bytes_seen = 0;
      lower_boundary = 0x80;
      upper_boundary = 0xBF;
      out.push_back(kReplacement);
      continue;
    }
    // 5.-8. A continuation byte.
    ++i;
    lower_boundary = 0x80;
    upper_boundary = 0xBF;
    code_point = (code_point << 6) | (byte & 0x3F);
    ++bytes_seen;
    if (bytes_seen == bytes_needed) {
      out.push_back(code_point);
      code_point = 0;
      bytes_needed = 0;
      bytes_seen = 0;
    }
  }
  // 1. End of the queue inside a sequence.
  if (bytes_needed != 0) out.push_back(kReplacement);
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point >= 0xD800 && code_point <= 0xDFFF) code_point = kReplacement;
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    append_utf8(out, kReplacement);
  }
}

std::string utf8_encode(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) append_utf8(out, c);
  return out;
}

}  // namespace velkora::url
