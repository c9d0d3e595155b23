#include "context/default_window_icon.h"

#include <algorithm>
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

struct IconEntry {
  std::uint32_t width;
  std::uint32_t height;
  std::span<const std::uint8_t> bytes;
};

// The images of the icon directory, in its order; an entry whose image lies outside the
// file is left out, and a directory that runs past the file ends the list.
std::vector<IconEntry> icon_entries(std::span<const std::uint8_t> ico) {
  constexpr std::size_t kHeader = 6, kEntry = 16;
  std::vector<IconEntry> entries;
  if (ico.size() < kHeader || read_u16(ico, 0) != 0 || read_u16(ico, 2) != 1) return entries;
  std::uint32_t count = read_u16(ico, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = kHeader + i * kEntry;
    if (at + kEntry > ico.size()) break;
    std::uint32_t width = ico[at] == 0 ? 256 : ico[at];
    std::uint32_t height = ico[at + 1] == 0 ? 256 : ico[at + 1];
    std::uint32_t length = read_u32(ico, at + 8);
    std::uint32_t offset = read_u32(ico, at + 12);
    if (offset > ico.size() || length > ico.size() - offset) continue;
    entries.push_back({width, height, ico.subspan(offset, length)});
  }
  return entries;
}

// A PNG entry decoded, when it holds an image of the size the directory gives.
std::optional<Icon> decode_entry(const IconEntry& entry) {
  if (entry.bytes.size() < sizeof kPngSignature ||
      std::memcmp(entry.bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    return std::nullopt;
  }
  auto image = platform::decode_png(entry.bytes);
  if (!image || image->width != entry.width || image->height != entry.height) return std::nullopt;
  return Icon{std::move(image->rgba), image->width, image->height};
}

}  // namespace

std::optional<Icon> load_default_window_icon(std::span<const std::uint8_t> ico, int reported_size) {
  auto size = static_cast<std::uint32_t>(large_icon_size_or_default(reported_size));
  for (const IconEntry& entry : icon_entries(ico)) {
    if (entry.width == size && entry.height == size) return decode_entry(entry);
  }
  return std::nullopt;
}

std::vector<Icon> load_window_icons(std::span<const std::uint8_t> ico) {
  std::vector<Icon> icons;
  for (const IconEntry& entry : icon_entries(ico)) {
    if (auto icon = decode_entry(entry)) icons.push_back(std::move(*icon));
  }
  std::ranges::sort(icons, {}, &Icon::width);
  return icons;
}

// Without a toolkit running there is no system metric for it; the loader then takes 32.
int system_large_icon_size() { return 0; }

}  // namespace velkora::context
