#include "context/command_authority.h"

#include <algorithm>

#include "platform/local_assets.h"

namespace velkora::context {
namespace {

enum class PageKind { Local, Remote };

// The program's own origin is the local-asset scheme on host "localhost"; no other scheme
// is served locally.
[[nodiscard]] PageKind page_kind(const url::Url& page) {
  return page.scheme() == platform::kLocalScheme && page.host() == "localhost" ? PageKind::Local : PageKind::Remote;
}

[[nodiscard]] bool origin_fits(const GrantOrigin& origin, PageKind kind, const url::Url& page) {
  if (kind == PageKind::Local) return std::holds_alternative<LocalOrigin>(origin);
  const auto* pattern = std::get_if<OriginPattern>(&origin);
  return pattern != nullptr && pattern->matches(page);
}

[[nodiscard]] bool any_matches(const std::vector<platform::Glob>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [&](const platform::Glob& pattern) { return pattern.matches(label); });
}

[[nodiscard]] bool labels_fit(const CommandGrant& grant, std::string_view view_label, std::string_view window_label) {
  return any_matches(grant.webview_patterns, view_label) || any_matches(grant.window_patterns, window_label);
}

[[nodiscard]] platform::Result<std::vector<platform::Glob>> compile_globs(const std::vector<std::string>& patterns) {
  std::vector<platform::Glob> globs;
  for (const std::string& pattern : patterns) {
    auto glob = platform::Glob::compile(pattern);
    if (!glob) {
      return platform::fail(platform::ErrorKind::Build, "label pattern \"" + pattern + "\": " + glob.error().message);
    }
    globs.push_back(std::move(*glob));
  }
  return globs;
}

// The origins of one grant per kind of page the capability admits; remote patterns are
// compiled here, anew for every grant.
[[nodiscard]] platform::Result<std::vector<GrantOrigin>> compile_origins(const Capability& capability) {
  if (std::holds_alternative<LocalPages>(capability.pages)) return std::vector<GrantOrigin>{LocalOrigin{}};
  std::vector<GrantOrigin> origins;
  for (const std::string& text : std::get<RemotePages>(capability.pages).url_patterns) {
    auto pattern = parse_origin_pattern(text);
    if (!pattern) {
      return platform::fail(platform::ErrorKind::Build, "origin pattern \"" + text + "\": " + pattern.error().message);
    }
    origins.emplace_back(std::move(*pattern));
  }
  return origins;
}

// Adds one grant per admitted kind of page for each key.
[[nodiscard]] platform::Status add_grants(GrantTable& table, const std::set<std::string>& keys,
                                          const Capability& capability) {
  for (const std::string& key : keys) {
    auto origins = compile_origins(capability);
    if (!origins) return std::unexpected(origins.error());
    for (GrantOrigin& origin : *origins) {
      auto window_patterns = compile_globs(capability.window_patterns);
      if (!window_patterns) return std::unexpected(window_patterns.error());
      auto webview_patterns = compile_globs(capability.webview_patterns);
      if (!webview_patterns) return std::unexpected(webview_patterns.error());
      table[key].push_back(CommandGrant{.origin = std::move(origin),
                                        .window_patterns = std::move(*window_patterns),
                                        .webview_patterns = std::move(*webview_patterns),
                                        .scope_ref = std::nullopt});
    }
  }
  return {};
}

}  // namespace

CommandAuthority::CommandAuthority(GrantTable allowed, GrantTable denied, OwnManifest own_manifest,
                                   ManifestMap manifests)
    : allowed_(std::move(allowed)),
      denied_(std::move(denied)),
      own_manifest_(own_manifest),
      manifests_(std::move(manifests)) {}

std::expected<std::vector<CommandGrant>, std::string> CommandAuthority::test(const platform::CallSite& call) const {
  const std::lock_guard lock(mutex_);
  const PageKind kind = page_kind(call.page_url);
  // A denial that fits the page's origin wins over any grant.
  if (const auto denied = denied_.find(call.command); denied != denied_.end()) {
    const bool denied_here = std::ranges::any_of(
        denied->second, [&](const CommandGrant& grant) { return origin_fits(grant.origin, kind, call.page_url); });
    if (denied_here) return std::unexpected(platform::access_refusal(call.command));
  }
  // A command no grant allows is rejected outright.
  const auto allowed = allowed_.find(call.command);
  if (allowed == allowed_.end()) return std::unexpected(platform::access_refusal(call.command));
  // Only grants that fit both the page's origin and the calling view and window count.
  std::vector<CommandGrant> fitting;
  for (const CommandGrant& grant : allowed->second) {
    if (origin_fits(grant.origin, kind, call.page_url) && labels_fit(grant, call.view_label, call.window_label))
      fitting.push_back(grant);
  }
  // None left rejects, naming the command as the page sent it.
  if (fitting.empty()) return std::unexpected(platform::access_refusal(call.command));
  return fitting;
}

std::expected<void, std::string> CommandAuthority::check(const platform::CallSite& call) const {
  auto grants = test(call);
  if (!grants) return std::unexpected(std::move(grants.error()));
  return {};
}

bool CommandAuthority::names_view(std::string_view view_label, std::string_view window_label) const {
  const std::lock_guard lock(mutex_);
  return std::ranges::any_of(allowed_, [&](const auto& entry) {
    return std::ranges::any_of(entry.second,
                               [&](const CommandGrant& grant) { return labels_fit(grant, view_label, window_label); });
  });
}

platform::Result<std::unique_ptr<CommandAuthority>> compile_command_authority(std::span<const Capability> capabilities,
                                                                              ManifestMap manifests) {
  GrantTable allowed;
  GrantTable denied;
  for (const Capability& capability : capabilities) {
    auto commands = resolve_permissions(capability, manifests);
    if (!commands) return std::unexpected(commands.error());
    if (auto added = add_grants(allowed, commands->allowed, capability); !added) return std::unexpected(added.error());
    if (auto added = add_grants(denied, commands->denied, capability); !added) return std::unexpected(added.error());
  }
  const OwnManifest own = manifests.contains(kOwnManifestKey) ? OwnManifest::Present : OwnManifest::Absent;
  return std::make_unique<CommandAuthority>(std::move(allowed), std::move(denied), own, std::move(manifests));
}

}  // namespace velkora::context
