#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "context/icon_pixels.h"

namespace velkora::context {

// The default window icon from the program's own multi-size icon (an .ico whose images are
// PNG), at the system's large-icon size. Absent on any failure.
[[nodiscard]] std::optional<Icon> load_default_window_icon(std::span<const std::uint8_t> ico, int reported_size);

// Every image of the program's multi-size icon that decodes, smallest first: a window
// carries them all, so each place that shows it picks the size that fits.
[[nodiscard]] std::vector<Icon> load_window_icons(std::span<const std::uint8_t> ico);

// The system's large-icon size as this platform reports it, or 0 when it has none.
[[nodiscard]] int system_large_icon_size();

}  // namespace velkora::context
