#include "platform/module_commands.h"

#include "platform/app_handle.h"
#include "platform/json_args.h"

namespace velkora::platform {

ModuleCommands::ModuleCommands(AppHandle& app, WindowTitleLookup window_title)
    : app_(app), window_title_(std::move(window_title)) {}

bool ModuleCommands::owns(std::string_view key) { return key.find('.') != std::string_view::npos; }

void ModuleCommands::run(PendingCall& call, std::string_view window_label) const {
  const std::string& key = call.command();
  if (key == "notification.show" || key == "notification.notify") return show_notification(call);
  // Notifications need no permission of the user here: the access check already decided.
  if (key == "notification.is_permission_granted") return call.resolve(true);
  if (key == "notification.request_permission") return call.resolve("granted");
  if (key == "window.title") return window_title(call, window_label);
  call.reject(key + " is not supported on this platform");
}

void ModuleCommands::show_notification(PendingCall& call) const {
  auto title = read_text_arg(call.args(), "title", call.command());
  if (!title) return call.reject(title.error());
  std::string body;
  if (call.args().contains("body") && !call.args()["body"].is_null()) {
    auto text = read_text_arg(call.args(), "body", call.command());
    if (!text) return call.reject(text.error());
    body = std::move(*text);
  }
  if (auto shown = app_.show_notification(Notification{std::move(*title), std::move(body)}); !shown) {
    return call.reject(shown.error().message);
  }
  call.resolve(nullptr);
}

void ModuleCommands::window_title(PendingCall& call, std::string_view window_label) const {
  std::optional<std::string> title = window_title_ ? window_title_(window_label) : std::nullopt;
  if (!title) return call.reject("window " + std::string(window_label) + " not found");
  call.resolve(std::move(*title));
}

}  // namespace velkora::platform
