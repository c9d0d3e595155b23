#include "src/main/setup.h"

#include <cstdint>
#include <span>

#include "src/main/downloads.h"
#include "src/main/policies.h"
#include "src/main/rail_restore.h"
#include "src/main/service_script.h"
#include "src/main/startup_options.h"
#include "src/main/state.h"
#include "src/main/tray_events.h"
#include "src/main/tray_menu.h"
#include "src/main/views.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> tray_icon_png;
}

namespace velkora::shell {

using platform::ErrorKind;
using platform::LogicalPosition;
using platform::LogicalSize;

platform::Status setup_app(platform::AppHandle& app) {
  // The view handlers capture `app`, which lives as long as the process.
  std::string home = home_address(app.service_host(), kOsName, app.package_info().version);
  // With the hidden flag the window is made but not shown.
  std::vector<std::string> args = app.args();
  bool hidden = hidden_flag(args);

  auto window = app.create_window({
      .label = kMainLabel,
      .title = kWindowTitle,
      .inner_size = {1280.0, 820.0},
      .min_inner_size = {480.0, 560.0},
      .visible = !hidden,
  });
  if (!window) return std::unexpected(window.error());

  // The child views are placed in logical units, so the physical size is scaled down.
  auto size = (*window)->inner_size();
  if (!size) return std::unexpected(size.error());
  auto scale = (*window)->scale_factor();
  if (!scale) return std::unexpected(scale.error());
  double width = static_cast<double>(size->width) / *scale;
  double height = static_cast<double>(size->height) / *scale;

  // The rail is 0 wide until saved links arrive.
  auto rail = (*window)->add_child({.label = kRailLabel,
                                    .page = platform::LocalPage{"rail.html"},
                                    .on_page_restored = [&app] { restore_rail(app); }},
                                   LogicalPosition{0.0, 0.0}, LogicalSize{0.0, height});
  if (!rail) return std::unexpected(rail.error());

  auto home_url = url::parse(home);
  if (!home_url) return platform::fail(ErrorKind::Url, "invalid home address: " + home);

  // The service page script runs in every document of the home view.
  auto home_view = (*window)->add_child(
      {
          .label = kHomeLabel,
          .page = *home_url,
          .init_scripts = {service_page_script(app.service_host())},
          .on_navigation = [&app](const url::Url& address) { return on_service_navigation(app, address); },
          .on_authentication = [&app](const url::Url& asking,
                                      const url::Url&) { return on_service_authentication(app, asking); },
          .on_download = [&app](platform::Webview& view,
                                platform::DownloadEvent& event) { return on_download_event(app, view, event); },
          .retry_when_unreachable = true,
      },
      LogicalPosition{0.0, 0.0}, LogicalSize{width, height});
  if (!home_view) return std::unexpected(home_view.error());

  auto image = platform::decode_png(embedded::tray_icon_png);
  if (!image) return std::unexpected(image.error());
  auto tray = app.create_tray({
      .id = kMainLabel,
      .icon = std::move(*image),
      .tooltip = "Velkora",
      .menu_on_left_click = platform::MenuOnLeftClick::No,
      .on_menu_event = on_tray_menu_event,
      .on_pointer_event = on_tray_pointer_event,
  });
  if (!tray) return std::unexpected(tray.error());

  if (auto status = build_tray_menu(app); !status) return status;

  // Links is still empty, so the home view fills the window.
  layout_webviews(app);
  return {};
}

}  // namespace velkora::shell
