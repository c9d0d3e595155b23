/*
 * Supplies the Unicode helpers that the pattern code needs: UTF-8 encoding of one code point,
 * re-encoding text as a scalar value string, and ECMAScript identifier tests. The identifier tests
 * answer ASCII code points directly and hand every other code point to a PCRE2 property class,
 * which is compiled once into a function-local static and then matched against that code point's
 * own UTF-8 encoding.
 */
#include "url/pattern/unicode.h"

#include <pcre2.h>

#include <memory>

namespace velkora::url::pattern {
namespace {

// Lets a unique_ptr release a compiled PCRE2 pattern with pcre2_code_free.
struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePointer = std::unique_ptr<pcre2_code, CodeDeleter>;

// A one-code-point class of Unicode properties; PCRE2 carries the property tables.
[[nodiscard]] CodePointer compile_property_class(std::string_view pattern) {
  // The error code and offset are discarded; a failed compile yields a null pointer, which each
  // caller checks before matching.
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // Anchoring at both ends makes the class match only when it covers the whole subject, which is
  // always one encoded code point.
  return CodePointer(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error_code,
                                   &error_offset, nullptr));
}

[[nodiscard]] bool matches_property_class(const pcre2_code* code, char32_t code_point) {
  // The code point is re-encoded because the pattern was compiled with PCRE2_UTF and reads UTF-8.
  std::string subject;
  append_code_point(subject, code_point);
  // Match data is made per call, so concurrent callers share only the read-only compiled pattern.
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match_data(
      pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
  // pcre2_match returns a negative value both for no match and for an error, so either counts as
  // "not in the class".
  return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, match_data.get(),
                     nullptr) >= 0;
}

[[nodiscard]] bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

DecodedCodePoint decode_code_point(std::string_view text, std::size_t offset) { return utf8_decode_at(text, offset); }

void append_code_point(std::string& text, char32_t code_point) {
  // Worked example: U+00E9 takes the two-byte branch, giving 0xC0|0x03 = 0xC3 and 0x80|0x29 =
  // 0xA9.
  if (code_point < 0x80) {
    text.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::string to_scalar_value_string(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t offset = 0;
  // The loop advances by decoded.length, so it ends only if each decode consumes at least one
  // byte.
  while (offset < text.size()) {
    const DecodedCodePoint decoded = utf8_decode_at(text, offset);
    append_code_point(result, decoded.value);
    offset += decoded.length;
  }
  return result;
}

// https://tc39.es/ecma262/#prod-IdentifierStartChar
bool is_identifier_start(char32_t code_point) {
  if (is_ascii(code_point)) return is_ascii_letter(code_point) || code_point == '$' || code_point == '_';
  // Compiled on first use only; if compilation failed, every non-ASCII code point is reported as
  // not an identifier start.
  static const CodePointer id_start = compile_property_class(R"(\p{ID_Start})");
  return id_start != nullptr && matches_property_class(id_start.get(), code_point);
}

// https://tc39.es/ecma262/#prod-IdentifierPartChar
bool is_identifier_part(char32_t code_point) {
  if (is_ascii(code_point))
    return is_ascii_letter(code_point) || is_ascii_digit(code_point) || code_point == '$' || code_point == '_';
  if (code_point == 0x200C || code_point == 0x200D) return true;  // ZWNJ, ZWJ
  static const CodePointer id_continue = compile_property_class(R"(\p{ID_Continue})");
  return id_continue != nullptr && matches_property_class(id_continue.get(), code_point);
}

}  // namespace velkora::url::pattern
