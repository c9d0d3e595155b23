#pragma once

#include "platform/app_handle.h"

namespace velkora::shell {

inline constexpr const char* kWindowTitle = "Velkora \u00b7 Orvendel";

// The setup step: the window "main", its views "rail" and "velkora", the tray icon "main" with
// its menu, then the layout. Each failing step ends setup with its error; what was made stays.
[[nodiscard]] platform::Status setup_app(platform::AppHandle& app);

}  // namespace velkora::shell
