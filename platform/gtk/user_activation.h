#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace velkora::platform::gtk {

// Brings a window forward as the answer to something the user just did, timed now, so that
// a window manager that guards the focus lets it through. A launch handed over by a second
// instance also carries its startup id (or activation token), which the window then answers.
// Main thread only.
class UserActivation {
 public:
  // The startup id of a launch that the next window brought forward answers.
  void expect(std::string startup_id) { startup_id_ = std::move(startup_id); }
  void present(GtkWindow* window);

 private:
  std::optional<std::string> startup_id_;
};

}  // namespace velkora::platform::gtk
