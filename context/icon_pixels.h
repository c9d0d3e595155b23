#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image.h"

namespace velkora::context {

// A window icon: RGBA bytes, rows top to bottom.
using Icon = platform::Image;

// The pixel steps shared by every icon loader that reads 32-bit colour bitmaps top-down
// (blue, green, red, alpha per pixel).

// True when the alpha byte of every whole pixel is 0: such a bitmap carries its
// transparency in the mask instead.
[[nodiscard]] bool every_alpha_zero(std::span<const std::uint8_t> bgra);

// Alpha from the mask: 255 where the mask pixel's first byte is 0, else 0, for as many
// whole pixels as both buffers hold.
void apply_mask_alpha(std::span<std::uint8_t> bgra, std::span<const std::uint8_t> mask);

// Swaps the first and third byte of every whole pixel: BGRA becomes RGBA.
void bgra_to_rgba(std::span<std::uint8_t> pixels);

// The system's large-icon size; a value below 1 means unknown and becomes 32.
[[nodiscard]] int large_icon_size_or_default(int reported);

}  // namespace velkora::context
