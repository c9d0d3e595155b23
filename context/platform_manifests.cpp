#include "context/platform_manifests.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::context {
namespace {

using namespace std::string_view_literals;

// Each module's commands as the module knows them; the bridge key is "<module>.<command>".
// Where a default set holds only some of them, those come first.

constexpr auto kAutostartCommands = std::to_array({"enable"sv, "disable"sv, "is_enabled"sv});

// The first 8 read the program's identity and watch it.
constexpr auto kApplicationCommands = std::to_array({
    "name"sv,
    "version"sv,
    "identifier"sv,
    "bundle_type"sv,
    "platform_version"sv,
    "supports_multiple_windows"sv,
    "add_listener"sv,
    "remove_listener"sv,
    "show"sv,
    "hide"sv,
    "exit"sv,
    "restart"sv,
    "set_theme"sv,
    "set_icon"sv,
    "set_badge_count"sv,
    "request_attention"sv,
    "list_data_stores"sv,
    "remove_data_store"sv,
});

constexpr auto kEventCommands = std::to_array({"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv});

constexpr auto kImageCommands = std::to_array({"from_rgba"sv, "from_bytes"sv, "from_path"sv, "rgba"sv, "size"sv});

constexpr auto kMenuCommands = std::to_array({
    "create"sv,
    "create_default"sv,
    "items"sv,
    "get"sv,
    "insert"sv,
    "append"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "text"sv,
    "set_text"sv,
    "is_checked"sv,
    "set_checked"sv,
    "is_enabled"sv,
    "set_enabled"sv,
    "set_accelerator"sv,
    "set_icon"sv,
    "popup"sv,
    "set_as_app_menu"sv,
    "set_as_window_menu"sv,
    "set_as_help_menu"sv,
    "set_as_window_list_menu"sv,
});

constexpr auto kPathCommands = std::to_array({
    "basename"sv,
    "dirname"sv,
    "extname"sv,
    "is_absolute"sv,
    "join"sv,
    "normalize"sv,
    "resolve"sv,
    "resolve_directory"sv,
    "companion_executable"sv,
});

constexpr auto kResourcesCommands = std::to_array({"close"sv});

constexpr auto kTrayCommands = std::to_array({
    "create"sv,
    "get_by_id"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_template_icon_from_bytes"sv,
    "set_template_icon_from_path"sv,
    "set_system_icon"sv,
    "set_menu"sv,
    "set_menu_on_left_click"sv,
    "set_menu_on_right_click"sv,
    "show_menu"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
    "set_temp_dir"sv,
});

// The first 4 read the views and toggle the developer tools.
constexpr auto kViewCommands = std::to_array({
    "list"sv,
    "position"sv,
    "size"sv,
    "toggle_devtools"sv,
    "create"sv,
    "close"sv,
    "set_position"sv,
    "set_size"sv,
    "set_focus"sv,
    "show"sv,
    "hide"sv,
    "navigate"sv,
    "reload"sv,
    "set_zoom"sv,
    "set_background_color"sv,
    "clear_browsing_data"sv,
    "reparent"sv,
    "set_auto_resize"sv,
});

// The first 28 only read a window's state, but for the title bar's maximize toggle.
constexpr auto kWindowCommands = std::to_array({
    "list"sv,
    "monitors"sv,
    "current_monitor"sv,
    "primary_monitor"sv,
    "monitor_at_point"sv,
    "cursor_position"sv,
    "inner_position"sv,
    "outer_position"sv,
    "inner_size"sv,
    "outer_size"sv,
    "scale_factor"sv,
    "theme"sv,
    "title"sv,
    "activity_name"sv,
    "scene_name"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "toggle_maximize"sv,
    "create"sv,
    "center"sv,
    "request_user_attention"sv,
    "set_enabled"sv,
    "set_resizable"sv,
    "set_maximizable"sv,
    "set_minimizable"sv,
    "set_closable"sv,
    "set_title"sv,
    "maximize"sv,
    "unmaximize"sv,
    "minimize"sv,
    "unminimize"sv,
    "show"sv,
    "hide"sv,
    "close"sv,
    "destroy"sv,
    "set_decorations"sv,
    "set_shadow"sv,
    "set_effects"sv,
    "set_always_on_top"sv,
    "set_always_on_bottom"sv,
    "set_content_protected"sv,
    "set_size"sv,
    "set_min_size"sv,
    "set_max_size"sv,
    "set_size_constraints"sv,
    "set_position"sv,
    "set_fullscreen"sv,
    "set_focus"sv,
    "set_focusable"sv,
    "set_icon"sv,
    "set_skip_taskbar"sv,
    "set_cursor_grab"sv,
    "set_cursor_visible"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_ignore_cursor_events"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "set_progress_bar"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_overlay_icon"sv,
    "set_title_bar_style"sv,
    "set_theme"sv,
    "set_background_color"sv,
    "set_visible_on_all_workspaces"sv,
    "set_opacity"sv,
    "set_parent"sv,
    "set_modal"sv,
});

constexpr auto kNotificationCommands = std::to_array({
    "notify"sv,
    "show"sv,
    "show_batch"sv,
    "cancel"sv,
    "cancel_all"sv,
    "pending"sv,
    "active"sv,
    "remove_active"sv,
    "request_permission"sv,
    "is_permission_granted"sv,
    "permission_state"sv,
    "create_channel"sv,
    "delete_channel"sv,
    "list_channels"sv,
    "register_action_types"sv,
    "add_listener"sv,
    "remove_listener"sv,
});

constexpr auto kOpenerCommands = std::to_array({"open_url"sv, "reveal_item_in_dir"sv, "open_path"sv});

static_assert(kAutostartCommands.size() == 3);
static_assert(kApplicationCommands.size() == 18);
static_assert(kEventCommands.size() == 4);
static_assert(kImageCommands.size() == 5);
static_assert(kMenuCommands.size() == 22);
static_assert(kPathCommands.size() == 9);
static_assert(kResourcesCommands.size() == 1);
static_assert(kTrayCommands.size() == 16);
static_assert(kViewCommands.size() == 18);
static_assert(kWindowCommands.size() == 79);
static_assert(kNotificationCommands.size() == 17);
static_assert(kOpenerCommands.size() == 3);

// A module with commands: its key, its commands, and how many of them (from the first on)
// its default set allows.
struct ModuleTable {
  std::string_view key;
  std::span<const std::string_view> commands;
  std::size_t default_count;
};

constexpr auto kModules = std::to_array<ModuleTable>({{"autostart", kAutostartCommands, 3},
                                                      {"core.application", kApplicationCommands, 8},
                                                      {"core.event", kEventCommands, 4},
                                                      {"core.image", kImageCommands, 5},
                                                      {"core.menu", kMenuCommands, 22},
                                                      {"core.path", kPathCommands, 9},
                                                      {"core.resources", kResourcesCommands, 1},
                                                      {"core.tray", kTrayCommands, 16},
                                                      {"core.view", kViewCommands, 4},
                                                      {"core.window", kWindowCommands, 28},
                                                      {"notification", kNotificationCommands, 17},
                                                      {"opener", kOpenerCommands, 2}});

// The core manifest gathers these default sets, in this order.
constexpr auto kCoreDefaultReferences = std::to_array({
    "core.path:default"sv,
    "core.event:default"sv,
    "core.window:default"sv,
    "core.view:default"sv,
    "core.application:default"sv,
    "core.image:default"sv,
    "core.resources:default"sv,
    "core.menu:default"sv,
    "core.tray:default"sv,
});

// The opener's permission that names no command: the addresses it may hand on. A host
// pattern without a port would admit the default port only, hence the port wildcards.
constexpr std::string_view kOpenerScopeIdentifier = "allow-default-urls";
constexpr auto kOpenerScopeUrls = std::to_array({"mailto:*"sv, "tel:*"sv, "http://*:*"sv, "https://*:*"sv});

[[nodiscard]] PermissionManifest module_manifest(const ModuleTable& module) {
  PermissionManifest manifest = make_plain_manifest(module.commands);
  std::vector<std::string> members;
  for (const std::string_view command : module.commands.first(module.default_count)) {
    members.push_back(permission_identifier(PermissionKind::Allow, command));
  }
  manifest.default_set = make_default_set(std::move(members));
  return manifest;
}

[[nodiscard]] PermissionManifest core_manifest() {
  PermissionManifest manifest;
  manifest.default_set = make_default_set({kCoreDefaultReferences.begin(), kCoreDefaultReferences.end()});
  return manifest;
}

// Adds the scope permission to the opener's manifest and to its default set.
void add_opener_scope(PermissionManifest& opener) {
  std::vector<nlohmann::json> scope;
  for (const std::string_view url : kOpenerScopeUrls) scope.push_back({{"url", url}});
  const std::string identifier(kOpenerScopeIdentifier);
  opener.permissions.emplace(identifier, PermissionEntry{.identifier = identifier, .allow_scope = std::move(scope)});
  opener.default_set->members.push_back(identifier);
}

}  // namespace

ManifestMap platform_manifests() {
  ManifestMap manifests;
  for (const ModuleTable& module : kModules) manifests.emplace(std::string(module.key), module_manifest(module));
  manifests.emplace("core", core_manifest());
  add_opener_scope(manifests.at("opener"));
  return manifests;
}

}  // namespace velkora::context
