#include "src/main/tray_events.h"

#include "src/main/navigation.h"
#include "src/main/startup_options.h"
#include "src/main/tray_menu.h"
#include "src/main/views.h"

namespace velkora::shell {

namespace {

void toggle_autostart(platform::AppHandle& app) {
  auto enabled = app.autostart_is_enabled();
  if (enabled && *enabled) {
    (void)app.autostart_disable();
  } else {
    (void)app.autostart_enable();
  }
  (void)build_tray_menu(app);
}

}  // namespace

void on_tray_menu_event(platform::AppHandle& app, std::string_view id) {
  if (id == "open") {
    show_main(app);
  } else if (id == "today") {
    navigate_home(app, "/app");
  } else if (id == "notes") {
    navigate_home(app, "/notifications");
  } else if (id == "links") {
    navigate_home(app, "/links");
  } else if (id == "site") {
    (void)app.open_url(service_address(app.service_host(), "/muat-turun"));
  } else if (id == "quit") {
    app.exit(0);
  } else if (id == "autostart") {
    toggle_autostart(app);
  } else if (id.starts_with("bm:")) {
    std::string link_id(id.substr(3));
    app.spawn([&app, link_id] { open_link_by_id(app, link_id); });
  }
}

void on_tray_pointer_event(platform::AppHandle& app, const platform::TrayPointerEvent& event) {
  if (event.kind == platform::TrayEventKind::Click && event.button == platform::MouseButton::Left &&
      event.state == platform::ButtonState::Up) {
    show_main(app);
  }
}

}  // namespace velkora::shell
