#pragma once

#include <cstdint>
#include <string_view>

#include "platform/app_handle.h"

namespace velkora::shell {

// The unread count at the start of a page title: "(3) Inbox" gives 3; anything else gives 0.
[[nodiscard]] std::uint32_t unread_from_title(std::string_view title);

// The rail script that sets the badge of the button with the rail id.
[[nodiscard]] std::string set_badge_script(std::string_view rail_id, std::uint32_t count);

// Records the count as the button's badge, for a rail page that has to be loaded again.
void record_badge(platform::AppHandle& app, std::string_view rail_id, std::uint32_t count);

// A saved-link view's title changed: that link's rail badge follows the count.
void on_title_changed(platform::AppHandle& app, std::string_view link_id, std::string_view title);

}  // namespace velkora::shell
