#include "url/utf8.h"

#include <cstdint>

namespace velkora::url {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length and bounds of the first continuation byte of a sequence by its lead byte (Unicode
// Table 3-7); length 0 for a byte that cannot start a sequence.
struct LeadByte {
  std::size_t length = 0;
  std::uint8_t second_min = 0x80;
  std::uint8_t second_max = 0xBF;
};

[[nodiscard]] LeadByte classify_lead_byte(std::uint8_t byte) {
  if (byte <= 0x7F) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

}  // namespace

DecodedCodePoint utf8_decode_at(std::string_view bytes, std::size_t offset) {
  const auto lead = static_cast<std::uint8_t>(bytes[offset]);
  const LeadByte kind = classify_lead_byte(lead);
  if (kind.length == 0) return {kReplacement, 1, false};
  if (kind.length == 1) return {lead, 1, true};
  char32_t value = lead & (0xFF >> (kind.length + 1));
  std::size_t taken = 1;
  while (taken < kind.length) {
    if (offset + taken >= bytes.size()) return {kReplacement, taken, false};
    const auto byte = static_cast<std::uint8_t>(bytes[offset + taken]);
    const bool in_range = taken == 1 ? (byte >= kind.second_min && byte <= kind.second_max) : (byte & 0xC0) == 0x80;
    if (!in_range) return {kReplacement, taken, false};
    value = (value << 6) | (byte & 0x3F);
    ++taken;
  }
  return {value, taken, true};
}

// https://encoding.spec.whatwg.org/#utf-8-decoder
std::u32string utf8_decode_without_bom(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t offset = 0; offset < bytes.size();) {
    const DecodedCodePoint decoded = utf8_decode_at(bytes, offset);
    out.push_back(decoded.value);
    offset += decoded.length;
  }
  return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // The byte at `end` is the first one left out; it must start a character.
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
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
