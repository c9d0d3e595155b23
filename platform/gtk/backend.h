#pragma once

#include <string>
#include <vector>

#include "platform/builder.h"
#include "platform/gtk/engine_environment.h"

namespace velkora::platform::gtk {

// The real Linux runtime: GTK 3 and WebKitGTK, a GApplication as single-instance guard,
// a StatusNotifierItem tray, notifications over D-Bus and XDG autostart.
class Backend final : public platform::Backend {
 public:
  Backend(int argc, char** argv);

  // Registers the single-instance guard first: a second launch hands its arguments and
  // working directory to the running instance and ends the process here with exit code 0.
  // Fails when there is no display or the web engine cannot be set up.
  Result<std::unique_ptr<App>> build(Builder builder, std::unique_ptr<AppContext> context) override;

 private:
  std::vector<std::string> args_;
  EngineEnvironment environment_;
};

}  // namespace velkora::platform::gtk
