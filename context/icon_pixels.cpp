#include "context/icon_pixels.h"

#include <algorithm>
#include <utility>

namespace velkora::context {

bool every_alpha_zero(std::span<const std::uint8_t> bgra) {
  for (std::size_t i = 3; i < bgra.size(); i += 4) {
    if (bgra[i] != 0) return false;
  }
  return true;
}

void apply_mask_alpha(std::span<std::uint8_t> bgra, std::span<const std::uint8_t> mask) {
  std::size_t pixels = std::min(bgra.size(), mask.size()) / 4;
  for (std::size_t p = 0; p < pixels; ++p) {
    bgra[p * 4 + 3] = mask[p * 4] == 0 ? 255 : 0;
  }
}

void bgra_to_rgba(std::span<std::uint8_t> pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

int large_icon_size_or_default(int reported) { return reported < 1 ? 32 : reported; }

}  // namespace velkora::context
