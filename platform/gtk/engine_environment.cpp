#include "platform/gtk/engine_environment.h"

#include <cstdlib>

namespace velkora::platform::gtk {
namespace {

struct Tuning {
  const char* name;
  const char* value;
};

// The views never composite (WebEngine's acceleration policy), yet without this the engine
// still loads and sets up GL on the main thread before the first web process starts (~20-25 ms
// of every start).
constexpr Tuning kTunings[] = {
    {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
};

}  // namespace

EngineEnvironment EngineEnvironment::apply() {
  EngineEnvironment environment;
  for (const Tuning& tuning : kTunings) {
    // A value the user set wins.
    if (std::getenv(tuning.name)) continue;
    setenv(tuning.name, tuning.value, 0);
    environment.set_here_.emplace_back(tuning.name);
  }
  return environment;
}

void EngineEnvironment::keep_out_of(GAppLaunchContext* launch) const {
  for (const std::string& name : set_here_) g_app_launch_context_unsetenv(launch, name.c_str());
}

}  // namespace velkora::platform::gtk
