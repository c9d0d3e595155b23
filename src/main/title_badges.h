#pragma once

#include <cstdint>
#include <string_view>

#include "platform/app_handle.h"

namespace velkora::shell {

// The unread count at the start of a page title: "(3) Inbox" gives 3; anything else gives 0.
[[nodiscard]] std::uint32_t unread_from_title(std::string_view title);

// A saved-link view's title changed: that link's rail badge follows the count.
void on_title_changed(platform::AppHandle& app, std::string_view link_id, std::string_view title);

}  // namespace velkora::shell
