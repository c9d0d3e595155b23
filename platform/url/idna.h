#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/error.h"

namespace velkora::url {

enum class BeStrict { No, Yes };

// https://url.spec.whatwg.org/#concept-domain-to-ascii
// Domain is valid UTF-8. Runs UTS #46 ToASCII (through ICU) with the flags the standard sets.
[[nodiscard]] std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain,
                                                                     BeStrict be_strict = BeStrict::No);

}  // namespace velkora::url
