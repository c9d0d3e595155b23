#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "context/capabilities.h"
#include "context/permission_manifest.h"
#include "context/service_origin_pattern.h"
#include "platform/access_control.h"
#include "platform/error.h"
#include "platform/glob.h"

namespace velkora::context {

// Pages of the program's own origin.
struct LocalOrigin {};
using GrantOrigin = std::variant<LocalOrigin, OriginPattern>;

// One grant of one command key.
struct CommandGrant {
  GrantOrigin origin;
  std::vector<platform::Glob> window_patterns;   // over the label of the calling view's window
  std::vector<platform::Glob> webview_patterns;  // over the calling view's own label
  std::optional<std::uint64_t> scope_ref;
};

// Command key -> its grants, in byte order of the keys.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Whether the manifests hold the program's own. The test treats both alike: every call,
// the program's own commands from its own pages included, needs a grant.
enum class OwnManifest { Absent, Present };

// The compiled command-access table. Read-only once built; each test runs under the table's
// own mutex, so calls from different views are tested one at a time.
class CommandAuthority final : public platform::AccessControl {
 public:
  CommandAuthority(GrantTable allowed, GrantTable denied, OwnManifest own_manifest, ManifestMap manifests);

  // The grants of the called key that fit the calling page and view, or the rejection text.
  [[nodiscard]] std::expected<std::vector<CommandGrant>, std::string> test(const platform::CallSite& call) const;
  [[nodiscard]] std::expected<void, std::string> check(const platform::CallSite& call) const override;
  [[nodiscard]] bool names_view(std::string_view view_label, std::string_view window_label) const override;

  [[nodiscard]] const GrantTable& allowed() const { return allowed_; }
  [[nodiscard]] const GrantTable& denied() const { return denied_; }
  [[nodiscard]] OwnManifest own_manifest() const { return own_manifest_; }
  // Travels beside the table; the test does not read it.
  [[nodiscard]] const ManifestMap& manifests() const { return manifests_; }

 private:
  mutable std::mutex mutex_;
  GrantTable allowed_;
  GrantTable denied_;
  OwnManifest own_manifest_;
  ManifestMap manifests_;
};

// Compiles the capabilities over the manifests: for each command a capability allows (or
// denies), one grant per kind of page it admits, each remote grant with its own compiled
// origin pattern. A reference, label pattern or origin pattern that does not compile is an error.
[[nodiscard]] platform::Result<std::unique_ptr<CommandAuthority>> compile_command_authority(
    std::span<const Capability> capabilities, ManifestMap manifests);

}  // namespace velkora::context
