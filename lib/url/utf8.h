#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velkora::url {

struct DecodedCodePoint {
  char32_t value = 0;
  std::size_t length = 0;  // bytes taken from the text
  bool well_formed = true;
};

// Decodes the code point that starts at byte `offset` (< the text's size). An ill-formed
// sequence gives U+FFFD and the length of its maximal subpart, as the Encoding Standard's
// decoder does.
[[nodiscard]] DecodedCodePoint utf8_decode_at(std::string_view bytes, std::size_t offset);

// https://encoding.spec.whatwg.org/#utf-8-decode-without-bom
// Invalid sequences become U+FFFD, one per maximal subpart, as the Encoding Standard's decoder does.
[[nodiscard]] std::u32string utf8_decode_without_bom(std::string_view bytes);

// The longest start of `text` of at most `max_bytes` bytes that ends on a character boundary.
[[nodiscard]] std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// https://encoding.spec.whatwg.org/#utf-8-encode
void append_utf8(std::string& out, char32_t code_point);
[[nodiscard]] std::string utf8_encode(std::u32string_view code_points);

}  // namespace velkora::url
