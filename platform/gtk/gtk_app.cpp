#include "platform/gtk/gtk_app.h"

#include <algorithm>

#include "platform/gtk/argument_vector.h"
#include "platform/gtk/entry_menu.h"
#include "platform/gtk/module_scripts.h"
#include "platform/gtk/reserved_file.h"
#include "platform/startup_thread.h"

namespace velkora::platform::gtk {
namespace {

GObjectPtr<GDBusConnection> session_bus() {
  // No session bus is not an error here: the tray then shows nowhere.
  auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  // The one shared connection, also the single-instance guard's and the tray menu's. Losing
  // it (the bus ended, or dropped us) must not end the program: the window, its views and
  // downloads go on, and the tray and notifications stay off.
  if (bus) g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  return bus;
}

// The display's own launch context gives the handler a startup id (X) or an activation
// token (Wayland), so a browser that already runs may raise its window. The time of the
// event being handled, if any, tells the desktop which user action the launch answers.
GObjectPtr<GAppLaunchContext> display_launch_context() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return adopt(g_app_launch_context_new());
  GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(display);
  gdk_app_launch_context_set_timestamp(launch, gtk_get_current_event_time());
  return adopt(G_APP_LAUNCH_CONTEXT(launch));
}

}  // namespace

GtkApp::GtkApp(Builder builder, std::unique_ptr<AppContext> context, std::vector<std::string> args,
               GObjectPtr<GApplication> application, std::unique_ptr<WebEngine> engine, EngineEnvironment environment)
    : builder_(std::move(builder)),
      context_(std::move(context)),
      states_(builder_.take_states()),
      args_(std::move(args)),
      application_(std::move(application)),
      engine_(std::move(engine)),
      environment_(std::move(environment)),
      bus_(session_bus()),
      module_scripts_(module_page_scripts(builder_)),
      bridge_(*this, main_, builder_.dispatcher(), context_->access(),
              [this](std::string_view label) { return window_title(label); }),
      services_{main_, *engine_, bridge_, *this, builder_.window_event_handler(), activation_, module_scripts_},
      notifier_(std::string(context_->product_name()), std::string(context_->identifier())),
      autostart_(context_->package_info().name, std::string(context_->identifier()), builder_.autostart_args()) {
  engine_->route_downloads([this](WebKitDownload* download) { route_download(download); });
  signals_.push_back(connect_signal<int(GApplication*, GApplicationCommandLine*)>(
      application_.get(), "command-line",
      [this](GApplication*, GApplicationCommandLine* command_line) { return on_command_line(command_line); }));
}

GtkApp::~GtkApp() = default;

Result<int> GtkApp::run() {
  // The program runs on with no window shown; only `exit` or a failed setup ends the loop.
  g_application_hold(application_.get());
  main_.post([this] { run_setup(); });
  ArgumentVector argv(args_);
  (void)g_application_run(application_.get(), argv.argc(), argv.argv());
  if (setup_error_) return std::unexpected(*setup_error_);
  return exit_code_;
}

void GtkApp::run_setup() {
  if (!builder_.setup()) return;
  if (auto status = builder_.setup()(*this); !status) {
    setup_error_ = status.error();
    g_application_quit(application_.get());
  }
}

int GtkApp::on_command_line(GApplicationCommandLine* command_line) {
  // This instance's own launch arrives here too; only a second launch is handed on.
  if (!g_application_command_line_get_is_remote(command_line)) return 0;
  int argc = 0;
  Owned<gchar*, g_strfreev> argv(g_application_command_line_get_arguments(command_line, &argc));
  std::vector<std::string> args(argv.get(), argv.get() + argc);
  const gchar* cwd = g_application_command_line_get_cwd(command_line);
  // The launcher's startup id, so that the window the handler brings forward answers that launch.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const gchar* startup_id = g_application_command_line_getenv(command_line, name);
    if (startup_id && *startup_id) {
      activation_.expect(startup_id);
      break;
    }
  }
  if (builder_.second_instance_handler()) builder_.second_instance_handler()(*this, std::move(args), cwd ? cwd : "");
  return 0;
}

std::optional<std::string> GtkApp::window_title(std::string_view label) const {
  auto found = std::ranges::find_if(windows_, [&](const auto& w) { return w->label() == label; });
  if (found == windows_.end()) return std::nullopt;
  return (*found)->title();
}

