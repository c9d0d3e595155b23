#include "platform/gtk/desktop_text.h"

#include <glib.h>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {
namespace {

constexpr std::string_view kEllipsis = "…";

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string cut_text(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t end = max_bytes > kEllipsis.size() ? max_bytes - kEllipsis.size() : 0;
  // The byte at `end` is the first one left out; it must start a character.
  while (end > 0 && is_continuation_byte(text[end])) --end;
  return std::string(text.substr(0, end)) + std::string(kEllipsis);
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
