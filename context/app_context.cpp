#include "context/app_context.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "context/capabilities.h"
#include "context/default_window_icon.h"
#include "context/manifest_map.h"
#include "context/package_meta.h"
#include "platform/startup_thread.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> program_icon;
}

namespace velkora::context {
namespace {

// Every capability and pattern is a constant, so a failure here is a defect of the build.
std::unique_ptr<const CommandAuthority> make_command_authority(const AppSettings& settings) {
  std::vector<Capability> capabilities;
  for (const std::string_view identifier : settings.capabilities) {
    auto capability = builtin_capability(identifier);
    if (!capability) platform::fault("unknown built-in capability " + std::string(identifier));
    capabilities.push_back(std::move(*capability));
  }
  auto authority = compile_command_authority(capabilities, build_manifest_map());
  if (!authority) platform::fault("invalid built-in command-access table: " + authority.error().message);
  return std::move(*authority);
}

}  // namespace

AppContext::AppContext(AppSettings settings, AssetProvider assets, platform::PackageInfo package,
                       std::optional<platform::Image> icon, std::vector<platform::Image> window_icons,
                       std::unique_ptr<const CommandAuthority> authority)
    : settings_(settings),
      package_(std::move(package)),
      icon_(std::move(icon)),
      window_icons_(std::move(window_icons)),
      assets_(std::move(assets)),
      authority_(std::move(authority)) {}

std::unique_ptr<AppContext> build_app_context(const AssetTable& assets) {
  AppSettings settings = make_settings();
  // The context keeps its own copy of the asset table that start-up hands over.
  AssetProvider provider(assets);
  // A window icon that fails to load is left out rather than failing start-up.
  auto icon = load_default_window_icon(embedded::program_icon, system_large_icon_size());
  auto window_icons = load_window_icons(embedded::program_icon);
  platform::PackageInfo package = make_package_meta(settings);
  auto authority = make_command_authority(settings);
  return std::make_unique<AppContext>(settings, std::move(provider), std::move(package), std::move(icon),
                                      std::move(window_icons), std::move(authority));
}

}  // namespace velkora::context