void GtkApp::route_download(WebKitDownload* download) {
  WebKitWebView* source = webkit_download_get_web_view(download);
  for (const auto& window : windows_) {
    if (auto view = window->find_view(source)) {
      view->take_download(download);
      return;
    }
  }
}

Result<std::shared_ptr<Window>> GtkApp::create_window(WindowDescription description) {
  return main_.run([&]() -> Result<std::shared_ptr<Window>> {
    if (std::ranges::any_of(windows_, [&](const auto& w) { return w->label() == description.label; })) {
      return fail(ErrorKind::Window, "a window labelled " + description.label + " already exists");
    }
    auto window = TopWindow::create(services_, std::move(description), *context_);
    windows_.push_back(window);
    return std::shared_ptr<Window>(window);
  });
}

std::shared_ptr<Window> GtkApp::window(std::string_view label) const {
  return main_.run([&]() -> std::shared_ptr<Window> {
    auto found = std::ranges::find_if(windows_, [&](const auto& w) { return w->label() == label; });
    return found == windows_.end() ? nullptr : *found;
  });
}

std::shared_ptr<Webview> GtkApp::webview(std::string_view label) const {
  return main_.run([&]() -> std::shared_ptr<Webview> {
    for (const auto& window : windows_) {
      if (auto view = window->find_view(label)) return view;
    }
    return nullptr;
  });
}

Result<std::shared_ptr<TrayIcon>> GtkApp::create_tray(TrayDescription description) {
  return main_.run([&]() -> Result<std::shared_ptr<TrayIcon>> {
    if (std::ranges::any_of(trays_, [&](const auto& t) { return t->id() == description.id; })) {
      return fail(ErrorKind::Tray, "a tray icon with id " + description.id + " already exists");
    }
    auto tray = StatusNotifierTray::create(main_, *this, std::move(description),
                                           {std::string(context_->product_name()), std::string(context_->identifier())},
                                           bus_.get(), ++tray_serial_);
    if (!tray) return std::unexpected(tray.error());
    trays_.push_back(*tray);
    return std::shared_ptr<TrayIcon>(*tray);
  });
}

std::shared_ptr<TrayIcon> GtkApp::tray_by_id(std::string_view id) const {
  return main_.run([&]() -> std::shared_ptr<TrayIcon> {
    auto found = std::ranges::find_if(trays_, [&](const auto& t) { return t->id() == id; });
    return found == trays_.end() ? nullptr : *found;
  });
}

Result<MenuEntry> GtkApp::create_menu_item(std::string id, std::string text, bool enabled,
                                           std::optional<std::string> accelerator) {
  return MenuEntry{MenuEntryKind::Item, std::move(id), std::move(text), enabled, false, std::move(accelerator)};
}

Result<MenuEntry> GtkApp::create_check_menu_item(std::string id, std::string text, bool enabled, bool checked,
                                                 std::optional<std::string> accelerator) {
  return MenuEntry{MenuEntryKind::Check, std::move(id), std::move(text), enabled, checked, std::move(accelerator)};
}

Result<MenuEntry> GtkApp::create_separator() { return MenuEntry{MenuEntryKind::Separator}; }

Result<std::shared_ptr<Menu>> GtkApp::create_menu(std::vector<MenuEntry> entries) {
  return std::make_shared<EntryMenu>(std::move(entries));
}

Status GtkApp::show_notification(Notification notification) {
  return main_.run([&] { return notifier_.show(bus_.get(), notification); });
}

Status GtkApp::open_url(std::string url) {
  return main_.run([&]() -> Status {
    auto launch = display_launch_context();
    environment_.keep_out_of(launch.get());
    ErrorSlot error;
    if (!g_app_info_launch_default_for_uri(url.c_str(), launch.get(), error.out())) {
      return fail(ErrorKind::Opener, "cannot open " + url + ": " + error.message());
    }
    return {};
  });
}

Status GtkApp::autostart_enable() { return autostart_.enable(); }

Status GtkApp::autostart_disable() { return autostart_.disable(); }

Result<bool> GtkApp::autostart_is_enabled() { return autostart_.is_enabled(); }

Result<std::filesystem::path> GtkApp::downloads_dir() const { return ensure_downloads_folder(); }

void GtkApp::spawn(Task task) { tasks_.post(std::move(task)); }

void GtkApp::exit(int code) {
  main_.post([this, code] {
    exit_code_ = code;
    g_application_quit(application_.get());
  });
}

}  // namespace velkora::platform::gtk
