#include "url/percent_encoding.h"

#include "url/code_points.h"
#include "url/utf8.h"

namespace velkora::url {

namespace {

bool is_c0_control_or_above_tilde(char32_t c) { return c <= 0x1F || c > 0x7E; }

void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

}  // namespace

// Each set is the one before it plus a few code points, as the standard defines them.
bool in_encode_set(char32_t c, EncodeSet set) {
  switch (set) {
    case EncodeSet::C0Control:
      return is_c0_control_or_above_tilde(c);
    case EncodeSet::Fragment:
      return in_encode_set(c, EncodeSet::C0Control) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
      return in_encode_set(c, EncodeSet::C0Control) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::SpecialQuery:
      return in_encode_set(c, EncodeSet::Query) || c == '\'';
    case EncodeSet::Path:
      return in_encode_set(c, EncodeSet::Query) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
    case EncodeSet::Userinfo:
      return in_encode_set(c, EncodeSet::Path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= '^') || c == '|';
    case EncodeSet::Component:
      return in_encode_set(c, EncodeSet::Userinfo) || (c >= '$' && c <= '&') || c == '+' || c == ',';
    case EncodeSet::FormUrlencoded:
      return in_encode_set(c, EncodeSet::Component) || c == '!' || (c >= '\'' && c <= ')') || c == '~';
  }
  return false;
}

void append_utf8_percent_encoded(std::string& out, char32_t code_point, EncodeSet set) {
  // 1. A code point outside the set is appended as it is.
  if (!in_encode_set(code_point, set)) {
    append_utf8(out, code_point);
    return;
  }
  // 2. Otherwise each byte of its UTF-8 encoding is percent-encoded.
  std::string bytes;
  append_utf8(bytes, code_point);
  for (char byte : bytes) append_percent_encoded_byte(out, static_cast<unsigned char>(byte));
}

std::string utf8_percent_encode(std::string_view input, EncodeSet set) {
  std::string out;
  out.reserve(input.size());
  for (char32_t c : utf8_decode_without_bom(input)) append_utf8_percent_encoded(out, c, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  // 1. Let output be an empty byte sequence.
  std::string output;
  output.reserve(input.size());
  // 2. For each byte in input:
  for (std::size_t i = 0; i < input.size(); ++i) {
    // 2.1-2.2. A "%" not followed by two hex digits is kept as it is.
    if (input[i] != '%' || i + 2 >= input.size() || !is_ascii_hex_digit(static_cast<unsigned char>(input[i + 1])) ||
        !is_ascii_hex_digit(static_cast<unsigned char>(input[i + 2]))) {
      output.push_back(input[i]);
      continue;
    }
    // 2.3. Otherwise the two digits are one byte.
    output.push_back(static_cast<char>(hex_value(static_cast<unsigned char>(input[i + 1])) * 16 +
                                       hex_value(static_cast<unsigned char>(input[i + 2]))));
    i += 2;
  }
  return output;
}

}  // namespace velkora::url
