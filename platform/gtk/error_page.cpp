#include "platform/gtk/error_page.h"

#include <glib.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> error_page;
}  // namespace velkora::embedded

namespace velkora::platform::gtk {
namespace {

struct PageText {
  std::string_view title;
  std::string_view message;  // markup
  std::string_view link;
};

PageText text_of(ErrorPage page) {
  switch (page) {
    case ErrorPage::Crashed:
      return {"Halaman terhenti", "<p>Halaman ini terhenti berulang kali.</p>", "Muat semula"};
    case ErrorPage::Offline:
      return {"Tiada sambungan",
              "<p>Perkhidmatan tidak dapat dicapai sekarang.</p>\n"
              "<p>Aplikasi akan mencuba lagi dengan sendirinya apabila rangkaian kembali.</p>",
              "Cuba lagi"};
  }
  return {};
}

void fill(std::string& text, std::string_view placeholder, std::string_view value) {
  if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string error_page_uri(ErrorPage page, const std::string& address) {
  const PageText page_text = text_of(page);
  std::string text(embedded::error_page.begin(), embedded::error_page.end());
  GCharPtr escaped(g_markup_escape_text(address.c_str(), -1));
  fill(text, "@TITLE@", page_text.title);
  fill(text, "@MESSAGE@", page_text.message);
  fill(text, "@LINK@", page_text.link);
  fill(text, "@ADDRESS@", escaped.get());
  GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size()));
  return std::string("data:text/html;charset=utf-8;base64,") + encoded.get();
}

}  // namespace velkora::platform::gtk
