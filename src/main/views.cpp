#include "src/main/views.h"

#include <algorithm>

#include "platform/json_text.h"
#include "src/main/state.h"

namespace velkora::shell {

namespace {

constexpr double kRailWidth = 64.0;
constexpr double kMinContentWidth = 1.0;

}  // namespace

void layout_webviews(platform::AppHandle& app) {
  auto window = app.window(kMainLabel);
  if (!window) return;
  // Both are read before either result is looked at.
  auto size = window->inner_size();
  auto scale = window->scale_factor();
  if (!size || !scale) return;
  // The rail shows only with saved links; no other state is locked meanwhile.
  double rail = app.state<Links>().with([](const Links& links) { return links.items.empty() ? 0.0 : kRailWidth; });
  // Bounds are logical, so the physical size is scaled down.
  double content_width = std::max(static_cast<double>(size->width) / *scale - rail, kMinContentWidth);
  double height = static_cast<double>(size->height) / *scale;
  // Hidden views too, so that one shown later already fits.
  for (const auto& view : window->webviews()) {
    if (view->label() == kRailLabel) {
      (void)view->set_bounds({0.0, 0.0}, {rail, height});
    } else {
      (void)view->set_bounds({rail, 0.0}, {content_width, height});
    }
  }
}

std::string_view rail_id(std::string_view label) {
  while (label.starts_with("bm-")) label.remove_prefix(3);
  return label;
}

std::string rail_active_script(std::string_view label) {
  return "window.railActive && window.railActive(" + platform::json_string(rail_id(label)) + ")";
}

void activate_view(platform::AppHandle& app, std::string_view label) {
  auto window = app.window(kMainLabel);
  if (!window) return;
  // The named content view is shown and focused, the others hidden; the rail stays.
  for (const auto& view : window->webviews()) {
    std::string view_label = view->label();
    if (view_label == kRailLabel) continue;
    if (view_label == label) {
      (void)view->show();
      (void)view->set_focus();
    } else {
      (void)view->hide();
    }
  }
  // Recorded even when no such view exists.
  app.state<Active>().with([&](Active& active) { active.label = std::string(label); });
  eval_rail(app, rail_active_script(label));
}

void eval_rail(platform::AppHandle& app, std::string script) {
  auto rail = app.webview(kRailLabel);
  if (!rail) return;
  (void)rail->eval(std::move(script));
}

void show_main(platform::AppHandle& app) {
  auto window = app.window(kMainLabel);
  if (!window) return;
  (void)window->unminimize();
  (void)window->show();
  (void)window->set_focus();
}

void on_main_window_event(platform::AppHandle& app, platform::Window& window, platform::WindowEvent& event) {
  switch (event.kind()) {
    case platform::WindowEventKind::Resized:
    case platform::WindowEventKind::ScaleFactorChanged:
      layout_webviews(app);
      break;
    case platform::WindowEventKind::CloseRequested:
      (void)window.hide();
      event.prevent_close();
      break;
    default:
      break;
  }
}

}  // namespace velkora::shell
