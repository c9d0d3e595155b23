#pragma once

#include <string>

namespace velkora::platform::gtk {

enum class ErrorPage {
  Crashed,  // the view's web process ended too often
  Offline,  // the service cannot be reached; the view tries again by itself
};

// One of the program's own error pages as a data: address: it belongs to no origin, so no
// command is granted to it, and its one link leads back to `address`.
[[nodiscard]] std::string error_page_uri(ErrorPage page, const std::string& address);

}  // namespace velkora::platform::gtk
