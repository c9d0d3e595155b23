#pragma once

#include <string>
#include <string_view>

#include "platform/app_handle.h"

namespace velkora::shell {

// Gives every view of the window "main" its bounds from the window's size: the rail at the
// left edge (64 wide while saved links exist, else 0), the content views beside it.
void layout_webviews(platform::AppHandle& app);

// Shows and focuses the content view with the label, hides the other content views, records
// the label in Active and marks the matching rail button.
void activate_view(platform::AppHandle& app, std::string_view label);

// Evaluates the script in the rail view when it exists; failures are ignored.
void eval_rail(platform::AppHandle& app, std::string script);

// Brings the window "main" forward: unminimize, show, focus; failures ignored.
void show_main(platform::AppHandle& app);

// The rail's id of a view label: every leading "bm-" removed.
[[nodiscard]] std::string_view rail_id(std::string_view label);

// The rail script that marks the button of the view with the label.
[[nodiscard]] std::string rail_active_script(std::string_view label);

// The window-event handler: a resize or scale change lays out again; a close request hides
// the window and is vetoed.
void on_main_window_event(platform::AppHandle& app, platform::Window& window, platform::WindowEvent& event);

}  // namespace velkora::shell
