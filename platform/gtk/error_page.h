#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velkora::platform::gtk {

// One of the program's own error pages as a data: address: it belongs to no origin, so no
// command is granted to it, and its one link (the page's @ADDRESS@) leads back to `address`.
[[nodiscard]] std::string error_page_uri(std::span<const std::uint8_t> page, const std::string& address);

}  // namespace velkora::platform::gtk
