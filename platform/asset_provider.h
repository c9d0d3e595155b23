#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkora::platform {

// The pages the program carries inside itself, as the local-asset origin sees them.
// Implementations are read-only after construction: every method may be called from
// any thread, at the same time.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  virtual void prepare() = 0;

  // The plain bytes of the page with exactly this key, in a fresh buffer.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;

  // Every entry as (key, stored bytes), in table order, without decoding anything.
  [[nodiscard]] virtual std::vector<std::pair<std::string, std::span<const std::uint8_t>>> list() const = 0;

  // The hashes a content-security policy would allow for the page with this key.
  [[nodiscard]] virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

}  // namespace velkora::platform
