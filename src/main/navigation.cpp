#include "src/main/navigation.h"

#include <charconv>

#include "src/main/downloads.h"
#include "src/main/policies.h"
#include "src/main/startup_options.h"
#include "src/main/state.h"
#include "src/main/title_badges.h"
#include "src/main/views.h"

namespace velkora::shell {

std::optional<std::int64_t> parse_link_id(std::string_view id) {
  std::string_view digits = id;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Read with the sign in place so that the most negative value fits.
  std::string text = negative ? "-" + std::string(digits) : std::string(digits);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void open_link_by_id(platform::AppHandle& app, std::string_view id) {
  // An empty id opens nothing; the home label brings back the home view.
  if (id.empty()) return;
  if (id == kHomeLabel) {
    activate_view(app, kHomeLabel);
    show_main(app);
    return;
  }
  // Any other id names a saved link by its number.
  auto number = parse_link_id(id);
  if (!number) return;
  // Copied out, so that the lock is not held while a view opens.
  auto link = app.state<Links>().with([&](const Links& links) -> std::optional<Link> {
    for (const auto& l : links.items) {
      if (l.id == *number) return l;
    }
    return std::nullopt;
  });
  if (!link) return;
  // Only web addresses open, whatever the service sent.
  auto address = url::parse(link->url);
  if (!address || (address->scheme() != "http" && address->scheme() != "https")) return;
  // A link meant for the browser goes there as the service sent it.
  if (link->open_in == "browser") {
    (void)app.open_url(link->url);
    return;
  }
  // Otherwise in its own view inside the window, reused once it exists.
  std::string label = "bm-" + std::to_string(*number);
  if (app.webview(label)) {
    activate_view(app, label);
    show_main(app);
    return;
  }
  auto window = app.window(kMainLabel);
  if (!window) return;
  std::string id_text = std::to_string(*number);
  auto view = window->add_child(
      {
          .label = label,
          .page = *address,
          .on_new_window =
              [&app](const url::Url& target, const platform::WindowFeatures& features) {
                return on_new_window_request(app, target, features);
              },
          .on_authentication = on_link_authentication,
          .on_title_changed = [&app, id_text](std::string_view title) { on_title_changed(app, id_text, title); },
          .on_download = [&app](platform::Webview& v,
                                platform::DownloadEvent& event) { return on_download_event(app, v, event); },
      },
      {64.0, 0.0}, {800.0, 600.0});
  if (!view) return;
  layout_webviews(app);
  activate_view(app, label);
  show_main(app);
}

void navigate_home(platform::AppHandle& app, std::string_view path) {
  if (auto home = app.webview(kHomeLabel)) {
    if (auto address = url::parse(service_address(app.service_host(), path))) (void)home->navigate(*address);
  }
  activate_view(app, kHomeLabel);
  show_main(app);
}

}  // namespace velkora::shell
