#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/builder.h"
#include "platform/gtk/desktop_notifier.h"
#include "platform/gtk/engine_environment.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/script_bridge.h"
#include "platform/gtk/services.h"
#include "platform/gtk/status_notifier.h"
#include "platform/gtk/task_queue.h"
#include "platform/gtk/top_window.h"
#include "platform/gtk/user_activation.h"
#include "platform/gtk/web_engine.h"
#include "platform/gtk/xdg_autostart.h"

namespace velkora::platform::gtk {

// The running application on GTK. Made and run on the process's main thread, which the
// event loop then owns; every AppHandle method may be called from any thread.
class GtkApp final : public App {
 public:
  GtkApp(Builder builder, std::unique_ptr<AppContext> context, std::vector<std::string> args,
         GObjectPtr<GApplication> application, std::unique_ptr<WebEngine> engine, EngineEnvironment environment);
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;
  ~GtkApp() override;

  std::vector<std::string> args() const override { return args_; }
  const PackageInfo& package_info() const override { return context_->package_info(); }
  std::string_view service_host() const override { return context_->service_host(); }
  Result<std::shared_ptr<Window>> create_window(WindowDescription description) override;
  std::shared_ptr<Window> window(std::string_view label) const override;
  std::shared_ptr<Webview> webview(std::string_view label) const override;
  Result<std::shared_ptr<TrayIcon>> create_tray(TrayDescription description) override;
  std::shared_ptr<TrayIcon> tray_by_id(std::string_view id) const override;
  Result<MenuEntry> create_menu_item(std::string id, std::string text, bool enabled,
                                     std::optional<std::string> accelerator) override;
  Result<MenuEntry> create_check_menu_item(std::string id, std::string text, bool enabled, bool checked,
                                           std::optional<std::string> accelerator) override;
  Result<MenuEntry> create_separator() override;
  Result<std::shared_ptr<Menu>> create_menu(std::vector<MenuEntry> entries) override;
  Status show_notification(Notification notification) override;
  Status open_url(std::string url) override;
  Status autostart_enable() override;
  Status autostart_disable() override;
  Result<bool> autostart_is_enabled() override;
  Result<std::filesystem::path> downloads_dir() const override;
  void spawn(Task task) override;
  void exit(int code) override;

  // Runs the loop; setup runs once at its start.
  Result<int> run() override;

 protected:
  const StateRegistry& states() const override { return states_; }

 private:
  void run_setup();
  [[nodiscard]] std::optional<std::string> window_title(std::string_view label) const;
  void route_download(WebKitDownload* download);
  int on_command_line(GApplicationCommandLine* command_line);

  MainThread main_;
  Builder builder_;
  std::unique_ptr<AppContext> context_;
  StateRegistry states_;
  std::vector<std::string> args_;
  GObjectPtr<GApplication> application_;
  std::unique_ptr<WebEngine> engine_;
  EngineEnvironment environment_;
  GObjectPtr<GDBusConnection> bus_;
  std::vector<std::string> module_scripts_;
  ScriptBridge bridge_;
  UserActivation activation_;
  Services services_;
  DesktopNotifier notifier_;
  XdgAutostart autostart_;
  std::vector<std::shared_ptr<TopWindow>> windows_;
  std::vector<std::shared_ptr<StatusNotifierTray>> trays_;
  int tray_serial_ = 0;
  int exit_code_ = 0;
  std::optional<Error> setup_error_;
  std::vector<SignalConnection> signals_;
  TaskQueue tasks_;
};

}  // namespace velkora::platform::gtk
