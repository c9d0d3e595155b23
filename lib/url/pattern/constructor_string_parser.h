#pragma once

#include <expected>
#include <string_view>

#include "url/pattern/error.h"
#include "url/pattern/init.h"

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
// Tokenizes `input` leniently and splits it into the components it names; no base URL is
// applied. Ill-formed UTF-8 in `input` reads as U+FFFD.
[[nodiscard]] std::expected<Init, Error> parse_constructor_string(std::string_view input);

}  // namespace velkora::url::pattern
