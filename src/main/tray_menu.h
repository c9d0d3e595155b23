#pragma once

#include <memory>

#include "platform/app_handle.h"

namespace velkora::shell {

inline constexpr std::size_t kTrayLinkItems = 20;

// Builds the tray menu (the fixed items, up to 20 saved links, the autostart check mark from a
// fresh query) and sets it on the tray icon "main". A missing tray icon is a success.
[[nodiscard]] platform::Status build_tray_menu(platform::AppHandle& app);

// The tray icon with id "main", or none.
[[nodiscard]] std::shared_ptr<platform::TrayIcon> find_main_tray(platform::AppHandle& app);

}  // namespace velkora::shell
