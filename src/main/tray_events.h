#pragma once

#include <string_view>

#include "platform/app_handle.h"

namespace velkora::shell {

// A tray menu item was chosen.
void on_tray_menu_event(platform::AppHandle& app, std::string_view item_id);

// The tray icon was clicked: a left click, on its release, shows the window.
void on_tray_pointer_event(platform::AppHandle& app, const platform::TrayPointerEvent& event);

}  // namespace velkora::shell
