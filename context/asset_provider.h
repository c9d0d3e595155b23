#pragma once

#include "context/asset_table.h"
#include "platform/asset_provider.h"

namespace velkora::context {

// The platform's view of an asset table. Read-only after construction, so it needs no
// lock: every request decodes into a buffer of its own, and nothing is cached.
class AssetProvider final : public platform::AssetProvider {
 public:
  explicit AssetProvider(AssetTable table);

  void prepare() override;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  [[nodiscard]] std::vector<std::pair<std::string, std::span<const std::uint8_t>>> list() const override;
  [[nodiscard]] std::vector<std::string> csp_hashes(std::string_view key) const override;

 private:
  AssetTable table_;
};

}  // namespace velkora::context
