#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkora::url::conformance {

// True when a case expects a host (`output`) and its input holds a code point whose UTS #46 status
// changed after the Unicode version of the linked ICU's IDNA data: how it comes out is decided by
// that older data, not by our parser. A case that expects a failure still runs: every such code
// point but U+1E9E was disallowed before, which fails too.
[[nodiscard]] bool needs_idna_data_newer_than_icu(std::string_view input, const std::optional<std::string>& output);

}  // namespace velkora::url::conformance
