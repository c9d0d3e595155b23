#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/builder.h"
#include "platform/mock/mock_objects.h"
#include "platform/mock/recorder.h"
#include "platform/page_bridge.h"

namespace velkora::platform::mock {

// The answer a page call got, once it has one.
struct PageCallResult {
  std::shared_ptr<std::optional<CallOutcome>> outcome = std::make_shared<std::optional<CallOutcome>>();
  [[nodiscard]] bool answered() const { return outcome->has_value(); }
};

// The in-memory runtime: everything the shell asks for happens in memory and is recorded
// in `recorder` in order. Tasks queue up until `run_tasks`; events are delivered by the test.
// Single-threaded by design: tests drive it from one thread.
class MockApp final : public App {
 public:
  explicit MockApp(Builder builder = Builder{}, std::unique_ptr<AppContext> context = nullptr);

  // AppHandle
  std::vector<std::string> args() const override { return args_; }
  const PackageInfo& package_info() const override;
  // Empty without a context: no service address then parses.
  std::string_view service_host() const override;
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

  // App: runs the setup step; returns 0, or the setup step's error (also kept in `setup_error`).
  Result<int> run() override;

  // --- Driving the mock -------------------------------------------------------------------
  void set_args(std::vector<std::string> args) { args_ = std::move(args); }
  [[nodiscard]] Status run_setup();
  // Runs queued tasks (and the tasks they spawn) until none is left; returns how many ran.
  std::size_t run_tasks();
  [[nodiscard]] std::size_t queued_tasks() const { return tasks_.size(); }
  // Delivers a window event to the installed handler and returns it (a close may be vetoed).
  WindowEvent emit_window_event(std::string_view window_label, WindowEventKind kind);
  void choose_tray_item(std::string_view tray_id, std::string_view item_id);
  void tray_pointer(std::string_view tray_id, TrayPointerEvent event);
  void second_launch(std::vector<std::string> args, std::string working_directory);
  // A page call from the view, through the bridge's rules as the program applies them: the
  // context's access check, the view's call budget, then a platform module or the dispatcher.
  // Without a context nothing is granted.
  PageCallResult invoke(std::string_view view_label, std::string command, nlohmann::json args);
  // The same call as the page script sends it: the key and the arguments' JSON text, either
  // missing when the page sent something else.
  PageCallResult post_message(std::string_view view_label, std::optional<std::string> command,
                              std::optional<std::string> args_text);

  // --- Observing ---------------------------------------------------------------------------
  [[nodiscard]] std::shared_ptr<MockWindow> mock_window(std::string_view label) const;
  [[nodiscard]] std::shared_ptr<MockWebview> mock_webview(std::string_view label) const;
  [[nodiscard]] std::shared_ptr<MockTray> mock_tray(std::string_view id) const;
  // The window that holds the view, if any.
  [[nodiscard]] std::shared_ptr<MockWindow> mock_window_of(const MockWebview& view) const;

  // Recording is not a change of the application, so const lookups record too.
  mutable Recorder recorder;
  std::vector<Notification> notifications;
  std::vector<std::string> opened_urls;
  bool autostart_enabled = false;
  std::optional<int> exit_code;
  std::optional<Error> setup_error;
  std::filesystem::path downloads = "/home/pengguna/Downloads";
  // The scale factor of windows created from now on; their physical size follows from it.
  double window_scale = 1.0;

 protected:
  const StateRegistry& states() const override { return states_; }

 private:
  Builder builder_;
  std::unique_ptr<AppContext> context_;
  StateRegistry states_;
  std::vector<std::string> args_{"velkora"};
  std::vector<std::shared_ptr<MockWindow>> windows_;
  std::vector<std::shared_ptr<MockTray>> trays_;
  std::deque<Task> tasks_;
  PageBridge bridge_;
};

// Builds a MockApp, as the GTK backend would build the real one.
class MockBackend final : public Backend {
 public:
  Result<std::unique_ptr<App>> build(Builder builder, std::unique_ptr<AppContext> context) override;
  // A build that fails, to test the start-up's fault path.
  std::optional<Error> build_error;
  // Operations that always fail in the application built, to test a setup that fails.
  std::vector<std::string> failing_operations;
};

}  // namespace velkora::platform::mock
