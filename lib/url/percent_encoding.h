#pragma once

#include <string>
#include <string_view>

namespace velkora::url {

// https://url.spec.whatwg.org/#percent-encoded-bytes
enum class EncodeSet {
  C0Control,       // #c0-control-percent-encode-set
  Fragment,        // #fragment-percent-encode-set
  Query,           // #query-percent-encode-set
  SpecialQuery,    // #special-query-percent-encode-set
  Path,            // #path-percent-encode-set
  Userinfo,        // #userinfo-percent-encode-set
  Component,       // #component-percent-encode-set
  FormUrlencoded,  // #application-x-www-form-urlencoded-percent-encode-set
};

[[nodiscard]] bool in_encode_set(char32_t code_point, EncodeSet set);

// https://url.spec.whatwg.org/#utf-8-percent-encode (a code point, appended to out)
void append_utf8_percent_encoded(std::string& out, char32_t code_point, EncodeSet set);

// https://url.spec.whatwg.org/#string-utf-8-percent-encode (input is UTF-8; invalid bytes count as U+FFFD)
[[nodiscard]] std::string utf8_percent_encode(std::string_view input, EncodeSet set);

// https://url.spec.whatwg.org/#percent-decode (bytes in, bytes out)
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace velkora::url
