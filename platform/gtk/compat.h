#pragma once

// Differences between WebKitGTK releases, kept here and nowhere else.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or later is needed: the script bridge answers calls through script message replies"
#endif

namespace velkora::platform::gtk::compat {

// Runs a script in the view's top-level document, in the page's own world; the result is dropped.
inline void evaluate_script(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// The 4.x API names a download's destination by URI (the 6.0 API takes a path).
inline std::string download_destination_from_path(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

// While a download runs the engine writes beside its destination, under this suffix.
inline constexpr std::string_view kDownloadPartSuffix = ".wkdownload";

inline std::string download_path_from_destination(const char* destination) {
  if (!destination) return {};
  gchar* path = g_filename_from_uri(destination, nullptr, nullptr);
  std::string text = path ? path : destination;
  g_free(path);
  return text;
}

}  // namespace velkora::platform::gtk::compat
