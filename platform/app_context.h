#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/access_control.h"
#include "platform/asset_provider.h"
#include "platform/image.h"
#include "platform/semver.h"

namespace velkora::platform {

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// What the platform needs of the program's built-in context. The context is made once,
// before the application, handed over whole and never changed: any thread may read it.
class AppContext {
 public:
  virtual ~AppContext() = default;
  [[nodiscard]] virtual std::string_view product_name() const = 0;
  // Keys the single-instance guard and names the web engine's data folder.
  [[nodiscard]] virtual std::string_view identifier() const = 0;
  [[nodiscard]] virtual const PackageInfo& package_info() const = 0;
  // Given to every window created without an icon of its own.
  [[nodiscard]] virtual const std::optional<Image>& default_window_icon() const = 0;
  // Every size of the program's icon, smallest first, for the window's icon list where the
  // desktop takes one (each panel, dock or switcher picks its size); may be empty.
  [[nodiscard]] virtual const std::vector<Image>& window_icons() const = 0;
  // The web service's host name, which the application hands on to the shell.
  [[nodiscard]] virtual std::string_view service_host() const = 0;
  // The pages served on the local-asset origin.
  [[nodiscard]] virtual const AssetProvider& assets() const = 0;
  // The command-access table that every page call passes.
  [[nodiscard]] virtual const AccessControl& access() const = 0;
};

}  // namespace velkora::platform
