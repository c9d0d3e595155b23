#pragma once

#include <optional>

#include "context/icon_pixels.h"

namespace velkora::context::win32 {

// The executable's own icon (resource 32512) at the system's large-icon size, as RGBA
// rows from top to bottom. Absent when any step fails; nothing is shown or logged.
// Any thread may call it.
[[nodiscard]] std::optional<Icon> load_default_window_icon();

}  // namespace velkora::context::win32
