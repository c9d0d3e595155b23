#include "idna_version.h"

#include <algorithm>
#include <array>

#include "url/idna.h"
#include "url/utf8.h"

namespace velkora::url::conformance {

namespace {

// Code points whose UTS #46 status (STD3 rules off, no transitional processing) differs between
// the mapping tables of Unicode 15.0 and 17.0, the version the data files were made with, and
// that decide a case of those files: disallowed then and mapped, ignored or valid now (the
// Georgian capitals, the Hangul fillers, new ideographs), and U+1E9E, mapped to "ss" then and to
// U+00DF now.
constexpr std::array<char32_t, 28> kChangedSinceUnicode15 = {
    0x04C0, 0x10A0, 0x10A1, 0x10A3, 0x10A9, 0x10AB, 0x10AC, 0x10AE, 0x10B1, 0x10B5, 0x10B6,  0x10B8,  0x10BA,  0x10C1,
    0x10C5, 0x115F, 0x1160, 0x17B4, 0x180E, 0x1E9E, 0x206B, 0x2132, 0x2183, 0xFFA0, 0x1D175, 0x2F868, 0x32931, 0x32B9A};
static_assert(std::ranges::is_sorted(kChangedSinceUnicode15));

}  // namespace

bool needs_idna_data_newer_than_icu(std::string_view input, const std::optional<std::string>& output) {
  if (!output || idna_unicode_version() >= UnicodeVersion{17, 0}) return false;
  return std::ranges::any_of(utf8_decode_without_bom(input),
                             [](char32_t c) { return std::ranges::binary_search(kChangedSinceUnicode15, c); });
}

}  // namespace velkora::url::conformance
