#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velkora::platform {

// The longest file name (one path component) that common Linux file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The n-th candidate name for a file that must not replace another: n = 0 is the name itself,
// n > 0 puts " (n)" before the extension ("laporan.pdf" -> "laporan (1).pdf"). A candidate
// longer than max_bytes is shortened in its stem, on a UTF-8 character boundary, keeping the
// extension and the number.
[[nodiscard]] std::string numbered_file_name(std::string_view name, unsigned n,
                                             std::size_t max_bytes = kMaxFileNameBytes);

}  // namespace velkora::platform
