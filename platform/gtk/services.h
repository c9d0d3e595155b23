#pragma once

#include "platform/window.h"

namespace velkora::platform {
class AppHandle;
}

namespace velkora::platform::gtk {

class MainThread;
class ScriptBridge;
class WebEngine;

// What windows and views of this backend reach of the application that made them.
// Everything here outlives every window and view.
struct Services {
  const MainThread& main;
  WebEngine& engine;
  ScriptBridge& bridge;
  AppHandle& app;
  const WindowEventHandler& on_window_event;
};

}  // namespace velkora::platform::gtk
