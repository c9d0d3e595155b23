#include "platform/gtk/desktop_text.h"

#include <glib.h>

#include "platform/gtk/gobject_ptr.h"
#include "url/utf8.h"

namespace velkora::platform::gtk {
namespace {

constexpr std::string_view kEllipsis = "…";

}  // namespace

std::string cut_text(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  const std::size_t room = max_bytes > kEllipsis.size() ? max_bytes - kEllipsis.size() : 0;
  return std::string(url::utf8_prefix(text, room)) + std::string(kEllipsis);
}

std::string bus_text(std::string_view text, std::size_t max_bytes) {
  const std::string cut = cut_text(text, max_bytes);
  return take_string(g_utf8_make_valid(cut.data(), static_cast<gssize>(cut.size())));
}

std::string escape_body_markup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string escape_mnemonics(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '_') escaped += '_';
    escaped += c;
  }
  return escaped;
}

}  // namespace velkora::platform::gtk
