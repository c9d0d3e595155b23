#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace velkora::platform {
class AppHandle;
}

namespace velkora::platform::gtk {

class MainThread;
class ScriptBridge;
class UserActivation;
class WebEngine;

// What windows and views of this backend reach of the application that made them.
// Everything here outlives every window and view.
struct Services {
  const MainThread& main;
  WebEngine& engine;
  ScriptBridge& bridge;
  AppHandle& app;
  const WindowEventHandler& on_window_event;
  UserActivation& activation;
  // The page scripts of the registered platform modules, placed in every view.
  const std::vector<std::string>& module_scripts;
};

}  // namespace velkora::platform::gtk
