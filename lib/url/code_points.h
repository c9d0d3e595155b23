#pragma once

#include <algorithm>
#include <string_view>

// Code point classes of the Infra and URL Standards, for ASCII-range tests on code points or bytes.
namespace velkora::url {

// https://infra.spec.whatwg.org/#ascii-code-point
constexpr bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alphanumeric(char32_t c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
constexpr bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr char32_t ascii_lowercase(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The value of an ASCII hex digit.
constexpr int hex_value(char32_t c) {
  if (is_ascii_digit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return static_cast<int>(c - 'A' + 10);
}

// https://url.spec.whatwg.org/#forbidden-host-code-point
constexpr bool is_forbidden_host_code_point(char32_t c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
constexpr bool is_forbidden_domain_code_point(char32_t c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Byte-wise tests over UTF-8 text: every byte of a non-ASCII code point is above 0x7F, so none matches.
inline bool contains_forbidden_host_code_point(std::string_view utf8) {
  return std::ranges::any_of(utf8, [](char c) { return is_forbidden_host_code_point(static_cast<unsigned char>(c)); });
}
inline bool contains_forbidden_domain_code_point(std::string_view utf8) {
  return std::ranges::any_of(utf8,
                             [](char c) { return is_forbidden_domain_code_point(static_cast<unsigned char>(c)); });
}
inline bool is_ascii(std::string_view utf8) {
  return std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace velkora::url
