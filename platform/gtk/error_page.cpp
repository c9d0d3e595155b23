#include "platform/gtk/error_page.h"

#include <glib.h>

#include <string_view>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {

std::string error_page_uri(std::span<const std::uint8_t> page, const std::string& address) {
  constexpr std::string_view kPlaceholder = "@ADDRESS@";
  std::string text(page.begin(), page.end());
  GCharPtr escaped(g_markup_escape_text(address.c_str(), -1));
  text.replace(text.find(kPlaceholder), kPlaceholder.size(), escaped.get());
  GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size()));
  return std::string("data:text/html;charset=utf-8;base64,") + encoded.get();
}

}  // namespace velkora::platform::gtk
