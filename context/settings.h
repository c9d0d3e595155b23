#pragma once

#include <array>
#include <string_view>

namespace velkora::context {

// The program's own settings; every other setting of the platform keeps its default.
struct AppSettings {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  // Where the pages and icons came from when the program was made; nothing at run time reads them.
  std::string_view page_folder;
  std::array<std::string_view, 5> bundle_icons;
  std::array<std::string_view, 2> capabilities;
};

[[nodiscard]] AppSettings make_settings();

// The web service's host, from which every service address is made.
[[nodiscard]] std::string_view service_host();

}  // namespace velkora::context
