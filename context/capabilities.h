#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "context/permission_manifest.h"
#include "platform/error.h"

namespace velkora::context {

// Pages served from the program's own origin.
struct LocalPages {};
// Remote pages whose URL one of the patterns matches.
struct RemotePages {
  std::vector<std::string> url_patterns;
};

// Which views, showing which pages, may use which permissions.
struct Capability {
  std::string identifier;
  std::vector<std::string> webview_patterns;  // globs over the calling view's label
  std::vector<std::string> window_patterns;   // globs over the label of its window
  std::variant<LocalPages, RemotePages> pages;
  std::vector<std::string> permissions;  // "<manifest key>:<permission or set identifier>"
};

// The capabilities built into the program: "main" (the home view on the service's pages)
// and "rail" (the rail view on its local page). None for any other identifier.
[[nodiscard]] std::optional<Capability> builtin_capability(std::string_view identifier);

// The command keys that a capability's permissions allow and deny, sets expanded.
struct CapabilityCommands {
  std::set<std::string> allowed;
  std::set<std::string> denied;
};

// Expands the capability's permission references over the manifests. A reference to a
// manifest, set or permission that does not exist is an error.
[[nodiscard]] platform::Result<CapabilityCommands> resolve_permissions(const Capability& capability,
                                                                       const ManifestMap& manifests);

}  // namespace velkora::context
