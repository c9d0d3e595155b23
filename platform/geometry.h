#pragma once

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

}  // namespace velkora::platform
