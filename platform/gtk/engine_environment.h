#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace velkora::platform::gtk {

// Variables that tune the web engine for this program before it starts.
// Programs it launches (the handlers of the URL opener) get the environment without the ones
// the program set itself, so the tuning stays ours.
class EngineEnvironment {
 public:
  // Sets each variable the user has not set. Call before any other thread exists.
  [[nodiscard]] static EngineEnvironment apply();

  // Takes the variables this program set out of a launch's environment.
  void keep_out_of(GAppLaunchContext* launch) const;

 private:
  std::vector<std::string> set_here_;
};

}  // namespace velkora::platform::gtk
