#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_context.h"
#include "platform/error.h"
#include "platform/menu.h"
#include "platform/shared_state.h"
#include "platform/tray.h"
#include "platform/webview.h"
#include "platform/window.h"

namespace velkora::platform {

struct Notification {
  std::string title;
  std::string body;
};

using Task = std::function<void()>;

// The running application, as the shell sees it. The shell keeps no handles between calls:
// it looks windows, views and tray icons up by label or id each time.
//
// Thread contract: every method may be called from any thread. Operations that touch windows,
// views, the tray or menus are carried out on the event loop's thread (directly when called
// there) and their result is handed back. Handlers and the dispatcher are called on that thread.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The process's command-line arguments, the program's path first.
  [[nodiscard]] virtual std::vector<std::string> args() const = 0;
  [[nodiscard]] virtual const PackageInfo& package_info() const = 0;
  // The web service's host, from the context; every service address is made from it.
  [[nodiscard]] virtual std::string_view service_host() const = 0;

  [[nodiscard]] virtual Result<std::shared_ptr<Window>> create_window(WindowDescription description) = 0;
  [[nodiscard]] virtual std::shared_ptr<Window> window(std::string_view label) const = 0;
  [[nodiscard]] virtual std::shared_ptr<Webview> webview(std::string_view label) const = 0;

  [[nodiscard]] virtual Result<std::shared_ptr<TrayIcon>> create_tray(TrayDescription description) = 0;
  [[nodiscard]] virtual std::shared_ptr<TrayIcon> tray_by_id(std::string_view id) const = 0;

  [[nodiscard]] virtual Result<MenuEntry> create_menu_item(std::string id, std::string text, bool enabled,
                                                           std::optional<std::string> accelerator) = 0;
  [[nodiscard]] virtual Result<MenuEntry> create_check_menu_item(std::string id, std::string text, bool enabled,
                                                                 bool checked,
                                                                 std::optional<std::string> accelerator) = 0;
  [[nodiscard]] virtual Result<MenuEntry> create_separator() = 0;
  [[nodiscard]] virtual Result<std::shared_ptr<Menu>> create_menu(std::vector<MenuEntry> entries) = 0;

  [[nodiscard]] virtual Status show_notification(Notification notification) = 0;
  // Hands an address to the user's default handler for its scheme.
  [[nodiscard]] virtual Status open_url(std::string url) = 0;

  [[nodiscard]] virtual Status autostart_enable() = 0;
  [[nodiscard]] virtual Status autostart_disable() = 0;
  [[nodiscard]] virtual Result<bool> autostart_is_enabled() = 0;

  [[nodiscard]] virtual Result<std::filesystem::path> downloads_dir() const = 0;

  // Runs the task on the async run time; nobody waits for it.
  virtual void spawn(Task task) = 0;
  // Ends the event loop; the process exits with the code.
  virtual void exit(int code) = 0;

  // Shared state registered at start-up, looked up by type.
  template <class T>
  [[nodiscard]] Shared<T>& state() const {
    return states().get<T>();
  }

 protected:
  [[nodiscard]] virtual const StateRegistry& states() const = 0;
};

}  // namespace velkora::platform
