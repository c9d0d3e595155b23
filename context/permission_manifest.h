#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::context {

// The program's own manifest stands under a key that sorts ahead of every module key.
inline constexpr std::string_view kOwnManifestKey = "_velkora";
// The identifier of every manifest's default set.
inline constexpr std::string_view kDefaultSetIdentifier = "default";

enum class TargetPlatform { Linux, Windows, MacOS, Android, IOS };

// One named permission of a manifest.
struct PermissionEntry {
  std::string identifier;  // also its key in the manifest; unique within the manifest only
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<nlohmann::json>> allow_scope;
  // Fields of the manifest format that the built-in manifests leave empty and the access test
  // does not read.
  std::optional<std::vector<nlohmann::json>> deny_scope;
  std::optional<std::vector<TargetPlatform>> platforms;
  std::optional<std::uint64_t> version;
};

// A named set of permissions. A member is a permission identifier of the same manifest, or
// "<manifest key>:<set identifier>" for another manifest's set.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionGroup> default_set;
  std::map<std::string, PermissionEntry, std::less<>> permissions;
  std::map<std::string, PermissionGroup, std::less<>> sets;
  std::optional<nlohmann::json> scope_schema;  // always empty in the built-in manifests; unread
};

// Module key -> manifest, in byte order of the keys.
using ManifestMap = std::map<std::string, PermissionManifest, std::less<>>;

enum class PermissionKind { Allow, Deny };

// "allow-" or "deny-" followed by the command with every "_" turned into "-".
[[nodiscard]] std::string permission_identifier(PermissionKind kind, std::string_view command);

// One allow- and one deny- permission per command, each naming only that command.
[[nodiscard]] PermissionManifest make_plain_manifest(std::span<const std::string_view> commands);

// A default set of the given members, in that order.
[[nodiscard]] PermissionGroup make_default_set(std::vector<std::string> members);

// The key the bridge sees for a command of the manifest under `manifest_key`: the bare
// command for the program's own manifest, "<module>.<command>" for a platform module, the
// module being the key without its "core." prefix ("core.window" -> "window.title").
[[nodiscard]] std::string command_key(std::string_view manifest_key, std::string_view command);

}  // namespace velkora::context
