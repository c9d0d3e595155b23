#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/error.h"
#include "platform/geometry.h"
#include "url/url.h"

namespace velkora::platform {

class Webview;

// A page of the program's own origin, by its local path ("rail.html").
struct LocalPage {
  std::string path;
  bool operator==(const LocalPage&) const = default;
};

// What a view loads first: a local page or an outside address.
using ViewPage = std::variant<LocalPage, url::Url>;

enum class NavigationDecision { Allow, Deny };
enum class NewWindowDecision { Allow, Deny };
// Ask: the engine's own password dialog; Decline: the load goes on without credentials.
enum class AuthenticationDecision { Ask, Decline };

struct WindowFeatures {
  std::optional<double> x, y, width, height;
};

struct DownloadEvent {
  enum class Kind { Requested, Finished };
  Kind kind = Kind::Requested;
  std::string url;
  // Requested: the engine's proposal, which the handler may replace.
  std::filesystem::path destination;
  // Finished: the saved file when the engine knows it, and the outcome.
  std::optional<std::filesystem::path> saved_path;
  bool success = false;
};

// Handlers run on the event loop's thread, before the engine acts.
using NavigationPolicy = std::function<NavigationDecision(const url::Url&)>;
using NewWindowPolicy = std::function<NewWindowDecision(const url::Url&, const WindowFeatures&)>;
// `asking`: the origin that wants credentials; `top_level`: the address the view's top-level
// document is at, or is loading.
using AuthenticationPolicy = std::function<AuthenticationDecision(const url::Url& asking, const url::Url& top_level)>;
using TitleHandler = std::function<void(std::string_view title)>;
using DownloadHandler = std::function<bool(Webview&, DownloadEvent&)>;
// Runs on the event loop's thread once a view whose web process ended has its page loaded
// again; scripts evaluated from it run in that new document.
using RestoredHandler = std::function<void()>;

struct ViewDescription {
  std::string label;
  ViewPage page;
  // Run at the start of each top-level document, before its own scripts; never in frames.
  std::vector<std::string> init_scripts;
  NavigationPolicy on_navigation;
  NewWindowPolicy on_new_window;
  // Without one, every request for a password is declined.
  AuthenticationPolicy on_authentication;
  TitleHandler on_title_changed;
  DownloadHandler on_download;
  RestoredHandler on_page_restored;
  // A top-level page that cannot be reached for want of the network is shown as a page of
  // the program's own saying so, and loaded again by itself until it comes.
  bool retry_when_unreachable = false;
};

// A child web view of a window. Thread contract: every method may be called from any thread;
// the GTK backend carries it out on the main thread (directly when already there).
class Webview {
 public:
  virtual ~Webview() = default;
  [[nodiscard]] virtual std::string label() const = 0;
  // The address of the top-level document now shown.
  [[nodiscard]] virtual Result<url::Url> url() const = 0;
  [[nodiscard]] virtual Status set_bounds(LogicalPosition position, LogicalSize size) = 0;
  [[nodiscard]] virtual Status show() = 0;
  [[nodiscard]] virtual Status hide() = 0;
  [[nodiscard]] virtual Status set_focus() = 0;
  // Runs the script in the top-level document; its result is not awaited.
  [[nodiscard]] virtual Status eval(std::string script) = 0;
  [[nodiscard]] virtual Status navigate(const url::Url& url) = 0;
  [[nodiscard]] virtual Status print() = 0;
  [[nodiscard]] virtual Status close() = 0;
};

}  // namespace velkora::platform
