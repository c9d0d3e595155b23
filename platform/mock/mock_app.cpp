#include "platform/mock/mock_app.h"

namespace velkora::platform::mock {

namespace {

const PackageInfo& default_package_info() {
  static const PackageInfo info{"Velkora", SemVer{1, 2, 1, {}, {}}, "", "", "velkora"};
  return info;
}

// The access table of a program that grants nothing.
class NoGrants final : public AccessControl {
 public:
  std::expected<void, std::string> check(const CallSite& call) const override {
    return std::unexpected(access_refusal(call.command));
  }
  bool names_view(std::string_view, std::string_view) const override { return false; }
};

const AccessControl& access_of(const AppContext* context) {
  static const NoGrants no_grants;
  return context ? context->access() : no_grants;
}

// A page's message as the mock hands it over; its answer lands in `result`.
class MockMessage final : public IncomingCall {
 public:
  MockMessage(std::optional<std::string> command, std::optional<std::string> args_text, PageCallResult result)
      : command_(std::move(command)), args_text_(std::move(args_text)), result_(std::move(result)) {}

  std::optional<std::string> command() const override { return command_; }
  std::optional<std::string> arguments() const override { return args_text_; }
  void refuse(const std::string& error) override { *result_.outcome = std::unexpected(error); }
  CallResponder responder(CallSlot slot) override {
    return [outcome = result_.outcome, slot = std::make_shared<CallSlot>(std::move(slot))](CallOutcome answer) {
      *outcome = std::move(answer);
    };
  }

