#include "context/permission_manifest.h"

#include <algorithm>

namespace velkora::context {

std::string permission_identifier(PermissionKind kind, std::string_view command) {
  std::string identifier = kind == PermissionKind::Allow ? "allow-" : "deny-";
  identifier += command;
  std::ranges::replace(identifier, '_', '-');
  return identifier;
}

PermissionManifest make_plain_manifest(std::span<const std::string_view> commands) {
  PermissionManifest manifest;
  for (const std::string_view command : commands) {
    std::string allow = permission_identifier(PermissionKind::Allow, command);
    std::string deny = permission_identifier(PermissionKind::Deny, command);
    manifest.permissions.emplace(allow,
                                 PermissionEntry{.identifier = allow, .allowed_commands = {std::string(command)}});
    manifest.permissions.emplace(deny, PermissionEntry{.identifier = deny, .denied_commands = {std::string(command)}});
  }
  return manifest;
}

PermissionGroup make_default_set(std::vector<std::string> members) {
  return PermissionGroup{
      .identifier = std::string(kDefaultSetIdentifier), .description = "", .members = std::move(members)};
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
  if (manifest_key == kOwnManifestKey) return std::string(command);
  constexpr std::string_view kCorePrefix = "core.";
  std::string_view module = manifest_key;
  if (module.starts_with(kCorePrefix)) module.remove_prefix(kCorePrefix.size());
  std::string key(module);
  key += '.';
  key += command;
  return key;
}

}  // namespace velkora::context
