#pragma once

#include <vector>

#include "platform/app_handle.h"
#include "src/main/state.h"

namespace velkora::shell {

inline constexpr std::size_t kMaxLinks = 60;

// The rail script that shows the list.
[[nodiscard]] std::string render_links_script(const std::vector<Link>& links);

// The body of the set_links command: keeps the first 60 http(s) links, stores them in Links,
// renders them in the rail, and when the list changed closes the link views it no longer
// holds open, lays the views out and rebuilds the tray menu. Never fails.
// Holds no lock while it calls the platform; never holds two locks.
void set_links(platform::AppHandle& app, std::vector<Link> links);

}  // namespace velkora::shell
