#pragma once

#include <string_view>

#include "platform/app_handle.h"

namespace velkora::shell {

// Opens a saved link by its rail or tray id: the home id shows the home view, a link to open
// in the browser goes to the URL opener, any other opens or reuses the view "bm-" + id.
// Everything that goes wrong ends it silently.
void open_link_by_id(platform::AppHandle& app, std::string_view id);

// Sends the home view to "https://" + service host + path, then shows it and the window.
void navigate_home(platform::AppHandle& app, std::string_view path);

// The id text as a signed 64-bit decimal: an optional sign, then digits only.
[[nodiscard]] std::optional<std::int64_t> parse_link_id(std::string_view id);

}  // namespace velkora::shell
