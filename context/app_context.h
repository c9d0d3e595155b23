#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "context/asset_provider.h"
#include "context/command_authority.h"
#include "context/settings.h"
#include "platform/app_context.h"

namespace velkora::context {

// The program's built-in description of itself, made once at start-up and never changed.
class AppContext final : public platform::AppContext {
 public:
  AppContext(AppSettings settings, AssetProvider assets, platform::PackageInfo package,
             std::optional<platform::Image> icon, std::vector<platform::Image> window_icons,
             std::unique_ptr<const CommandAuthority> authority);

  std::string_view product_name() const override { return settings_.product_name; }
  std::string_view identifier() const override { return settings_.identifier; }
  const platform::PackageInfo& package_info() const override { return package_; }
  const std::optional<platform::Image>& default_window_icon() const override { return icon_; }
  const std::vector<platform::Image>& window_icons() const override { return window_icons_; }
  std::string_view service_host() const override { return context::service_host(); }
  const platform::AssetProvider& assets() const override { return assets_; }
  const platform::AccessControl& access() const override { return *authority_; }
  [[nodiscard]] const AppSettings& settings() const { return settings_; }
  [[nodiscard]] const CommandAuthority& authority() const { return *authority_; }

 private:
  AppSettings settings_;
  platform::PackageInfo package_;
  std::optional<platform::Image> icon_;
  std::vector<platform::Image> window_icons_;
  AssetProvider assets_;
  std::unique_ptr<const CommandAuthority> authority_;
};

// Assembles the context from the built-in constants and the asset table start-up hands over. Never fails: the icon is
// simply left out when it cannot be made, and a built-in value that does not parse ends the process.
[[nodiscard]] std::unique_ptr<AppContext> build_app_context(const AssetTable& assets);

}  // namespace velkora::context
