// The compiled command-access table of the built context, and compiling errors.

#include "context/command_authority.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "context/app_context.h"
#include "context/capabilities.h"
#include "context/manifest_map.h"
#include "context/service_origin_pattern.h"
#include "context/settings.h"

namespace velkora::context {
namespace {

const CommandAuthority& built_authority() {
  static const std::unique_ptr<AppContext> context = build_app_context(context::embedded_assets());
  return context->authority();
}

std::string module_of(const std::string& key) {
  const auto dot = key.find('.');
  return dot == std::string::npos ? "" : key.substr(0, dot);
}

TEST(CommandAuthority, HoldsOneGrantForEachOf120Keys) {
  const CommandAuthority& authority = built_authority();
  EXPECT_EQ(authority.allowed().size(), 120u);
  EXPECT_TRUE(authority.denied().empty());
  EXPECT_EQ(authority.own_manifest(), OwnManifest::Present);
  EXPECT_EQ(authority.manifests().size(), 14u);
  for (const auto& [key, grants] : authority.allowed()) EXPECT_EQ(grants.size(), 1u) << key;
}

TEST(CommandAuthority, GrantsTheRailTwoLocalCommandsAndTheHomeViewTheRestRemotely) {
  const std::string service_pattern = "https://" + std::string(service_host()) + "/*";
  std::map<std::string, int> granted_per_module;
  int local = 0;
  int remote = 0;
  for (const auto& [key, grants] : built_authority().allowed()) {
    const CommandGrant& grant = grants.front();
    EXPECT_TRUE(grant.window_patterns.empty()) << key;
    EXPECT_FALSE(grant.scope_ref.has_value()) << key;
    ASSERT_EQ(grant.webview_patterns.size(), 1u) << key;
    if (std::holds_alternative<LocalOrigin>(grant.origin)) {
      ++local;
      EXPECT_EQ(grant.webview_patterns[0].pattern(), "rail") << key;
      EXPECT_TRUE(key == "open_link" || key == "rail_action") << key;
    } else {
      ++remote;
      EXPECT_EQ(grant.webview_patterns[0].pattern(), "velkora") << key;
      EXPECT_EQ(std::get<OriginPattern>(grant.origin).source(), service_pattern) << key;
      ++granted_per_module[module_of(key)];
    }
  }
  EXPECT_EQ(local, 2);
  EXPECT_EQ(remote, 118);
  EXPECT_EQ(granted_per_module, (std::map<std::string, int>{{"", 4},
                                                            {"application", 8},
                                                            {"event", 4},
                                                            {"image", 5},
                                                            {"menu", 22},
                                                            {"notification", 17},
                                                            {"path", 9},
                                                            {"resources", 1},
                                                            {"tray", 16},
                                                            {"view", 4},
                                                            {"window", 28}}));
  for (const char* own : {"notify", "print_page", "set_links", "set_unread"}) {
    EXPECT_TRUE(built_authority().allowed().contains(own)) << own;
  }
}

TEST(CommandAuthority, DenyPermissionsExistButNoCapabilityTakesThemIn) {
  const CommandAuthority& authority = built_authority();
  EXPECT_TRUE(authority.manifests().at("_velkora").permissions.contains("deny-notify"));
  EXPECT_FALSE(authority.denied().contains("notify"));
  const auto page = url::parse("https://" + std::string(service_host()) + "/");
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(authority.check({"notify", "velkora", "main", *page}).has_value());
}

TEST(CommandAuthority, TestHandsOnTheFittingGrants) {
  const auto page = url::parse("velkora://localhost/rail.html");
  ASSERT_TRUE(page.has_value());
  auto grants = built_authority().test({"rail_action", "rail", "main", *page});
  ASSERT_TRUE(grants.has_value());
  ASSERT_EQ(grants->size(), 1u);
  EXPECT_TRUE(std::holds_alternative<LocalOrigin>(grants->front().origin));
}

Capability capability(std::vector<std::string> permissions) {
  return Capability{.identifier = "probe",
                    .webview_patterns = {"probe"},
                    .window_patterns = {},
                    .pages = LocalPages{},
                    .permissions = std::move(permissions)};
}

// A broken built-in description is an error of compiling, never a table that lets less or
// more through than written.
TEST(CommandAuthority, CompilingRejectsBrokenDescriptions) {
  struct Case {
    const char* what;
    Capability capability;
    const char* error;
  };
  Capability bad_glob = capability({"_velkora:allow-notify"});
  bad_glob.webview_patterns = {"[rail"};
  Capability bad_origin = capability({"_velkora:allow-notify"});
  bad_origin.pages = RemotePages{{"/relative/*"}};
  const std::vector<Case> cases = {
      {"unknown manifest", capability({"nothing:default"}), "capability probe: unknown permission nothing:default"},
      {"unknown permission", capability({"_velkora:allow-everything"}),
       "capability probe: unknown permission _velkora:allow-everything"},
      {"unknown set", capability({"core.window:extra"}), "capability probe: unknown permission core.window:extra"},
      {"unqualified reference", capability({"allow-notify"}), "capability probe: unknown permission allow-notify"},
      {"own manifest has no default set", capability({"_velkora:default"}),
       "capability probe: unknown permission _velkora:default"},
      {"label pattern", bad_glob, "label pattern \"[rail\": glob class without \"]\""},
      {"origin pattern", bad_origin,
       "origin pattern \"/relative/*\": origin pattern \"/relative/*\" names no protocol"},
  };
  for (const Case& c : cases) {
    auto authority = compile_command_authority(std::span(&c.capability, 1), build_manifest_map());
    ASSERT_FALSE(authority.has_value()) << c.what;
    EXPECT_EQ(authority.error().message, c.error) << c.what;
  }
}

TEST(CommandAuthority, DeniedPermissionRejectsOnTheOriginAlone) {
  Capability rail = capability({"_velkora:allow-open-link", "_velkora:deny-rail-action"});
  Capability other = capability({"_velkora:allow-rail-action"});
  other.webview_patterns = {"rail"};
  const std::vector<Capability> capabilities = {rail, other};
  auto authority = compile_command_authority(capabilities, build_manifest_map());
  ASSERT_TRUE(authority.has_value()) << authority.error().message;
  EXPECT_EQ((*authority)->denied().size(), 1u);
  const auto local = url::parse("velkora://localhost/rail.html");
  ASSERT_TRUE(local.has_value());
  const auto denied = (*authority)->check({"rail_action", "rail", "main", *local});
  ASSERT_FALSE(denied.has_value());
  EXPECT_EQ(denied.error(), "Command rail_action not allowed by ACL");
  EXPECT_TRUE((*authority)->check({"open_link", "probe", "main", *local}).has_value());
}

TEST(CommandAuthority, WindowPatternAdmitsWhenTheViewLabelDoesNot) {
  Capability by_window = capability({"_velkora:allow-open-link"});
  by_window.webview_patterns = {};
  by_window.window_patterns = {"ma?n"};
  auto authority = compile_command_authority(std::span(&by_window, 1), build_manifest_map());
  ASSERT_TRUE(authority.has_value());
  const auto local = url::parse("velkora://localhost/rail.html");
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE((*authority)->check({"open_link", "anything", "main", *local}).has_value());
  EXPECT_FALSE((*authority)->check({"open_link", "anything", "other", *local}).has_value());
}

}  // namespace
}  // namespace velkora::context
