#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace velkora::platform {

// A semantic version: major.minor.patch, an optional pre-release and optional build metadata.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  bool operator==(const SemVer&) const = default;

  // major "." minor "." patch, then "-" pre-release and "+" build only when present.
  [[nodiscard]] std::string to_string() const;
};

// The whole text must be a semantic version, nothing before or after it.
[[nodiscard]] std::expected<SemVer, TextError> parse_semver(std::string_view text);

}  // namespace velkora::platform
