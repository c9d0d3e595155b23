#include "context/settings.h"

#include "context/build_settings.h"

namespace velkora::context {

AppSettings make_settings() {
  return AppSettings{
      .product_name = build::kProductName,
      .version = build::kVersion,
      .identifier = build::kIdentifier,
      .page_folder = "../dist",
      .bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"},
      .capabilities = {"main", "rail"},
  };
}

std::string_view service_host() { return build::kServiceHost; }

}  // namespace velkora::context
