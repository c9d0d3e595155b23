#pragma once

#include <string>
#include <string_view>

namespace velkora::platform {

// The text as a JSON string: quotation mark and reverse solidus escaped, \b \t \n \f \r for
// those controls, other controls below U+0020 as \u00 and two lowercase hex digits,
// everything else unchanged. Bytes that are not UTF-8 become U+FFFD.
[[nodiscard]] std::string json_string(std::string_view text);

}  // namespace velkora::platform
