#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "context/asset_table.h"
#include "platform/asset_provider.h"

namespace velkora::context {

// The platform's view of an asset table. Read-only after construction, so it needs no
// lock: every request decodes into a buffer of its own, and nothing is cached.
class AssetProvider final : public platform::AssetProvider {
 public:
  explicit AssetProvider(AssetTable table);

  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;

  // The table as it is built in, which nothing in the program reads yet; the platform asks
  // only for pages (get).
  // Every entry as (key, stored bytes), in table order, without decoding anything.
  [[nodiscard]] std::vector<std::pair<std::string, std::span<const std::uint8_t>>> list() const;
  // The hashes a content-security policy would allow for the page with this key.
  [[nodiscard]] std::vector<std::string> csp_hashes(std::string_view key) const;

 private:
  AssetTable table_;
};

}  // namespace velkora::context
