#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/error.h"

namespace velkora::url {

enum class BeStrict { No, Yes };

// https://url.spec.whatwg.org/#concept-domain-to-ascii
// Domain is valid UTF-8. Runs UTS #46 ToASCII (through ICU) with the flags the standard sets.
[[nodiscard]] std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain,
                                                                     BeStrict be_strict = BeStrict::No);

// The Unicode version of the UTS #46 mapping data that domain_to_ascii uses (the linked ICU's).
struct UnicodeVersion {
  int major = 0;
  int minor = 0;
  auto operator<=>(const UnicodeVersion&) const = default;
};
[[nodiscard]] UnicodeVersion idna_unicode_version();

}  // namespace velkora::url
