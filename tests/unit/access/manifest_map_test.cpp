// The manifest map: the program's own manifest and the platform modules' manifests.

#include "context/manifest_map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "context/permission_manifest.h"
#include "url/url.h"
#include "url/pattern/url_pattern.h"

namespace velkora::context {
namespace {

std::vector<std::string> keys_of(const auto& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(ManifestMap, HoldsFourteenManifestsOwnFirstWith403Permissions) {
  const ManifestMap manifests = build_manifest_map();
  EXPECT_EQ(keys_of(manifests),
            (std::vector<std::string>{"_velkora", "autostart", "core", "core.application", "core.event", "core.image",
                                      "core.menu", "core.path", "core.resources", "core.tray", "core.view",
                                      "core.window", "notification", "opener"}));
  std::size_t permissions = 0;
  for (const auto& [key, manifest] : manifests) permissions += manifest.permissions.size();
  EXPECT_EQ(permissions, 403u);
}

TEST(ManifestMap, OwnManifestHasTwelvePermissionsInOrderAndNoSets) {
  const PermissionManifest own = build_manifest_map().at("_velkora");
  EXPECT_FALSE(own.default_set.has_value());
  EXPECT_TRUE(own.sets.empty());
  EXPECT_EQ(keys_of(own.permissions),
            (std::vector<std::string>{"allow-notify", "allow-open-link", "allow-print-page", "allow-rail-action",
                                      "allow-set-links", "allow-set-unread", "deny-notify", "deny-open-link",
                                      "deny-print-page", "deny-rail-action", "deny-set-links", "deny-set-unread"}));
  const PermissionEntry& allow = own.permissions.at("allow-set-unread");
  EXPECT_EQ(allow.allowed_commands, std::vector<std::string>{"set_unread"});
  EXPECT_TRUE(allow.denied_commands.empty());
  const PermissionEntry& deny = own.permissions.at("deny-notify");
  EXPECT_TRUE(deny.allowed_commands.empty());
  EXPECT_EQ(deny.denied_commands, std::vector<std::string>{"notify"});
}

TEST(ManifestMap, IdentifierRuleTurnsUnderscoresIntoHyphens) {
  EXPECT_EQ(permission_identifier(PermissionKind::Allow, "set_unread"), "allow-set-unread");
  EXPECT_EQ(permission_identifier(PermissionKind::Deny, "set_unread"), "deny-set-unread");
  EXPECT_EQ(permission_identifier(PermissionKind::Allow, "notify"), "allow-notify");
  EXPECT_EQ(permission_identifier(PermissionKind::Deny, "reveal_item_in_dir"), "deny-reveal-item-in-dir");
}

TEST(ManifestMap, CommandKeysAreBareForOwnCommandsAndModuleQualifiedOtherwise) {
  EXPECT_EQ(command_key("_velkora", "open_link"), "open_link");
  EXPECT_EQ(command_key("core.window", "title"), "window.title");
  EXPECT_EQ(command_key("notification", "notify"), "notification.notify");
  EXPECT_EQ(command_key("opener", "open_url"), "opener.open_url");
}

struct ModuleShape {
  const char* key;
  std::size_t commands;
  std::size_t default_members;
};

// Every module: one allow- and one deny- permission per command, each naming only that
// command; a default set of allow- permissions of its own manifest.
class PlatformManifest : public testing::TestWithParam<ModuleShape> {};

TEST_P(PlatformManifest, HasThePlainShapeAndItsDefaultSet) {
  const ModuleShape shape = GetParam();
  const PermissionManifest manifest = build_manifest_map().at(shape.key);
  const std::size_t scope_permissions = std::string(shape.key) == "opener" ? 1 : 0;
  EXPECT_EQ(manifest.permissions.size(), 2 * shape.commands + scope_permissions);
  EXPECT_TRUE(manifest.sets.empty());
  EXPECT_FALSE(manifest.scope_schema.has_value());

  std::size_t allows = 0;
  for (const auto& [identifier, entry] : manifest.permissions) {
    EXPECT_EQ(entry.identifier, identifier);
    EXPECT_FALSE(entry.description || entry.deny_scope || entry.platforms || entry.version) << identifier;
    if (identifier.starts_with("allow-") && !entry.allowed_commands.empty()) {
      ++allows;
      ASSERT_EQ(entry.allowed_commands.size(), 1u) << identifier;
      EXPECT_TRUE(entry.denied_commands.empty()) << identifier;
      EXPECT_EQ(identifier, permission_identifier(PermissionKind::Allow, entry.allowed_commands[0]));
      EXPECT_TRUE(
          manifest.permissions.contains(permission_identifier(PermissionKind::Deny, entry.allowed_commands[0])));
    } else if (identifier.starts_with("deny-")) {
      ASSERT_EQ(entry.denied_commands.size(), 1u) << identifier;
      EXPECT_TRUE(entry.allowed_commands.empty()) << identifier;
      EXPECT_EQ(identifier, permission_identifier(PermissionKind::Deny, entry.denied_commands[0]));
    }
  }
  EXPECT_EQ(allows, shape.commands);

  ASSERT_TRUE(manifest.default_set.has_value());
  EXPECT_EQ(manifest.default_set->identifier, "default");
  EXPECT_EQ(manifest.default_set->description, "");
  EXPECT_EQ(manifest.default_set->members.size(), shape.default_members);
  for (const std::string& member : manifest.default_set->members) {
    if (std::string(shape.key) == "core") continue;
    EXPECT_TRUE(member.starts_with("allow-")) << member;
    EXPECT_TRUE(manifest.permissions.contains(member)) << shape.key << " " << member;
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, PlatformManifest,
                         testing::Values(ModuleShape{"autostart", 3, 3}, ModuleShape{"core", 0, 9},
                                         ModuleShape{"core.application", 18, 8}, ModuleShape{"core.event", 4, 4},
                                         ModuleShape{"core.image", 5, 5}, ModuleShape{"core.menu", 22, 22},
                                         ModuleShape{"core.path", 9, 9}, ModuleShape{"core.resources", 1, 1},
                                         ModuleShape{"core.tray", 16, 16}, ModuleShape{"core.view", 18, 4},
                                         ModuleShape{"core.window", 79, 28}, ModuleShape{"notification", 17, 17},
                                         ModuleShape{"opener", 3, 3}),
                         [](const auto& info) {
                           std::string name = info.param.key;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST(ManifestMap, CoreGathersTheNineCoreDefaultSetsInOrder) {
  const PermissionManifest core = build_manifest_map().at("core");
  EXPECT_TRUE(core.permissions.empty());
  ASSERT_TRUE(core.default_set.has_value());
  EXPECT_EQ(core.default_set->members,
            (std::vector<std::string>{"core.path:default", "core.event:default", "core.window:default",
                                      "core.view:default", "core.application:default", "core.image:default",
                                      "core.resources:default", "core.menu:default", "core.tray:default"}));
}

TEST(ManifestMap, NotificationModuleHasItsOwnAllowNotifyForItsOwnCommand) {
  const ManifestMap manifests = build_manifest_map();
  const PermissionEntry& module = manifests.at("notification").permissions.at("allow-notify");
  const PermissionEntry& own = manifests.at("_velkora").permissions.at("allow-notify");
  ASSERT_EQ(module.allowed_commands.size(), 1u);
  EXPECT_EQ(command_key("notification", module.allowed_commands[0]), "notification.notify");
  EXPECT_EQ(command_key("_velkora", own.allowed_commands[0]), "notify");
}

// The only permission with a scope: four URL patterns, each admitting every address of its
// scheme, and no command allowed or denied.
TEST(ManifestMap, OpenerScopePermissionCarriesFourSchemePatternsAndNoCommand) {
  const ManifestMap manifests = build_manifest_map();
  for (const auto& [key, manifest] : manifests) {
    for (const auto& [identifier, entry] : manifest.permissions) {
      if (key == "opener" && identifier == "allow-default-urls") continue;
      EXPECT_FALSE(entry.allow_scope.has_value()) << key << ":" << identifier;
    }
  }
  const PermissionManifest& opener = manifests.at("opener");
  const PermissionEntry& scope = opener.permissions.at("allow-default-urls");
  EXPECT_TRUE(scope.allowed_commands.empty());
  EXPECT_TRUE(scope.denied_commands.empty());
  EXPECT_EQ(opener.default_set->members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
  ASSERT_TRUE(scope.allow_scope.has_value());
  ASSERT_EQ(scope.allow_scope->size(), 4u);

  const std::vector<std::vector<std::string>> addresses = {
      {"mailto:someone@contoh.example", "mailto:"},
      {"tel:+60312345678", "tel:"},
      {"http://contoh.example/", "http://user:pw@contoh.example:8080/a/b?c=d#e"},
      {"https://contoh.example/", "https://[::1]:8443/x?y#z"},
  };
  const std::vector<std::string> other_scheme = {"tel:1", "mailto:a@b.example", "https://a.example/",
                                                 "http://a.example/"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto pattern = url::pattern::UrlPattern::create((*scope.allow_scope)[i].at("url").get<std::string>());
    ASSERT_TRUE(pattern.has_value()) << (*scope.allow_scope)[i].dump();
    for (const std::string& address : addresses[i]) EXPECT_TRUE(pattern->test(address)) << address;
    EXPECT_FALSE(pattern->test(other_scheme[i])) << other_scheme[i];
  }
}

}  // namespace
}  // namespace velkora::context
