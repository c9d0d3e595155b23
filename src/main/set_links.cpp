#include "src/main/set_links.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "src/main/link_json.h"
#include "src/main/tray_menu.h"
#include "src/main/views.h"

namespace velkora::shell {

namespace {

constexpr std::string_view kLinkViewPrefix = "bm-";

bool is_web_address(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }

// The http(s) links in the service's order, at most 60; the rest is never looked at.
std::vector<Link> keep_web_links(std::vector<Link> links) {
  std::vector<Link> kept;
  for (Link& link : links) {
    if (kept.size() == kMaxLinks) break;
    if (is_web_address(link.url)) kept.push_back(std::move(link));
  }
  return kept;
}

// Replaces the stored list in every case; true when it differs from the one before.
bool store_links(platform::AppHandle& app, const std::vector<Link>& kept) {
  return app.state<Links>().with([&](Links& links) {
    bool changed = links.items != kept;
    links.items = kept;
    return changed;
  });
}

// Only a link opened in the app keeps its view.
bool holds_view_open(const std::vector<Link>& kept, std::string_view label) {
  return std::ranges::any_of(kept, [&](const Link& link) {
    return link.open_in == "app" && std::string(kLinkViewPrefix) + std::to_string(link.id) == label;
  });
}

bool is_active(platform::AppHandle& app, std::string_view label) {
  return app.state<Active>().with([&](const Active& active) { return active.label == label; });
}

void close_stale_link_views(platform::AppHandle& app, const std::vector<Link>& kept) {
  auto window = app.window(kMainLabel);
  if (!window) return;
  for (const auto& view : window->webviews()) {
    std::string label = view->label();
    if (!label.starts_with(kLinkViewPrefix) || holds_view_open(kept, label)) continue;
    // The home view comes forward before its neighbour disappears.
    if (is_active(app, label)) activate_view(app, kHomeLabel);
    (void)view->close();
  }
}

}  // namespace

std::string render_links_script(const std::vector<Link>& links) {
  return "window.renderLinks && window.renderLinks(" + write_links_json(links) + ")";
}

void set_links(platform::AppHandle& app, std::vector<Link> links) {
  std::vector<Link> kept = keep_web_links(std::move(links));
  // No other state is locked while Links changes.
  bool changed = store_links(app, kept);
  // The rail is redrawn even when nothing changed. Writing the list cannot fail, so no "[]"
  // fallback is needed.
  eval_rail(app, render_links_script(kept));
  // Views, layout and tray menu are rebuilt only for a changed list.
  if (!changed) return;
  close_stale_link_views(app, kept);
  layout_webviews(app);
  (void)build_tray_menu(app);
}

}  // namespace velkora::shell
