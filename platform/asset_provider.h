#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velkora::platform {

// The pages the program carries inside itself, as the local-asset origin sees them.
// Implementations are read-only after construction: every method may be called from
// any thread, at the same time.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  // The plain bytes of the page with exactly this key, in a fresh buffer.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
};

}  // namespace velkora::platform
