#include "context/default_window_icon.h"

#include <cstring>

#include "platform/image.h"

namespace velkora::context {

namespace {

std::uint32_t read_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

std::uint32_t read_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return read_u16(b, at) | read_u16(b, at + 2) << 16;
}

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The image of exactly `size` pixels square in the icon directory, if there is one.
std::optional<std::span<const std::uint8_t>> find_entry(std::span<const std::uint8_t> ico, std::uint32_t size) {
  constexpr std::size_t kHeader = 6, kEntry = 16;
  if (ico.size() < kHeader || read_u16(ico, 0) != 0 || read_u16(ico, 2) != 1) return std::nullopt;
  std::uint32_t count = read_u16(ico, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = kHeader + i * kEntry;
    if (at + kEntry > ico.size()) return std::nullopt;
    std::uint32_t width = ico[at] == 0 ? 256 : ico[at];
    std::uint32_t height = ico[at + 1] == 0 ? 256 : ico[at + 1];
    std::uint32_t length = read_u32(ico, at + 8);
    std::uint32_t offset = read_u32(ico, at + 12);
    if (width != size || height != size) continue;
    if (offset > ico.size() || length > ico.size() - offset) return std::nullopt;
    return ico.subspan(offset, length);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Icon> load_default_window_icon(std::span<const std::uint8_t> ico, int reported_size) {
  auto size = static_cast<std::uint32_t>(large_icon_size_or_default(reported_size));
  auto entry = find_entry(ico, size);
  if (!entry || entry->size() < sizeof kPngSignature ||
      std::memcmp(entry->data(), kPngSignature, sizeof kPngSignature) != 0) {
    return std::nullopt;
  }
  auto image = platform::decode_png(*entry);
  if (!image || image->width != size || image->height != size) return std::nullopt;
  return Icon{std::move(image->rgba), image->width, image->height};
}

// Without a toolkit running there is no system metric for it; the loader then takes 32.
int system_large_icon_size() { return 0; }

}  // namespace velkora::context
