#include "context/capabilities.h"

#include "context/service_origin_pattern.h"

namespace velkora::context {
namespace {

[[nodiscard]] Capability main_capability() {
  return Capability{
      .identifier = "main",
      .webview_patterns = {"velkora"},
      .window_patterns = {},
      .pages = RemotePages{{service_origin_pattern()}},
      .permissions = {"_velkora:allow-notify", "_velkora:allow-print-page", "_velkora:allow-set-links",
                      "_velkora:allow-set-unread", "core:default", "notification:default"},
  };
}

[[nodiscard]] Capability rail_capability() {
  return Capability{
      .identifier = "rail",
      .webview_patterns = {"rail"},
      .window_patterns = {},
      .pages = LocalPages{},
      .permissions = {"_velkora:allow-open-link", "_velkora:allow-rail-action"},
  };
}

// Walks permission references into command keys. Each set is expanded once, so a set that
// is reached twice (or refers back to itself) adds nothing more.
class PermissionResolver {
 public:
  explicit PermissionResolver(const ManifestMap& manifests) : manifests_(manifests) {}

  [[nodiscard]] platform::Status resolve(std::string_view reference) {
    const auto colon = reference.find(':');
    if (colon == std::string_view::npos) return unknown(reference);
    return resolve_in(reference.substr(0, colon), reference.substr(colon + 1));
  }

  [[nodiscard]] CapabilityCommands take() { return std::move(commands_); }

 private:
  [[nodiscard]] platform::Status resolve_in(std::string_view manifest_key, std::string_view name) {
    const auto manifest = manifests_.find(manifest_key);
    if (manifest == manifests_.end()) return unknown(std::string(manifest_key) + ":" + std::string(name));
    if (const PermissionGroup* set = find_set(manifest->second, name)) return expand(manifest_key, *set);
    if (const auto permission = manifest->second.permissions.find(name);
        permission != manifest->second.permissions.end()) {
      add(manifest_key, permission->second);
      return {};
    }
    return unknown(std::string(manifest_key) + ":" + std::string(name));
  }

  [[nodiscard]] static const PermissionGroup* find_set(const PermissionManifest& manifest, std::string_view name) {
    if (manifest.default_set && manifest.default_set->identifier == name) return &*manifest.default_set;
    const auto set = manifest.sets.find(name);
    return set == manifest.sets.end() ? nullptr : &set->second;
  }

  [[nodiscard]] platform::Status expand(std::string_view manifest_key, const PermissionGroup& set) {
    if (!expanded_.insert(std::string(manifest_key) + ":" + set.identifier).second) return {};
    for (const std::string& member : set.members) {
      auto resolved = member.find(':') == std::string::npos ? resolve_in(manifest_key, member) : resolve(member);
      if (!resolved) return resolved;
    }
    return {};
  }

  void add(std::string_view manifest_key, const PermissionEntry& permission) {
    for (const std::string& command : permission.allowed_commands) {
      commands_.allowed.insert(command_key(manifest_key, command));
    }
    for (const std::string& command : permission.denied_commands) {
      commands_.denied.insert(command_key(manifest_key, command));
    }
  }

  [[nodiscard]] static platform::Status unknown(std::string_view reference) {
    return platform::fail(platform::ErrorKind::Build, "unknown permission " + std::string(reference));
  }

  const ManifestMap& manifests_;
  std::set<std::string> expanded_;
  CapabilityCommands commands_;
};

}  // namespace

std::optional<Capability> builtin_capability(std::string_view identifier) {
  if (identifier == "main") return main_capability();
  if (identifier == "rail") return rail_capability();
  return std::nullopt;
}

platform::Result<CapabilityCommands> resolve_permissions(const Capability& capability, const ManifestMap& manifests) {
  PermissionResolver resolver(manifests);
  for (const std::string& reference : capability.permissions) {
    if (auto resolved = resolver.resolve(reference); !resolved) {
      return platform::fail(platform::ErrorKind::Build,
                            "capability " + capability.identifier + ": " + resolved.error().message);
    }
  }
  return resolver.take();
}

}  // namespace velkora::context
