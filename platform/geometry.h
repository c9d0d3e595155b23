#pragma once

#include <cmath>
#include <cstdint>

namespace velkora::platform {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct LogicalPosition {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const LogicalPosition&) const = default;
};

struct LogicalSize {
  double width = 0.0;
  double height = 0.0;
  bool operator==(const LogicalSize&) const = default;
};

// A logical length as the whole pixels a toolkit that scales on its own takes.
[[nodiscard]] inline int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

}  // namespace velkora::platform
