#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "url/utf8.h"

namespace velkora::url::pattern {

using url::DecodedCodePoint;

// Decodes the code point that starts at byte `offset` of well-formed UTF-8 text.
[[nodiscard]] DecodedCodePoint decode_code_point(std::string_view text, std::size_t offset);

void append_code_point(std::string& text, char32_t code_point);

// The conversion to a scalar value string (WebIDL USVString): every ill-formed UTF-8 sequence
// becomes U+FFFD, so the rest of the library can rely on well-formed input.
[[nodiscard]] std::string to_scalar_value_string(std::string_view text);

// ECMAScript IdentifierStartChar and IdentifierPartChar.
[[nodiscard]] bool is_identifier_start(char32_t code_point);
[[nodiscard]] bool is_identifier_part(char32_t code_point);

[[nodiscard]] inline bool is_ascii(char32_t code_point) { return code_point <= 0x7F; }
[[nodiscard]] inline bool is_ascii_digit(char32_t code_point) { return code_point >= '0' && code_point <= '9'; }

}  // namespace velkora::url::pattern
