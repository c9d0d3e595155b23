#include "context/app_context.h"

#include <cstdint>
#include <span>

#include "context/default_window_icon.h"
#include "context/package_meta.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> program_icon;
}

namespace velkora::context {

AppContext::AppContext(AppSettings settings, platform::PackageInfo package, std::optional<platform::Image> icon)
    : settings_(settings), package_(std::move(package)), icon_(std::move(icon)) {}

std::unique_ptr<AppContext> build_app_context() {
  // 1. The settings.
  AppSettings settings = make_settings();
  // 2. The embedded asset table and 5. the permission data join here as they are built.
  // 3. The default window icon; any failure leaves it out.
  auto icon = load_default_window_icon(embedded::program_icon, system_large_icon_size());
  // 4. The package metadata.
  platform::PackageInfo package = make_package_meta(settings);
  // 6. Everything into the context.
  return std::make_unique<AppContext>(settings, std::move(package), std::move(icon));
}

}  // namespace velkora::context
