#include "context/win32/default_window_icon.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "context/win32/gdi_handles.h"

namespace velkora::context::win32 {

namespace {

// The resource id Windows itself uses for an application's main icon.
constexpr int kProgramIconId = 32512;
constexpr int kBytesPerPixel = 4;

struct IconSize {
  int width;
  int height;
};

IconSize system_large_icon_size() {
  return {large_icon_size_or_default(GetSystemMetrics(SM_CXICON)),
          large_icon_size_or_default(GetSystemMetrics(SM_CYICON))};
}

UniqueIcon load_program_icon(IconSize size) {
  HMODULE module = GetModuleHandleW(nullptr);
  if (module == nullptr) return {};
  HANDLE image =
      LoadImageW(module, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size.width, size.height, LR_DEFAULTCOLOR);
  return UniqueIcon{static_cast<HICON>(image)};
}

struct IconBitmaps {
  UniqueBitmap color;
  UniqueBitmap mask;
};

// Both bitmaps are owned from the moment the call hands them over, so a refusal
// afterwards still releases them.
std::optional<IconBitmaps> icon_bitmaps(HICON icon) {
  ICONINFO info{};
  if (GetIconInfo(icon, &info) == FALSE) return std::nullopt;
  return IconBitmaps{UniqueBitmap{info.hbmColor}, UniqueBitmap{info.hbmMask}};
}

// The bitmap as 32-bit blue-green-red-alpha pixels, rows from top to bottom.
std::optional<std::vector<std::uint8_t>> read_top_down_bgra(HBITMAP bitmap, IconSize size) {
  std::vector<std::uint8_t> pixels(
      static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * kBytesPerPixel, 0);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = size.width;
  format.bmiHeader.biHeight = -size.height;  // negative: top-down rows
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;

  UniqueMemoryDc dc{CreateCompatibleDC(nullptr)};
  if (!dc) return std::nullopt;
  int lines = GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(size.height), pixels.data(), &format, DIB_RGB_COLORS);
  if (lines < size.height) return std::nullopt;
  return pixels;
}

}  // namespace

std::optional<Icon> load_default_window_icon() {
  const IconSize size = system_large_icon_size();

  UniqueIcon icon = load_program_icon(size);
  if (!icon) return std::nullopt;

  std::optional<IconBitmaps> bitmaps = icon_bitmaps(icon.get());
  if (!bitmaps || !bitmaps->color) return std::nullopt;  // a monochrome icon has no colour bitmap

  std::optional<std::vector<std::uint8_t>> pixels = read_top_down_bgra(bitmaps->color.get(), size);
  if (!pixels) return std::nullopt;

  // An icon made before alpha channels keeps its transparency in the mask only.
  if (every_alpha_zero(*pixels)) {
    if (!bitmaps->mask) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> mask = read_top_down_bgra(bitmaps->mask.get(), size);
    if (!mask) return std::nullopt;
    apply_mask_alpha(*pixels, *mask);
  }

  bgra_to_rgba(*pixels);
  return Icon{std::move(*pixels), static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)};
}

}  // namespace velkora::context::win32
