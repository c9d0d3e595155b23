#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/error.h"

namespace velkora::platform {

// Pixels as RGBA bytes, rows top to bottom, each row right after the one before.
struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Image&) const = default;
};

// Decodes a PNG file of any colour type into 8-bit RGBA.
[[nodiscard]] Result<Image> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace velkora::platform
