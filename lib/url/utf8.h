#pragma once

#include <string>
#include <string_view>

namespace velkora::url {

// https://encoding.spec.whatwg.org/#utf-8-decode-without-bom
// Invalid sequences become U+FFFD, one per maximal subpart, as the Encoding Standard's decoder does.
[[nodiscard]] std::u32string utf8_decode_without_bom(std::string_view bytes);

// https://encoding.spec.whatwg.org/#utf-8-encode
void append_utf8(std::string& out, char32_t code_point);
[[nodiscard]] std::string utf8_encode(std::u32string_view code_points);

}  // namespace velkora::url
