#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "url/pattern/error.h"

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#token-type
enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

// https://urlpattern.spec.whatwg.org/#token
// Positions are byte offsets into the UTF-8 pattern string; they always fall on code point
// boundaries, so they serve wherever the standard counts code points.
struct Token {
  TokenType type = TokenType::InvalidChar;
  std::size_t index = 0;
  std::string value;
};

using TokenList = std::vector<Token>;

// https://urlpattern.spec.whatwg.org/#tokenize-policy
// Strict fails on a malformed piece; lenient keeps it as an "invalid-char" token.
enum class TokenizePolicy { Strict, Lenient };

// https://urlpattern.spec.whatwg.org/#tokenize
// `input` is a scalar value string (well-formed UTF-8).
[[nodiscard]] std::expected<TokenList, Error> tokenize(std::string_view input, TokenizePolicy policy);

// https://urlpattern.spec.whatwg.org/#is-a-valid-name-code-point
[[nodiscard]] bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace velkora::url::pattern
