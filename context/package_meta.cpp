#include "context/package_meta.h"

#include <string>

#include "context/build_settings.h"
#include "platform/startup_thread.h"

namespace velkora::context {

platform::PackageInfo make_package_meta(const AppSettings& settings) {
  auto version = platform::parse_semver(settings.version);
  if (!version) platform::fault("invalid built-in version: " + version.error().message);
  return platform::PackageInfo{
      .name = std::string(settings.product_name),
      .version = *version,
      .authors = build::kAuthors,
      .description = build::kDescription,
      .package_name = "velkora",
  };
}

}  // namespace velkora::context
