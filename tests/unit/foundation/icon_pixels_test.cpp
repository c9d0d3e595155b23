#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "context/default_window_icon.h"
#include "context/icon_pixels.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> program_icon;
}

namespace velkora::context {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IconPixels, AlphaPresentPassesThroughWithSwappedBytes) {
  // Two pixels, BGRA; one alpha byte is non-zero, so the mask plays no part.
  Bytes pixels = {10, 20, 30, 0, 40, 50, 60, 128};
  ASSERT_FALSE(every_alpha_zero(pixels));
  bgra_to_rgba(pixels);
  EXPECT_EQ(pixels, (Bytes{30, 20, 10, 0, 60, 50, 40, 128}));
}

TEST(IconPixels, AlphaFromMaskWhenEveryAlphaIsZero) {
  Bytes pixels = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  Bytes mask = {0, 0, 0, 0, 255, 255, 255, 0, 0, 9, 9, 9};  // black, white, black
  ASSERT_TRUE(every_alpha_zero(pixels));
  apply_mask_alpha(pixels, mask);
  bgra_to_rgba(pixels);
  EXPECT_EQ(pixels, (Bytes{3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 255}));
}

TEST(IconPixels, OnlyWholePixelsAreTouched) {
  Bytes pixels = {1, 2, 3, 0, 7, 8};  // a partial pixel at the end
  Bytes mask = {0, 0, 0, 0};
  apply_mask_alpha(pixels, mask);
  bgra_to_rgba(pixels);
  EXPECT_EQ(pixels, (Bytes{3, 2, 1, 255, 7, 8}));
  EXPECT_TRUE(every_alpha_zero(Bytes{}));
}

TEST(DefaultWindowIcon, SizeBelowOneBecomes32) {
  EXPECT_EQ(large_icon_size_or_default(0), 32);
  EXPECT_EQ(large_icon_size_or_default(-4), 32);
  EXPECT_EQ(large_icon_size_or_default(48), 48);
  auto icon = load_default_window_icon(embedded::program_icon, 0);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  EXPECT_EQ(icon->rgba.size(), 32u * 32u * 4u);
}

TEST(DefaultWindowIcon, AbsentOnAnyFailure) {
  EXPECT_FALSE(load_default_window_icon(embedded::program_icon, 20));  // no such size in the icon
  EXPECT_FALSE(load_default_window_icon({}, 32));
  Bytes truncated(embedded::program_icon.begin(), embedded::program_icon.begin() + 40);
  EXPECT_FALSE(load_default_window_icon(truncated, 32));
}

}  // namespace
}  // namespace velkora::context