 private:
  std::optional<std::string> command_;
  std::optional<std::string> args_text_;
  PageCallResult result_;
};

}  // namespace

MockApp::MockApp(Builder builder, std::unique_ptr<AppContext> context)
    : builder_(std::move(builder)),
      context_(std::move(context)),
      states_(builder_.take_states()),
      bridge_(*this, builder_.dispatcher(), access_of(context_.get()),
              [this](std::string_view label) -> std::optional<std::string> {
                auto window = mock_window(label);
                return window ? std::optional(window->description.title) : std::nullopt;
              }) {}

const PackageInfo& MockApp::package_info() const {
  return context_ ? context_->package_info() : default_package_info();
}

std::string_view MockApp::service_host() const { return context_ ? context_->service_host() : std::string_view{}; }

Result<std::shared_ptr<Window>> MockApp::create_window(WindowDescription description) {
  if (auto status = recorder.record(description.label + ".create", description.title); !status) {
    return std::unexpected(status.error());
  }
  auto window = std::make_shared<MockWindow>(*this, std::move(description));
  window->scale = window_scale;
  window->physical_size = {static_cast<std::uint32_t>(window->description.inner_size.width * window_scale),
                           static_cast<std::uint32_t>(window->description.inner_size.height * window_scale)};
  windows_.push_back(window);
  return window;
}

std::shared_ptr<Window> MockApp::window(std::string_view label) const { return mock_window(label); }

std::shared_ptr<Webview> MockApp::webview(std::string_view label) const { return mock_webview(label); }

Result<std::shared_ptr<TrayIcon>> MockApp::create_tray(TrayDescription description) {
  if (auto status = recorder.record("tray:" + description.id + ".create", description.tooltip, ErrorKind::Tray);
      !status) {
    return std::unexpected(status.error());
  }
  auto tray = std::make_shared<MockTray>(recorder, std::move(description));
  trays_.push_back(tray);
  return tray;
}

std::shared_ptr<TrayIcon> MockApp::tray_by_id(std::string_view id) const { return mock_tray(id); }

Result<MenuEntry> MockApp::create_menu_item(std::string id, std::string text, bool enabled,
                                            std::optional<std::string> accelerator) {
  if (auto status = recorder.record("menu.item", id, ErrorKind::Menu); !status) return std::unexpected(status.error());
  return MenuEntry{MenuEntryKind::Item, std::move(id), std::move(text), enabled, false, std::move(accelerator)};
}

Result<MenuEntry> MockApp::create_check_menu_item(std::string id, std::string text, bool enabled, bool checked,
                                                  std::optional<std::string> accelerator) {
  if (auto status = recorder.record("menu.check_item", id, ErrorKind::Menu); !status) {
    return std::unexpected(status.error());
  }
  return MenuEntry{MenuEntryKind::Check, std::move(id), std::move(text), enabled, checked, std::move(accelerator)};
}

Result<MenuEntry> MockApp::create_separator() {
  if (auto status = recorder.record("menu.separator", {}, ErrorKind::Menu); !status) {
    return std::unexpected(status.error());
  }
  return MenuEntry{MenuEntryKind::Separator, "", "", true, false, std::nullopt};
}

Result<std::shared_ptr<Menu>> MockApp::create_menu(std::vector<MenuEntry> entries) {
  if (auto status = recorder.record("menu.create", std::to_string(entries.size()) + " entries", ErrorKind::Menu);
      !status) {
    return std::unexpected(status.error());
  }
  return std::make_shared<MockMenu>(recorder, std::move(entries));
}

Status MockApp::show_notification(Notification notification) {
  auto status = recorder.record("app.notify", notification.title + " | " + notification.body, ErrorKind::Notification);
  if (status) notifications.push_back(std::move(notification));
  return status;
}

Status MockApp::open_url(std::string url) {
  auto status = recorder.record("app.open_url", url, ErrorKind::Opener);
  if (status) opened_urls.push_back(std::move(url));
  return status;
}

Status MockApp::autostart_enable() {
  auto status = recorder.record("app.autostart_enable", {}, ErrorKind::Autostart);
  if (status) autostart_enabled = true;
  return status;
}

Status MockApp::autostart_disable() {
  auto status = recorder.record("app.autostart_disable", {}, ErrorKind::Autostart);
  if (status) autostart_enabled = false;
  return status;
}

Result<bool> MockApp::autostart_is_enabled() {
  if (auto status = recorder.record("app.autostart_is_enabled", {}, ErrorKind::Autostart); !status) {
    return std::unexpected(status.error());
  }
  return autostart_enabled;
}

Result<std::filesystem::path> MockApp::downloads_dir() const {
  if (auto status = recorder.record("app.downloads_dir", {}, ErrorKind::Io); !status) {
    return std::unexpected(status.error());
  }
  return downloads;
}

void MockApp::spawn(Task task) {
  (void)recorder.record("app.spawn");
  tasks_.push_back(std::move(task));
}

void MockApp::exit(int code) {
  (void)recorder.record("app.exit", std::to_string(code));
  exit_code = code;
}

Result<int> MockApp::run() {
  if (auto status = run_setup(); !status) return std::unexpected(status.error());
  return 0;
}

Status MockApp::run_setup() {
  if (!builder_.setup()) return {};
  auto status = builder_.setup()(*this);
  if (!status) setup_error = status.error();
  return status;
}

std::size_t MockApp::run_tasks() {
  std::size_t ran = 0;
  while (!tasks_.empty()) {
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    task();
    ++ran;
  }
  return ran;
}

WindowEvent MockApp::emit_window_event(std::string_view window_label, WindowEventKind kind) {
  WindowEvent event(kind);
  auto target = mock_window(window_label);
  if (target && builder_.window_event_handler()) builder_.window_event_handler()(*this, *target, event);
  return event;
}

void MockApp::choose_tray_item(std::string_view tray_id, std::string_view item_id) {
  if (auto tray = mock_tray(tray_id); tray && tray->description.on_menu_event) {
    tray->description.on_menu_event(*this, item_id);
  }
}

void MockApp::tray_pointer(std::string_view tray_id, TrayPointerEvent event) {
  if (auto tray = mock_tray(tray_id); tray && tray->description.on_pointer_event) {
    tray->description.on_pointer_event(*this, event);
  }
}

void MockApp::second_launch(std::vector<std::string> launch_args, std::string working_directory) {
  if (builder_.second_instance_handler()) {
    builder_.second_instance_handler()(*this, std::move(launch_args), std::move(working_directory));
  }
}

PageCallResult MockApp::invoke(std::string_view view_label, std::string command, nlohmann::json call_args) {
  return post_message(view_label, std::move(command), call_args.dump());
}

PageCallResult MockApp::post_message(std::string_view view_label, std::optional<std::string> command,
                                     std::optional<std::string> args_text) {
  PageCallResult result;
  MockMessage message(std::move(command), std::move(args_text), result);
  auto view = mock_webview(view_label);
  auto window = view ? mock_window_of(*view) : nullptr;
  // A call from no view has no document, so nothing is granted to it.
  const std::optional<url::Url> document = view ? view->document() : std::nullopt;
  CallBudget no_budget(0);
  bridge_.receive({view, window ? window->label() : "", document, view ? view->calls : no_budget}, message);
  return result;
}

std::shared_ptr<MockWindow> MockApp::mock_window(std::string_view label) const {
  for (const auto& window : windows_) {
    if (window->label() == label) return window;
  }
  return nullptr;
}

std::shared_ptr<MockWebview> MockApp::mock_webview(std::string_view label) const {
  for (const auto& window : windows_) {
    if (auto view = window->child(label)) return view;
  }
  return nullptr;
}

std::shared_ptr<MockWindow> MockApp::mock_window_of(const MockWebview& view) const {
  for (const auto& window : windows_) {
    if (window->child(view.label()).get() == &view) return window;
  }
  return nullptr;
}

std::shared_ptr<MockTray> MockApp::mock_tray(std::string_view id) const {
  for (const auto& tray : trays_) {
    if (tray->id() == id) return tray;
  }
  return nullptr;
}

Result<std::unique_ptr<App>> MockBackend::build(Builder builder, std::unique_ptr<AppContext> context) {
  if (build_error) return std::unexpected(*build_error);
  auto app = std::make_unique<MockApp>(std::move(builder), std::move(context));
  for (const std::string& op : failing_operations) app->recorder.fail(op);
  return app;
}

}  // namespace velkora::platform::mock
